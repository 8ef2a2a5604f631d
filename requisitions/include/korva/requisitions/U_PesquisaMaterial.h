// The material lookup of the item editor, "Pesquisa Material": the lookup dialog with, below the
// materials, the available stock of the material under the cursor in each store of a company.
// Confirming hands back the material, the store row that was current and its quantity.
#pragma once

#include <string>

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/framework/C_PesquisaGlobal2.h"

class QGroupBox;

namespace korva::controls {
class DataGrid;
class DatasetTableModel;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_PesquisaMaterial : public framework::TF_PesquisaGlobal2 {
    Q_OBJECT
  public:
    explicit TF_PesquisaMaterial(QWidget* parent = nullptr);
    ~TF_PesquisaMaterial() override;

    // Company whose stores are listed; 0 is the session's current company.
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    void SetCodigoEmpresa(int value) { FCodigoEmpresa = value; }
    // After OK: the current stock row's store (empty when the list is empty), the current
    // material, and the store's available quantity rounded to a whole number (0 when empty).
    const std::string& CodigoAlmoxarifado() const { return FCodigoAlmoxarifado; }
    void SetCodigoAlmoxarifado(std::string value) { FCodigoAlmoxarifado = std::move(value); }
    const std::string& CodigoMaterial() const { return FCodigoMaterial; }
    void SetCodigoMaterial(std::string value) { FCodigoMaterial = std::move(value); }
    int QuantidadeMaterial() const { return FQuantidadeMaterial; }
    void SetQuantidadeMaterial(int value) { FQuantidadeMaterial = value; }

    dataset::Query Q_Estoque{"Data_Base"};
    dataset::DataSource DS_Estoque{&Q_Estoque};
    QGroupBox* GBX_Estoque() const { return gbx_estoque_; }
    controls::DataGrid* GridEstoqueMateriais() const { return grid_estoque_; }

    // The confirmation's own step, after the inherited one has set the modal result.
    void B_OKClick();
    // A click on a stock row confirms with that row.
    void EstoqueMateriaisDBTVCellClick(int row);

  private:
    // The material list opened or moved: the stock list follows its current material.
    void DataSource1DataChange();

    int FCodigoEmpresa = 0;
    std::string FCodigoAlmoxarifado;
    std::string FCodigoMaterial;
    int FQuantidadeMaterial = 0;
    QGroupBox* gbx_estoque_;
    controls::DataGrid* grid_estoque_;
    controls::DatasetTableModel* estoque_model_;
    int data_change_listener_ = 0;
};

// Rounds an available quantity as the dialog hands it back: to the nearest whole number, halves
// to the even one (2.5 gives 2, 3.5 gives 4).
int quantidadeInteira(double quantidade);

}  // namespace korva::requisitions
