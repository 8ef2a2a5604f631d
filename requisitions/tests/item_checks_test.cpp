// The item defaults and the checks of every item post, on a requisition of the demo database:
// each refusal's message and kind in one table, the item left in its state with the user's
// values, and the save's unit of work: the automatic approval stamp written only with the item,
// and two sessions unable to take the same last units.
#include "korva/requisitions/item_checks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "demo_session.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/database.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/format/format_float.h"
#include "korva/framework/C_DetailGrid2.h"
#include "korva/library/global_routines.h"
#include "stock_fixture.h"

namespace korva::requisitions {
namespace {

using controls::MessageKind;
using engine::Value;
using testing::scalar;

// SetUp and the tests' SQL repeat this key as the literals 2099 and 77, so the constants and those
// texts change together. Everything written under the year is deleted before the next test.
constexpr int kYear = 2099;
constexpr int kNumber = 77;
// A typed quantity in CX is multiplied by 100 before it meets the stock, so 0.05 CX asks for 5 PC.
constexpr double kMaterial = 10001;  // unit PC, CX = 100 PC; group commitment 31101
constexpr double kStore = 101;
// The cost object a new item is expected to take while no employee has been typed.
constexpr double kCostObject = 2;  // DEMO's own

// The item editor's part of the checks, set by each case.
class EditorState : public ItemEditorState {
  public:
    // Matters for a requisition of type 'F', where the number set here decides the new item's cost
    // object.
    double employeeTyped() const override { return employee; }
    // Keeps the last state asked for, which lets a test see after an insert whether the store was
    // left open or locked.
    void enableStore(bool enabled) override { store_enabled = enabled; }
    // The name is also the switch: a filled name accepts the store and comes back with the reply,
    // an empty one refuses it with a message. The three arguments are ignored, so the reply is the
    // same whichever store the item holds.
    StoreCheck checkStore(double, double, double) override {
        return store_name.empty() ? StoreCheck{{}, "Almoxarifado recusado"}
                                  : StoreCheck{store_name, {}};
    }
    // Set to 0 here and in the configuration row that SetUp updates, so both sources agree.
    int planoContasUnificado() const override { return unified; }
    // Only counts the call, so the account check cannot itself refuse an item or show a box in
    // these tests.
    void verifica_conta_contabil(double) override { ++account_checks; }
    dataset::Query& Q_ContaContabil() override { return account; }
    bool assetRequired() const override { return asset_required; }
    // Counted rather than flagged, so a test that saves several times can measure each save by the
    // difference.
    void focusAsset() override { ++asset_focus; }
    void focusQuantity() override {}  // the day's scenario sees where the focus lands
    // Returned by reference, so the checks read the very rows a case has opened on this query.
    dataset::Query& Q_CotaConsumo() override { return quota; }
    // Restores the settings a case may change. The counters and store_enabled keep their values,
    // so a count must be compared with the one taken before. Closing the quota query lets the next
    // case give it another statement.
    void reset() {
        employee = 0;
        store_name = "Almoxarifado Central";
        unified = 0;
        asset_required = false;
        account.close();
        quota.close();
    }

    double employee = 0;
    bool store_enabled = false;
    std::string store_name = "Almoxarifado Central";
    int unified = 0;
    int account_checks = 0;
    bool asset_required = false;
    int asset_focus = 0;
    dataset::Query account{"Data_Base"};
    dataset::Query quota{"Data_Base"};
};

// Gives an empty text when no box has been shown, so it can be streamed into a failure message at
// any moment without reading the back of an empty list.
std::string latestMessage(const controls::ScriptedDialogService& dialogs) {
    return dialogs.shown().empty() ? std::string() : dialogs.shown().back().text.toStdString();
}

// Wires a header query and a cached item query to one ItemContext. The tests then work through the
// dataset alone: insert() runs fillNewItem, post() runs checkItemBeforePost, and a test steers
// both by changing the context, the header row or the editor state beforehand.
class ItemChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::setSessionCompany(1);
        auto& db = testing::demoEngine();
        db.execute("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 0");
        // Items go before their requisition, so no item is left pointing to a deleted header.
        // Deleting by year also clears requisition 78, which the two-session test adds.
        db.execute("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE ANO_REQUISICAO = 2099");
        db.execute("DELETE FROM KORVA_MAT.REQUISICAO WHERE ANO_REQUISICAO = 2099");
        // ATENDIDA 0 keeps the stock limit in force. AUTORIZANTE is left out, so it is null until
        // an approval is written, and USUARIO_CRIACAO is the creator a new item must show.
        db.execute(
            "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, "
            "SOLICITANTE, TIPO_REQUISICAO, CODIGO_TIPO_MOVIMENTACAO, CODIGO_EMPRESA, ATENDIDA, "
            "USUARIO_CRIACAO) VALUES (2099, 77, TRUNC(SYSDATE), 'DEMO', 'A', 2, 1, 0, 'DEMO')");
        // The quantity cases are built around these 10 pieces: 0.05 CX asks for 5 and passes, 0.1
        // CX asks for exactly 10 and passes, 0.11 CX asks for 11 and is refused.
        testing::setAvailableStock(kMaterial, kStore, 10);

        // The outer joins keep the requisition's row although it has neither an origin store nor
        // an asset; plain joins would return nothing. NVL gives REQUER_OBJETO_CUSTO a 0 when the
        // movement type leaves it empty, and ATENDIDA arrives as the text Sim or Não, not as a
        // number.
        header.setSql({"SELECT R.ANO_REQUISICAO, R.NUMERO_REQUISICAO, R.DATA, R.TIPO_REQUISICAO,",
                       "       R.CODIGO_EMPRESA, R.AUTORIZANTE, R.USUARIO_CRIACAO,",
                       "       R.CODIGO_ALMOXARIFADO_ORIGEM, AO.NOME NOME_ALMOXARIFADO_ORIGEM,",
                       "       B.CODIGO_BEM, B.DESCRICAO DESCRICAO_BEM,",
                       "       NVL(T.REQUER_OBJETO_CUSTO, 0) REQUER_OBJETO_CUSTO,",
                       "       DECODE(NVL(R.ATENDIDA, 0), 1, 'Sim', 'Não') ATENDIDA",
                       "  FROM KORVA_MAT.REQUISICAO R, KORVA_MAT.ALMOXARIFADO AO, KORVA_FIS.BEM B,",
                       "       KORVA_MAT.TIPO_MOVIMENTACAO T",
                       " WHERE AO.CODIGO_ALMOXARIFADO(+) = R.CODIGO_ALMOXARIFADO_ORIGEM",
                       "   AND B.ID_BEM(+) = R.ID_BEM",
                       "   AND T.CODIGO_TIPO_MOVIMENTACAO = R.CODIGO_TIPO_MOVIMENTACAO",
                       "   AND R.ANO_REQUISICAO = 2099 AND R.NUMERO_REQUISICAO = 77"});
        // A new item is expected to carry this row's key and creator, so the header must be open
        // before the first insert.
        header.open();

        // Besides the item's own columns the row carries joined ones, such as the store's name,
        // the asset's code and the quota flag, and a constant 0 as VALOR_SAIDA that gives the
        // checks a field for the item's value.
        item.setSql(
            {"SELECT I.CODIGO_MATERIAL, I.ANO_REQUISICAO, I.NUMERO_REQUISICAO,",
             "       I.CODIGO_OBJETO_CUSTO, I.CODIGO_ALMOXARIFADO, A.NOME \"Descricao "
             "Almoxarifado\",",
             "       I.QUANTIDADE_REQUISITADA, I.QUANTIDADE_APROVADA, I.QUANTIDADE_DIGITADA,",
             "       I.CODIGO_UNIDADE_DIGITADA, I.CODIGO_EMPENHO, I.ID_BEM, B.CODIGO_BEM,",
             "       B.DESCRICAO DESCRICAO_BEM, F.CONTROLA_COTA_CONSUMO, 0 VALOR_SAIDA,",
             "       R.USUARIO_CRIACAO",
             "  FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.ALMOXARIFADO A, KORVA_FIS.BEM B,",
             "       KORVA_MAT.MATERIAL M, KORVA_MAT.FAMILIA F, KORVA_MAT.REQUISICAO R",
             " WHERE A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO",
             "   AND B.ID_BEM(+) = I.ID_BEM AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
             "   AND F.CODIGO_FAMILIA = M.CODIGO_FAMILIA",
             "   AND R.ANO_REQUISICAO = I.ANO_REQUISICAO",
             "   AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO",
             "   AND I.ANO_REQUISICAO = 2099 AND I.NUMERO_REQUISICAO = 77"});
        // The parameters carry the names of the item query's fields. The joined columns and
        // VALOR_SAIDA have none, so what the checks put there stays in the row and never reaches
        // the table.
        writer.setInsertSql(
            {"INSERT INTO KORVA_MAT.ITEM_REQUISICAO (CODIGO_MATERIAL, ANO_REQUISICAO,",
             "  NUMERO_REQUISICAO, CODIGO_OBJETO_CUSTO, CODIGO_ALMOXARIFADO,",
             "  QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA, QUANTIDADE_DIGITADA,",
             "  CODIGO_UNIDADE_DIGITADA, CODIGO_EMPENHO, ID_BEM)",
             "VALUES (:CODIGO_MATERIAL, :ANO_REQUISICAO, :NUMERO_REQUISICAO,",
             "  :CODIGO_OBJETO_CUSTO, :CODIGO_ALMOXARIFADO, :QUANTIDADE_REQUISITADA,",
             "  :QUANTIDADE_APROVADA, :QUANTIDADE_DIGITADA, :CODIGO_UNIDADE_DIGITADA,",
             "  :CODIGO_EMPENHO, :ID_BEM)"});
        // With cached updates post() runs the checks and keeps the row in memory; the insert above
        // is executed only when the updates are applied. A test can therefore post without writing
        // and drop the row with cancelUpdates().
        item.setCachedUpdates(true);
        item.setUpdateObject(&writer);
        // The handlers read the context at the time of the call, so a test may change it between
        // two inserts, as the transfer case does.
        item.events.after_insert = [this](dataset::Query&) { fillNewItem(context); };
        item.events.before_post = [this](dataset::Query&) { checkItemBeforePost(context); };
        // The requisition was just recreated, so the query opens empty and each test starts
        // without items.
        item.open();
        // The editor's stamp, kept inside the save's unit of work.
        stamp.setSql({"BEGIN", "UPDATE KORVA_MAT.REQUISICAO", "SET AUTORIZANTE=:autorizante",
                      "WHERE ANO_REQUISICAO=:ano", "AND   NUMERO_REQUISICAO=:numero;", "END;"});
    }

    // A new item the checks accept: 2 boxes of 100 pieces of the material from store 101.
    void typeValidItem() {
        // The insert fires the defaults first, so key, cost object and creator are not typed here.
        // The row is left unposted, which lets a case overwrite any field before the checks run.
        item.insert();
        item.fieldByName("CODIGO_MATERIAL").setAsFloat(kMaterial);
        item.fieldByName("CODIGO_ALMOXARIFADO").setAsFloat(kStore);
        // 0.05 of a box of 100 is 5 pieces, half of the 10 available.
        item.fieldByName("QUANTIDADE_DIGITADA").setAsFloat(0.05);
        item.fieldByName("CODIGO_UNIDADE_DIGITADA").setAsString("CX");
        // The commitment of the material's group; another code here is refused.
        item.fieldByName("CODIGO_EMPENHO").setAsFloat(31101);
    }

    // Reads the table, since the header query's own field can show an approval that was never
    // written. A null approval comes back as '-', so the tests compare plain texts.
    std::string stampInDatabase() {
        return scalar(
                   "SELECT NVL(AUTORIZANTE, '-') FROM KORVA_MAT.REQUISICAO"
                   " WHERE ANO_REQUISICAO = 2099 AND NUMERO_REQUISICAO = 77")
            .toText();
    }
    // Counts the whole year, not just requisition 77, so an item written by the second session
    // under number 78 would show up as well.
    int itemsInDatabase() {
        return static_cast<int>(scalar("SELECT COUNT(*) FROM KORVA_MAT.ITEM_REQUISICAO"
                                       " WHERE ANO_REQUISICAO = 2099")
                                    .toDouble());
    }

    // Members are built in this order and destroyed in reverse, so the session comes before the
    // queries that need its connection and outlives them.
    framework::testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    // Must follow dialogs, which it is given: while it lives, the boxes the checks show are
    // recorded there instead of opening on the screen.
    controls::ScopedDialogService scoped{dialogs};
    dataset::Query header{"Data_Base"};
    dataset::Query item{"Data_Base"};
    dataset::UpdateSql writer;
    dataset::Query stamp{"Data_Base"};
    EditorState editor;
    // Declared last because it is built from the item, header, stamp and editor above.
    ItemContext context{item, header, 1, false, false, stamp, editor};
};

// Three inserts on one fixture, each cancelled after its defaults have been read; nothing is
// posted, so the checks do not run here.
TEST_F(ItemChecks, NewItemTakesKeyCostObjectAndCreator) {
    item.insert();
    EXPECT_EQ(item.fieldByName("ANO_REQUISICAO").asFloat(), kYear);
    EXPECT_EQ(item.fieldByName("NUMERO_REQUISICAO").asFloat(), kNumber);
    EXPECT_EQ(item.fieldByName("QUANTIDADE_APROVADA").asFloat(), 0);
    EXPECT_EQ(item.fieldByName("CODIGO_OBJETO_CUSTO").asFloat(), kCostObject)
        << "the connected user's employee";
    EXPECT_EQ(item.fieldByName("USUARIO_CRIACAO").asString(), "DEMO");
    EXPECT_TRUE(editor.store_enabled) << "not a transfer";
    // Drops the row, so the next insert starts from fresh defaults instead of the values just
    // checked.
    item.cancel();

    // An employee requisition takes the typed employee's cost object.
    header.edit();
    // Typed into the open header row and never posted; the defaults are expected to follow the row
    // as it stands on the screen.
    header.fieldByName("TIPO_REQUISICAO").setAsString("F");
    editor.employee = 2;  // GERENTE, cost object 4
    item.insert();
    EXPECT_EQ(item.fieldByName("CODIGO_OBJETO_CUSTO").asFloat(), 4);
    item.cancel();

    // A transfer issues from the header's origin store, which the editor locks.
    header.fieldByName("CODIGO_ALMOXARIFADO_ORIGEM").setAsFloat(102);
    // The name has to be typed along with the code: the join ran when the header was opened, and
    // typing 102 does not run it again.
    header.fieldByName("NOME_ALMOXARIFADO_ORIGEM").setAsString("Almoxarifado da Manutenção");
    // Set after the two ordinary inserts, so the same fixture shows the store first enabled and
    // then locked.
    context.transfer = true;
    item.insert();
    EXPECT_EQ(item.fieldByName("CODIGO_ALMOXARIFADO").asFloat(), 102);
    EXPECT_EQ(item.fieldByName("Descricao Almoxarifado").asString(), "Almoxarifado da Manutenção");
    EXPECT_FALSE(editor.store_enabled);
    item.cancel();
}

// The accepted path: one post() must convert the quantity, value the item, fill the store's name
// and approve it, without showing a box.
TEST_F(ItemChecks, AnAcceptedItemIsConvertedValuedAndApprovedForAnApprover) {
    typeValidItem();
    item.post();
    EXPECT_TRUE(dialogs.shown().empty()) << latestMessage(dialogs);
    // 0.05 CX at 100 pieces a box.
    EXPECT_DOUBLE_EQ(item.fieldByName("QUANTIDADE_REQUISITADA").asFloat(), 5);
    EXPECT_DOUBLE_EQ(item.fieldByName("QUANTIDADE_APROVADA").asFloat(), 5)
        << "DEMO approves the material's group";
    // The unit cost is asked of the database, so the test holds whatever price the demo data
    // carry. The value must be 5 times that cost, on the converted pieces and not on the 0.05
    // typed.
    const double cost =
        scalar("SELECT KORVA_MAT.CUSTO_MEDIO(10001, TRUNC(SYSDATE), 1) FROM DUAL").toDouble();
    EXPECT_DOUBLE_EQ(item.fieldByName("VALOR_SAIDA").asFloat(), 5 * cost);
    // The name comes from the editor's store check, since only the store's code was typed.
    EXPECT_EQ(item.fieldByName("Descricao Almoxarifado").asString(), "Almoxarifado Central");
    // Looks at the header row on the screen; what reaches the table is tested with the save
    // further down.
    EXPECT_EQ(header.fieldByName("AUTORIZANTE").asString(), "DEMO");
}

// Every refusal: what the case changes in a valid item, the message and its kind. After each,
// the item is still being inserted with what the user typed.
TEST_F(ItemChecks, RefusalsShowTheirMessageAndKeepTheItem) {
    // The insufficient stock message tells the store's balance from what is still free. With 10
    // free, the reserved part is the balance less 10: a store holding 25 would show 15,000
    // reserved. The format gives three decimals after a comma, so 10,000 in the expected text is
    // ten.
    const double in_store =
        scalar("SELECT KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(10001, 101, TRUNC(SYSDATE)) FROM DUAL")
            .toDouble();
    const std::string reserved = format::formatFloat(",0.000", in_store - 10);
    // One refusal: change is applied to an item that would pass, and the message and kind are
    // compared after the post.
    struct Case {
        // Printed in the trace of a failure to find the case; it is not used as an index.
        int row;
        std::function<void()> change;
        std::optional<MessageKind> kind;  // none: a silent refusal
        std::string message;
    };
    // Each row changes only what its own rule needs, so the message can be traced to that rule.
    // The changes are lambdas because they must run inside the loop, after a fresh item has been
    // typed; building the table touches nothing.
    const Case cases[] = {
        {1, [&] { item.fieldByName("CODIGO_UNIDADE_DIGITADA").setAsString("KG"); },
         MessageKind::Error, "Unidade medida inválida para o material informado !"},
        {2, [&] { item.fieldByName("CODIGO_OBJETO_CUSTO").setAsFloat(5); }, MessageKind::Error,
         "ATENÇÃO: O usuário corrente não tem permissão para utilizar o objeto custo "
         "informado !"},
        {3,
         [&] {
             // An empty cost object alone is not the case: the movement type must also demand one.
             // That flag belongs to the header, which therefore goes into edit and is cancelled at
             // the end of the loop.
             item.fieldByName("CODIGO_OBJETO_CUSTO").clear();
             header.edit();
             header.fieldByName("REQUER_OBJETO_CUSTO").setAsFloat(1);
         },
         MessageKind::Error,
         "Atenção! Para este tipo de movimentação escolhida, é obrigatório informar o Objeto "
         "de Custo!"},
        {4, [&] { editor.store_name.clear(); }, MessageKind::Error, "Almoxarifado recusado"},
        {5, [&] { item.fieldByName("QUANTIDADE_DIGITADA").setAsFloat(0.11); },
         MessageKind::Information,
         "Quantidade de estoque insuficiente! (Saldo Estoque: " +
             format::formatFloat(",0.000", in_store) + "; Reservado: " + reserved +
             "; Disponível: 10,000)"},
        {6,
         [&] {
             // The block is a row of the material's history, so it has to be in the database
             // before the post.
             testing::demoEngine().execute(
                 "INSERT INTO KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_"
                 "MATERIAL, CODIGO_MATERIAL, DATA, TIPO, MOTIVO) VALUES (99001, 10001, SYSDATE, "
                 "'B', 'Teste')");
         },
         MessageKind::Error, "Não é possível realizar esta operação com um material bloqueado !"},
        {7, [&] { item.fieldByName("CODIGO_EMPENHO").clear(); }, MessageKind::Error,
         "Empenho inválido !"},
        {8,
         [&] {
             // The item keeps its commitment 31101, but the material's group no longer has one to
             // match it with.
             testing::demoEngine().execute(
                 "UPDATE KORVA_MAT.GRUPO SET CODIGO_EMPENHO = NULL"
                 " WHERE CODIGO_FAMILIA = 1 AND CODIGO_GRUPO = 1");
         },
         MessageKind::Error, "Empenho inválido para o material e objeto de custo informado !"},
        {9, [&] { editor.asset_required = true; }, MessageKind::Warning,
         "É obrigatório a escolha de um bem.!"},
        {10,
         [&] {
             // The chosen asset itself is written off as of yesterday. The asset must be required
             // here, and both its code and its id are typed, as a lookup would fill them.
             editor.asset_required = true;
             testing::demoEngine().execute(
                 "UPDATE KORVA_FIS.BEM SET DATA_BAIXA = SYSDATE - 1 WHERE ID_BEM = 1");
             item.fieldByName("CODIGO_BEM").setAsString("FRT-001");
             item.fieldByName("ID_BEM").setAsFloat(1);
         },
         MessageKind::Error,
         "OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."},
        {11,
         [&] {
             // The chosen asset, 2, is left alone; asset 1 is the one written off, and the refusal
             // comes through cost object 9. This tells the rule apart from row 10, where the
             // item's own asset is the cause.
             editor.asset_required = true;
             item.fieldByName("CODIGO_BEM").setAsString("FRT-002");
             item.fieldByName("ID_BEM").setAsFloat(2);
             item.fieldByName("CODIGO_OBJETO_CUSTO").setAsFloat(9);  // allowed to DEMO
             testing::demoEngine().execute(
                 "UPDATE KORVA_FIS.BEM SET DATA_BAIXA = SYSDATE - 1 WHERE ID_BEM = 1");
         },
         MessageKind::Error,
         "OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já "
         "foi baixado. Por favor verifique."},
        {12,
         [&] {
             // Quota control is on and the quota query is open but returns no row, which means no
             // quota exists at all.
             item.fieldByName("CONTROLA_COTA_CONSUMO").setAsFloat(1);
             editor.quota.setSql({"SELECT 1 SALDO FROM DUAL WHERE 1 = 0"});
             editor.quota.open();
         },
         MessageKind::Error,
         "Atençäo! Este material não possui cota para o Objeto de Custo informado! "},
        {13,
         [&] {
             // Here a quota exists, but its balance of 4.5 is below the 5 pieces the valid item
             // asks for.
             item.fieldByName("CONTROLA_COTA_CONSUMO").setAsFloat(1);
             editor.quota.setSql({"SELECT 4.5 SALDO FROM DUAL"});
             editor.quota.open();
         },
         MessageKind::Error,
         "Atençäo! Este material atingiu a cota de consumo para o Objeto de Custo informado! "},
        {14, [&] { item.fieldByName("CODIGO_EMPENHO").setAsFloat(11301); }, MessageKind::Warning,
         "Empenho 11301 não cadastrado no grupo de família do material ou não permitido para o "
         "usuário!"},
    };
    // Each pass is a complete cycle: transaction, valid item, one change, refused post, then
    // everything undone, so no row depends on the ones before it.
    for (const Case& refusal : cases) {
        SCOPED_TRACE("row " + std::to_string(refusal.row));
        // what a case changes in the database goes with it
        session.dataModule().Database1().startTransaction();
        typeValidItem();
        refusal.change();
        // Read after the change, so row 5 is compared with its own 0.11 and the others with 0.05.
        const double typed = item.fieldByName("QUANTIDADE_DIGITADA").asFloat();
        // The service keeps the boxes of all earlier rows, so only the growth of the list belongs
        // to this one.
        const std::size_t shown_before = dialogs.shown().size();
        // Abort is the exception of a refusal the user has already been told about; the text is
        // checked on the box, not on the exception.
        EXPECT_THROW(item.post(), dataset::Abort);
        EXPECT_EQ(item.state(), dataset::DataSetState::Insert);
        EXPECT_EQ(item.fieldByName("QUANTIDADE_DIGITADA").asFloat(), typed);
        if (refusal.kind) {
            // Stops the test if no box came, since the next lines read the last one.
            ASSERT_EQ(dialogs.shown().size(), shown_before + 1);
            EXPECT_EQ(dialogs.shown().back().message, *refusal.kind);
            EXPECT_EQ(latestMessage(dialogs), refusal.message);
        } else {
            EXPECT_EQ(dialogs.shown().size(), shown_before) << latestMessage(dialogs);
        }
        item.cancel();
        // Row 3 leaves the header in edit. Without the cancel its demand for a cost object would
        // stay on for the rows that follow.
        if (header.state() != dataset::DataSetState::Browse)
            header.cancel();
        // Without it the asset demanded by row 9, for example, would still be demanded in the
        // later rows.
        editor.reset();
        // Takes back the block of row 6, the group's cleared commitment of row 8 and the
        // written-off assets. A block left on material 10001 would hit the valid item of every
        // following row.
        session.dataModule().Database1().rollback();
    }
}

TEST_F(ItemChecks, EdgesThatPass) {
    // The whole available balance, and any quantity once the requisition is attended.
    typeValidItem();
    // 0.1 CX is exactly the 10 pieces available, so the limit is inclusive.
    item.fieldByName("QUANTIDADE_DIGITADA").setAsFloat(0.1);
    EXPECT_NO_THROW(item.post()) << latestMessage(dialogs);
    // Drops the posted row from the cache, so the next insert does not meet the same material in
    // the requisition.
    item.cancelUpdates();

    testing::demoEngine().execute(
        "UPDATE KORVA_MAT.REQUISICAO SET ATENDIDA = 1"
        " WHERE ANO_REQUISICAO = 2099");
    // The update above went straight to the table; the open header row shows the requisition as
    // attended only after being read again.
    header.close();
    header.open();
    typeValidItem();
    // 5 CX are 500 pieces against 10 available, so only the attended state can let this pass.
    item.fieldByName("QUANTIDADE_DIGITADA").setAsFloat(5);
    EXPECT_NO_THROW(item.post()) << latestMessage(dialogs);
    item.cancelUpdates();
}

TEST_F(ItemChecks, AQuantityConvertingToZeroIsAGeneralError) {
    typeValidItem();
    item.fieldByName("QUANTIDADE_DIGITADA").setAsFloat(0);
    // Abort and a general error are caught apart, with Abort first, so that a refusal cannot be
    // mistaken for the expected error whatever their classes share.
    try {
        item.post();
        ADD_FAILURE() << "posted";
    } catch (const dataset::Abort&) {
        ADD_FAILURE() << "a silent refusal";
    } catch (const std::runtime_error& error) {
        // The text travels in the exception itself, unlike the refusals, which show a box and then
        // abort.
        EXPECT_STREQ(error.what(),
                     "Falha na conversão de unidade ! Verifique a unidade de medida informada.");
    }
    EXPECT_EQ(item.state(), dataset::DataSetState::Insert);
}

// The record editor's save: a refused item and a failing write leave neither item nor stamp;
// the accepted one writes both.
TEST_F(ItemChecks, TheStampIsWrittenOnlyWithTheItem) {
    // The record editor's save is driven without a window: it gets the fixture's item, so the
    // events and the insert statement set up above stay in force.
    framework::TF_DetailGrid2 saver;
    saver.MainTable = &item;

    typeValidItem();
    item.fieldByName("CODIGO_EMPENHO").setAsFloat(11301);  // refused after the stamp
    EXPECT_THROW(saver.Grava(), dataset::Abort);
    // The approval had been written inside the transaction by then, so '-' shows that the rollback
    // took it back.
    EXPECT_EQ(stampInDatabase(), "-");
    EXPECT_EQ(itemsInDatabase(), 0);
    EXPECT_EQ(item.fieldByName("CODIGO_EMPENHO").asFloat(), 11301) << "the typed value stays";

    item.fieldByName("CODIGO_EMPENHO").setAsFloat(31101);
    // OnCommit runs after the checks and the write but still inside the transaction, which makes a
    // throw here stand for a save failing at the last moment.
    saver.OnCommit = [](bool) { throw std::runtime_error("falha ao gravar"); };
    EXPECT_THROW(saver.Grava(), std::runtime_error);
    EXPECT_EQ(stampInDatabase(), "-");
    EXPECT_EQ(itemsInDatabase(), 0);

    saver.OnCommit = [](bool) {};
    // The same row is saved again without being retyped, so a refused and a failed save must both
    // leave it ready for another attempt.
    saver.Grava();
    EXPECT_EQ(stampInDatabase(), "DEMO");
    EXPECT_EQ(itemsInDatabase(), 1);
    // The 5 pieces approved during the checks must be in the table, not only in the row on the
    // screen.
    EXPECT_EQ(scalar("SELECT QUANTIDADE_APROVADA FROM KORVA_MAT.ITEM_REQUISICAO"
                     " WHERE ANO_REQUISICAO = 2099")
                  .toDouble(),
              5);
}

// While a refusal is on the screen, another session writes at once: the save's transaction,
// which holds the database's write lock, is rolled back before the box is shown.
TEST_F(ItemChecks, ARefusalIsShownOnlyOnceTheSaveLetGoOfTheDatabase) {
    // A second connection is needed, because a write on the first would not be held up by that
    // connection's own lock.
    dataset::Database other("Outra_Sessao");
    other.setParams(engine::ConnectParams::parse(
        library::testing::DemoDatabase::instance().params("GERENTE", "gerente")));
    other.open();
    // Tries a write at the very moment a box would be on the screen and keeps the outcome, so the
    // test can tell whether the save had already let go of the lock.
    class WriteWhileShown : public controls::ScriptedDialogService {
      public:
        explicit WriteWhileShown(dataset::Database& other) : other_(other) {}
        void showMessage(MessageKind kind, const QString& caption, const QString& text) override {
            try {
                // Sets the value SetUp already stored: the statement needs the write lock but
                // leaves the data as they were.
                other_.engine().execute("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 0");
                writes.push_back("escrito");
            } catch (const std::exception& error) {
                // The error is kept as text instead of leaving the dialog call, so a lock still
                // held appears in the failed comparison.
                writes.push_back(error.what());
            }
            // The base class still records the box, after the write has been tried.
            ScriptedDialogService::showMessage(kind, caption, text);
        }
        std::vector<std::string> writes;

      private:
        dataset::Database& other_;
    } shown_with_writes(other);
    // From here on the boxes go to this service and no longer to the fixture's dialogs.
    controls::ScopedDialogService scoped_writes{shown_with_writes};
    framework::TF_DetailGrid2 saver;
    saver.MainTable = &item;
    // One item serves all the cases: each refusal leaves it in place and each undo makes it valid
    // again.
    typeValidItem();

    const struct {
        const char* refusal;
        std::function<void()> change;
        std::function<void()> undo;
        int asset_focus;  // the asset edit is focused after the box
    } cases[] = {
        {"commitment, after the approval stamp",
         [&] { item.fieldByName("CODIGO_EMPENHO").setAsFloat(11301); },
         [&] { item.fieldByName("CODIGO_EMPENHO").setAsFloat(31101); }, 0},
        {"store", [&] { editor.store_name.clear(); },
         [&] { editor.store_name = "Almoxarifado Central"; }, 0},
        {"asset", [&] { editor.asset_required = true; }, [&] { editor.asset_required = false; }, 1},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.refusal);
        const int focus_before = editor.asset_focus;
        refusal.change();
        EXPECT_THROW(saver.Grava(), dataset::Abort);
        ASSERT_FALSE(shown_with_writes.writes.empty());
        EXPECT_EQ(shown_with_writes.writes.back(), "escrito");
        // Grava must leave no transaction open when it passes the Abort on, or the next case would
        // start inside the old one.
        EXPECT_FALSE(item.database()->inTransaction());
        EXPECT_EQ(stampInDatabase(), "-");
        EXPECT_EQ(itemsInDatabase(), 0);
        EXPECT_EQ(editor.asset_focus - focus_before, refusal.asset_focus);
        refusal.undo();
    }
    // One write per case means each refusal showed exactly one box.
    EXPECT_EQ(shown_with_writes.writes.size(), std::size(cases));
    saver.Grava();  // the corrected item still goes through every check in one transaction
    EXPECT_EQ(stampInDatabase(), "DEMO");
    EXPECT_EQ(itemsInDatabase(), 1);
}

// Two sessions ask for the last 10 units. The first save holds the write lock from the start
// of its transaction; the second, starting meanwhile, checks only after the first committed,
// sees no stock left and takes nothing.
TEST_F(ItemChecks, TwoSessionsCannotBothTakeTheLastUnits) {
    dataset::Database other("Outra_Sessao");
    other.setParams(engine::ConnectParams::parse(
        library::testing::DemoDatabase::instance().params("GERENTE", "gerente")));
    other.open();
    // The second session gets a requisition of its own, number 78, in the year that the next SetUp
    // clears.
    other.engine().execute(
        "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, "
        "SOLICITANTE, TIPO_REQUISICAO, CODIGO_TIPO_MOVIMENTACAO, CODIGO_EMPRESA, ATENDIDA) "
        "VALUES (2099, 78, TRUNC(SYSDATE), 'GERENTE', 'A', 2, 1, 0)");

    // Atomic because this thread reads it while the other may be writing it. second_took needs no
    // such care, being read only after the join.
    std::atomic<bool> second_done = false;
    // Starts as true, so the test also fails if the second session never gets to its stock query.
    bool second_took = true;
    // Lives outside the callback so that it can be joined after the save. Joining inside OnCommit
    // would wait for ever: the thread is waiting for the transaction that the callback holds open.
    std::thread second;
    framework::TF_DetailGrid2 saver;
    saver.MainTable = &item;
    saver.OnCommit = [&](bool) {
        // Inside the first save's transaction, after its checks and its write.
        second = std::thread([&] {
            // The wait happens here, before the stock is read. Reading first and locking later
            // would let the second session decide on a balance already being taken.
            other.startTransaction();
            auto stock = other.engine().prepare(
                "SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(10001, 101, "
                "TRUNC(SYSDATE), 2099, 78) FROM DUAL");
            stock->execute();
            // Takes the units only if all 10 are still free; after the first commit the balance is
            // 0 and the insert is skipped.
            second_took = stock->next() && stock->value(0).toDouble() >= 10;
            if (second_took)
                other.engine().execute(
                    "INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO,"
                    " CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_REQUISITADA)"
                    " VALUES (2099, 78, 10001, 101, 10)");
            other.commit();
            second_done = true;
        });
        // Gives the second session time to start and reach the lock, so that its flag still being
        // false means it is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(second_done) << "the second session checked during the first save";
    };
    typeValidItem();
    item.fieldByName("QUANTIDADE_DIGITADA").setAsFloat(0.1);  // all 10 units
    saver.Grava();
    // The save has committed, so the thread can go on and finish; its result may be read only
    // after this.
    second.join();
    EXPECT_FALSE(second_took) << "both sessions took the last units";
    EXPECT_EQ(itemsInDatabase(), 1);
    // The balance went from 10 to 0, so the units were taken once.
    EXPECT_EQ(testing::availableStock(kMaterial, kStore), 0);
}

}  // namespace
}  // namespace korva::requisitions
