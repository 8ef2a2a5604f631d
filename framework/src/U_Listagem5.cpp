#include "korva/framework/U_Listagem5.h"

#include "korva/controls/grid_view.h"
#include "korva/dataset/field.h"
#include "korva/report/query_row_source.h"
#include "listing_columns.h"

namespace korva::framework {

namespace {

bool isNumber(const dataset::Field& field) {
    return field.fieldClass() == dataset::FieldClass::Float ||
           field.fieldClass() == dataset::FieldClass::Integer;
}

Qt::Alignment gridAlignment(const dataset::Field& field) {
    return isNumber(field) ? Qt::AlignRight : Qt::AlignLeft;
}

// The component pack's views right-justify texts and date-times as well.
Qt::Alignment viewAlignment(const dataset::Field& field) {
    return isNumber(field) || field.fieldClass() == dataset::FieldClass::String ||
                   field.fieldClass() == dataset::FieldClass::DateTime
               ? Qt::AlignRight
               : Qt::AlignLeft;
}

}  // namespace

TF_Listagem5::TF_Listagem5() : TF_Relatorio_Default5(QStringLiteral("F_Listagem5")) {
    QRBand2().setHeight(66);
    QRLabel1().setGeometry(QRLabel1().geometry().translated(0, 40 - QRLabel1().geometry().top()));
    QRShape2().setEnabled(false);
    ShapeRodape().setEnabled(false);
    column_header_ =
        &report().addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    column_header_->setColor(Qt::lightGray);
    detail_ = &report().addBand(report::BandKind::Detail, QStringLiteral("DetailBand1"), 17);
    detail_->setColor(Qt::white);
}

TF_Listagem5::~TF_Listagem5() {
    report().setRowSource(nullptr);
}

void TF_Listagem5::CriaRelatorio(controls::DataGrid& Grid) {
    rows_ = detail::gridRows(Grid);
    if (!rows_)
        return;
    report().setRowSource(rows_.get());
    detail::addPrintColumns(
        *this, ColumnHeaderBand1(), DetailBand1(),
        detail::gridColumns(Grid, detail::ColumnChoice::HiddenToo, gridAlignment));
}

void TF_Listagem5::CriaRelatorio(controls::DataGrid& view, GridViewKind kind) {
    rows_ = detail::gridRows(view);
    if (!rows_)
        return;
    report().setRowSource(rows_.get());
    const detail::ColumnChoice choice = kind == GridViewKind::Table
                                            ? detail::ColumnChoice::HiddenToo
                                            : detail::ColumnChoice::VisibleOnly;
    detail::addPrintColumns(*this, ColumnHeaderBand1(), DetailBand1(),
                            detail::gridColumns(view, choice, viewAlignment));
}

}  // namespace korva::framework
