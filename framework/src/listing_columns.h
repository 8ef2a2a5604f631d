// Building a listing's printed columns from a grid: which columns, their titles, widths and
// alignments, and their place on the column header and detail bands.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

namespace korva::controls {
class DataGrid;
}
namespace korva::dataset {
class Field;
}
namespace korva::report {
class Band;
class QueryRowSource;
}  // namespace korva::report

namespace korva::framework {
class PageLayout;
}

namespace korva::framework::detail {

struct PrintColumn {
    QString field;
    QString title;
    int width = 0;  // pixels
    Qt::Alignment title_alignment = Qt::AlignLeft;
    Qt::Alignment value_alignment = Qt::AlignLeft;
};

enum class ColumnChoice { VisibleOnly, HiddenToo };

// The grid's columns with their titles and widths; alignments come from `align` when given,
// otherwise from the grid (title and value alignment of each column).
using AlignByField = std::function<Qt::Alignment(const dataset::Field&)>;
std::vector<PrintColumn> gridColumns(const controls::DataGrid& grid, ColumnChoice choice,
                                     const AlignByField& align);

// Places each column as a bold title on `header` and a data-bound text under it on `detail`,
// 10 pixels right of the last one; a column past the band's width turns the page to landscape,
// and one that does not fit even then is left out.
void addPrintColumns(PageLayout& layout, report::Band& header, report::Band& detail,
                     const std::vector<PrintColumn>& columns);

// The two bands a listing prints a grid on, ColumnHeaderBand1 (the titles, light grey) and
// DetailBand1 (a row of the grid's data set each, white), and the rows that feed them.
class ListingBands {
  public:
    ListingBands(PageLayout& page, int header_height, int detail_height);
    ~ListingBands();  // the report lets go of the rows before they go
    ListingBands(const ListingBands&) = delete;
    ListingBands& operator=(const ListingBands&) = delete;

    report::Band& columnHeader() const { return *column_header_; }
    report::Band& detail() const { return *detail_; }

    // Prints the grid's data set in the columns `choice` takes; nothing when the grid shows none.
    void print(const controls::DataGrid& grid, ColumnChoice choice, const AlignByField& align);

  private:
    PageLayout& page_;
    report::Band* column_header_;
    report::Band* detail_;
    std::unique_ptr<report::QueryRowSource> rows_;
};

}  // namespace korva::framework::detail
