/*
 * Sets up a lookup dialog on top of SearchLookupDialog, with the search bar laid out as a two-row
 * grid inside Panel1. The constructor hands the texts and sizes from design() to the base class,
 * creates the search button and places it beside the base's own combo boxes, edit and radio
 * buttons. Open passes the statement on to openLookup, and a click on the button or the Pesquisar1
 * action ends in searchFromBar.
 */
#include "korva/framework/C_PesquisaGlobal2.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/exception_guard.h"

namespace korva::framework {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

SearchLookupDialog::Design design() {
    return {{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
             QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
             QStringLiteral(">="), QStringLiteral("<>")},
            QStringLiteral("&Pesquisar"),
            QStringLiteral("ToolBar1"),
            false,
            {70, 26},
            37,
            QStringLiteral("&Localizar"),
            true};
}

}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : SearchLookupDialog(design(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);

    b_pesquisa_ = detail::addSearchButton(*Panel1());
    connect(b_pesquisa_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_PesquisaClick(); }));
    // Going through click() gives the action the same guarded slot as the button, and it does
    // nothing while the button is disabled.
    connect(Pesquisar1(), &QAction::triggered, b_pesquisa_, [this] { b_pesquisa_->click(); });

    Panel1()->setFixedHeight(51);
    auto* bar = new QGridLayout(Panel1());
    bar->setContentsMargins(6, 3, 6, 3);
    bar->setHorizontalSpacing(6);
    bar->setVerticalSpacing(2);
    ComboBox1()->setMinimumWidth(170);
    ComboBox2()->setMinimumWidth(100);
    bar->addWidget(ComboBox1(), 0, 0);
    bar->addWidget(ComboBox2(), 0, 1);
    bar->addWidget(Word_Search(), 0, 2);
    bar->addWidget(b_pesquisa_, 0, 3);
    auto* cases = new QHBoxLayout;
    cases->setSpacing(12);
    cases->addWidget(RadioMaiuscula());
    cases->addWidget(RadioMinuscula());
    cases->addWidget(RadioIdentico());
    cases->addStretch(1);
    // Row 1, column 2, one row high and two columns wide: the radio buttons sit below the edit and
    // the search button, not below the combo boxes.
    bar->addLayout(cases, 1, 2, 1, 2);
    bar->setColumnStretch(2, 1);
}

engine::Value TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style) {
    // The empty last argument takes the place of the order field that TF_PesquisaGlobal5::Open
    // lets its caller choose.
    return openLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    searchFromBar();
}

void TF_PesquisaGlobal2::FormShow() {
    // isVisible is also false while a parent is hidden, so the focus moves just when the edit can
    // really be typed in.
    if (Panel1()->isVisible() && Word_Search()->isEnabled())
        Word_Search()->setFocus(Qt::OtherFocusReason);
}

}  // namespace korva::framework
