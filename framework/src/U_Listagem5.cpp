/*
 * Prints a data grid as a listing, with column alignment chosen from the class of each field. Both
 * CriaRelatorio overloads use the bands built in the constructor and differ in the alignment rule
 * and in whether hidden columns are printed.
 */
#include "korva/framework/U_Listagem5.h"

#include "korva/dataset/field.h"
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
    // Unlike gridAlignment, only the remaining field classes stay on the left here.
    return isNumber(field) || field.fieldClass() == dataset::FieldClass::String ||
                   field.fieldClass() == dataset::FieldClass::DateTime
               ? Qt::AlignRight
               : Qt::AlignLeft;
}

}  // namespace

TF_Listagem5::TF_Listagem5() : TF_Relatorio_Default5(QStringLiteral("F_Listagem5")) {
    QRBand2().setHeight(66);
    // Moves the label so that its top is at 40, with left edge and size kept: a top of 12 is
    // shifted by 28.
    QRLabel1().setGeometry(QRLabel1().geometry().translated(0, 40 - QRLabel1().geometry().top()));
    QRShape2().setEnabled(false);
    ShapeRodape().setEnabled(false);
    bands_ = std::make_unique<detail::ListingBands>(*this, 20, 17);
}

TF_Listagem5::~TF_Listagem5() = default;

report::Band& TF_Listagem5::ColumnHeaderBand1() const {
    return bands_->columnHeader();
}

report::Band& TF_Listagem5::DetailBand1() const {
    return bands_->detail();
}

void TF_Listagem5::CriaRelatorio(controls::DataGrid& Grid) {
    bands_->print(Grid, detail::ColumnChoice::HiddenToo, gridAlignment);
}

void TF_Listagem5::CriaRelatorio(controls::DataGrid& view, GridViewKind kind) {
    // A table view prints its hidden columns as well; the other kinds print only the visible ones.
    bands_->print(view,
                  kind == GridViewKind::Table ? detail::ColumnChoice::HiddenToo
                                              : detail::ColumnChoice::VisibleOnly,
                  viewAlignment);
}

}  // namespace korva::framework
