// The editor of one purchase request, bound to the request list's DS_MainTable: type, company,
// store, material, quantity, delivery date, requester, service order, account and cost object,
// each checked when left; the material's stock, consumption and purchasing figures; and the
// request's attachments, which only ever leave the database into a private folder and are
// never run. CriaSolicitacao starts a request for a requisition item's stock shortfall.
#pragma once

#include <optional>

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/engine/value.h"
#include "korva/framework/C_DetailGrid2.h"

class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::controls {
class DataCheckBox;
class DataDateEdit;
class DataEdit;
class DataGrid;
class DataLabel;
class DataMemo;
class DataRadioGroup;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_Solicitacao_Compra_Usuario;

class TF_Detalhe_Solicitacao_Compra_Usuario : public framework::TF_DetailGrid2 {
    Q_OBJECT
  public:
    explicit TF_Detalhe_Solicitacao_Compra_Usuario(TF_Solicitacao_Compra_Usuario& lista,
                                                   QWidget* parent = nullptr);
    ~TF_Detalhe_Solicitacao_Compra_Usuario() override;

    int plano_contas_unificado = 0;        // 1: the account field holds an accounting account
    int Utiliza_Baixa_Solicit_Compra = 0;  // 1: requests are tied to a store's stock

    // Panel1
    controls::DataRadioGroup* rgTipo = nullptr;
    controls::DataEdit* DBEdit1 = nullptr;  // company
    QToolButton* b_Empresa = nullptr;
    controls::DataLabel* DBTxtEmpresa = nullptr;
    controls::DataEdit* DBEdit8 = nullptr;  // year
    controls::DataEdit* DBEdit7 = nullptr;  // number
    controls::DataDateEdit* edtData = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // page "Geral"
    controls::DataEdit* DBEdit13 = nullptr;  // store
    QToolButton* B_Almoxarifado = nullptr;
    controls::DataLabel* DBTxtAlmoxarifado = nullptr;
    controls::DataEdit* DBEdit2 = nullptr;  // material
    QToolButton* SpeedButton6 = nullptr;
    controls::DataLabel* DBTxtMaterial = nullptr;
    controls::DataLabel* DBText2 = nullptr;  // family
    controls::DataLabel* DBText3 = nullptr;  // group
    controls::DataMemo* DBMemo1 = nullptr;   // remarks
    controls::DataEdit* DBEdit5 = nullptr;   // brand
    controls::DataEdit* DBEdit3 = nullptr;   // quantity
    controls::DataLabel* DBTxtQuantidade = nullptr;
    controls::DataDateEdit* edtPrevisaoEntrega = nullptr;
    controls::DataEdit* DBEdit11 = nullptr;  // requester
    QToolButton* b_usuario = nullptr;
    controls::DataLabel* DBTxtSolicitante = nullptr;
    controls::DataEdit* edtOrdemServico = nullptr;
    QToolButton* btnOrdemServico = nullptr;
    QLabel* txtOrdemServico = nullptr;
    controls::DataMemo* DBMemo2 = nullptr;  // internal note
    controls::DataCheckBox* DBCheckBox1 = nullptr;
    QGroupBox* GrupoEstoque = nullptr;
    QGroupBox* GrupoConsumo = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* stEstoqueInicial = nullptr;
    QLabel* stEstoqueMinimo = nullptr;
    QLabel* stEstoqueMaximo = nullptr;
    QLabel* stConsumoAtual = nullptr;
    QLabel* stConsumoAnterior = nullptr;
    QLabel* stConsumoTrimestral = nullptr;
    QLabel* stSolicitacoesPendentes = nullptr;
    QLabel* stOrdensPendentes = nullptr;
    QLabel* stPrecoUltimaCompra = nullptr;
    QToolButton* B_SolicitacoesPendentes = nullptr;
    QGroupBox* GroupBox1 = nullptr;  // "Classificação Consumo"
    QLabel* Label15 = nullptr;
    controls::DataEdit* DBEdit14 = nullptr;  // account
    QToolButton* SpeedButton5 = nullptr;
    controls::DataLabel* DBText1 = nullptr;
    controls::DataEdit* DBEdit12 = nullptr;  // cost object
    QToolButton* SpeedButton4 = nullptr;
    controls::DataLabel* DBText4 = nullptr;
    // page "Anexos"
    controls::DataGrid* cxGrid5 = nullptr;
    QToolButton* B_AdicionaAnexo = nullptr;
    QToolButton* B_ExcluiAnexo = nullptr;
    QToolButton* B_VisualizaAnexo = nullptr;

    dataset::Query q_validacao{"Data_Base"};
    dataset::Query Q_Checagem{"Data_Base"};
    dataset::Query Q_Checagem2{"Data_Base"};
    dataset::Query Q_Checagem3{"Data_Base"};
    dataset::Query Q_Pesquisa_Material{"Data_Base"};
    dataset::Query Q_Lead_Time{"Data_Base"};
    dataset::Query Q_ContaContabil{"Data_Base"};
    dataset::Query Q_Verifica_conta_contabil{"Data_Base"};
    dataset::Query Q_Numero_Solicitacao{"Data_Base"};
    dataset::Query Q_Anexos{"Data_Base"};
    dataset::UpdateSql UPD_Anexos;
    dataset::DataSource DS_Anexos{&Q_Anexos};

    // Starts a request on `MTable` (the list's data set) for a requisition item's shortfall and
    // shows the editor; `CodigoSolicitante` 0 means no requester.
    void CriaSolicitacao(dataset::Query& MTable, double CodigoMaterial, double Quantidade,
                         double CodigoObjetoCusto, double CodigoSolicitante);
    // Unified chart: the cost object an account forces, or whether the user chooses one.
    void verifica_conta_contabil(double codigo_empenho);

    // A new request; the one CriaSolicitacao asked for comes prefilled.
    void Novo() override;
    void FormShow() override;
    void B_NovoClick() override;
    void rgTipoClick();
    void DBEdit1Exit();
    void DBEdit13Exit();
    void DBEdit2Exit();
    void DBEdit11Exit();
    void DBEdit14Exit();
    void DBEdit12Exit();
    void edtOrdemServicoExit();
    void b_EmpresaClick();
    void B_AlmoxarifadoClick();
    void SpeedButton6Click();
    void b_usuarioClick();
    void SpeedButton5Click();
    void SpeedButton4Click();
    void btnOrdemServicoClick();
    void B_SolicitacoesPendentesClick();
    void B_AdicionaAnexoClick();
    void B_ExcluiAnexoClick();
    void B_VisualizaAnexoClick();

  protected:
    bool canClose() override;

  private:
    // What an account asks of the request's cost object: none, its only one, or the user's
    // choice. Reads Q_ContaContabil and sets the cost object's edit and lookup button.
    enum class CostObjectRule { None, Forced, Chosen };
    CostObjectRule regraObjetoCusto(double codigo_empenho);
    // A new request's delivery date from the material's lead time, where the suite uses it.
    void previsaoPeloLeadTime(const engine::Value& material);

    struct Shortfall {
        double material = 0;
        double quantity = 0;
        double cost_object = 0;
        double requester = 0;  // 0: none
    };

    dataset::Query& request() const;
    void buildPanel1();
    void buildGeneralPage(QWidget& page);
    void buildAttachmentsPage(QWidget& page);
    void prepareQueries();
    void AtualizaInformacoesMaterial(double codigo_material);
    void VerificaAplicacaoDireta();
    void VerificaPermissaoEmpenho();
    // Hides or shows the classification box and sets the window's height to match.
    void showClassificationBox(bool shown);
    void setServiceOrderState();
    void openAttachments();
    void lookUp(controls::DataEdit& edit, const std::string& sql, const char* field,
                int default_field = 2);

    TF_Solicitacao_Compra_Usuario& lista_;
    int full_height_ = 660;               // the window's height with the classification box
    std::optional<Shortfall> shortfall_;  // what CriaSolicitacao prefills in the next new request
};

// The value, or 0 for null.
double ValorOuZero(const engine::Value& value);

}  // namespace korva::requisitions
