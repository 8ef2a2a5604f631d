/*
 * Turns typed filter values into SQL text and checks that a criterion reads as a single condition.
 * formatFilterValue chooses the written form from the field's class, and `others` decides how
 * strict it is with classes other than String and DateTime. Input that is refused ends in an
 * exception carrying the text at fault or a message in Portuguese.
 */
#include "korva/framework/filter_sql.h"

#include <QRegularExpression>

#include "korva/dataset/field.h"
#include "korva/format/format_date_time.h"
#include "korva/format/parse_date_time.h"

namespace korva::framework {

namespace {

// Accepts "-5", "3." and ".5"; refuses an empty text, "1,5" and "1e3". The expression is static,
// so it is built only once.
bool isNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(text).hasMatch();
}

}  // namespace

// Each single quote is doubled so that it stays inside the literal: O'Brien becomes 'O''Brien'.
std::string stringLiteral(std::string_view text) {
    std::string literal = "'";
    for (const char ch : text) {
        literal += ch;
        if (ch == '\'')
            literal += '\'';
    }
    return literal + "'";
}

std::string formatFilterValue(const dataset::Field& field, const QString& value,
                              OtherValues others) {
    switch (field.fieldClass()) {
        case dataset::FieldClass::String:
            return stringLiteral(value.toStdString());
        case dataset::FieldClass::DateTime: {
            double day = 0;
            try {
                // Any standard exception from the parser becomes InvalidFilterDate with the text
                // as typed, so callers have one type to handle.
                day = format::strToDate(value.trimmed().toStdString());
            } catch (const std::exception&) {
                throw InvalidFilterDate(value.toStdString());
            }
            // The literal is written from the parsed day, not from the typed text, with the day
            // first in both the text and the mask.
            return "TO_DATE('" + format::formatDateTime("dd/mm/yyyy", day) + "', 'DD-MM-YYYY')";
        }
        case dataset::FieldClass::Float:
        case dataset::FieldClass::Integer:
            // Only NumbersOnly tests the text; in the other mode it goes out exactly as typed.
            if (others == OtherValues::NumbersOnly && !isNumber(value.trimmed())) {
                throw FilterValueError("O valor '" + value.toStdString() + "' do campo " +
                                       field.fieldName() + " não é um número.");
            }
            return value.toStdString();
        case dataset::FieldClass::Date:
        case dataset::FieldClass::Blob:
        case dataset::FieldClass::Memo:
            if (others == OtherValues::NumbersOnly) {
                // Typed text never goes into the statement as it is: it becomes a literal the
                // database compares (and converts, for a date-only column).
                return stringLiteral(value.toStdString());
            }
            return value.toStdString();
    }
    // Reached only by a field class the switch does not list, since each case returns or throws.
    return value.toStdString();
}

void checkCriterionIsOneCondition(std::string_view criterion) {
    // Every refusal throws, so the scan stops at the first problem and the code after a call to
    // refuse does not run.
    const auto refuse = [](const char* why) { throw FilterValueError(why); };
    int depth = 0;
    for (std::size_t pos = 0; pos < criterion.size(); ++pos) {
        const char ch = criterion[pos];
        // Quoted text is jumped over whole, so marks inside it do not count: NOME = 'a;b(' passes.
        if (ch == '\'' || ch == '"') {
            // a doubled quote closes and reopens the literal, which the search handles
            const std::size_t close = criterion.find(ch, pos + 1);
            if (close == std::string_view::npos)
                refuse(ch == '\'' ? "Texto entre aspas simples sem fechamento."
                                  : "Nome entre aspas duplas sem fechamento.");
            pos = close;
        } else if (ch == ';') {
            refuse("O critério não pode conter ';'.");
        } else if (criterion.compare(pos, 2, "--") == 0 || criterion.compare(pos, 2, "/*") == 0) {
            // The two-character comparison is cut short at the end of the text, so a lone final
            // '-' matches neither mark.
            refuse("O critério não pode conter comentários.");
        } else if (ch == '(') {
            ++depth;
        } else if (ch == ')' && --depth < 0) {
            // The depth is tested at each closing, not only at the end: `A) OR (B` balances to 0
            // but is refused here, because its first parenthesis takes the depth to -1.
            refuse("Parênteses fechados sem abertura.");
        }
    }
    if (depth != 0)
        refuse("Parênteses abertos sem fechamento.");
}

}  // namespace korva::framework
