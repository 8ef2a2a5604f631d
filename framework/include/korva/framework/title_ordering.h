// Ordering a query-backed list by a clicked column title: the statement gets the ORDER BY
// marker line and an ORDER BY line at its end, the old ordering removed, and the query is
// reopened. The SQL rewrites are plain functions so each variant's text can be checked alone.
#pragma once

#include <string>
#include <string_view>

#include "korva/framework/lookup_sql.h"  // SqlLines

class QString;

namespace korva::controls {
class DataGrid;
}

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

// When the second family's rewrite adds the WHERE marker line.
enum class WhereMarkerRule {
    WhenMissing,          // the statement has none: the browse windows
    WhenNoOrderByMarker,  // no ORDER BY marker was found, whatever else is there: the
                          // consultation windows
};

// The second family's rewrite: the last line holding the ORDER BY marker (never the first line)
// and every line after it go; the WHERE marker line is added by `rule`; then the ordering.
// `direction` is "", "ASC" or "DESC" and follows the name after a blank when given.
SqlLines orderByTitleLines(const SqlLines& lines, std::string_view field_name,
                           std::string_view direction,
                           WhereMarkerRule rule = WhereMarkerRule::WhenMissing);

// Sets `query`'s statement to `lines` and reopens it, with the hourglass cursor. On an error the
// new statement stays and the error propagates.
void reopenWithStatement(dataset::Query& query, SqlLines lines);

// The second family's title click on `grid`: its query ordered by `field_name` (see
// orderByTitleLines) and reopened; a grid without a query is left alone.
void orderGridByTitle(controls::DataGrid& grid, const QString& field_name,
                      std::string_view direction,
                      WhereMarkerRule rule = WhereMarkerRule::WhenMissing);

}  // namespace korva::framework
