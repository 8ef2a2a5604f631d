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
    for (std::size_t at = text.find(kPrefix); at != std::string_view::npos;
         at = text.find(kPrefix, at + 1)) {
        const std::size_t first = at + kPrefix.size();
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
            code = code * 10 + (c - '0');
        }
        if (digits)
            return code;
    }
    return std::nullopt;
}

std::string applicationErrorText(std::string_view text) {
    const std::size_t at = text.find("ORA-2");
    std::size_t start = text.find(": ", at);
    start = start == std::string_view::npos ? at + 9 : start + 2;
    if (start >= text.size())
        return {};
    const std::size_t end = text.find_first_of("\r\n", start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

void registerErrorRoutines() {
    // (technical message): the sentence of KORVA.ERRO_MENSAGEM for the message's ORA code; an
    // application error's own text; a general sentence, with the code, for anything else.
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
            const Value known = queryValue(
                call.db, "SELECT MENSAGEM FROM KORVA.ERRO_MENSAGEM WHERE CODIGO_ERRO = :CODIGO",
                {{"CODIGO", Value::integer(*code)}});
            if (!known.isNull())
                return known;
            std::string numbered = std::to_string(*code);
            numbered.insert(0, 5 - std::min<std::size_t>(5, numbered.size()), '0');
            return Value::text(std::string(kGeneralErrorMessage) + " (ORA-" + numbered + ")");
        });
}

}  // namespace korva::database::routines
