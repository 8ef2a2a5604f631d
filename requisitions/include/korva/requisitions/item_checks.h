// The rules of one requisition item: the defaults of a new item and the checks of every post,
// whoever posts it (the item editor's save or the requisition editor's item approval). They run
// from the requisition editor's item handlers and read the header, the list's company and
// right, and what the item editor shows (its stores, accounts, asset panel and quota).
#pragma once

#include <string>
#include <vector>

namespace korva::dataset {
class Query;
}

namespace korva::requisitions {

// A store for a material: its name, or why it cannot serve the material (the name empty).
struct StoreCheck {
    std::string name;
    std::string refusal;
};

// What the item defaults and checks read from the item editor open on the item.
class ItemEditorState {
  public:
    virtual ~ItemEditorState() = default;
    // The employee number typed for an employee requisition (Edit1); 0 when none.
    virtual double employeeTyped() const = 0;
    // The store edit and its lookup button (DBEdit4, b_almoxarifado): disabled for transfers.
    virtual void enableStore(bool enabled) = 0;
    // Whether the store belongs to the company and holds the material, showing nothing.
    virtual StoreCheck checkStore(double codigo_almoxarifado, double codigo_empresa,
                                  double codigo_material) = 0;
    // 1 when the commitment field holds an account of the unified chart.
    virtual int planoContasUnificado() const = 0;
    // Reopens Q_ContaContabil for the account and derives the cost object from it.
    virtual void verifica_conta_contabil(double codigo_empenho) = 0;
    virtual dataset::Query& Q_ContaContabil() = 0;
    // Whether the movement type asks for an asset (pnlEquipamento visible), and the asset edit.
    virtual bool assetRequired() const = 0;
    virtual void focusAsset() = 0;
    // The quantity edit (DBEdit2), where a stock or quota shortfall is corrected.
    virtual void focusQuantity() = 0;
    // The quota of the item's material and cost object for the requisition's month.
    virtual dataset::Query& Q_CotaConsumo() = 0;
};

// Where the rules find the item and what surrounds it.
struct ItemContext {
    dataset::Query& item;    // the requisition editor's Q_Item_Requisicao
    dataset::Query& header;  // the list's Q_Requisicao, current row
    double selectedCompany;  // the list's Q_Empresa.codigo_empresa
    bool permiteAlterarRequisicao;
    bool transfer;                  // the editor's PnlAlmoxaridadoDestino is visible
    dataset::Query& approvalStamp;  // the editor's Q_Requisicao_atualiza
    ItemEditorState& itemEditor;    // F_Item_Requisicao_Novo2
};

// Q_Item_RequisicaoAfterInsert: a new item's key, cost object, store, asset and creator.
void fillNewItem(const ItemContext& context);

// Q_Item_RequisicaoBeforePost: converts, values and checks the item; a refusal rolls back the
// caller's transaction, then shows its message and throws the silent abort (one conversion
// failure is a plain error instead). The automatic-approval stamp joins the caller's
// transaction, so a refused or failed save takes it back with the item; and no box is open
// while the save holds the database's write lock, which would keep other sessions waiting.
void checkItemBeforePost(const ItemContext& context);

// The commitments (accounts in the unified chart) a material may be charged to, as "Descrição"
// and "Código", binding :material (text) and, in the unified chart, :codigo_empresa.
std::vector<std::string> allowedCommitmentsSql(bool unified_chart);

}  // namespace korva::requisitions
