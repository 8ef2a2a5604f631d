#include "korva/framework/single_form_base.h"

#include <QAction>
#include <QShowEvent>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/popup_menu.h"

namespace korva::framework {

namespace {

// How a family draws its dialog window and what Enter does in it.
struct SingleFormDesign {
    const char* object_name;
    bool black_text;  // the second family turns its base's white text black
    QSize size;
    detail::ExitSpec exit;
    bool editors_keep_enter;  // a memo or a grid's cell editor keeps Enter
};

template <class GlobalForm>
SingleFormDesign designOf();

template <>
SingleFormDesign designOf<TF_Global_Form>() {
    return {"F_Single_Form",
            false,
            {400, 212},
            {QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"), {80, 26}},
            false};
}

template <>
SingleFormDesign designOf<TF_Global_Form5>() {
    return {"F_Single_Form5",
            true,
            {398, 210},
            {QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"), kGlyphAboveButtonSize, true},
            true};
}

}  // namespace

template <class GlobalForm>
SingleFormBase<GlobalForm>::SingleFormBase(QWidget* parent) : GlobalForm(parent) {
    const SingleFormDesign design = designOf<GlobalForm>();
    this->setObjectName(QString::fromLatin1(design.object_name));
    if (design.black_text)
        detail::applyFormFace(*this, Qt::black);
    this->setMinimumSize(0, 0);  // sizeable border
    this->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    this->resize(design.size);

    const detail::ExitParts exit = detail::addExitParts(*this, *this->ToolBar1(), design.exit);
    b_sair_ = exit.button;
    popup_menu3_ = exit.menu;
    sair1_ = exit.item;
    QObject::connect(b_sair_, &QToolButton::clicked, this,
                     detail::guarded([this] { B_SairClick(); }));
    QObject::connect(sair1_, &QAction::triggered, this, detail::guarded([this] { Sair1Click(); }));
    // Key preview: Enter moves on everywhere but in a grid, where it walks the columns; the
    // second family leaves it to a memo or a grid's cell editor.
    new controls::EnterMovesFocus(*this,
                                  {controls::EnterInGrid::NextColumn, design.editors_keep_enter});
    controls::runReported([this] { FormCreate(); });
}

template <class GlobalForm>
SingleFormBase<GlobalForm>::~SingleFormBase() {
    controls::runReported([this] { FormDestroy(); });
}

template <class GlobalForm>
void SingleFormBase<GlobalForm>::B_SairClick() {
    this->close();
}

template <class GlobalForm>
void SingleFormBase<GlobalForm>::Sair1Click() {
    b_sair_->click();
}

template <class GlobalForm>
void SingleFormBase<GlobalForm>::FormCreate() {
    detail::processPendingMessages();
}

template <class GlobalForm>
void SingleFormBase<GlobalForm>::showEvent(QShowEvent* event) {
    GlobalForm::showEvent(event);
    detail::runOnShow(*event, [this] { FormShow(); });
}

template class SingleFormBase<TF_Global_Form>;
template class SingleFormBase<TF_Global_Form5>;

}  // namespace korva::framework
