// The first family's automatic listing: one printed column per visible grid column, with the
// grid's titles, widths and alignments, turned to landscape when the columns need it.
#pragma once

#include <memory>

#include "korva/framework/U_Relatorio_Default.h"

namespace korva::controls {
class DataGrid;
}

namespace korva::report {
class QueryRowSource;
}

namespace korva::framework {

class TF_Listagem : public TF_Relatorio_Default {
  public:
    TF_Listagem();
    ~TF_Listagem() override;

    report::Band& ColumnHeaderBand1() const { return *column_header_; }
    report::Band& DetailBand1() const { return *detail_; }

    void CriaRelatorio(controls::DataGrid& Grid);

  private:
    report::Band* column_header_;
    report::Band* detail_;
    std::unique_ptr<report::QueryRowSource> rows_;
};

}  // namespace korva::framework
