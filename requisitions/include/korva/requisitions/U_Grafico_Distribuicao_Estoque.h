// The stock query's stores as a pie: one slice per store listed, sized by its stock and named
// by the store; printed in landscape.
#pragma once

#include <memory>

#include "korva/framework/C_Global_Form.h"

class QPrinter;
class QToolButton;

namespace korva::chart {
class DataPieChart;
}

namespace korva::dataset {
class DataSource;
}

namespace korva::requisitions {

class TF_Grafico_Distribuicao_Estoque : public framework::TF_Global_Form {
    Q_OBJECT
  public:
    // `estoque` is the stock query's store list (DSQ_Almoxarifado), which outlives the chart.
    explicit TF_Grafico_Distribuicao_Estoque(dataset::DataSource& estoque,
                                             QWidget* parent = nullptr);
    ~TF_Grafico_Distribuicao_Estoque() override;

    // Prints the chart on printer(), in landscape.
    void ToolButton3Click();
    // The system's default printer unless a caller points it elsewhere (a PDF file).
    QPrinter& printer() const { return *printer_; }

    QToolButton* Toolbutton1() const { return toolbutton1_; }
    QToolButton* ToolButton3() const { return tool_button3_; }
    chart::DataPieChart* DBChart1() const { return db_chart1_; }

  private:
    QToolButton* toolbutton1_;
    QToolButton* tool_button3_;
    chart::DataPieChart* db_chart1_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace korva::requisitions
