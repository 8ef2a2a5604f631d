// Ordering a query-backed list by a clicked column title: the statement gets the ORDER BY
// marker line and an ORDER BY line at its end, the old ordering removed, and the query is
// reopened. The SQL rewrites are plain functions so each variant's text can be checked alone.
#pragma once

#include <string>
#include <string_view>

#include "korva/framework/lookup_sql.h"  // SqlLines

namespace korva::dataset {
class Query;
}

namespace korva::framework {

enum class TitleDirection {
    Ascending,    // "ORDER BY name": OrdenaTitulo
    Alternating,  // ASC with its marker comment, DESC when ASC is already there: OnCliqueTitulo
};

// The first family's rewrite: the text before the ORDER BY marker, or the whole text wrapped as
// "SELECT * FROM (" + text + ") X" when there is no marker.
SqlLines orderByTitleText(const SqlLines& lines, std::string_view field_name,
                          TitleDirection direction);

// The second family's rewrite: the last line holding the ORDER BY marker (never the first line)
// and every line after it go; a statement without the WHERE marker gets that line; then the
// ordering. `direction` is "", "ASC" or "DESC" and follows the name after a blank when given.
SqlLines orderByTitleLines(const SqlLines& lines, std::string_view field_name,
                           std::string_view direction);

// Sets `query`'s statement to `lines` and reopens it, with the hourglass cursor. On an error the
// new statement stays and the error propagates.
void reopenWithStatement(dataset::Query& query, SqlLines lines);

}  // namespace korva::framework
