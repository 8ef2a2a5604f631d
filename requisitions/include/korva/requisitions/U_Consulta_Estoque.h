// The stock query: one material's stock in every store of the session's company, with its
// addresses and unit, and a summary of its stock figures (average cost, balance, weekly
// consumption, coverage, XYZ class, usage period, identification, family and group). Read only.
#pragma once

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/engine/value.h"
#include "korva/framework/C_Form.h"

class QGroupBox;
class QLabel;
class QToolButton;

namespace korva::controls {
class DataGrid;
class DataLabel;
}  // namespace korva::controls

namespace korva::framework {
class TNumEdit;
}

namespace korva::requisitions {

class TF_Consulta_Estoque : public framework::TF_Single_Form {
    Q_OBJECT
  public:
    explicit TF_Consulta_Estoque(QWidget* parent = nullptr);
    ~TF_Consulta_Estoque() override;

    // Shows `codigo_material` as if the user had typed it: its code stands in Label15 until the
    // exit handler writes the material's name there.
    void mostraMaterial(double codigo_material);

    // Material entered: a code above 0 fills the name and reopens both lists for it in the
    // session's company; 0 or less only clears the name. The chart button follows the list.
    void NumEdit1Exit();
    // The material lookup; a chosen code runs the exit handler.
    void SpeedButton1Click();
    // The distribution chart of the listed stores, modal.
    void SpeedButton2Click();
    // cobertura: the weeks the balance lasts at the average weekly consumption; 0 without
    // consumption.
    static void Q_InformacoesCalcFields(dataset::Query& query);

    framework::TNumEdit* NumEdit1() const { return num_edit1_; }
    QToolButton* SpeedButton1() const { return speed_button1_; }
    QLabel* Label15() const { return label15_; }
    QToolButton* SpeedButton2() const { return speed_button2_; }
    controls::DataGrid* DBGrid1() const { return db_grid1_; }
    QGroupBox* GroupBox1() const { return group_box1_; }

    dataset::Query& Q_Material() { return q_material_; }
    dataset::Query& Q_Almoxarifado() { return q_almoxarifado_; }
    dataset::Query& Q_Informacoes() { return q_informacoes_; }
    dataset::DataSource& DSQ_Almoxarifado() { return dsq_almoxarifado_; }
    dataset::DataSource& DSQ_Informacoes() { return dsq_informacoes_; }

  private:
    void buildMaterialRow();
    void buildGrid();
    void buildSummary();
    void declareFields();

    dataset::Query q_material_{"Data_Base"};
    dataset::DataSource dsq_material_{&q_material_};
    dataset::Query q_almoxarifado_{"Data_Base"};
    dataset::DataSource dsq_almoxarifado_{&q_almoxarifado_};
    dataset::Query q_informacoes_{"Data_Base"};
    dataset::DataSource dsq_informacoes_{&q_informacoes_};

    framework::TNumEdit* num_edit1_;
    QToolButton* speed_button1_;
    QLabel* label15_;
    QToolButton* speed_button2_;
    controls::DataGrid* db_grid1_;
    QGroupBox* group_box1_;
};

// How the requisition editor opens the query: modal, for the current item's material when it
// has one (null: nothing chosen yet), freed when closed.
void ConsultaEstoque(const engine::Value& codigo_material);

}  // namespace korva::requisitions
