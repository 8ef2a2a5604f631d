#include "korva/framework/C_Form5.h"

#include <QAction>
#include <QShowEvent>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/popup_menu.h"

namespace korva::framework {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    detail::applyFormFace(*this, Qt::black);
    setMinimumSize(0, 0);  // sizeable border
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);

    const detail::ExitParts exit = detail::addExitParts(
        *this, *ToolBar1(), {QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"), {65, 26}});
    b_sair_ = exit.button;
    popup_menu3_ = exit.menu;
    sair1_ = exit.item;
    connect(b_sair_, &QToolButton::clicked, this, detail::guarded([this] { B_SairClick(); }));
    connect(sair1_, &QAction::triggered, this, detail::guarded([this] { Sair1Click(); }));
    // Key preview: a memo keeps Enter for a new line, a grid's cell editor keeps it too.
    new controls::EnterMovesFocus(*this, {controls::EnterInGrid::NextColumn, true});
    controls::runReported([this] { FormCreate(); });
}

TF_Single_Form5::~TF_Single_Form5() {
    controls::runReported([this] { FormDestroy(); });
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    b_sair_->click();
}

void TF_Single_Form5::FormCreate() {
    detail::processPendingMessages();
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    if (!event->spontaneous())
        controls::runReported([this] { FormShow(); });
}

}  // namespace korva::framework
