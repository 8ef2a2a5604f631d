// The second family's automatic listing, from a grid, a table view or a banded view.
#pragma once

#include <memory>

#include "korva/framework/U_Relatorio_Default5.h"

namespace korva::controls {
class DataGrid;
}

namespace korva::framework {

namespace detail {
class ListingBands;
}

// How a grid is printed: as the component pack's table view (every column, hidden ones too) or
// banded view (visible columns only).
enum class GridViewKind { Table, Banded };

class TF_Listagem5 : public TF_Relatorio_Default5 {
  public:
    TF_Listagem5();
    ~TF_Listagem5() override;

    report::Band& ColumnHeaderBand1() const;
    report::Band& DetailBand1() const;

    // A plain data grid: every column, hidden ones too, numbers right-justified.
    void CriaRelatorio(controls::DataGrid& Grid);
    // A grid view: numbers, texts and dates right-justified.
    void CriaRelatorio(controls::DataGrid& view, GridViewKind kind);

  private:
    std::unique_ptr<detail::ListingBands> bands_;
};

}  // namespace korva::framework
