/*
 * Adds the search, detail, print and chart buttons to the second family's exit-button window,
 * orders its grids by a clicked title and holds one printer for the window's life. Only B_Localiza
 * is connected to a handler here, and the chart button starts hidden.
 */
#include "korva/framework/C_Consult_Form5.h"

#include <QAction>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/framework/title_ordering.h"

namespace korva::framework {

namespace {

QToolButton* consultButton(QToolBar& bar, const char* object_name, const QString& caption,
                           const QString& hint) {
    return controls::addToolBarButton(
        bar, {QString::fromLatin1(object_name), caption, hint, QIcon(), true, {65, 26}});
}

}  // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent), printer_(std::make_unique<QPrinter>()) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    B_Sair()->setToolTip(QStringLiteral("Fechar a janela"));

    QToolBar& bar = *ToolBar1();
    controls::addToolBarDivider(bar, QStringLiteral("ToolButton1"));
    b_localiza_ = consultButton(bar, "B_Localiza", QStringLiteral("&Localizar"),
                                QStringLiteral("Localiza um registro"));
    b_detalhe_ = consultButton(bar, "b_detalhe", QStringLiteral("&Detalhes"),
                               QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime_ = consultButton(bar, "b_imprime", QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir os dados da consulta"));
    b_grafico_ = consultButton(bar, "b_grafico", QStringLiteral("&Gráfico"),
                               QStringLiteral("Exibir o gráfico da consulta"));
    // Visibility in a QToolBar belongs to the action, so hiding the button itself would not last.
    // constLast() is b_grafico only while nothing is added to the bar after it.
    bar.actions().constLast()->setVisible(false);  // b_grafico
    connect(b_localiza_, &QToolButton::clicked, this,
            detail::guarded([this] { B_LocalizaClick(); }));
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

// A QToolButton takes no focus on a click by default, so the focused control is made to lose it
// here and runs its leaving steps first.
void TF_Consult_Form5::B_LocalizaClick() {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

// With an empty direction, a second click on the same title orders the same way again; it never
// switches to DESC.
void TF_Consult_Form5::CliqueTitulo(controls::DataGrid& grid, const QString& field_name) {
    orderGridByTitle(grid, field_name, {}, WhereMarkerRule::WhenNoOrderByMarker);
}

bool TF_Consult_Form5::PrintDialog1Execute() {
    return controls::dialogs().choosePrinter(*printer_);
}

}  // namespace korva::framework
