/*
 * Prints a grid's data set as a listing. ListingBands creates the header and detail bands; its
 * print attaches the rows to the report, has gridColumns describe the columns, and passes them to
 * addPrintColumns, which places a title and a data text for each. The report is given a plain
 * pointer to rows that ListingBands owns, so the two must be parted before the rows are freed.
 */
#include "listing_columns.h"

#include <QHeaderView>

#include "korva/controls/grid_view.h"
#include "korva/dataset/query.h"
#include "korva/framework/page_layout.h"
#include "korva/report/query_row_source.h"

namespace korva::framework::detail {

namespace {

constexpr int kColumnGap = 10;
// Stands in for a grid column whose own width is zero or negative.
constexpr int kDefaultWidth = 64;

// The grid's data set as the report's rows; null when the grid shows none.
}  // namespace

std::vector<PrintColumn> gridColumns(const controls::DataGrid& grid, ColumnChoice choice,
                                     const AlignByField& align) {
    std::vector<PrintColumn> columns;
    const controls::DatasetTableModel* model = grid.datasetModel();
    dataset::Query* query = model ? model->query() : nullptr;
    // A grid without a model or query yields an empty list, not an error.
    if (!query)
        return columns;
    const std::vector<controls::GridColumn> visible = grid.visibleColumns();
    std::vector<controls::GridColumn> chosen = visible;
    // When the model has no columns set, the visible ones are used for both choices.
    if (choice == ColumnChoice::HiddenToo && !model->columns().empty()) {
        // Every column as set, the ones on screen with the title and width they show now.
        chosen.clear();
        // The order is that of the model's columns. With A, B and C set and B hidden, the result
        // is A and C as shown on screen and B as set.
        for (const controls::GridColumn& column : model->columns()) {
            auto shown = std::find_if(visible.begin(), visible.end(),
                                      [&](const auto& seen) { return seen.field == column.field; });
            chosen.push_back(shown != visible.end() ? *shown : column);
        }
    }
    for (const controls::GridColumn& column : chosen) {
        const dataset::Field* field = query->findField(column.field.toStdString());
        // A column whose field the query lacks has nothing to print and is skipped.
        if (!field)
            continue;
        PrintColumn printed;
        printed.field = column.field;
        printed.title =
            column.title.isEmpty() ? QString::fromStdString(field->displayLabel()) : column.title;
        printed.width = column.width > 0 ? column.width : kDefaultWidth;
        // The callback's single answer serves both title and value, overriding the grid's own
        // alignments.
        if (align) {
            printed.title_alignment = printed.value_alignment = align(*field);
        } else {
            // A zero alignment means none was set: the title then takes the grid header's default
            // and the value goes left.
            printed.title_alignment = column.title_alignment
                                          ? column.title_alignment
                                          : grid.horizontalHeader()->defaultAlignment();
            printed.value_alignment = column.alignment ? column.alignment : Qt::AlignLeft;
        }
        // Vertical flags are dropped whichever source was used, so Qt::AlignCenter becomes
        // Qt::AlignHCenter.
        printed.title_alignment &= Qt::AlignHorizontal_Mask;
        printed.value_alignment &= Qt::AlignHorizontal_Mask;
        columns.push_back(printed);
    }
    return columns;
}

std::unique_ptr<report::QueryRowSource> gridRows(const controls::DataGrid& grid) {
    const controls::DatasetTableModel* model = grid.datasetModel();
    if (!model || !model->query())
        return nullptr;
    return std::make_unique<report::QueryRowSource>(*model->query());
}

void addPrintColumns(PageLayout& layout, report::Band& header, report::Band& detail,
                     const std::vector<PrintColumn>& columns) {
    for (const PrintColumn& column : columns) {
        // The position comes from what the header already holds, so columns are added after
        // earlier ones. An empty band starts at 1; an edge at 64 puts the next column at 74.
        const std::optional<int> edge = header.rightmostEdge();
        const int left = edge ? *edge + kColumnGap : 1;
        auto& title = header.add<report::Label>(QStringLiteral("QRLabel_") + column.field,
                                                QRect(left, 2, column.width, header.height() - 4),
                                                column.title);
        QFont bold = title.font();
        bold.setBold(true);
        title.setFont(bold);
        title.setAlignment(column.title_alignment);
        auto& text = detail.add<report::DataText>(QStringLiteral("QRDBText_") + column.field,
                                                  QRect(left, 1, column.width, detail.height() - 2),
                                                  column.field);
        text.setAlignment(column.value_alignment);
        // The page turns at most once per call, since the test asks for portrait. It stays
        // landscape even if the column that caused the turn is then left out.
        if (text.right() > layout.report().bandWidth() &&
            layout.report().orientation() == report::Orientation::Portrait)
            layout.turnToLandscape();
        // The band width is read again because turning the page may have changed it.
        if (text.right() > layout.report().bandWidth()) {
            // Too wide even in landscape: the column is left out; a narrower one may still fit.
            detail.remove(text);
            header.remove(title);
        }
    }
}

// `page` must outlive this object: the bands come from its report, and the destructor calls that
// report again.
ListingBands::ListingBands(PageLayout& page, int header_height, int detail_height)
    : page_(page),
      column_header_(&page.report().addBand(report::BandKind::ColumnHeader,
                                            QStringLiteral("ColumnHeaderBand1"), header_height)),
      detail_(&page.report().addBand(report::BandKind::Detail, QStringLiteral("DetailBand1"),
                                     detail_height)) {
    column_header_->setColor(Qt::lightGray);
    detail_->setColor(Qt::white);
}

ListingBands::~ListingBands() {
    // The destructor's body runs before members are destroyed, so the report drops its pointer
    // while `rows_` still exists.
    page_.report().setRowSource(nullptr);
}

void ListingBands::print(const controls::DataGrid& grid, ColumnChoice choice,
                         const AlignByField& align) {
    rows_ = gridRows(grid);
    if (!rows_)
        return;
    // `rows_` keeps ownership; the report gets only the address, so this object must live until
    // printing is done.
    page_.report().setRowSource(rows_.get());
    addPrintColumns(page_, *column_header_, *detail_, gridColumns(grid, choice, align));
}

}  // namespace korva::framework::detail
