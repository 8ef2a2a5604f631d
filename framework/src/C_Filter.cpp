/*
 * Provides the frame of a small fixed-size dialog: OK and Cancel close it with the matching modal
 * result, and client_layout_ is an empty area for a derived dialog to fill.
 */
#include "korva/framework/C_Filter.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base_form_parts.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/framework/tool_bar_panel.h"

namespace korva::framework {

TFilter::TFilter(QWidget* parent) : controls::ModalWindow(parent) {
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    setFixedSize(356, 148);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolBar& bar = *addToolBarPanel(*this, *layout).bar;
    const detail::OkCancelButtons ok_cancel = detail::addOkCancelButtons(*this, bar, {});
    b_ok_ = ok_cancel.ok;
    b_cancela_ = ok_cancel.cancel;
    connect(b_ok_, &QToolButton::clicked, this, detail::guarded([this] { B_OKClick(); }));
    connect(b_cancela_, &QToolButton::clicked, this, detail::guarded([this] { B_CancelaClick(); }));
    client_layout_ = new QVBoxLayout;
    client_layout_->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(client_layout_, 1);
    // Key preview: Enter moves on, in a grid to the next column; a memo keeps it for a new line.
    enter_moves_focus_ =
        new controls::EnterMovesFocus(*this, {controls::EnterInGrid::NextColumn, true});
}

void TFilter::dropEnterMovesFocus() {
    // Deleting the helper ends its handling of Enter, since Qt removes a destroyed object from its
    // event filters and children. Resetting the pointer makes a second call harmless.
    delete enter_moves_focus_;
    enter_moves_focus_ = nullptr;
}

void TFilter::B_OKClick() {
    closeWith(controls::ModalResult::Ok);
}

void TFilter::B_CancelaClick() {
    closeWith(controls::ModalResult::Cancel);
}

}  // namespace korva::framework
