// The item editor opened from the requisition editor's "A&diciona" on the demo database, driven
// by keys: the material check fills name, store, unit and the group's commitment, the panels
// show stock and quota; a quantity above the available stock is refused at the save with the
// typed values kept and nothing written; the corrected item is saved and found in the database.
// A new item of a material bought through purchasing that asks for more than the store holds
// offers a purchase request for the shortfall: refused, or raised and found in the purchase
// request list with its accounts; either way the item is not saved.
#include "korva/requisitions/U_Item_Requisicao_Novo2.h"

#include <map>

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "demo_materials.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/requisitions/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "korva/requisitions/U_Solicitacao_Compra_Usuario.h"
#include "requisition_windows.h"
#include "stock_fixture.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using framework::testing::answerNextModal;
using framework::testing::saveScreenshot;

// Ctrl+A selects the old text so that typing replaces it: 3 typed over 5 gives 3, not 53. The Tab
// moves the focus away, as a user would, and so sets off the field's check.
void typeAndLeave(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Opens the requisition list on a known stock; each test then goes on through the windows it opens
// from there.
class ItemEditor : public testing::RequisitionWindows {
  protected:
    ItemEditor() {
        testing::setSessionCompany(1);
        // With 3 pieces available, the first test's 5 are refused and its corrected 3 use up the
        // balance exactly.
        testing::setAvailableStock(10001, 101, 3);
        list.show();
        // Lets the list handle the events of being shown before a test clicks in it.
        QApplication::processEvents();
    }
    ~ItemEditor() override { list.close(); }
    TF_Requisicao_Novo list;
};

TEST_F(ItemEditor, ARefusedItemKeepsItsValuesAndTheCorrectedOneIsSaved) {
    // The windows are modal, so their contents are read inside nested callbacks. Most values are
    // collected here and checked once everything has closed, when a failed check can no longer
    // leave a window waiting.
    std::string numero;
    std::vector<QString> after_material;
    QString refused_quantity;
    std::string written_while_refused;
    QString stock_caption;
    bool stock_cover_hidden = false;
    std::map<QString, QString> stock_figures;  // by field
    // Has to be set before the click that opens the window, because that click returns only after
    // the window has closed. The item editor inside it is prepared the same way.
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        answerNextModal([&](QWidget& modal) {
            auto& items = dynamic_cast<TF_Item_Requisicao_Novo2&>(modal);
            EXPECT_EQ(items.windowTitle(), QStringLiteral("Itens da Requisição"));
            typeAndLeave(items.DBEdit1, QStringLiteral("10001"));
            typeAndLeave(items.DBEdit2, QStringLiteral("5"));
            // The item window works on the requisition editor's own query, so the fields filled by
            // the material check can be read here.
            dataset::Query& item = editor.Q_Item_Requisicao;
            after_material = {
                items.DBText1->text(),
                QString::fromStdString(item.fieldByName("CODIGO_ALMOXARIFADO").asString()),
                QString::fromStdString(item.fieldByName("CODIGO_UNIDADE_DIGITADA").asString()),
                QString::fromStdString(item.fieldByName("CODIGO_EMPENHO").asString()),
                QString::fromStdString(item.fieldByName("QUANTIDADE_REQUISITADA").asString())};
            stock_caption = items.GroupBox1->title();
            // The panel lies over the stock figures, so it must be hidden for them to be seen.
            stock_cover_hidden = !items.Panel1->isVisible();
            for (const auto* figure : items.GroupBox1->findChildren<controls::DataLabel*>())
                stock_figures[figure->fieldName()] = figure->text();
            saveScreenshot(items, QStringLiteral("requisitions_item_editor"));

            items.B_Grava()->click();  // 5 asked, 3 available
            refused_quantity = items.DBEdit2->text();
            // Counted while the editor is still open after the refusal, before the correction
            // could write anything.
            written_while_refused =
                value("select count(*) from korva_mat.item_requisicao where numero_requisicao = " +
                      list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString());
            EXPECT_TRUE(items.isVisible()) << "the editor stays open";

            // The same window goes on with the corrected quantity; material, store and commitment
            // are not typed again.
            typeAndLeave(items.DBEdit2, QStringLiteral("3"));
            items.B_Grava()->click();
            // An editor still open here would never give control back to the click that opened it,
            // so the test reports the messages seen and closes the window itself.
            if (items.isVisible()) {
                std::string seen;
                for (const QString& text : messages()) seen += text.toStdString() + " | ";
                for (const std::string& text : reported) seen += text + " | ";
                ADD_FAILURE() << "the corrected item was not saved: " << seen;
                // Queued before the click, because leaving with changed data asks whether to save.
                dialogs.queueAnswer(controls::Answer::No);
                items.B_Sair()->click();
            }
        });
        editor.SpeedButton3->click();
        // Read while the list still stands on the new requisition; the queries at the end find the
        // rows by it.
        numero = list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString();
        editor.B_Grava()->click();
    });
    list.B_Novo()->click();

    // If a window did not open as expected the list is empty, and the lines below would index past
    // its end.
    ASSERT_GE(after_material.size(), 5u);
    EXPECT_FALSE(after_material[0].isEmpty()) << "the material's name";
    EXPECT_EQ(after_material[1], QStringLiteral("101")) << "the material's own store";
    EXPECT_EQ(after_material[2], QStringLiteral("PC")) << "the stock unit, factor 1";
    EXPECT_EQ(after_material[3], QStringLiteral("31101")) << "the group's only commitment";
    EXPECT_EQ(after_material[4], QStringLiteral("5"));
    EXPECT_EQ(stock_caption, QStringLiteral("Posição de Estoque"));
    EXPECT_TRUE(stock_cover_hidden) << "material and store known: the figures show";
    // three decimals, thousands grouped, as the panel's format asks
    const QRegularExpression three_decimals(QStringLiteral(R"(^\d{1,3}(\.\d{3})*,\d{3}$)"));
    for (const char* field : {"ESTOQUE_MATERIAL", "RESERVADO", "DISPONIVEL"}) {
        const QString shown = stock_figures[QString::fromLatin1(field)];
        // The pattern takes 1.234,000 and rejects 1234,000 or 3,00, so both the grouping and the
        // decimals are checked.
        EXPECT_TRUE(three_decimals.match(shown).hasMatch()) << field << ": " << shown.toStdString();
    }
    EXPECT_EQ(stock_figures[QStringLiteral("DISPONIVEL")], QStringLiteral("3,000"));
    EXPECT_EQ(refused_quantity, QStringLiteral("5"));
    EXPECT_EQ(written_while_refused, "0");
    const std::vector<QString> shown = messages();
    ASSERT_FALSE(shown.empty());
    // Only the start and the end of the message are compared, because the balance and the reserved
    // amount in the middle depend on the demo data.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("Quantidade de estoque insuficiente!")) &&
               text.endsWith(QStringLiteral("; Disponível: 3,000)"));
    })) << shown.back().toStdString();
    EXPECT_TRUE(reported.empty()) << reported.front();
    // One joined text compares the whole row at once: material, store, quantity, commitment and
    // cost object. The quantity is the corrected 3, and the cost object is the default, since none
    // was typed.
    EXPECT_EQ(value("select codigo_material || '/' || codigo_almoxarifado || '/' || "
                    "quantidade_requisitada || '/' || codigo_empenho || '/' || "
                    "codigo_objeto_custo from korva_mat.item_requisicao where "
                    "numero_requisicao = " +
                    numero),
              "10001/101/3/31101/2");
    EXPECT_EQ(
        value("select autorizante from korva_mat.requisicao where numero_requisicao = " + numero),
        "DEMO")
        << "DEMO approves the material's group";
}

TEST_F(ItemEditor, AShortfallOfAPurchasedMaterialBecomesAPurchaseRequestFoundInTheList) {
    // Bought through purchasing, issued from store 101, its group's commitment filled in, and
    // a purchase request DEMO may save.
    const std::string material = value(
        "select min(m.codigo_material) from korva_mat.material m where m.forma_compra = 'PC' "
        "and nvl(m.aplicacao_direta, 0) = 0 and m.codigo_almoxarifado = 101 and exists "
        "(select 1 from korva_mat.grupo_usuario r where r.codigo_familia = m.codigo_familia and "
        "r.codigo_grupo = m.codigo_grupo and r.usuario = 'DEMO' and r.requisitar = 1) and exists "
        "(select 1 from korva_mat.grupo g, korva_ger.empenho e where g.codigo_familia = "
        "m.codigo_familia and g.codigo_grupo = m.codigo_grupo and e.codigo_empenho = "
        "g.codigo_empenho and e.ativo = 1) and " +
        demo::kPurchasable + " and" + demo::kNeverBlocked + " and" + demo::stockedIn(101, true));
    // Ends the test when the demo data hold no such material; the text would otherwise reach
    // std::stod, which throws on it.
    ASSERT_NE(material, "<none>");
    testing::setAvailableStock(std::stod(material), 101, 3);
    // Read after the stock was set, so it is the balance the editor will meet. The question counts
    // from what the store holds, not from the 3 available.
    const std::string in_store = value("select korva_mat.estoque_atual_almoxarifado(" + material +
                                       ", 101, trunc(sysdate)) "
                                       "from dual");
    const std::string unit = value(
        "select codigo_unidade_medida from korva_mat.material where codigo_material = " + material);
    const std::string shortfall = "7";
    // Asking for the store's balance plus 7 makes the shortfall 7 whatever the balance: with 20 in
    // store, 27 are asked for.
    const QString asked = QString::number(std::stod(in_store) + 7);
    // Whole units with the thousands grouped, as the question shows them.
    const QString question =
        QStringLiteral(
            "A quantidade disponível em estoque é %1. Deseja solicitar a compra de "
            "%2 %3 deste material ?")
            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                     .toString(static_cast<qlonglong>(std::stod(in_store))),
                 QString::fromStdString(shortfall), QString::fromStdString(unit));
    // Requests numbered above this one were raised by the test. NVL gives 0 when the table is
    // empty, so the comparison works then too.
    const std::string last_request =
        value("select nvl(max(numero_solicitacao), 0) from korva_mat.solicitacao_compra");

    std::string numero;
    std::vector<std::string> items_after;  // items written after each answer
    std::vector<bool> still_inserting;
    std::string offered_quantity;
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        editor.DBEdit1->setFocus();
        QTest::keyClicks(editor.DBEdit1, "Falta de estoque");
        answerNextModal([&](QWidget& modal) {
            auto& items = dynamic_cast<TF_Item_Requisicao_Novo2&>(modal);
            typeAndLeave(items.DBEdit1, QString::fromStdString(material));
            typeAndLeave(items.DBEdit2, asked);
            // Runs the count anew at each call, so the result after No and the one after Yes are
            // both taken from the database.
            const auto itemsWritten = [&] {
                return value(
                    "select count(*) from korva_mat.item_requisicao where numero_requisicao = " +
                    list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString());
            };
            // No: nothing is raised and the item waits in the editor.
            dialogs.queueAnswer(controls::Answer::No);
            // Returns once the queued answer has been used, so the count that follows already
            // reflects it.
            items.B_Grava()->click();
            items_after.push_back(itemsWritten());
            // Visible alone would not be enough: the item must also still be in the insert state,
            // neither posted nor cancelled.
            still_inserting.push_back(items.isVisible() && editor.Q_Item_Requisicao.state() ==
                                                               dataset::DataSetState::Insert);
            // Yes: the purchase request editor opens on the shortfall; the store is typed, the
            // pending requests' question answered and the request saved.
            answerNextModal([&](QWidget& request_window) {
                auto& request =
                    dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(request_window);
                // Read before anything is typed, so it is the quantity the item editor handed
                // over.
                offered_quantity = request.MainTable->fieldByName("QUANTIDADE").asString();
                request.DBEdit13->setFocus();
                // Selects any store already in the field so that 101 replaces it.
                request.DBEdit13->selectAll();
                QTest::keyClicks(request.DBEdit13, "101");
                QTest::keyClick(request.DBEdit13, Qt::Key_Tab);
                // The question about pending requests comes only when one of the two totals is not
                // zero. One answer is queued even if both are, hence the break: a spare answer
                // would be taken by a later question.
                for (const QLabel* pending :
                     {request.stSolicitacoesPendentes, request.stOrdensPendentes})
                    if (pending->text() != QLatin1String("0,00")) {
                        dialogs.queueAnswer(controls::Answer::Yes);
                        break;
                    }
                request.B_Grava()->click();
            });
            // Answers are used in the order queued. This Yes accepts the purchase, and the one
            // queued inside the request window comes after it.
            dialogs.queueAnswer(controls::Answer::Yes);
            items.B_Grava()->click();
            items_after.push_back(itemsWritten());
            still_inserting.push_back(items.isVisible() && editor.Q_Item_Requisicao.state() ==
                                                               dataset::DataSetState::Insert);
            dialogs.queueAnswer(controls::Answer::No);  // "Dados alterados. Deseja gravar...?"
            items.B_Sair()->click();
        });
        editor.SpeedButton3->click();
        // Read before the requisition editor is left, because the requisition is expected to be
        // gone afterwards.
        numero = list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString();
        // Leaves without saving; the requisition has no items by now.
        editor.B_Sair()->click();
    });
    list.B_Novo()->click();

    EXPECT_TRUE(reported.empty()) << reported.front();
    // Zero after the Yes as well: raising the purchase request does not save the item.
    EXPECT_EQ(items_after, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(still_inserting, (std::vector<bool>{true, true})) << "the item window stays open";
    EXPECT_EQ(offered_quantity, shortfall);
    const std::vector<QString> shown = messages();
    // Once for the No and once for the Yes, with the same figures, since the first answer changed
    // nothing.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), question), 2)
        << "asked at each save: " << ::testing::PrintToString(shown);

    // The raised request, the only one since, in the database and in the purchase request list.
    const std::string key =
        " from korva_mat.solicitacao_compra where numero_solicitacao > " + last_request;
    // Checked first, because the queries below read single values and need exactly one request to
    // match.
    ASSERT_EQ(value("select count(*)" + key), "1") << "a request only for the answer Yes";
    const std::string request_number = value("select numero_solicitacao" + key);
    // Material, shortfall, store 101 and type 1, compared as one text.
    EXPECT_EQ(value("select codigo_material || '/' || quantidade || '/' || codigo_almoxarifado "
                    "|| '/' || tipo" +
                    key),
              material + "/" + shortfall + "/101/1");
    EXPECT_EQ(value("select codigo_funcionario" + key),
              value("select codigo_funcionario from korva_rh.funcionario where username = "
                    "'DEMO'"))
        << "the requester is DEMO's employee record";
    // The expected account is worked out from the material's group, so the test does not depend on
    // which material was picked above.
    const std::string group_account = value(
        "select g.conta_contabil from korva_mat.grupo g, korva_mat.material m where "
        "g.codigo_familia = m.codigo_familia and g.codigo_grupo = m.codigo_grupo and "
        "m.codigo_material = " +
        material);
    const std::string store_cost_object = value(
        "select codigo_objeto_custo from korva_mat.almoxarifado where codigo_almoxarifado = 101");
    EXPECT_EQ(value("select codigo_empenho || '/' || codigo_objeto_custo_orcamento" + key),
              group_account + "/" + store_cost_object)
        << "a stock request: the group's stock account and the store's cost object";
    EXPECT_EQ(
        value("select count(*) from korva_mat.requisicao where numero_requisicao = " + numero), "0")
        << "the requisition left without items is gone";

    TF_Solicitacao_Compra_Usuario purchases;
    // The list is opened only now, after the request was saved, and must have loaded before its
    // query is used.
    ASSERT_TRUE(framework::testing::activate(purchases));
    dataset::Query& listed = purchases.MainTable;
    // Moves the list to the request; the fields read below are those of this row.
    ASSERT_TRUE(listed.locate("NUMERO_SOLICITACAO", engine::Value::real(std::stod(request_number))))
        << "the request is listed";
    EXPECT_EQ(listed.fieldByName("CODIGO_MATERIAL").asString(), material);
    EXPECT_EQ(listed.fieldByName("QUANTIDADE").asString(), shortfall);
    EXPECT_EQ(listed.fieldByName("CODIGO_EMPENHO").asString(), group_account);
    // Only its presence is checked, as the text belongs to the demo data.
    EXPECT_FALSE(listed.fieldByName("DESCRICAO_EMPENHO").asString().empty());
    EXPECT_EQ(listed.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").asString(), store_cost_object);
    purchases.close();
}

// F3 in each code field opens its lookup, the plain employee number included.
TEST_F(ItemEditor, F3InACodeFieldOpensItsLookup) {
    // Built on the list's editor and never run as a modal window, so the keys can be sent straight
    // to its fields.
    TF_Item_Requisicao_Novo2 items(list.editor());
    const struct {
        QWidget* field;
        QString lookup;  // the lookup window's name
    } cases[] = {
        {items.Edit1, QStringLiteral("F_PesquisaGlobal2")},
        {items.DBEdit1, QStringLiteral("F_PesquisaMaterial")},
    };
    std::vector<QString> opened(std::size(cases));  // outlives every answer
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        // The index is captured by value, so each answer writes its own entry even though the loop
        // moves on.
        answerNextModal([&opened, index](QWidget& lookup) {
            opened[index] = lookup.objectName();
            // The key click below returns only when the lookup has closed.
            lookup.close();
        });
        QTest::keyClick(cases[index].field, Qt::Key_F3);
        // The names are compared, so opening the wrong lookup fails as well as opening none, which
        // leaves the entry empty.
        EXPECT_EQ(opened[index], cases[index].lookup)
            << cases[index].field->objectName().toStdString();
    }
}

}  // namespace
}  // namespace korva::requisitions
