// The statements the lookup dialogs write. A lookup never changes its caller's SELECT: it wraps
// it as an inline view and edits only the lines after the marker lines
//   SELECT * FROM (
//   <the caller's statement, one item>
//   )
//   /* Clausula WHERE */
//   WHERE <column expression> <predicate>       (after a search)
//   /* Clausula ORDER BY */
//   ORDER BY "<column>"                         (from a title click or the initial ordering)
// The searched value always becomes one string literal with its quotes doubled, so nothing the
// user types can change the statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace korva::framework {

using SqlLines = std::vector<std::string>;

// With pgWordSearch the lookup shows its search bar.
enum class pgStyle { pgSingle, pgWordSearch };

// The case radio buttons of the search bar.
enum class SearchCase {
    Maiusculas,  // Upper("column") against the value in upper case
    Minusculas,  // Lower("column") against the value in lower case
    Identico,    // the column against the value as typed
};

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";

// `name` between double quotes, inner double quotes doubled.
std::string quotedName(std::string_view name);

// Only the letters a to z change case; accented letters stay as typed.
QString upperAToZ(const QString& text);
QString lowerAToZ(const QString& text);

// The right-hand side of the search condition for an operator entry ("Contendo", "Iniciado",
// "Finalizado", "=", "<", "<=", ">", ">=", "<>"), ending with a blank. The value is trimmed of
// blanks and control characters at both ends. Throws std::invalid_argument for another entry.
std::string Predicado(std::string_view operador, std::string_view valor);

// The wrapper lines around `sql`, with "ORDER BY" and `order_field` (trimmed, quoted) when one
// is given.
SqlLines wrappedStatement(const std::string& sql, std::string_view order_field = {});

// Replaces the search condition between the markers with one for `column`, keeping the
// ordering lines. Throws std::logic_error when the statement lacks its markers.
void setSearchCondition(SqlLines& lines, std::string_view column, SearchCase letter_case,
                        std::string_view operador, const QString& valor);

// Replaces the ordering with an ascending one by `column`.
void setTitleOrder(SqlLines& lines, std::string_view column);

}  // namespace korva::framework
