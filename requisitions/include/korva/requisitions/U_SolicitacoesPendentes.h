// The purchase requests of one material still waiting to become purchases, with the outstanding
// quantity of each and their total. Read only; the purchase request editor opens it.
#pragma once

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/framework/C_Consult_Form5.h"

namespace korva::controls {
class DataGrid;
class DatasetTableModel;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_SolicitacoesPendentes : public framework::TF_Consult_Form5 {
    Q_OBJECT
  public:
    explicit TF_SolicitacoesPendentes(QWidget* parent = nullptr);
    ~TF_SolicitacoesPendentes() override;

    // Lists the pending requests of the material up to the day of `p_data_base` (a day count;
    // its time is dropped). Company or store 0 means any. Without write-offs in use, the request
    // named by year and number (the one being edited) is left out.
    void atualiza_Grid(double p_codigo_material, double p_codigo_empresa,
                       double p_codigo_almoxarifado, double p_data_base, double p_ano_solicitacao,
                       double p_numero_solicitacao);

    dataset::Query& Q_SolicitacoesPendentes() { return q_solicitacoes_pendentes_; }
    controls::DataGrid* cxGrid1() const { return cx_grid1_; }
    controls::DatasetTableModel* cxGrid1DBTableView1() const { return cx_grid1_db_table_view1_; }

  private:
    dataset::Query q_solicitacoes_pendentes_{"Data_Base"};
    dataset::DataSource ds_solicitacoes_pendentes_{&q_solicitacoes_pendentes_};
    controls::DataGrid* cx_grid1_;
    controls::DatasetTableModel* cx_grid1_db_table_view1_;
};

}  // namespace korva::requisitions
