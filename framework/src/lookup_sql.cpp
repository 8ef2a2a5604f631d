/*
 * Keeps a lookup's SELECT as a list of lines in which two marker lines show where the search
 * condition and the order belong. wrappedStatement lays out that frame; setSearchCondition then
 * replaces what stands from the first marker to the second, and setTitleOrder what stands from the
 * second to the end. Each can therefore be called repeatedly without piling up clauses. Names are
 * written in double quotes and values as single-quoted literals.
 */
#include "korva/framework/lookup_sql.h"

#include <stdexcept>

namespace korva::framework {

namespace {

// The last line holding `marker`, or -1.
int lastLineWith(const SqlLines& lines, std::string_view marker) {
    // The search runs backwards because the wrapped statement comes before the markers and might
    // contain the same text. The index is signed so that the loop can end below zero.
    for (int index = static_cast<int>(lines.size()) - 1; index >= 0; --index)
        if (lines[static_cast<std::size_t>(index)].find(marker) != std::string::npos)
            return index;
    return -1;
}

std::string_view trimmed(std::string_view text) {
    // blanks and control characters, as the platform's Trim takes them
    const auto is_blank = [](char character) {
        // Without the cast, bytes of accented UTF-8 letters could be negative where char is
        // signed, and would be trimmed as blanks.
        return static_cast<unsigned char>(character) <= ' ';
    };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string stringLiteral(std::string_view text) {
    std::string literal = "'";
    for (const char character : text) {
        literal += character;
        if (character == '\'')
            literal += '\'';
    }
    return literal + "'";
}

QString mapAToZ(const QString& text, char16_t from, char16_t to) {
    QString result = text;
    // Only the 26 unaccented letters move: 'b' is 98 - 97 + 65 = 66, 'B', while 'ç' stays as it
    // is.
    for (QChar& character : result)
        if (character.unicode() >= from && character.unicode() <= from + 25)
            character = QChar(static_cast<char16_t>(character.unicode() - from + to));
    return result;
}

}  // namespace

// Doubles inner quotes so that the name stays one identifier: a"b becomes "a""b".
std::string quotedName(std::string_view name) {
    std::string quoted = "\"";
    for (const char character : name) {
        quoted += character;
        if (character == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

QString upperAToZ(const QString& text) {
    return mapAToZ(text, u'a', u'A');
}

QString lowerAToZ(const QString& text) {
    return mapAToZ(text, u'A', u'a');
}

// The value is trimmed before the wildcards are added: " ana " with "Contendo" gives LIKE '%ana%'.
// An empty value gives '%%' there and '%' for the other two LIKE forms.
std::string Predicado(std::string_view operador, std::string_view valor) {
    const std::string value(trimmed(valor));
    if (operador == "Contendo")
        return "LIKE " + stringLiteral("%" + value + "%") + " ";
    if (operador == "Iniciado")
        return "LIKE " + stringLiteral(value + "%") + " ";
    if (operador == "Finalizado")
        return "LIKE " + stringLiteral("%" + value) + " ";
    // An operator is copied into the SQL only if it equals one of these six; anything else throws
    // below.
    for (const std::string_view comparison : {"=", "<", "<=", ">", ">=", "<>"})
        if (operador == comparison)
            return std::string(operador) + " " + stringLiteral(value) + " ";
    throw std::invalid_argument("Operador de pesquisa desconhecido: " + std::string(operador));
}

SqlLines wrappedStatement(const std::string& sql, std::string_view order_field) {
    // Wrapping the statement as a subquery lets the outer WHERE and ORDER BY apply to its result
    // columns, whatever clauses it has itself.
    SqlLines lines{"SELECT * FROM (", sql, ")", kWhereMarker, kOrderByMarker};
    const std::string_view order = trimmed(order_field);
    // A blank order field leaves the order marker as the last line, ready for setTitleOrder.
    if (!order.empty())
        lines.push_back("ORDER BY " + quotedName(order));
    return lines;
}

void setSearchCondition(SqlLines& lines, std::string_view column, SearchCase letter_case,
                        std::string_view operador, const QString& valor) {
    const int where_at = lastLineWith(lines, kWhereMarker);
    const int order_at = lastLineWith(lines, kOrderByMarker);
    // A missing order marker is caught too, since its -1 is below any valid `where_at`. The throw
    // comes before any line is changed.
    if (where_at < 0 || order_at < where_at)
        throw std::logic_error("A pesquisa não encontrou as marcas da sua instrução SQL.");
    const auto first = lines.begin() + where_at;
    // Removes the WHERE marker and any earlier condition, but not the order marker. In a fresh
    // statement the markers are at 3 and 4, so one line goes; after a search they are at 3 and 5,
    // so two go.
    lines.erase(first, first + (order_at - where_at));

    std::string expression;
    QString value;
    // Column and value are brought to the same case, so the comparison ignores the case of
    // unaccented letters; Identico leaves both alone.
    switch (letter_case) {
        case SearchCase::Maiusculas:
            expression = "Upper(" + quotedName(column) + ")";
            value = upperAToZ(valor);
            break;
        case SearchCase::Minusculas:
            expression = "Lower(" + quotedName(column) + ")";
            value = lowerAToZ(valor);
            break;
        case SearchCase::Identico:
            expression = quotedName(column);
            value = valor;
            break;
    }
    const std::string condition =
        "WHERE " + expression + " " + Predicado(operador, value.toStdString());
    // The position is computed again because erase invalidated the earlier iterator. The marker
    // goes back in with the condition, so the next search finds it.
    lines.insert(lines.begin() + where_at, {kWhereMarker, condition});
}

void setTitleOrder(SqlLines& lines, std::string_view column) {
    const int order_at = lastLineWith(lines, kOrderByMarker);
    // Any earlier order goes with its marker. Without a marker nothing is removed, and the one
    // added below serves the next call.
    if (order_at >= 0)
        lines.erase(lines.begin() + order_at, lines.end());
    lines.push_back(kOrderByMarker);
    lines.push_back("ORDER BY " + quotedName(column));
}

}  // namespace korva::framework
