/*
 * Rewrites a statement held as lines so that it sorts by a clicked column. The order marker
 * separates the base statement from the order: what follows it is cut and written anew, so
 * repeated clicks do not pile up ORDER BY clauses. One function works on the joined text and can
 * alternate the direction; the other works line by line and also looks after the where marker.
 * orderGridByTitle applies the second to a grid's query and reopens it.
 */
#include "korva/framework/title_ordering.h"

#include <QString>

#include "korva/controls/grid_view.h"
#include "korva/controls/wait_cursor.h"
#include "korva/dataset/query.h"
#include "korva/framework/filter_sql.h"

namespace korva::framework {

namespace {

// Ends every line with a newline, the last one too, so split gives back the same lines, empty ones
// included.
std::string joined(const SqlLines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// A closing newline adds no empty line: "a\n" gives one line and "a\nb" gives two. Empty text
// gives none.
SqlLines split(std::string_view text) {
    SqlLines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool contains(const SqlLines& lines, std::string_view what) {
    for (const std::string& line : lines)
        if (line.find(what) != std::string::npos)
            return true;
    return false;
}

}  // namespace

// Without a marker the whole statement becomes a subquery, so an ORDER BY of its own stays inside
// the parentheses. With one, the text before the first marker is kept as it is.
SqlLines orderByTitleText(const SqlLines& lines, std::string_view field_name,
                          TitleDirection direction) {
    const std::string text = joined(lines);
    const std::string name = quotedName(field_name);
    const std::size_t marker = text.find(kOrderByMarker);
    SqlLines result = split(marker == std::string::npos ? "SELECT * FROM (" + text + ") X"
                                                        : text.substr(0, marker));
    std::string order = "ORDER BY " + name;
    if (direction == TitleDirection::Alternating) {
        // Looks in the old text, where the previous order still stands. A first click on a column
        // gives ASC, the next finds that comment and gives DESC, and a third gives ASC again.
        // Another column starts at ASC.
        const bool ascending_now = text.find(order + " ASC /* ORDER ASC */") != std::string::npos;
        order += ascending_now ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
    }
    result.emplace_back(kOrderByMarker);
    result.push_back(order);
    return result;
}

SqlLines orderByTitleLines(const SqlLines& lines, std::string_view field_name,
                           std::string_view direction, WhereMarkerRule rule) {
    SqlLines result = lines;
    bool order_by_marker_found = false;
    // Searches from the end and stops before index 0: of 4 lines it tests 3, 2 and 1, so the first
    // line is never cut. Empty input skips the loop.
    for (std::size_t index = result.size(); index-- > 1;) {
        if (result[index].find(kOrderByMarker) != std::string::npos) {
            result.resize(index);
            order_by_marker_found = true;
            break;
        }
    }
    // WhenMissing looks through the original lines, including those just cut off; the other rule
    // goes by whether an order marker was found.
    const bool add_where_marker = rule == WhereMarkerRule::WhenMissing
                                      ? !contains(lines, kWhereMarker)
                                      : !order_by_marker_found;
    if (add_where_marker)
        result.emplace_back(kWhereMarker);
    result.emplace_back(kOrderByMarker);
    std::string order = "ORDER BY " + quotedName(field_name);
    if (!direction.empty())
        order += " " + std::string(direction);
    result.push_back(order);
    return result;
}

void reopenWithStatement(dataset::Query& query, SqlLines lines) {
    const controls::WaitCursor wait;
    query.setSql(std::move(lines));
    query.open();
}

// A grid without a model, or a model without a query, is left alone.
void orderGridByTitle(controls::DataGrid& grid, const QString& field_name,
                      std::string_view direction, WhereMarkerRule rule) {
    dataset::Query* query = grid.datasetModel() ? grid.datasetModel()->query() : nullptr;
    if (!query)
        return;
    reopenWithStatement(*query,
                        orderByTitleLines(query->sql(), field_name.toStdString(), direction, rule));
}

}  // namespace korva::framework
