// A day at the requisition windows, as the people who use them would spend it, on one demo
// database: a clerk opens the list, creates a requisition, finds a material through the
// material search, is told of a stock shortfall, corrects the quantity, adds a second item,
// prints and saves; his manager finds the requisition with the list's filters and approves it
// after confirming his login; a storekeeper's shortfall of a purchased material becomes a
// purchase request that the purchase list and the pending requests panel then show. Each step
// asserts what the person sees and what the database holds afterwards.
#include <functional>
#include <optional>

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QToolButton>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_view.h"
#include "korva/framework/U_Login_Confirmacao.h"
#include "korva/requisitions/U_Aprovar_Requisicao_Novo.h"
#include "korva/requisitions/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/U_Item_Requisicao_Novo2.h"
#include "korva/requisitions/U_PesquisaMaterial.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "korva/requisitions/U_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/U_SolicitacoesPendentes.h"
#include "requisition_windows.h"
#include "stock_fixture.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using framework::testing::answerNextModal;
using framework::testing::saveScreenshot;
using testing::RequisitionWindows;

// The demo's materials of this day, all issued from store 101 and charged to an account that
// splits over no cost object, so a clerk's own cost object is accepted: solid and pull-through
// rivets, and pop rivets, bought through purchasing. None is under a consumption quota.
constexpr double kSolidRivet = 10043;
constexpr double kPullRivet = 10082;
constexpr double kPopRivet = 10004;
constexpr double kStore = 101;

void typeAndLeave(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

std::string text(double number) {
    return std::to_string(static_cast<long long>(number));
}

class DayFlow : public ::testing::Test {
  protected:
    // Whoever sits at the windows now; the previous person has logged out.
    testing::RequisitionDesk& logIn(const std::string& user, const std::string& password) {
        desk.reset();
        return desk.emplace(user, password);
    }
    ~DayFlow() override { desk.reset(); }

    // Saves the item; one left open by a refusal fails the test and is left without saving.
    void save(TF_Item_Requisicao_Novo2& item, const char* what) {
        item.B_Grava()->click();
        if (!item.isVisible())
            return;
        ADD_FAILURE() << what << " was not saved: " << told();
        desk->dialogs.queueAnswer(controls::Answer::No);
        item.B_Sair()->click();
    }

    // Everything the person was told so far, for a failed expectation.
    std::string told() const {
        std::string all;
        for (const QString& message : desk->messages()) all += message.toStdString() + " | ";
        for (const std::string& error : desk->reported) all += error + " | ";
        return all;
    }

    std::optional<testing::RequisitionDesk> desk;
};

TEST_F(DayFlow, AClerksRequisitionIsApprovedByHisManagerAndAShortfallBecomesAPurchaseRequest) {
    // Morning: SOLICITANTE asks for two kinds of rivets; the store holds fewer of the first than
    // he wants.
    logIn("SOLICITANTE", "solicitante");
    testing::setAvailableStock(kSolidRivet, kStore, 4);
    testing::setAvailableStock(kPullRivet, kStore, 10);
    std::string numero, ano;
    QString found_name, found_store, refused_quantity, print_title;
    bool refused_item_kept_open = false;
    bool listed_after_save = false;
    bool looked_without_question = false;
    QString focus_after_refusal;
    std::vector<QString> corrected_figures;  // stock-unit quantity and value after correcting
    {
        TF_Requisicao_Novo list;
        ASSERT_TRUE(framework::testing::activate(list));
        answerNextModal([&](QWidget& window) {
            auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
            editor.DBEdit1->setFocus();
            QTest::keyClicks(editor.DBEdit1, "Linha 2: rebites");

            // First item: F3 in the material field, the search by name, Enter on the row.
            answerNextModal([&](QWidget& modal) {
                auto& item = dynamic_cast<TF_Item_Requisicao_Novo2&>(modal);
                answerNextModal([&](QWidget& search_window) {
                    auto& search = dynamic_cast<TF_PesquisaMaterial&>(search_window);
                    search.Word_Search()->setFocus();
                    QTest::keyClicks(search.Word_Search(), "REBITE MACICO 3,2 X 8 ALUMINIO");
                    QTest::keyClick(search.Word_Search(), Qt::Key_Return);
                    saveScreenshot(search, QStringLiteral("day_flow_material_search"));
                    search.DBGrid1()->setFocus();
                    QTest::keyClick(search.DBGrid1(), Qt::Key_Return);
                });
                item.DBEdit1->setFocus();
                QTest::keyClick(item.DBEdit1, Qt::Key_F3);
                // the closed search hands the keys back to the item editor once the loop turns
                EXPECT_TRUE(QTest::qWaitForWindowActive(&item));
                found_name = item.DBText1->text();
                found_store = item.DBEdit4->text();
                typeAndLeave(item.DBEdit2, QStringLiteral("6"));
                item.B_Grava()->click();  // 6 asked, 4 available: refused
                refused_item_kept_open = item.isVisible();
                refused_quantity = item.DBEdit2->text();
                focus_after_refusal = QApplication::focusWidget()
                                          ? QApplication::focusWidget()->objectName()
                                          : QStringLiteral("-");
                typeAndLeave(item.DBEdit2, QStringLiteral("4"));
                corrected_figures = {item.DBText4->text(), item.DBText17->text()};
                saveScreenshot(item, QStringLiteral("day_flow_item"));
                save(item, "the corrected item");
            });
            editor.SpeedButton3->click();
            numero = list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString();
            ano = list.Q_Requisicao.fieldByName("ANO_REQUISICAO").asString();

            // Second item, its code typed.
            answerNextModal([&](QWidget& modal) {
                auto& item = dynamic_cast<TF_Item_Requisicao_Novo2&>(modal);
                typeAndLeave(item.DBEdit1, QString::fromStdString(text(kPullRivet)));
                typeAndLeave(item.DBEdit2, QStringLiteral("2"));
                save(item, "the second item");
            });
            editor.SpeedButton3->click();
            saveScreenshot(editor, QStringLiteral("day_flow_requisition"));

            // A look at the first item, left as it was: nothing to save, nothing asked.
            const std::size_t told_before_look = desk->messages().size();
            answerNextModal([](QWidget& modal) {
                dynamic_cast<TF_Item_Requisicao_Novo2&>(modal).B_Sair()->click();
            });
            editor.SpeedButton4->click();
            looked_without_question = desk->messages().size() == told_before_look;

            answerNextModal([&](QWidget& preview) {
                print_title = preview.windowTitle();
                preview.close();
            });
            editor.B_Print->click();
            editor.B_Grava()->click();
        });
        QTest::keyClick(list.DBGrid1, Qt::Key_Insert);  // the list's "Novo"
        listed_after_save =
            list.Q_Requisicao.state() == dataset::DataSetState::Browse &&
            list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString() == numero &&
            list.Q_Requisicao.fieldByName("SOLICITANTE").asString() == "SOLICITANTE";
    }
    EXPECT_TRUE(listed_after_save) << "the saved requisition is the list's current row";
    EXPECT_TRUE(looked_without_question) << told();
    ASSERT_FALSE(numero.empty());
    EXPECT_EQ(found_name, QStringLiteral("REBITE MACICO 3,2 X 8 ALUMINIO"));
    EXPECT_EQ(found_store, QString::fromStdString(text(kStore))) << "the store with the stock";
    EXPECT_TRUE(refused_item_kept_open);
    EXPECT_EQ(refused_quantity, QStringLiteral("6")) << "the typed quantity is kept";
    EXPECT_EQ(focus_after_refusal, QStringLiteral("DBEdit2")) << "in the quantity to correct";
    // Four at today's average cost rounded to cents, written as the window writes it.
    const std::string unit_cost =
        "round(korva_mat.custo_medio(" + text(kSolidRivet) + ", trunc(sysdate), 1), 2)";
    const QString value_of_four =
        QString::fromStdString(RequisitionWindows::value("select to_char(round(" + unit_cost +
                                                         " * 4, 2), 'FM990.00') from dual"))
            .replace(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(corrected_figures, (std::vector<QString>{QStringLiteral("4,00000"), value_of_four}))
        << "the figures follow the corrected quantity";
    const std::vector<QString> clerk_told = desk->messages();
    ASSERT_FALSE(clerk_told.empty());
    EXPECT_TRUE(
        clerk_told.front().startsWith(QStringLiteral("Quantidade de estoque insuficiente!")) &&
        clerk_told.front().endsWith(QStringLiteral("; Disponível: 4,000)")))
        << told();
    EXPECT_EQ(clerk_told.size(), 1u) << told();
    EXPECT_TRUE(desk->reported.empty()) << told();
    EXPECT_EQ(print_title, QString::fromStdString("Requisição : " + ano + " / " + numero));
    const std::string header = " from korva_mat.requisicao where numero_requisicao = " + numero;
    const std::string items =
        " from korva_mat.item_requisicao where numero_requisicao = " + numero +
        " order by codigo_material";
    EXPECT_EQ(RequisitionWindows::value("select solicitante || '/' || observacoes || '/' || "
                                        "nvl(autorizante, '-')" +
                                        header),
              "SOLICITANTE/Linha 2: rebites/-")
        << "SOLICITANTE approves nothing";
    EXPECT_EQ(RequisitionWindows::column("select codigo_material || ':' || quantidade_requisitada "
                                         "|| ':' || quantidade_aprovada" +
                                         items),
              (std::vector<std::string>{text(kSolidRivet) + ":4:0", text(kPullRivet) + ":2:0"}));

    // Afternoon: GERENTE finds his subordinate's requisition on the list's filters, confirms
    // his login and approves every item.
    logIn("GERENTE", "gerente");
    bool listed_not_attended = false, listed_as_attended = true;
    QString approved_message;
    {
        TF_Requisicao_Novo list;
        ASSERT_TRUE(framework::testing::activate(list));
        const engine::Value key = engine::Value::real(std::stod(numero));
        listed_not_attended = list.Q_Requisicao.locate("NUMERO_REQUISICAO", key);
        QTest::mouseClick(list.CheckAtendidas, Qt::LeftButton);
        QTest::mouseClick(list.CheckNAtendidas, Qt::LeftButton);
        list.localiza();
        listed_as_attended = list.Q_Requisicao.locate("NUMERO_REQUISICAO", key);
        QTest::mouseClick(list.CheckNAtendidas, Qt::LeftButton);
        QTest::mouseClick(list.CheckAtendidas, Qt::LeftButton);
        list.localiza();
        ASSERT_TRUE(list.Q_Requisicao.locate("NUMERO_REQUISICAO", key)) << told();

        answerNextModal([](QWidget& window) {
            auto& login = dynamic_cast<framework::TF_Login_Confirmacao&>(window);
            typeAndLeave(login.Usuario(), QStringLiteral("GERENTE"));
            login.Senha()->setFocus();
            QTest::keyClicks(login.Senha(), "gerente");
            login.B_OK()->click();
        });
        answerNextModal([&](QWidget& window) {
            auto& approval = dynamic_cast<TF_Aprovar_Requisicao_Novo&>(window);
            saveScreenshot(approval, QStringLiteral("day_flow_approval"));
            approval.b_aprovar_todas()->click();
            approval.close();
        });
        QTest::mouseClick(list.sbAprovar, Qt::LeftButton);
    }
    EXPECT_TRUE(listed_not_attended);
    EXPECT_FALSE(listed_as_attended);
    EXPECT_EQ(desk->messages(), std::vector<QString>{QStringLiteral("Aprovação concluída !")})
        << told();
    EXPECT_TRUE(desk->reported.empty()) << told();
    EXPECT_EQ(RequisitionWindows::value("select autorizante || '/' || situacao" + header),
              "GERENTE/A");
    EXPECT_EQ(
        RequisitionWindows::column("select codigo_material || ':' || quantidade_aprovada" + items),
        (std::vector<std::string>{text(kSolidRivet) + ":4", text(kPullRivet) + ":2"}));

    // Late afternoon: ALMOXARIFE needs more pop rivets than the store holds; the shortfall becomes
    // a purchase request, and the requisition left without items goes away.
    logIn("ALMOXARIFE", "almoxarife");
    testing::setAvailableStock(kPopRivet, kStore, 3);
    const std::string last_request = RequisitionWindows::value(
        "select nvl(max(numero_solicitacao), 0) from korva_mat.solicitacao_compra");
    const std::string in_store =
        RequisitionWindows::value("select korva_mat.estoque_atual_almoxarifado(" + text(kPopRivet) +
                                  ", " + text(kStore) + ", trunc(sysdate)) from dual");
    const auto question = [&in_store](int shortfall) {
        return QStringLiteral(
                   "A quantidade disponível em estoque é %1. Deseja solicitar a compra de %2 PC "
                   "deste material ?")
            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                     .toString(static_cast<qlonglong>(std::stod(in_store))))
            .arg(shortfall);
    };
    // A new requisition whose one item asks `shortfall` more than the store holds; the purchase
    // question is answered Yes, `in_request` works in the request editor and saves it.
    const auto raiseShortfall =
        [&](int shortfall,
            const std::function<void(TF_Detalhe_Solicitacao_Compra_Usuario&)>& in_request) {
            std::string requisition;
            TF_Requisicao_Novo list;
            EXPECT_TRUE(framework::testing::activate(list));
            answerNextModal([&](QWidget& window) {
                auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
                answerNextModal([&](QWidget& modal) {
                    auto& item = dynamic_cast<TF_Item_Requisicao_Novo2&>(modal);
                    typeAndLeave(item.DBEdit1, QString::fromStdString(text(kPopRivet)));
                    typeAndLeave(item.DBEdit2, QString::number(std::stod(in_store) + shortfall));
                    answerNextModal([&](QWidget& request_window) {
                        auto& request =
                            dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(request_window);
                        typeAndLeave(request.DBEdit13, QString::fromStdString(text(kStore)));
                        in_request(request);
                        // "Já existem Solicitações de Compra/Ordens de Compra pendentes..."
                        desk->dialogs.queueAnswer(controls::Answer::Yes);
                        request.B_Grava()->click();
                    });
                    desk->dialogs.queueAnswer(controls::Answer::Yes);  // the purchase question
                    item.B_Grava()->click();
                    desk->dialogs.queueAnswer(controls::Answer::No);  // leave the unsaved item
                    item.B_Sair()->click();
                });
                editor.SpeedButton3->click();
                requisition = list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString();
                editor.B_Sair()->click();
            });
            list.B_Novo()->click();
            return requisition;
        };
    QString offered_quantity;
    const std::string shortfall_requisition =
        raiseShortfall(7, [&](TF_Detalhe_Solicitacao_Compra_Usuario& request) {
            offered_quantity = request.DBEdit3->text();
        });
    EXPECT_TRUE(desk->reported.empty()) << told();
    EXPECT_EQ(desk->messages().front(), question(7)) << told();
    EXPECT_EQ(offered_quantity, QStringLiteral("7"));
    const std::string raised =
        " from korva_mat.solicitacao_compra where numero_solicitacao > " + last_request;
    ASSERT_EQ(RequisitionWindows::value("select count(*)" + raised), "1") << told();
    const std::string request_number =
        RequisitionWindows::value("select numero_solicitacao" + raised);
    const std::string stored_request =
        "select codigo_material || '/' || quantidade || '/' || codigo_almoxarifado || '/' || "
        "codigo_empresa || '/' || codigo_empenho || '/' || codigo_objeto_custo_orcamento || "
        "'/' || aprovado from korva_mat.solicitacao_compra where numero_solicitacao = " +
        request_number;
    const std::string as_raised = RequisitionWindows::value(stored_request);
    EXPECT_EQ(RequisitionWindows::value("select count(*) from korva_mat.solicitacao_compra where "
                                        "previsao_entrega >= trunc(data) and numero_solicitacao "
                                        "= " +
                                        request_number),
              "1")
        << "its delivery date comes from the material's lead time";
    EXPECT_EQ(RequisitionWindows::value("select codigo_material || '/' || quantidade || '/' || "
                                        "codigo_almoxarifado || '/' || codigo_empresa" +
                                        raised),
              text(kPopRivet) + "/7/" + text(kStore) + "/1");
    EXPECT_EQ(RequisitionWindows::value(
                  "select count(*) from korva_mat.requisicao where numero_requisicao = " +
                  shortfall_requisition),
              "0")
        << "the requisition left without items is discarded";

    // The purchase request list finds it; opened and left unchanged, it asks nothing and stays
    // as it was stored.
    {
        TF_Solicitacao_Compra_Usuario purchases;
        ASSERT_TRUE(framework::testing::activate(purchases));
        ASSERT_TRUE(purchases.MainTable.locate("NUMERO_SOLICITACAO",
                                               engine::Value::real(std::stod(request_number))))
            << "the raised request is listed";
        EXPECT_EQ(purchases.MainTable.fieldByName("QUANTIDADE").asString(), "7");
        const std::size_t told_before = desk->messages().size();
        answerNextModal([](QWidget& window) {
            dynamic_cast<TF_Detalhe_Solicitacao_Compra_Usuario&>(window).B_Sair()->click();
        });
        purchases.B_Altera()->click();
        EXPECT_EQ(desk->messages().size(), told_before) << told();
        purchases.close();
    }
    EXPECT_EQ(RequisitionWindows::value(stored_request), as_raised);

    // The next shortfall of the same material: the pending requests panel lists the first.
    std::vector<std::pair<std::string, QString>> pending_rows;  // number, quantity shown
    raiseShortfall(2, [&](TF_Detalhe_Solicitacao_Compra_Usuario& request) {
        answerNextModal([&](QWidget& panel_window) {
            auto& panel = dynamic_cast<TF_SolicitacoesPendentes&>(panel_window);
            saveScreenshot(panel, QStringLiteral("day_flow_pending_requests"));
            const controls::DatasetTableModel& view = *panel.cxGrid1DBTableView1();
            const int number_column = view.columnOfField(QStringLiteral("NUMERO_SOLICITACAO"));
            const int quantity_column = view.columnOfField(QStringLiteral("QUANTIDADE"));
            for (int row = 0; row < view.rowCount(); ++row)
                pending_rows.emplace_back(
                    view.data(view.index(row, number_column)).toString().toStdString(),
                    view.data(view.index(row, quantity_column)).toString());
            panel.close();
        });
        request.B_SolicitacoesPendentes->click();
    });
    EXPECT_TRUE(std::find(pending_rows.begin(), pending_rows.end(),
                          std::make_pair(request_number, QStringLiteral("7,00"))) !=
                pending_rows.end())
        << "the panel lists the first request with its quantity";
    EXPECT_EQ(RequisitionWindows::value("select count(*)" + raised), "2") << told();
    EXPECT_TRUE(desk->reported.empty()) << told();
}

}  // namespace
}  // namespace korva::requisitions
