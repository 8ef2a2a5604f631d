// The first family's automatic listing: one printed column per visible grid column, with the
// grid's titles, widths and alignments, turned to landscape when the columns need it.
#pragma once

#include <memory>

#include "korva/framework/U_Relatorio_Default.h"

namespace korva::controls {
class DataGrid;
}

namespace korva::framework {

namespace detail {
class ListingBands;
}

class TF_Listagem : public TF_Relatorio_Default {
  public:
    TF_Listagem();
    ~TF_Listagem() override;

    report::Band& ColumnHeaderBand1() const;
    report::Band& DetailBand1() const;

    void CriaRelatorio(controls::DataGrid& Grid);

  private:
    std::unique_ptr<detail::ListingBands> bands_;
};

}  // namespace korva::framework
