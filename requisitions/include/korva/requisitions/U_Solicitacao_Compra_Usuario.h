// The purchase requests a user raised, over KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO: filtered by
// company, period and situation, each row coloured as its situation's check box. The window
// owns the request data set, fills a new request's defaults and validates a request before it
// is written; its editor edits the current row through DS_MainTable. A requisition item with a
// stock shortfall uses it hidden, only as the holder of that data set.
#pragma once

#include <memory>
#include <optional>

#include <QColor>

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/engine/value.h"
#include "korva/framework/C_EntryGrid5.h"

class QCheckBox;
class QFrame;
class QToolButton;

namespace korva::controls {
class DataGrid;
class DataLookupComboBox;
class DatasetTableModel;
class DateEdit;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_Detalhe_Solicitacao_Compra_Usuario;

class TF_Solicitacao_Compra_Usuario : public framework::TF_EntryGrid5 {
    Q_OBJECT
  public:
    explicit TF_Solicitacao_Compra_Usuario(QWidget* parent = nullptr);
    ~TF_Solicitacao_Compra_Usuario() override;

    dataset::Query Q_Empresa{"Data_Base"};  // companies the user may work with, and "<Todos>"
    dataset::DataSource DS_Empresa{&Q_Empresa};
    dataset::Query Q_Funcionario{"Data_Base"};  // the user's employee: cost object and code
    engine::Value utiliza_baixa;  // configuration Utiliza_Baixa_Solicit_Compra, read on show

    QFrame* PnlParametros = nullptr;
    controls::DataLookupComboBox* DBComboBoxEmpresa = nullptr;
    controls::DateEdit* edtDataInicial = nullptr;
    controls::DateEdit* edtDataFinal = nullptr;
    QCheckBox* ckbAguardandoAprovacao = nullptr;
    QCheckBox* ckbAprovadas = nullptr;
    QCheckBox* ckbNaoAprovado = nullptr;
    QCheckBox* ckbEmCompra = nullptr;
    QCheckBox* ckbCompradas = nullptr;
    QCheckBox* ckbBaixadas = nullptr;
    controls::DataGrid* cxGridPrincipalDBTV = nullptr;
    QToolButton* b_legenda = nullptr;

    // The editor, created with this window and released with it.
    TF_Detalhe_Solicitacao_Compra_Usuario& F_Detalhe_Solicitacao_Compra_Usuario() const {
        return *editor_;
    }

    // The material's latest blocking state is 'B' (without history: its own situation).
    bool Material_Bloqueado(double codigo_material) const;

    void FormShow() override;
    void B_LocalizaClick() override;
    void DBComboBoxEmpresaCloseUp();
    void B_NovoClick();
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    void b_legendaClick();

    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableBeforeDelete();

  private:
    void buildParameterPanel();
    void buildGrid();
    void RecarregaAprovado();
    // The colour of the situation check box a row belongs to; nullopt for the normal colour.
    std::optional<QColor> rowColor(int row) const;
    void setCompanyParameter();

    controls::DatasetTableModel* grid_model_ = nullptr;
    std::unique_ptr<TF_Detalhe_Solicitacao_Compra_Usuario> editor_;
};

}  // namespace korva::requisitions
