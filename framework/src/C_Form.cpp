#include "korva/framework/C_Form.h"

#include <QAction>
#include <QShowEvent>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/popup_menu.h"

namespace korva::framework {

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent) {
    setObjectName(QStringLiteral("F_Single_Form"));
    setMinimumSize(0, 0);  // sizeable border
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(400, 212);

    const detail::ExitParts exit = detail::addExitParts(
        *this, *ToolBar1(),
        {QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"), {80, 26}});
    b_sair_ = exit.button;
    popup_menu3_ = exit.menu;
    sair1_ = exit.item;
    connect(b_sair_, &QToolButton::clicked, this, detail::guarded([this] { B_SairClick(); }));
    connect(sair1_, &QAction::triggered, this, detail::guarded([this] { Sair1Click(); }));
    // Key preview: Enter moves on everywhere but in a grid, where it walks the columns.
    new controls::EnterMovesFocus(*this, {controls::EnterInGrid::NextColumn, false});
    controls::runReported([this] { FormCreate(); });
}

TF_Single_Form::~TF_Single_Form() {
    controls::runReported([this] { FormDestroy(); });
}

void TF_Single_Form::Sair1Click() {
    b_sair_->click();
}

void TF_Single_Form::FormCreate() {
    detail::processPendingMessages();
}

void TF_Single_Form::showEvent(QShowEvent* event) {
    TF_Global_Form::showEvent(event);
    if (!event->spontaneous())
        controls::runReported([this] { FormShow(); });
}

}  // namespace korva::framework
