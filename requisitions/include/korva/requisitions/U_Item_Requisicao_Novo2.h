// The item editor, "Itens da Requisição": one material of the requisition open in the
// requisition editor, edited in place on that editor's Q_Item_Requisicao. Each code is checked
// when left; the stock position and the quota of the material are shown beside. The checks of
// the final post (item_checks.h) read this window's state through ItemEditorState.
#pragma once

#include <QVariant>

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/engine/value.h"
#include "korva/framework/C_DetailGrid2.h"
#include "korva/requisitions/item_checks.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::controls {
class DataEdit;
class DataLabel;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_Requisicao_Novo;
class TF_Requisicao_Novo_Detalhe;

class TF_Item_Requisicao_Novo2 : public framework::TF_DetailGrid2, public ItemEditorState {
    Q_OBJECT
  public:
    explicit TF_Item_Requisicao_Novo2(TF_Requisicao_Novo_Detalhe& editor);
    ~TF_Item_Requisicao_Novo2() override;

    int mes = 0;  // month and year of the requisition, for the quota
    int ano = 0;
    double controla_cota_consumo = 0;
    int plano_contas_unificado = 0;
    bool setouAlmoxarifado = false;  // true: the material check chooses no store
    engine::Value codigoAlmoxarifado;
    engine::Value codigoAlmoxarifadoAnt;

    dataset::Query Q_PosicaoEstoque{"Data_Base"};
    dataset::DataSource DS_PosicaoEstoque{&Q_PosicaoEstoque};
    dataset::Query Q_CotaConsumo_{"Data_Base"};
    dataset::DataSource DS_CotaConsumo{&Q_CotaConsumo_};
    dataset::Query Q_ContaContabil_{"Data_Base"};

    QFrame* pnlTop = nullptr;
    QLineEdit* Edit1 = nullptr;  // employee number
    QToolButton* b_Funcionario = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    controls::DataEdit* DBEdit1 = nullptr;  // material
    QToolButton* b_material = nullptr;
    controls::DataLabel* DBText1 = nullptr;
    controls::DataEdit* DBEdit4 = nullptr;  // store
    QToolButton* b_almoxarifado = nullptr;
    controls::DataLabel* DBText3 = nullptr;
    controls::DataLabel* DBText15 = nullptr;
    QFrame* pnlEquipamento = nullptr;
    controls::DataEdit* edtBem = nullptr;
    QToolButton* b_equipamento = nullptr;
    controls::DataLabel* DBText7 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label8 = nullptr;
    controls::DataEdit* DBEdit5 = nullptr;  // commitment or account
    QToolButton* SpeedButton1 = nullptr;
    controls::DataLabel* DBText6 = nullptr;
    controls::DataEdit* DBEdit3 = nullptr;  // cost object
    QToolButton* b_objeto_custo = nullptr;
    controls::DataLabel* DBText2 = nullptr;
    controls::DataEdit* DBEdit2 = nullptr;   // quantity
    controls::DataEdit* DBEdit11 = nullptr;  // unit
    QToolButton* b_unidade = nullptr;
    controls::DataLabel* DBText4 = nullptr;
    controls::DataLabel* DBText5 = nullptr;
    controls::DataLabel* DBText16 = nullptr;
    controls::DataLabel* DBText17 = nullptr;
    controls::DataLabel* DBText18 = nullptr;
    QGroupBox* GroupBox1 = nullptr;  // stock position
    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;  // quota
    QFrame* Panel2 = nullptr;

    // ItemEditorState
    double employeeTyped() const override;
    void enableStore(bool enabled) override;
    StoreCheck checkStore(double codigo_almoxarifado, double codigo_empresa,
                          double codigo_material) override;
    // The store's name, or empty after the reason was shown.
    std::string ValidaAlmoxarifado(double codigo_almoxarifado, double codigo_empresa,
                                   double codigo_material);
    int planoContasUnificado() const override { return plano_contas_unificado; }
    void verifica_conta_contabil(double codigo_empenho) override;
    dataset::Query& Q_ContaContabil() override { return Q_ContaContabil_; }
    bool assetRequired() const override;
    void focusAsset() override;
    void focusQuantity() override;
    dataset::Query& Q_CotaConsumo() override { return Q_CotaConsumo_; }

    // What the item checks read, taken as on show: the month and year of the quota, the chart
    // of accounts, whether the movement asks for an asset, an existing item's panels. The item
    // approval of the requisition editor posts through a window that is never shown.
    void readState();

    void ValidaContaContabil();
    void verificaAlmoxarifado(double Material, double Empresa);
    void AtualizaFuncionario();
    void Solicita_Compra();

    void FormShow() override;
    void FormActivate() override;
    void B_GravaClick() override;
    void B_NovoClick() override;
    void DBEdit1Exit();
    void DBEdit4Exit();
    void DBEdit2Exit();
    void DBEdit11Exit();
    void DBEdit3Exit();
    void edtBemExit();
    void Edit1Enter();
    void Edit1Exit();
    void b_materialClick();
    void b_almoxarifadoClick();
    void b_objeto_custoClick();
    void SpeedButton1Click();
    void b_unidadeClick();
    void b_equipamentoClick();
    void b_FuncionarioClick();

  protected:
    bool canClose() override;

  private:
    void build();
    dataset::Query& item() const;
    dataset::Query& header() const;
    double selectedCompany() const;
    bool attended() const;  // the header's status is not "Não"
    void refreshStockPanel();
    void refreshQuotaPanel(bool set_visibility);
    void quantityCheck(QWidget& left);
    void AtualizaEnderecoAlmoxarifado();
    void AtualizaCustoMedio();
    QString commitmentLabel() const;

    TF_Requisicao_Novo_Detalhe& editor_;
    TF_Requisicao_Novo& list_;
};

// The window while an item is being added, changed or approved.
extern TF_Item_Requisicao_Novo2* F_Item_Requisicao_Novo2;

}  // namespace korva::requisitions
