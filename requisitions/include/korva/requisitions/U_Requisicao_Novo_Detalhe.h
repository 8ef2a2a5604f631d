// The requisition editor, "Detalhe Requisição": the header of the list's current row at the top
// (bound to the list's DSQ_Requisicao; the list's handlers give its defaults and validate its
// posts) and the requisition's items in a grid below, which this window owns, deletes, approves
// one by one and hands to the item editor.
#pragma once

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/framework/C_DetailGrid2.h"
#include "korva/requisitions/item_checks.h"

class QFrame;
class QLabel;
class QToolButton;

namespace korva::controls {
class DataDateEdit;
class DataEdit;
class DataGrid;
class DataLabel;
class DatasetTableModel;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_Requisicao_Novo;

class TF_Requisicao_Novo_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
  public:
    // `list` owns the editor; the header is its current row.
    explicit TF_Requisicao_Novo_Detalhe(TF_Requisicao_Novo& list);
    ~TF_Requisicao_Novo_Detalhe() override;

    dataset::Query Q_Item_Requisicao{"Data_Base"};
    dataset::UpdateSql UpdateSQL1;  // writes the items
    dataset::DataSource DS_Item_Requisicao{&Q_Item_Requisicao};
    dataset::Query Q_Requisicao_atualiza{"Data_Base"};  // the immediate approval stamp
    dataset::Query Q_Familia_Grupo{"Data_Base"};
    dataset::Query Q_CotaConsumo{"Data_Base"};
    int mesCota = 0;  // month and year of the last item approval's quota
    int anoCota = 0;

    // Header panels and controls, by their design names.
    QFrame* Panel1 = nullptr;
    controls::DataLabel* DBText1 = nullptr;
    controls::DataDateEdit* DBDateEdit1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    controls::DataEdit* DBEdit1 = nullptr;
    controls::DataEdit* DBEdit2 = nullptr;
    QToolButton* b_movimentacao = nullptr;
    controls::DataLabel* DBText2 = nullptr;
    QFrame* PnlAlmoxaridadoDestino = nullptr;
    controls::DataEdit* DBEdtAlmoxOrigem = nullptr;
    QToolButton* b_almoxarifadoOrigem = nullptr;
    controls::DataLabel* DBTextalmoxOrigem = nullptr;
    controls::DataEdit* DBEdit3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    controls::DataLabel* DBText3 = nullptr;
    QFrame* PnlOrdemServicoFrotas = nullptr;
    controls::DataEdit* DBEdit5 = nullptr;
    QToolButton* b_pesquisaOrdemServicoFrotas = nullptr;
    controls::DataLabel* DBText5 = nullptr;
    QFrame* PnlOrdemServicoManutencaoIndustrial = nullptr;
    controls::DataEdit* DBEdit4 = nullptr;
    QToolButton* b_pesquisaOrdemServicoManutencaoIndustrial = nullptr;
    controls::DataLabel* DBText6 = nullptr;
    QFrame* PainelCliente = nullptr;
    controls::DataEdit* DBEdit6 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    controls::DataLabel* DBText4 = nullptr;
    QFrame* pnlBem = nullptr;
    controls::DataEdit* edtBem = nullptr;
    QToolButton* btnBem = nullptr;
    controls::DataLabel* txtBem = nullptr;
    QFrame* pnlDocumentoIntegracao = nullptr;
    controls::DataEdit* edtDocumentoIntegracao = nullptr;
    QToolButton* B_Print = nullptr;
    // Items
    controls::DataGrid* DBGrid1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;  // "A&diciona"
    QToolButton* SpeedButton4 = nullptr;  // "&Modifica"
    QToolButton* SpeedButton5 = nullptr;  // "&Exclui"
    QToolButton* b_estoque = nullptr;     // "Es&toque"
    QToolButton* SpeedButton2 = nullptr;  // "&Aprovar"

    TF_Requisicao_Novo& list() const { return list_; }

    void MostraFuncionario();
    void AtivaFamilia_Grupo(double material);
    // The stored requisition has an item whose approved quantity is above 0.
    bool ExisteItemAprovado(int ano, int numero);

    void FormShow() override;
    void FormActivate() override;
    void B_NovoClick() override;
    void DBEdit2Exit();           // movement type
    void DBEdtAlmoxOrigemExit();  // origin store
    void DBEdit3Exit();           // destination store
    void DBEdit5Exit();           // fleet service order
    void DBEdit4Exit();           // industrial service order
    void DBEdit6Exit();           // customer
    void edtBemExit();            // asset (also the integration document's exit)
    void b_movimentacaoClick();
    void b_almoxarifadoOrigemClick();
    void SpeedButton1Click();
    void b_pesquisaOrdemServicoFrotasClick();
    void b_pesquisaOrdemServicoManutencaoIndustrialClick();
    void SpeedButton6Click();
    void btnBemClick();
    void SpeedButton3Click();  // add item
    void SpeedButton4Click();  // change item
    void SpeedButton5Click();  // delete item
    void SpeedButton2Click();  // approve item
    void b_estoqueClick();
    void B_PrintClick();

    // The item defaults and checks run at every insert and post of Q_Item_Requisicao.
    void Q_Item_RequisicaoAfterInsert(dataset::Query& DataSet);
    void Q_Item_RequisicaoBeforePost(dataset::Query& DataSet);

  protected:
    bool canClose() override;

  private:
    ItemContext itemContext(ItemEditorState& item_editor);
    template <class Rule>
    void withItemEditor(Rule rule);
    void buildHeader();
    void buildItems();
    dataset::Query& header() const;
    // SITUACAO "A" or an AUTORIZANTE.
    bool headerApproved() const;
    // The user's group right `column` on the family and group in Q_Familia_Grupo.
    bool groupRight(const char* column);
    void deleteItemNow();
    void reopenItems();
    void showIndustrialAndFleetPanels();
    void showAssetAndDocumentPanels();
    // Deletes a stored requisition left without items when the editor closes.
    void discardRequisitionWithoutItems();

    TF_Requisicao_Novo& list_;
    controls::DatasetTableModel* items_model_ = nullptr;
    bool attended_warned_ = false;  // "Esta requisição já foi atendida" shown in this opening
};

// The list's editor while it exists.
extern TF_Requisicao_Novo_Detalhe* F_Requisicao_Novo_Detalhe;

}  // namespace korva::requisitions
