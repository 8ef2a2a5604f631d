// The detail behind a quota figure of the approval window: the requisitions reserved and not yet
// withdrawn, or the issues charged to the cost object, in the quota's period. The opener binds
// the parameters of one query, points the grid at its data source and opens it.
#pragma once

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/framework/C_Form.h"

namespace korva::controls {
class DataGrid;
class DatasetTableModel;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_Requisicao_Novo_Cota_Consumo : public framework::TF_Single_Form {
    Q_OBJECT
  public:
    explicit TF_Requisicao_Novo_Cota_Consumo(QWidget* parent = nullptr);
    ~TF_Requisicao_Novo_Cota_Consumo() override;

    controls::DataGrid* DBGrid1() const { return dbgrid1_; }
    // The grid shows the rows of `source` (DS_Consumido or DS_NaoRetirado).
    void setGridSource(dataset::DataSource& source);

    dataset::Query& Q_Consumido() { return q_consumido_; }
    dataset::Query& Q_NaoRetirado() { return q_nao_retirado_; }
    dataset::DataSource& DS_Consumido() { return ds_consumido_; }
    dataset::DataSource& DS_NaoRetirado() { return ds_nao_retirado_; }

  private:
    dataset::Query q_consumido_{"Data_Base"};
    dataset::DataSource ds_consumido_{&q_consumido_};
    dataset::Query q_nao_retirado_{"Data_Base"};
    dataset::DataSource ds_nao_retirado_{&q_nao_retirado_};
    controls::DataGrid* dbgrid1_;
    controls::DatasetTableModel* model_ = nullptr;  // over the source the opener chose
};

}  // namespace korva::requisitions
