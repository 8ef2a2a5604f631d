#include "korva/framework/U_Listagem.h"

#include "korva/controls/grid_view.h"
#include "korva/report/query_row_source.h"
#include "listing_columns.h"

namespace korva::framework {

TF_Listagem::TF_Listagem() : TF_Relatorio_Default(QStringLiteral("F_Listagem")) {
    QRBand2().setHeight(49);
    QRShape1().setEnabled(false);
    QRShape2().setEnabled(false);
    column_header_ =
        &report().addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 18);
    column_header_->setColor(Qt::lightGray);
    detail_ = &report().addBand(report::BandKind::Detail, QStringLiteral("DetailBand1"), 14);
    detail_->setColor(Qt::white);
}

TF_Listagem::~TF_Listagem() {
    report().setRowSource(nullptr);
}

void TF_Listagem::CriaRelatorio(controls::DataGrid& Grid) {
    rows_ = detail::gridRows(Grid);
    if (!rows_)
        return;
    report().setRowSource(rows_.get());
    detail::addPrintColumns(*this, *column_header_, *detail_,
                            detail::gridColumns(Grid, detail::ColumnChoice::VisibleOnly, {}));
}

}  // namespace korva::framework
