/*
 * Picks the user's sentence for an engine error by trying sources from the most specific to the
 * most general. The registered function first extracts the ORA code, and that number decides which
 * text parser runs. The parsers return an empty string when the message lacks the expected shape,
 * which sends control on to the next source. They search the text again for its ORA mark, so they
 * rely on a code having been found first. Nothing is kept between calls.
 */
#include <cctype>
#include <string>

#include "korva/engine/database.h"
#include "routines/error_message.h"
#include "routines/routine_groups.h"
#include "routines/routine_support.h"

namespace korva::database::routines {

std::optional<int> oracleErrorCode(std::string_view text) {
    constexpr std::string_view kPrefix = "ORA-";
    constexpr std::size_t kDigits = 5;
    // An "ORA-" without five digits after it is skipped and the search resumes one character
    // later, so a stray mark does not hide a real code further on.
    for (std::size_t at = text.find(kPrefix); at != std::string_view::npos;
         at = text.find(kPrefix, at + 1)) {
        const std::size_t first = at + kPrefix.size();
        // Later marks would have even less text after them, so the search can stop here.
        if (first + kDigits > text.size())
            break;
        int code = 0;
        bool digits = true;
        for (std::size_t offset = 0; offset < kDigits; ++offset) {
            const char c = text[first + offset];
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                digits = false;
                break;
            }
            // Leading zeros vanish: "ORA-01400" gives 1400, the form compared in fieldSentence and
            // bound in the table lookup.
            code = code * 10 + (c - '0');
        }
        if (digits)
            return code;
    }
    return std::nullopt;
}

// The text must contain "ORA-2"; the caller ensures this by checking the code's range first.
std::string applicationErrorText(std::string_view text) {
    const std::size_t at = text.find("ORA-2");
    std::size_t start = text.find(": ", at);
    // Without a ": " the text starts right after the nine characters of "ORA-2nnnn".
    start = start == std::string_view::npos ? at + 9 : start + 2;
    if (start >= text.size())
        return {};
    const std::size_t end = text.find_first_of("\r\n", start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

namespace {

// The column a message names last, as Oracle quotes it ("S"."T"."C" gives C); empty when none.
std::string lastQuotedName(std::string_view text) {
    const std::size_t close = text.rfind('"');
    // A quote at position 0 has no partner, and close - 1 would wrap around to a search of the
    // whole text.
    if (close == std::string_view::npos || close == 0)
        return {};
    const std::size_t open = text.rfind('"', close - 1);
    if (open == std::string_view::npos)
        return {};
    return std::string(text.substr(open + 1, close - open - 1));
}

// The number after `label` ("actual: 5" gives 5), empty when the text has none.
std::string numberAfter(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == std::string_view::npos)
        return {};
    std::size_t end = at + label.size();
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    return std::string(text.substr(at + label.size(), end - at - label.size()));
}

// A sentence that names the field, for the errors whose message says which one it is.
std::string fieldSentence(int code, std::string_view text) {
    const std::size_t at = text.find("ORA-");
    const std::size_t end = text.find_first_of("\r\n", at);
    // Only the line of the first mark is examined, so names quoted further down an error stack are
    // not taken for the field.
    const std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
    if (code == 1400) {
        const std::string column = lastQuotedName(line);
        if (!column.empty())
            return "O campo " + column + " é obrigatório e não foi preenchido.";
    }
    if (code == 12899) {
        // Cutting at " (actual" leaves the column as the last quoted name; without that part the
        // whole line is searched.
        const std::string column = lastQuotedName(line.substr(0, line.find(" (actual")));
        const std::string actual = numberAfter(line, "actual: ");
        const std::string maximum = numberAfter(line, "maximum: ");
        if (!column.empty() && !actual.empty() && !maximum.empty()) {
            return "O valor informado para o campo " + column + " tem " + actual +
                   " caracteres; o campo aceita no máximo " + maximum + ".";
        }
    }
    return {};
}

}  // namespace

void registerErrorRoutines() {
    // (technical message): an application error's own text; for a missing or too long value, a
    // sentence naming the field; the sentence of KORVA.ERRO_MENSAGEM for the message's ORA code;
    // a general sentence, with the code, for anything else.
    addFunction(
        "KORVA.PKG_ERRO.MENSAGEM_ERRO", 1, 1, engine::ColumnType::Text,
        [](engine::RoutineCall& call) {
            const std::string text = argument(call, 0).toText();
            const auto code = oracleErrorCode(text);
            if (!code)
                return Value::text(std::string(kGeneralErrorMessage));
            if (*code >= 20000 && *code <= 20999) {
                const std::string own = applicationErrorText(text);
                if (!own.empty())
                    return Value::text(own);
            }
            // Comes before the table lookup so that a sentence naming the field wins over the
            // table's sentence for the same code.
            if (const std::string named = fieldSentence(*code, text); !named.empty())
                return Value::text(named);
            const Value known = queryValue(
                call.db, "SELECT MENSAGEM FROM KORVA.ERRO_MENSAGEM WHERE CODIGO_ERRO = :CODIGO",
                {{"CODIGO", Value::integer(*code)}});
            if (!known.isNull())
                return known;
            std::string numbered = std::to_string(*code);
            // Restores the zeros lost in parsing: 942 has three digits, gets two zeros and shows
            // as ORA-00942.
            numbered.insert(0, 5 - std::min<std::size_t>(5, numbered.size()), '0');
            return Value::text(std::string(kGeneralErrorMessage) + " (ORA-" + numbered + ")");
        });
}

}  // namespace korva::database::routines
