// The purchase request list and its editor on the demo database: the material field's checks in
// their order, a stock request saved with its account, cost object and approval, a request for
// a requisition shortfall found again in the list, and attachments that are added, described,
// marked, viewed (hostile stored names included) and deleted.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "demo_materials.h"
#include "demo_session.h"
#include "demo_statements.h"
#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/data_lookup_combo_box.h"
#include "korva/controls/data_radio_group.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/query.h"
#include "korva/requisitions/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/U_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/attachment_files.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using demo::kLatestBlocks;
using demo::kNeverBlocked;
using demo::kPurchasable;
using demo::run;
using demo::stockedIn;

using controls::DialogKind;
using framework::testing::answerNextModal;

// Gives the first column of the first row, or a default Value when the query finds nothing. The
// isNull() checks of the callers therefore cannot tell a missing row from a null column.
engine::Value firstValue(const std::string& sql) {
    dataset::Query query("Data_Base");
    query.setSqlText(sql);
    query.open();
    return query.isEmpty() ? engine::Value() : query.field(0).value();
}

// Picks the lowest material code that meets a condition, so repeated runs on the same data use the
// same material. MIN without grouping returns one row even when nothing matches, with null in it,
// so the null is what signals missing demo data. Throwing then names the condition that failed.
double material(const std::string& condition) {
    const engine::Value code =
        firstValue("SELECT MIN(M.CODIGO_MATERIAL) FROM KORVA_MAT.MATERIAL M WHERE " + condition);
    if (code.isNull())
        throw std::runtime_error("the demo has no material where " + condition);
    return code.toDouble();
}

// Goes through an integer because QString::number on a double switches to an exponent for larger
// values: 1234567.0 would give 1.23457e+06, which is useless both as typed text and inside SQL.
QString code(double value) {
    return QString::number(static_cast<qlonglong>(value));
}

// Runs the purchase request list with a demo session, scripted dialogs and a private temporary
// folder. Most tests register a callback with answerNextModal and then open the modal editor: the
// callback acts as the user, and the opening call returns only once the callback has closed the
// window. Exceptions caught by the handler are collected in reported.
class PurchaseRequests : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler captures this fixture, so TearDown must replace it before the fixture goes
        // away.
        controls::setExceptionHandler(
            [this](const std::exception& error) { reported.push_back(error.what()); });
        dialogs.setTemporaryFolder(temporary.path());
        // The session's company is set before the list is built. The SQL in the tests looks for
        // rows of the same company 1.
        run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        list = std::make_unique<TF_Solicitacao_Compra_Usuario>();
    }
    void TearDown() override {
        // The window goes first, while the session, the scripted dialogs and the exception handler
        // are still in place.
        list.reset();
        controls::setExceptionHandler({});
    }

    // The editor belongs to the list window, so the reference is valid only until the list is
    // reset.
    TF_Detalhe_Solicitacao_Compra_Usuario& editor() {
        return list->F_Detalhe_Solicitacao_Compra_Usuario();
    }

    // Types into an edit and leaves it with Tab, as a person would.
    static void enter(controls::DataEdit& edit, const QString& text) {
        // Selecting everything first makes the typed text replace what the field held. The Tab at
        // the end matters as much as the typing, since the checks run when the field is left.
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::keyClick(&edit, Qt::Key_Tab);
    }

    // The texts of the message boxes shown from `from` on.
    std::vector<QString> messagesFrom(std::size_t from) const {
        // The caller notes dialogs.shown().size() before a step and passes it here, so messages
        // from earlier steps are left out. Dialogs of other kinds, such as file choices, are
        // skipped.
        std::vector<QString> texts;
        for (std::size_t index = from; index < dialogs.shown().size(); ++index)
            if (dialogs.shown()[index].dialog == DialogKind::Message)
                texts.push_back(dialogs.shown()[index].text);
        return texts;
    }

    // Leaves the editor without saving what was typed.
    void leaveEditor() {
        // The answer to the question about saving must be queued before the click that raises it.
        // Where nothing was changed no question comes, and tests click B_Sair directly.
        dialogs.queueAnswer(controls::Answer::No);
        editor().B_Sair()->click();
    }

    // A new stock request in store 101 of `stock_material`, complete for saving.
    void fillStockRequest(double stock_material, const QString& quantity) {
        // The store goes in before the material, because the material is checked against the store
        // already typed when its field is left.
        enter(*editor().DBEdit13, QStringLiteral("101"));
        enter(*editor().DBEdit2, code(stock_material));
        enter(*editor().DBEdit3, quantity);
    }

    // Answers the pending-requests question when the editor shows pending figures.
    void answerPendingQuestion() {
        // Accepts a comma or a point as decimal separator, so the helper does not depend on the
        // locale in use.
        const auto zero = [](const QLabel* label) {
            return label->text() == QLatin1String("0,00") || label->text() == QLatin1String("0.00");
        };
        // Queues an answer only if a question is due, as an unused one would be taken by the next
        // question. Call it after the material is filled in, when the pending figures are known,
        // and before the step that saves.
        if (!zero(editor().stSolicitacoesPendentes) || !zero(editor().stOrdensPendentes))
            dialogs.queueAnswer(controls::Answer::Yes);
    }

    // The declaration order matters, since members are destroyed in reverse: the list before the
    // dialogs it uses, the scripted guard before the service it refers to, and the temporary
    // folder last.
    QTemporaryDir temporary;
    framework::testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scripted{dialogs};
    std::vector<std::string> reported;
    std::unique_ptr<TF_Solicitacao_Compra_Usuario> list;
};

TEST_F(PurchaseRequests, TheMaterialFieldRefusesInItsOrderWithTheStoreSpecificMessage) {
    // This material is both blocked and without stock in store 102, so two refusals apply. Getting
    // the one about blocking proves which check comes first.
    const double blocked =
        material(kPurchasable + " AND" + kLatestBlocks + " AND" + stockedIn(102, false));
    // Stocked in store 101 on purpose, so that the refusal can come only from its direct
    // application and not from a missing stock row.
    const double direct = material(kPurchasable + " AND" + kNeverBlocked +
                                   " AND M.APLICACAO_DIRETA = 1 AND" + stockedIn(101, true));
    const double not_in_102 =
        material(kPurchasable + " AND" + kNeverBlocked + " AND NVL(M.APLICACAO_DIRETA,0) = 0 AND" +
                 stockedIn(102, false));
    // The last two cases share material and store and differ only in the write-off setting, which
    // isolates its effect on the message text.
    const struct {
        const char* what;
        double material;
        const char* store;
        int utiliza_baixa;
        const char* message;
    } cases[] = {
        {"a blocked material, before the store it is not stocked in", blocked, "102", 1,
         "Não é possível realizar esta operação com um material bloqueado !"},
        {"a direct-application material on a stock request", direct, "101", 1,
         "Material não cadastrado para o almoxarifado informado ou não Existente !"},
        {"a material without a stock row in the store typed", not_in_102, "102", 1,
         "Material não cadastrado para o almoxarifado informado ou não Existente !"},
        {"the same without write-offs", not_in_102, "102", 0, "Material não Existente !"},
    };
    for (const auto& row : cases) {
        // Written before the editor is opened for the case, so the whole entry runs under this
        // setting.
        run("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = " +
            std::to_string(row.utiliza_baixa));
        std::vector<QString> shown;
        // The callback is registered before NovoRegistro, which blocks until leaveEditor has
        // closed the window. The results are captured by reference and compared afterwards.
        answerNextModal([&](QWidget&) {
            const std::size_t from = dialogs.shown().size();
            enter(*editor().DBEdit13, QString::fromLatin1(row.store));
            enter(*editor().DBEdit2, code(row.material));
            // Collected before leaving the editor, so only what the two fields showed is counted.
            shown = messagesFrom(from);
            // Tab had moved on from the material field, so finding the focus there means that the
            // refusal brought it back.
            EXPECT_EQ(QApplication::focusWidget(), editor().DBEdit2) << row.what;
            leaveEditor();
        });
        // The list window is not shown in this test, so the two queries are opened by hand before
        // the editor is given MainTable.
        list->Q_Empresa.open();
        list->MainTable.open();
        editor().NovoRegistro(list->MainTable);
        // Exactly one message: the first refusal must stop the checks that follow it.
        ASSERT_EQ(shown.size(), 1u) << row.what;
        EXPECT_EQ(shown.front(), QString::fromUtf8(row.message)) << row.what;
    }
    // Back to the demo's value, which the test of the list's write-off box expects.
    run("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 1");
    EXPECT_TRUE(reported.empty()) << reported.front();
}

TEST_F(PurchaseRequests, AStockRequestIsSavedWithTheGroupsAccountTheStoresCostObjectAndApproval) {
    // Identification 1 needs no confirmation: the request is approved when saved.
    const double stock_material = material(kPurchasable + " AND" + kNeverBlocked +
                                           " AND M.CODIGO_IDENTIFICACAO = 1 AND"
                                           " NVL(M.APLICACAO_DIRETA,0) = 0 AND" +
                                           stockedIn(101, true));
    // Declared outside the callback because the saved row is looked up by this number after the
    // editor has closed.
    double number = 0;
    QString pending_opened;
    answerNextModal([&](QWidget& window) {
        // Confirms that the modal window is the editor itself, before its fields are used.
        EXPECT_EQ(&window, static_cast<QWidget*>(&editor()));
        // The number is already on the row when the editor opens, before anything is saved.
        number = list->MainTable.fieldByName("NUMERO_SOLICITACAO").asFloat();
        fillStockRequest(stock_material, QStringLiteral("12"));
        EXPECT_FALSE(editor().DBTxtMaterial->text().isEmpty());
        EXPECT_FALSE(editor().edtPrevisaoEntrega->isEnabled()) << "set from the lead time";
        EXPECT_TRUE(editor().GroupBox1->isHidden()) << "unified chart, stock request";
        framework::testing::saveScreenshot(window,
                                           QStringLiteral("F_Detalhe_Solicitacao_Compra_Geral"));
        // The pending requests of the material, from the button beside their total.
        if (!editor().B_SolicitacoesPendentes->isHidden()) {
            // A modal opened from within a modal: the inner callback is registered while the outer
            // one is running, and the click returns only when the pending window has been closed.
            answerNextModal([&](QWidget& pending) {
                pending_opened = pending.objectName();
                framework::testing::saveScreenshot(pending,
                                                   QStringLiteral("F_SolicitacoesPendentes"));
                pending.close();
            });
            editor().B_SolicitacoesPendentes->click();
        }
        // Turns to the attachments page for the picture only, then back to the first page before
        // saving.
        editor().PageControl1->setCurrentIndex(1);
        framework::testing::saveScreenshot(window,
                                           QStringLiteral("F_Detalhe_Solicitacao_Compra_Anexos"));
        editor().PageControl1->setCurrentIndex(0);
        answerPendingQuestion();
        editor().B_Grava()->click();
    });
    list->Q_Empresa.open();
    list->MainTable.open();
    editor().NovoRegistro(list->MainTable);
    // Stops here if saving raised an exception, since the queries below would then fail for a less
    // obvious reason.
    ASSERT_TRUE(reported.empty()) << reported.front();
    EXPECT_EQ(pending_opened, QStringLiteral("F_SolicitacoesPendentes"))
        << "the demo has pending requests of the material";
    // The shared tail of the queries below, each of which puts its own column in front. It starts
    // with a space so that it can follow the column name directly.
    const std::string key = " FROM KORVA_MAT.SOLICITACAO_COMPRA S WHERE S.NUMERO_SOLICITACAO = " +
                            code(number).toStdString();
    EXPECT_EQ(firstValue("SELECT S.APROVADO" + key).toText(), "S");
    // Both dates are cut to whole days, so a difference of 0 means approved today, whatever the
    // hour.
    EXPECT_EQ(firstValue("SELECT TRUNC(S.DATA_APROVACAO) - TRUNC(SYSDATE)" + key).toDouble(), 0);
    // The expected account is read from the material's group. A group is identified by family and
    // group code together, so both are joined.
    EXPECT_EQ(firstValue("SELECT S.CODIGO_EMPENHO" + key),
              firstValue("SELECT G.CONTA_CONTABIL FROM KORVA_MAT.GRUPO G, KORVA_MAT.MATERIAL M"
                         " WHERE G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO ="
                         " M.CODIGO_GRUPO AND M.CODIGO_MATERIAL = " +
                         code(stock_material).toStdString()));
    // The cost object must be that of store 101, the store typed into the request.
    EXPECT_EQ(firstValue("SELECT S.CODIGO_OBJETO_CUSTO_ORCAMENTO" + key),
              firstValue("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_MAT.ALMOXARIFADO"
                         " WHERE CODIGO_ALMOXARIFADO = 101"));
    EXPECT_EQ(firstValue("SELECT S.QUANTIDADE" + key).toDouble(), 12);
    // Checks two columns with one query: TIPO 1 and FORMA 1 give 1 * 10 + 1 = 11.
    EXPECT_EQ(firstValue("SELECT S.TIPO * 10 + S.FORMA" + key).toDouble(), 11);
    EXPECT_FALSE(firstValue("SELECT S.CODIGO_UNIDADE_MEDIDA" + key).isNull());
}

TEST_F(PurchaseRequests, TheDeliveryDateIsCheckedInWholeDaysAndAConfirmedMaterialAwaitsApproval) {
    // Identification 2 asks for confirmation: the request waits for approval.
    const double confirmed = material(kPurchasable + " AND" + kNeverBlocked +
                                      " AND M.CODIGO_IDENTIFICACAO = 2 AND"
                                      " NVL(M.APLICACAO_DIRETA,0) = 0 AND" +
                                      stockedIn(101, true));
    double number = 0;
    std::vector<QString> refusals;
    answerNextModal([&](QWidget&) {
        dataset::Query& row = list->MainTable;
        number = row.fieldByName("NUMERO_SOLICITACAO").asFloat();
        fillStockRequest(confirmed, QStringLiteral("4"));
        // DATA may carry a time of day, so the floor gives its midnight: 45000.75 would become
        // 45000. A delivery at that midnight lies before DATA as a number and still has to be
        // accepted, which shows that whole days are compared.
        const double day = std::floor(row.fieldByName("DATA").asDateTime());
        // The two refused values are the day before the request and no date at all, the latter
        // written as an empty optional.
        const struct { std::optional<double> delivery; } refused[] = {{day - 1}, {std::nullopt}};
        for (const auto& delivery : refused) {
            if (delivery.delivery)
                row.fieldByName("PREVISAO_ENTREGA").setAsDateTime(*delivery.delivery);
            else
                row.fieldByName("PREVISAO_ENTREGA").clear();
            // Noted anew for each attempt, so the refusal of the first is not taken for that of
            // the second.
            const std::size_t from = dialogs.shown().size();
            editor().B_Grava()->click();
            const std::vector<QString> shown = messagesFrom(from);
            // When nothing was shown an empty string is stored. The count stays at two and the
            // text check below fails for the attempt that was not refused.
            refusals.push_back(shown.empty() ? QString() : shown.back());
            EXPECT_TRUE(editor().isVisible());
        }
        // The same day is accepted.
        row.fieldByName("PREVISAO_ENTREGA").setAsDateTime(day);
        // Only now is an answer queued for the pending requests. The refused attempts above are
        // expected to stop at the date.
        answerPendingQuestion();
        editor().B_Grava()->click();
    });
    list->Q_Empresa.open();
    list->MainTable.open();
    editor().NovoRegistro(list->MainTable);
    ASSERT_EQ(refusals.size(), 2u);
    // The message contains the dates themselves, which change from day to day, so only its fixed
    // beginning and a later phrase are compared.
    for (const QString& refusal : refusals)
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("A data de solicitação (")) &&
                    refusal.contains(QStringLiteral("data prevista para entrega")))
            << refusal.toStdString();
    ASSERT_TRUE(reported.empty()) << reported.front();
    const std::string key = " FROM KORVA_MAT.SOLICITACAO_COMPRA S WHERE S.NUMERO_SOLICITACAO = " +
                            code(number).toStdString();
    // Awaiting approval is P with no approval date, against S with today's date for the material
    // of identification 1 in the test above.
    EXPECT_EQ(firstValue("SELECT S.APROVADO" + key).toText(), "P");
    EXPECT_TRUE(firstValue("SELECT S.DATA_APROVACAO" + key).isNull());
}

TEST_F(PurchaseRequests, ADirectApplicationMaterialKeepsItsRequestOnDirectApplication) {
    const double direct = material(kPurchasable + " AND" + kNeverBlocked +
                                   " AND M.APLICACAO_DIRETA = 1 AND" + stockedIn(101, true));
    // The starting values false, 0 and -1 all differ from what is expected at the end, so the test
    // fails if the callback never runs.
    bool warned = false;
    std::int64_t type_after = 0;
    int index_after = -1;
    answerNextModal([&](QWidget&) {
        TF_Detalhe_Solicitacao_Compra_Usuario& form = editor();
        // The kind is switched before the material is typed, because on a stock request the same
        // sort of material is refused. Button 1 stands for TIPO 2: the index counts from 0 and the
        // stored value from 1.
        QTest::mouseClick(form.rgTipo->button(1), Qt::LeftButton);
        EXPECT_EQ(list->MainTable.fieldByName("TIPO").asInteger(), 2);
        EXPECT_FALSE(form.GroupBox1->isHidden()) << "direct application is charged to an account";
        enter(*form.DBEdit13, QStringLiteral("101"));
        enter(*form.DBEdit2, code(direct));
        EXPECT_FALSE(form.DBTxtMaterial->text().isEmpty()) << "accepted for direct application";
        const std::size_t from = dialogs.shown().size();
        // Tries to go back to a stock request with the direct-application material in place. The
        // change must be refused with a message.
        QTest::mouseClick(form.rgTipo->button(0), Qt::LeftButton);
        for (const QString& message : messagesFrom(from))
            warned = warned || message == QStringLiteral(
                                              "Para o material informado, o tipo de "
                                              "Aplicação deve ser Direta.");
        // The field and the radio group are read separately. Both must have stayed on direct
        // application, or the screen would show something other than what is stored in the row.
        type_after = list->MainTable.fieldByName("TIPO").asInteger();
        index_after = form.rgTipo->itemIndex();
        leaveEditor();
    });
    list->Q_Empresa.open();
    list->MainTable.open();
    editor().NovoRegistro(list->MainTable);
    EXPECT_TRUE(warned);
    EXPECT_EQ(type_after, 2);
    EXPECT_EQ(index_after, 1);
}

TEST_F(PurchaseRequests, AnApprovedRequestOpensReadOnlyWithoutSaving) {
    // Approved, without a process number and not written off, so approval is the state that makes
    // the request read-only here.
    const std::string approved =
        " FROM KORVA_MAT.SOLICITACAO_COMPRA WHERE CODIGO_EMPRESA = 1 AND APROVADO = 'S' AND"
        " NUMERO_PROCESSO IS NULL AND DATA_BAIXA IS NULL AND DATA > SYSDATE - 300";
    const engine::Value number = firstValue("SELECT MIN(NUMERO_SOLICITACAO)" + approved);
    // Here the list is really shown and activated, as the editor is opened through the list's own
    // change button.
    list->show();
    ASSERT_TRUE(framework::testing::activate(*list));
    ASSERT_TRUE(list->MainTable.locate("NUMERO_SOLICITACAO", number));
    // The flags start as true and are expected to be false, so a callback that never ran cannot
    // pass for a read-only editor.
    bool save_enabled = true;
    bool material_editable = true;
    bool type_enabled = true;
    answerNextModal([&](QWidget&) {
        save_enabled = editor().B_Grava()->isEnabled();
        // A field counts as editable only if it is enabled and not read-only, so either way of
        // locking it is accepted.
        material_editable = editor().DBEdit2->isEnabled() && !editor().DBEdit2->isReadOnly();
        type_enabled = editor().rgTipo->isEnabled();
        editor().B_Sair()->click();
    });
    // No answer is queued for leaving. The unchanged count of dialogs shows that neither opening
    // nor closing the request asked anything.
    const std::size_t told_before = dialogs.shown().size();
    list->B_Altera()->click();
    EXPECT_EQ(dialogs.shown().size(), told_before) << "left unchanged, nothing is asked";
    EXPECT_FALSE(save_enabled);
    EXPECT_FALSE(material_editable);
    EXPECT_FALSE(type_enabled);
    EXPECT_TRUE(reported.empty()) << reported.front();
}

TEST_F(PurchaseRequests, AShortfallRequestIsFoundInTheListWithItsAccounts) {
    const double stock_material =
        material(kPurchasable + " AND" + kNeverBlocked + " AND NVL(M.APLICACAO_DIRETA,0) = 0 AND" +
                 stockedIn(101, true));
    // This is CODIGO_EMPENHO, the group's own account, which the request carries when the editor
    // opens. After saving as a stock request the expected account is CONTA_CONTABIL from the same
    // group, so the two queries differ on purpose.
    const engine::Value own_account = firstValue(
        "SELECT G.CODIGO_EMPENHO FROM KORVA_MAT.GRUPO G, KORVA_MAT.MATERIAL M"
        " WHERE G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO ="
        " M.CODIGO_GRUPO AND M.CODIGO_MATERIAL = " +
        code(stock_material).toStdString());
    const double requester = firstValue(
                                 "SELECT CODIGO_FUNCIONARIO FROM KORVA_RH.FUNCIONARIO"
                                 " WHERE USERNAME = 'DEMO'")
                                 .toDouble();
    const double cost_object = firstValue(
                                   "SELECT CODIGO_OBJETO_CUSTO FROM KORVA_RH.FUNCIONARIO"
                                   " WHERE USERNAME = 'DEMO'")
                                   .toDouble();
    double number = 0;
    answerNextModal([&](QWidget&) {
        dataset::Query& row = list->MainTable;
        number = row.fieldByName("NUMERO_SOLICITACAO").asFloat();
        // These fields must be filled from the arguments of CriaSolicitacao before anything is
        // typed.
        EXPECT_EQ(row.fieldByName("CODIGO_MATERIAL").asFloat(), stock_material);
        // 7.5 has an exact binary form, so comparing the doubles for equality works here.
        EXPECT_EQ(row.fieldByName("QUANTIDADE").asFloat(), 7.5);
        EXPECT_EQ(row.fieldByName("CODIGO_FUNCIONARIO").asFloat(), requester);
        EXPECT_FALSE(editor().DBTxtSolicitante->text().isEmpty());
        EXPECT_FALSE(editor().DBTxtMaterial->text().isEmpty());
        EXPECT_EQ(row.fieldByName("CODIGO_EMPENHO").value(), own_account)
            << "the group's own account";
        EXPECT_EQ(row.fieldByName("TIPO").asInteger(), 1);
        // The store is the one thing typed into this request; material, quantity and requester
        // came with the call.
        enter(*editor().DBEdit13, QStringLiteral("101"));
        answerPendingQuestion();
        editor().B_Grava()->click();
    });
    list->Q_Empresa.open();
    // Blocks until the callback has saved and the editor has closed. The quantity 7.5 stands for
    // the shortfall of a requisition.
    editor().CriaSolicitacao(list->MainTable, stock_material, 7.5, cost_object, requester);
    ASSERT_TRUE(reported.empty()) << reported.front();

    list->show();
    ASSERT_TRUE(framework::testing::activate(*list));
    // The list is shown only after the save, so finding the number proves that the stored request
    // passes the list's own filter.
    ASSERT_TRUE(list->MainTable.locate("NUMERO_SOLICITACAO", engine::Value::real(number)))
        << "the new request is listed";
    EXPECT_EQ(list->MainTable.fieldByName("CODIGO_EMPENHO").value(),
              firstValue("SELECT G.CONTA_CONTABIL FROM KORVA_MAT.GRUPO G, KORVA_MAT.MATERIAL M"
                         " WHERE G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO ="
                         " M.CODIGO_GRUPO AND M.CODIGO_MATERIAL = " +
                         code(stock_material).toStdString()))
        << "a stock request is charged to the group's stock account";
    EXPECT_FALSE(list->MainTable.fieldByName("DESCRICAO_EMPENHO").isNull());
    // The expectation is the cost object of store 101 and not the requester's, which was the one
    // passed to CriaSolicitacao.
    EXPECT_EQ(list->MainTable.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").value(),
              firstValue("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_MAT.ALMOXARIFADO"
                         " WHERE CODIGO_ALMOXARIFADO = 101"));
    EXPECT_EQ(list->MainTable.fieldByName("NOME_ALMOXARIFADO").asString(),
              firstValue("SELECT NOME FROM KORVA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = 101")
                  .toText());
}

TEST_F(PurchaseRequests, TheListColoursRowsAsTheirSituationBoxAndShowsItsLegend) {
    list->resize(1046, 600);
    list->show();
    ASSERT_TRUE(framework::testing::activate(*list));
    ASSERT_FALSE(list->MainTable.isEmpty());
    EXPECT_FALSE(list->ckbBaixadas->isHidden()) << "write-offs are on in the demo";
    // The colour is read from the grid's model and not from pixels, so the check does not depend
    // on how the row is painted.
    controls::DatasetTableModel& model = *list->cxGridPrincipalDBTV->datasetModel();
    bool awaiting_seen = false;
    for (int row = 0; row < model.rowCount(); ++row) {
        // valueAt takes the row number, so the loop reads the rows without moving the query's
        // cursor.
        const engine::Value approval =
            list->MainTable.valueAt(row, list->MainTable.fieldByName("APROVADO"));
        const engine::Value written_off =
            list->MainTable.valueAt(row, list->MainTable.fieldByName("DATA_BAIXA"));
        // Only a row awaiting approval and not written off is wanted. The null test comes first,
        // so a row without approval is skipped before its text is read.
        if (approval.isNull() || approval.toText() != "P" || !written_off.isNull())
            continue;
        awaiting_seen = true;
        // The row is compared with the text colour of the check box itself. The two must agree,
        // whatever the colour is, and the test needs no colour value of its own.
        EXPECT_EQ(model.data(model.index(row, 0), Qt::ForegroundRole).value<QColor>(),
                  list->ckbAguardandoAprovacao->palette().color(QPalette::WindowText));
        break;
    }
    // Without this the test would pass when the list held no such row and no colour had been
    // compared.
    EXPECT_TRUE(awaiting_seen) << "the demo lists requests awaiting approval";
    framework::testing::saveScreenshot(*list, QStringLiteral("F_Solicitacao_Compra_Usuario"));
    answerNextModal([](QWidget& legend) {
        EXPECT_EQ(legend.objectName(), QStringLiteral("F_Solicitacao_Compra2_Novo_Legenda"));
        EXPECT_EQ(legend.findChildren<QLabel*>().size(), 6);
        framework::testing::saveScreenshot(legend,
                                           QStringLiteral("F_Solicitacao_Compra2_Novo_Legenda"));
        legend.close();
    });
    // The legend is modal, so its checks are registered above and run during this click.
    list->b_legenda->click();
    EXPECT_TRUE(reported.empty()) << reported.front();
}

TEST_F(PurchaseRequests, AnAttachmentIsAddedDescribedMarkedViewedAndDeleted) {
    const double stock_material =
        material(kPurchasable + " AND" + kNeverBlocked + " AND NVL(M.APLICACAO_DIRETA,0) = 0 AND" +
                 stockedIn(101, true));
    // The name has a space in it, and it must come back unchanged both in the stored row and in
    // the viewed file.
    const QString source = temporary.path() + QStringLiteral("/orcamento fornecedor.pdf");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 orçamento");
    }
    const QString oversized = temporary.path() + QStringLiteral("/enorme.iso");
    {
        QFile file(oversized);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte above the limit is the smallest size that must be refused. Resizing gives the
        // file that length without writing its contents.
        ASSERT_TRUE(file.resize(kMaxAttachmentBytes + 1)) << "a sparse file";
    }
    double number = 0;
    std::string attachment_id;
    answerNextModal([&](QWidget& window) {
        TF_Detalhe_Solicitacao_Compra_Usuario& form = editor();
        number = list->MainTable.fieldByName("NUMERO_SOLICITACAO").asFloat();
        fillStockRequest(stock_material, QStringLiteral("3"));
        form.PageControl1->setCurrentIndex(1);
        // Adding to a new request saves the request first.
        answerPendingQuestion();
        // The file name is queued before the click, next to the answer for the pending requests,
        // because this one click both saves the request and adds the file.
        dialogs.queueFileName(source);
        form.B_AdicionaAnexo->click();
        ASSERT_EQ(form.Q_Anexos.recordCount(), 1);
        EXPECT_EQ(form.Q_Anexos.state(), dataset::DataSetState::Edit) << "ready for a description";
        // Kept as text for the SQL below, and outside the callback so that the deletion can be
        // checked after the editor has closed.
        attachment_id = form.Q_Anexos.fieldByName("ID_SOLICITACAO_COMPRA_ANEXOS").asString();
        EXPECT_EQ(form.Q_Anexos.fieldByName("NOME_ARQUIVO").asString(), "orcamento fornecedor.pdf");

        // Described and unmarked in the grid: each written at once.
        controls::DatasetTableModel& model = *form.cxGrid5->datasetModel();
        // The columns are found by field name, so reordering the grid does not break the test.
        const int description = model.columnOfField(QStringLiteral("OBSERVACAO"));
        const int mark = model.columnOfField(QStringLiteral("ENVIAR_FORNECEDOR"));
        EXPECT_TRUE(model.setData(model.index(0, description), QStringLiteral("Cotação anexa"),
                                  Qt::EditRole));
        // A new attachment starts out marked for the supplier, so the step that follows is a real
        // change to unmarked.
        EXPECT_EQ(model.data(model.index(0, mark), Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_TRUE(model.setData(model.index(0, mark), Qt::Unchecked, Qt::CheckStateRole));
        // Both columns are read in one string, "Cotação anexa" and 0 joined by a slash. The query
        // runs while the editor is still open, so the values must have been written without
        // pressing save.
        EXPECT_EQ(firstValue("SELECT OBSERVACAO || '/' || ENVIAR_FORNECEDOR FROM"
                             " KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS WHERE"
                             " ID_SOLICITACAO_COMPRA_ANEXOS = " +
                             attachment_id)
                      .toText(),
                  "Cotação anexa/0");
        framework::testing::saveScreenshot(window,
                                           QStringLiteral("F_Detalhe_Solicitacao_Compra_Anexo"));

        // Viewed: written in the private folder and opened through the dialog service.
        form.B_VisualizaAnexo->click();
        ASSERT_EQ(dialogs.openedFiles().size(), 1u);
        // The scripted service records the path it was asked to open, so the test can look at the
        // file itself.
        const QString opened = dialogs.openedFiles().back();
        EXPECT_EQ(QFileInfo(opened).fileName(), QStringLiteral("orcamento fornecedor.pdf"));
        // The slash at the end matters: without it a neighbouring folder whose name merely begins
        // the same way would match too.
        EXPECT_TRUE(opened.startsWith(privateAttachmentFolder(temporary.path()) + "/"));
        QFile viewed(opened);
        ASSERT_TRUE(viewed.open(QIODevice::ReadOnly));
        // Compared as bytes, so a change of encoding between storing and viewing would be noticed
        // at the accented letter.
        EXPECT_EQ(viewed.readAll(), QByteArray("%PDF-1.4 orçamento"));

        // Too large: a clear message and nothing stored.
        const std::size_t before = dialogs.shown().size();
        dialogs.queueFileName(oversized);
        form.B_AdicionaAnexo->click();
        // The refusal arrives as an exception caught by the handler. It must be the only one so
        // far, which also shows that the steps before it raised none.
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported.front().find("não pode ser anexado"), std::string::npos)
            << reported.front();
        (void)before;
        // Still 1, the first attachment: the refused file left no row behind.
        EXPECT_EQ(firstValue("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS WHERE"
                             " NUMERO_SOLICITACAO = " +
                             code(number).toStdString())
                      .toDouble(),
                  1);

        // Deleted after the question.
        dialogs.queueAnswer(controls::Answer::Yes);
        form.B_ExcluiAnexo->click();
        EXPECT_TRUE(form.Q_Anexos.isEmpty());
        // Leaves without a queued answer, as nothing is waiting to be saved at this point.
        form.B_Sair()->click();
    });
    list->Q_Empresa.open();
    list->MainTable.open();
    editor().NovoRegistro(list->MainTable);
    EXPECT_EQ(firstValue("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS WHERE"
                         " ID_SOLICITACAO_COMPRA_ANEXOS = " +
                         attachment_id)
                  .toDouble(),
              0);
    // The editor was left without pressing save, yet the request is stored, because adding the
    // attachment had to save it first.
    EXPECT_EQ(firstValue("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA WHERE"
                         " NUMERO_SOLICITACAO = " +
                         code(number).toStdString())
                  .toDouble(),
              1)
        << "the request was saved before its attachment";
}

TEST_F(PurchaseRequests, HostileStoredNamesAreViewedSafelyAndProgramsAreOnlySaved) {
    // A request is identified by year and number together. The year is chosen first and the number
    // within that year, so the pair belongs to an existing row.
    const engine::Value year = firstValue(
        "SELECT MIN(ANO_SOLICITACAO) FROM KORVA_MAT.SOLICITACAO_COMPRA WHERE CODIGO_EMPRESA = 1"
        " AND APROVADO = 'P' AND DATA_BAIXA IS NULL AND DATA > SYSDATE - 300");
    const engine::Value number = firstValue(
        "SELECT MIN(NUMERO_SOLICITACAO) FROM KORVA_MAT.SOLICITACAO_COMPRA WHERE CODIGO_EMPRESA ="
        " 1 AND APROVADO = 'P' AND DATA_BAIXA IS NULL AND DATA > SYSDATE - 300 AND"
        " ANO_SOLICITACAO = " +
        year.toText());
    // Where a file is opened, only the last part of the stored name is kept: "../../fora.txt"
    // becomes "fora.txt". The name ".." leaves nothing usable and becomes "anexo". The last row
    // has a harmless extension but script contents, so the decision must look at the contents and
    // not just the name.
    const struct {
        int id;
        const char* stored;
        const char* contents;
        const char* opened_as;  // null: not opened
    } cases[] = {
        {990001, "../../fora.txt", "texto", "fora.txt"},
        {990002, "/etc/cron.d/tarefa", "* * * * * root sh", "tarefa"},
        {990003, "..", "vazio", "anexo"},
        {990004, "C:\\Windows\\notepad.exe", "MZ\x90", nullptr},
        {990005, "relatorio.pdf", "#!/bin/sh\necho", nullptr},
    };
    for (const auto& row : cases) {
        dataset::Query insert("Data_Base");
        insert.setSqlText(
            "INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS (ID_SOLICITACAO_COMPRA_ANEXOS,"
            " ANO_SOLICITACAO, NUMERO_SOLICITACAO, NOME_ARQUIVO, ANEXO) VALUES (:id, :ano,"
            " :numero, :nome, :anexo)");
        insert.paramByName("id").setAsInteger(row.id);
        insert.paramByName("ano").setValue(year);
        insert.paramByName("numero").setValue(number);
        insert.paramByName("nome").setAsString(row.stored);
        // The view runs up to the terminating zero and leaves it out, so "MZ\x90" is stored as
        // three bytes. The check at the end compares with the same length.
        const std::string_view contents = row.contents;
        insert.paramByName("anexo").setAsBlob({contents.begin(), contents.end()});
        insert.execSQL();
    }
    list->show();
    ASSERT_TRUE(framework::testing::activate(*list));
    // Located by both key fields, in the order in which the names are listed.
    ASSERT_TRUE(list->MainTable.locate("ANO_SOLICITACAO;NUMERO_SOLICITACAO", {year, number}));
    // Both files that are not opened are saved to this one path. Each is read back right after its
    // own click, before the next one replaces it.
    const QString saved = temporary.path() + QStringLiteral("/salvo.bin");
    answerNextModal([&](QWidget&) {
        TF_Detalhe_Solicitacao_Compra_Usuario& form = editor();
        form.PageControl1->setCurrentIndex(1);
        for (const auto& row : cases) {
            // Found by id, since the request may have attachments besides these five.
            ASSERT_TRUE(form.Q_Anexos.locate("ID_SOLICITACAO_COMPRA_ANEXOS",
                                             engine::Value::integer(row.id)));
            const std::size_t opened_before = dialogs.openedFiles().size();
            const std::size_t shown_before = dialogs.shown().size();
            // Only the cases that must not be opened need answers: Yes to the offer to save, then
            // the target file name. For the others no dialog is expected to use them.
            if (!row.opened_as) {
                dialogs.queueAnswer(controls::Answer::Yes);
                dialogs.queueFileName(saved);
            }
            form.B_VisualizaAnexo->click();
            if (row.opened_as) {
                ASSERT_EQ(dialogs.openedFiles().size(), opened_before + 1) << row.stored;
                const QString opened = dialogs.openedFiles().back();
                EXPECT_EQ(QFileInfo(opened).fileName(), QString::fromLatin1(row.opened_as));
                // Each attachment gets a folder of its own, named by its id, below the private
                // one. Two attachments with the same file name therefore do not overwrite each
                // other.
                EXPECT_EQ(QFileInfo(opened).absolutePath(),
                          privateAttachmentFolder(temporary.path()) + "/" + QString::number(row.id))
                    << row.stored;
            } else {
                EXPECT_EQ(dialogs.openedFiles().size(), opened_before) << "never opened";
                ASSERT_GT(dialogs.shown().size(), shown_before);
                // The index noted before the click points to the first dialog shown by it, which
                // must be the explanation and not the file choice.
                EXPECT_TRUE(
                    dialogs.shown()[shown_before].text.contains(QStringLiteral("não será aberto")))
                    << dialogs.shown()[shown_before].text.toStdString();
                QFile file(saved);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                // The saved copy must hold the stored bytes unchanged, even though the file is not
                // opened.
                EXPECT_EQ(file.readAll(), QByteArray(row.contents));
            }
        }
        form.B_Sair()->click();
    });
    editor().ConsultaRegistro(list->MainTable);
    // The climbing name of case 990001 must not have left a file in the temporary folder or in the
    // folder above it.
    EXPECT_FALSE(QFileInfo::exists(temporary.path() + QStringLiteral("/fora.txt")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(temporary.path()).absolutePath() +
                                   QStringLiteral("/fora.txt")));
    // Both queued Yes answers were used, so the question came once for each of the two files that
    // are not opened.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_TRUE(reported.empty()) << reported.front();
    // The ids are fixed, so the rows are removed again and the next run can insert them anew.
    run("DELETE FROM KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS WHERE ID_SOLICITACAO_COMPRA_ANEXOS"
        " BETWEEN 990001 AND 990005");
}

}  // namespace
}  // namespace korva::requisitions
