/*
 * Builds a fixed-size window that draws the stock of a caller's data source as a pie chart, with a
 * toolbar to leave the window or print the chart. The constructor does all the wiring: it creates
 * the buttons, connects them to their handlers and binds the chart to the source and its two
 * fields. Afterwards only the button clicks do work here, and printing uses the chart widget and
 * the printer that the form keeps.
 */
#include "korva/requisitions/U_Grafico_Distribuicao_Estoque.h"

#include <QPieSeries>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/chart/chart_printing.h"
#include "korva/chart/data_pie_chart.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/tool_bar_button.h"

namespace korva::requisitions {

TF_Grafico_Distribuicao_Estoque::TF_Grafico_Distribuicao_Estoque(dataset::DataSource& estoque,
                                                                 QWidget* parent)
    : TF_Global_Form(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("F_Grafico_Distribuicao_Estoque"));
    setWindowTitle(QStringLiteral("Gráfico de Distribuição do Estoque"));
    setFixedSize(619, 412);  // single fixed border

    QToolBar& bar = *ToolBar1();
    toolbutton1_ = controls::addToolBarButton(bar, {QStringLiteral("Toolbutton1"),
                                                    QStringLiteral("&Sair"),
                                                    QStringLiteral("Sair do programa"),
                                                    QIcon(),
                                                    false,
                                                    {70, 26}});
    controls::addToolBarDivider(bar, QStringLiteral("ToolButton2"));
    tool_button3_ = controls::addToolBarButton(bar, {QStringLiteral("ToolButton3"),
                                                     QStringLiteral("&Imprime"),
                                                     QStringLiteral("Imprime gráfico"),
                                                     QIcon(),
                                                     false,
                                                     {70, 26}});
    // The clicked signal carries a checked flag, which the lambda takes and ignores because the
    // handler has no parameters.
    connect(toolbutton1_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_SairClick(); }));
    connect(tool_button3_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { ToolButton3Click(); }));

    db_chart1_ = new chart::DataPieChart(this);
    db_chart1_->setObjectName(QStringLiteral("DBChart1"));
    db_chart1_->series().setObjectName(QStringLiteral("Series1"));
    db_chart1_->setTitle(QStringLiteral("Estoque"));
    // The form receives the source by reference and passes on its address without taking
    // ownership, so the caller decides how long it lives.
    db_chart1_->setDataSource(&estoque);
    // The value field sizes the slices and the label field names them; both names must match
    // columns of the source's dataset.
    db_chart1_->setValueFieldName(QStringLiteral("Estoque"));
    db_chart1_->setLabelFieldName(QStringLiteral("NOME"));
    clientLayout().addWidget(db_chart1_);
}

// Defined here, where QPrinter is a complete type, because the unique_ptr needs that to delete it.
TF_Grafico_Distribuicao_Estoque::~TF_Grafico_Distribuicao_Estoque() = default;

// Prints the chart that is on screen. The printer belongs to the form, so settings left on it
// carry over to the next click.
void TF_Grafico_Distribuicao_Estoque::ToolButton3Click() {
    chart::printChart(*db_chart1_, *printer_);
}

}  // namespace korva::requisitions
