/*
 * Prints a data grid as a listing: the constructor sets up the base report and builds the heading
 * and detail bands, and CriaRelatorio prints the grid's visible columns through them.
 */
#include "korva/framework/U_Listagem.h"

#include "listing_columns.h"

namespace korva::framework {

TF_Listagem::TF_Listagem() : TF_Relatorio_Default(QStringLiteral("F_Listagem")) {
    QRBand2().setHeight(49);
    QRShape1().setEnabled(false);
    QRShape2().setEnabled(false);
    bands_ = std::make_unique<detail::ListingBands>(*this, 18, 14);
}

TF_Listagem::~TF_Listagem() = default;

report::Band& TF_Listagem::ColumnHeaderBand1() const {
    return bands_->columnHeader();
}

report::Band& TF_Listagem::DetailBand1() const {
    return bands_->detail();
}

void TF_Listagem::CriaRelatorio(controls::DataGrid& Grid) {
    bands_->print(Grid, detail::ColumnChoice::VisibleOnly, {});
}

}  // namespace korva::framework
