// The requisition list on the demo database: start-up, the status boxes and kinds, the new
// row's defaults, the header checks with their exact messages, and the button rules of change,
// delete and approve for users with different rights.
#include "korva/requisitions/U_Requisicao_Novo.h"

#include <cmath>
#include <set>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_lookup_combo_box.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/abort.h"
#include "korva/framework/U_Login_Confirmacao.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "requisition_windows.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using framework::testing::saveScreenshot;

// Requisitions of company 1 in the list's default period, by a condition on R.
std::string periodCount(const std::string& condition) {
    // The condition is appended after an "and", so it must hold together as one term: a top-level
    // "or" in it would bind looser and let in other companies and dates. "1 = 1" counts the whole
    // period. The count comes back as text, which is why the tests compare it with std::to_string
    // of the record count.
    return testing::RequisitionWindows::value(
        "select count(*) from korva_mat.requisicao r where r.codigo_empresa = 1 and "
        "r.tipo_requisicao = 'A' and r.data between trunc(sysdate) - 60 and trunc(sysdate) and " +
        condition);
}

// Opens the requisition list under a given login. The base class is constructed first with the
// user and password, so its setup has run when the window is created. The tests then drive the
// real widgets and compare what the list holds with direct SQL counts.
class RequisitionList : public testing::RequisitionWindows {
  protected:
    explicit RequisitionList(const std::string& user = "DEMO", const std::string& password = "demo")
        : RequisitionWindows(user, password) {
        list = std::make_unique<TF_Requisicao_Novo>();
        list->show();
        // Handles the events queued by show() before a test body reads the widgets.
        QApplication::processEvents();
    }
    // Closes the window while it still exists. The unique_ptr member then destroys it before the
    // base class part of the fixture is torn down.
    ~RequisitionList() override { list->close(); }

    // Moves the list's cursor to a requisition, which the buttons then act on. The row must
    // already be listed, so a test first sets the boxes or calls localiza() as needed. The
    // assertion ends only this helper, not the calling test, and an empty number makes std::stod
    // throw.
    void select(const std::string& numero) {
        ASSERT_TRUE(
            list->Q_Requisicao.locate("NUMERO_REQUISICAO", engine::Value::real(std::stod(numero))))
            << "requisition " << numero << " is not listed";
    }
    void check(QCheckBox* box, bool checked) {
        // A click toggles the box, so it is sent only when the state differs. Going through the
        // mouse lets the list react as it does for a user.
        if (box->isChecked() != checked)
            QTest::mouseClick(box, Qt::LeftButton);
    }

    std::unique_ptr<TF_Requisicao_Novo> list;
};

TEST_F(RequisitionList, StartsOnTheLast60DaysOfTheSessionsCompanyWithRequisitionsNotAttended) {
    // The server time carries the hour as a fraction of a day. Taking the floor leaves the whole
    // day, which is what the two date fields are compared with.
    const double today = std::floor(library::DataServidor());
    EXPECT_EQ(list->DataInicialEd->date(), today - 60);
    EXPECT_EQ(list->DataFinalEd->date(), today);
    EXPECT_EQ(list->empresaSelecionada().toDouble(), 1);
    EXPECT_TRUE(list->Combo_Empresa->currentText().contains(QStringLiteral("Korva Indústria")))
        << list->Combo_Empresa->currentText().toStdString();
    EXPECT_TRUE(list->CheckNAtendidas->isChecked());
    EXPECT_FALSE(list->CheckAtendidas->isChecked());
    // The expected number comes from the table itself, under the same company, kind and 60-day
    // window, so the test does not depend on how many requisitions the demo holds.
    EXPECT_EQ(std::to_string(list->Q_Requisicao.recordCount()),
              periodCount("nvl(r.atendida,0) = 0 and r.data_cancelamento is null"));
    for (list->Q_Requisicao.first(); !list->Q_Requisicao.eof(); list->Q_Requisicao.next())
        ASSERT_EQ(list->Q_Requisicao.fieldByName("ATENDIDA").asString(), "Não");
    EXPECT_FALSE(list->rbReqMat->isHidden()) << "UTILIZA_REQUISICAO_FUNCIONARIO is 1";
    EXPECT_FALSE(list->CheckCanceladas->isHidden()) << "company 1 cancels automatically";
    // The columns are read as shown, in display order, so the index 1 and back() below check
    // position as well as title.
    const auto shown = list->DBGrid1->visibleColumns();
    ASSERT_EQ(shown.size(), 13u) << "every column but the employee's name";
    EXPECT_EQ(shown[1].title, QStringLiteral("Requisição"));
    EXPECT_EQ(shown.back().title, QStringLiteral("Expira em"));
    list->Q_Requisicao.first();
    // The layout is four year digits, the four characters " /  " and nine digits, 4 + 4 + 9 = 17.
    // Characters 4 to 7 are therefore the separator.
    const std::string shown_number = list->Q_Requisicao.fieldByName("Requisição").asString();
    EXPECT_EQ(shown_number.substr(4, 4), " /  ") << "year, ' / ', a blank and nine digits";
    EXPECT_EQ(shown_number.size(), 17u);
    saveScreenshot(*list, QStringLiteral("requisicao_novo"));
}

// Sets the four boxes to eight combinations and compares the record count with a direct count for
// each. A row that fits two checked boxes at once must still be counted once.
TEST_F(RequisitionList, StatusBoxesChooseTheBranchesAndEachRowIsListedOnce) {
    const std::string cancelled = "r.data_cancelamento is not null";
    // Expired is a subset of cancelled: a cancelled requisition whose date plus 30 days has
    // passed. That is why the case with both boxes checked expects the cancelled count alone,
    // where adding the two counts would count the expired rows twice.
    const std::string expired = cancelled + " and r.data + 30 < sysdate";
    struct Case {
        bool not_attended, attended, cancelled, expired;
        std::string expected;
    };
    // With no box checked the list must be empty, not unfiltered. With all four checked it must
    // hold the whole period, which is what "1 = 1" counts.
    const std::vector<Case> cases = {
        {false, false, false, false, "0"},
        {true, false, false, false,
         periodCount("nvl(r.atendida,0) = 0 and r.data_cancelamento is null")},
        {false, true, false, false, periodCount("r.atendida = 1 and r.data_cancelamento is null")},
        {true, true, false, false, periodCount("r.data_cancelamento is null")},
        {false, false, true, false, periodCount(cancelled)},
        {false, false, false, true, periodCount(expired)},
        {false, false, true, true, periodCount(cancelled)},
        {true, true, true, true, periodCount("1 = 1")},
    };
    // The window is reused, so the boxes still stand as the previous case left them. All four are
    // therefore set in each round; in case 0 this unchecks the not-attended box that is on at
    // start-up.
    for (std::size_t row = 0; row < cases.size(); ++row) {
        const Case& each = cases[row];
        check(list->CheckNAtendidas, each.not_attended);
        check(list->CheckAtendidas, each.attended);
        check(list->CheckCanceladas, each.cancelled);
        check(list->CheckExpiradas, each.expired);
        // Nothing asks for a new search here: the clicks alone must have refreshed the list.
        EXPECT_EQ(std::to_string(list->Q_Requisicao.recordCount()), each.expected)
            << "case " << row;
    }
    // Without expired rows the expired case would compare zero with zero and prove nothing.
    ASSERT_NE(periodCount(expired), "0") << "the demo holds expired requisitions";
    // Every box checked: an attended, cancelled requisition reads "Cancelada" whole.
    ASSERT_NE(periodCount("r.atendida = 1 and " + cancelled), "0");
    // This relies on the last case having left all four boxes checked. Collecting the texts in a
    // set leaves only the distinct ones, so a combined or unexpected text would show up as an
    // extra element.
    std::set<std::string> status_texts;
    for (list->Q_Requisicao.first(); !list->Q_Requisicao.eof(); list->Q_Requisicao.next())
        status_texts.insert(list->Q_Requisicao.fieldByName("ATENDIDA").asString());
    EXPECT_EQ(status_texts, (std::set<std::string>{"Cancelada", "Não", "Sim"}));
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(reported.empty()) << reported.front();
}

TEST_F(RequisitionList, TheKindOfRequisitionShowsOrHidesTheEmployeeColumn) {
    QTest::mouseClick(list->rbReqMatFunc, Qt::LeftButton);
    // Position 6 is checked for both kinds: it holds the employee's name here and the movement
    // type code after switching back, so the column must really leave the grid and not just go
    // blank.
    EXPECT_EQ(list->DBGrid1->visibleColumns()[6].title, QStringLiteral("Nome Funcionário"));
    for (list->Q_Requisicao.first(); !list->Q_Requisicao.eof(); list->Q_Requisicao.next())
        ASSERT_EQ(list->Q_Requisicao.fieldByName("TIPO_REQUISICAO").asString(), "F");
    // The loop above would also pass on an empty list, so at least one row of this kind is
    // required.
    EXPECT_GT(list->Q_Requisicao.recordCount(), 0);
    QTest::mouseClick(list->rbReqMat, Qt::LeftButton);
    EXPECT_EQ(list->DBGrid1->visibleColumns()[6].title, QStringLiteral("Código Tp.Movimentação"));
}

TEST_F(RequisitionList, ANewRowTakesBothSequencesAndThePreferredMovementType) {
    // Read before the insert, so the number given to the new row can be compared with the highest
    // one stored until then.
    const std::string number = value("select max(numero_requisicao) from korva_mat.requisicao");
    // The defaults must be there straight after insert(), with nothing typed. The row is never
    // posted, and the cancel at the end drops it.
    list->Q_Requisicao.insert();
    dataset::Query& row = list->Q_Requisicao;
    EXPECT_GT(row.fieldByName("NUMERO_REQUISICAO").asFloat(), std::stod(number));
    EXPECT_FALSE(row.fieldByName("ID_REQUISICAO").isNull());
    EXPECT_EQ(row.fieldByName("ATENDIDA").asString(), "Não");
    EXPECT_EQ(row.fieldByName("SOLICITANTE").asString(), "DEMO");
    EXPECT_EQ(row.fieldByName("TIPO_REQUISICAO").asString(), "A");
    // DEMO has a movement type of its own, 2. The test for SOLICITANTE below covers the other
    // branch, where the company's type 1 is taken.
    EXPECT_EQ(row.fieldByName("CODIGO_TIPO_MOVIMENTACAO").asString(), "2") << "DEMO's preference";
    EXPECT_EQ(row.fieldByName("DESCRICAO_TIPO_MOVIMENTACAO").asString(),
              "Requisição de consumo geral");
    EXPECT_EQ(row.fieldByName("CODIGO_EMPRESA").asString(), "1");
    row.cancel();
}

// The same list opened by a user without a preferred movement type and without the right to delete
// other people's requisitions.
class RequisitionListOfSolicitante : public RequisitionList {
  protected:
    RequisitionListOfSolicitante() : RequisitionList("SOLICITANTE", "solicitante") {}
};

TEST_F(RequisitionListOfSolicitante, WithoutAPreferenceANewRowTakesTheCompanysMovementType) {
    list->Q_Requisicao.insert();
    EXPECT_EQ(list->Q_Requisicao.fieldByName("CODIGO_TIPO_MOVIMENTACAO").asString(), "1");
    list->Q_Requisicao.cancel();
}

TEST_F(RequisitionListOfSolicitante,
       OtherPeoplesRequisitionsCannotBeDeletedNorAttendedOnesChanged) {
    // The not-attended box is already on from start-up. Adding the attended one lists both kinds,
    // so both requisitions chosen below can be located.
    check(list->CheckAtendidas, true);
    // The conditions repeat the list's own filter of company, kind, period and not cancelled. A
    // number picked outside it would exist in the table but not be found by select().
    const std::string others = value(
        "select max(numero_requisicao) from korva_mat.requisicao where codigo_empresa = 1 and "
        "solicitante = 'ALMOXARIFE' and nvl(atendida,0) = 0 and data_cancelamento is null and "
        "tipo_requisicao = 'A' and data >= trunc(sysdate) - 60");
    select(others);
    EXPECT_FALSE(list->B_Exclui()->isEnabled());
    // The rule is checked at two levels: the button is disabled, and a delete made directly on the
    // dataset is aborted as well.
    EXPECT_THROW(list->Q_Requisicao.deleteRecord(), dataset::Abort) << "not his, E = 0";
    EXPECT_TRUE(list->B_Altera()->isEnabled()) << "not attended";

    const std::string attended = value(
        "select max(numero_requisicao) from korva_mat.requisicao where codigo_empresa = 1 and "
        "solicitante = 'SOLICITANTE' and atendida = 1 and data_cancelamento is null and "
        "tipo_requisicao = 'A' and data >= trunc(sysdate) - 60");
    select(attended);
    EXPECT_FALSE(list->B_Exclui()->isEnabled());
    // Unlike the delete button, the change button still reacts on an attended requisition and
    // answers with a message. A click on a disabled button would have produced none.
    QTest::mouseClick(list->B_Altera(), Qt::LeftButton);
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Requisição já foi atendida!")});
    list->B_Exclui()->setEnabled(true);  // the context menu's twin reaches the handler too
    // The handler is called directly and not through a widget's click, so the call is wrapped in
    // runReported.
    controls::runReported([this] { list->B_ExcluiClick(); });
    // The refusal from the change button is still first in the list, so only the latest message is
    // compared.
    EXPECT_EQ(
        messages().back(),
        QStringLiteral("ATENÇÃO: Não é permitido excluir uma Requisição que já foi Atendida! "));
}

TEST_F(RequisitionList, F3InTheMovementTypeFilterOpensItsLookup) {
    QString opened;
    // The answer is registered before the key is sent, because the lookup is modal and keyClick
    // does not return until it has been closed. If no lookup opens, the name stays empty and the
    // comparison fails.
    framework::testing::answerNextModal([&opened](QWidget& lookup) {
        opened = lookup.objectName();
        lookup.close();
    });
    QTest::keyClick(list->edtTipoMovimentacao, Qt::Key_F3);
    EXPECT_EQ(opened, QStringLiteral("F_PesquisaGlobal5"));
    EXPECT_EQ(list->edtTipoMovimentacao->text(), QStringLiteral("0")) << "cancelled: unchanged";
}

// The same list opened by a manager, whose approval depends on who made the requisition.
class RequisitionListOfGerente : public RequisitionList {
  protected:
    RequisitionListOfGerente() : RequisitionList("GERENTE", "gerente") {}
};

TEST_F(RequisitionListOfGerente, ApprovalIsRefusedForRequisitionsOfUsersHeDoesNotManage) {
    // The setting is put back to 1 once both clicks are done and before the results are compared.
    // The login confirmation test below starts from 1 without setting it itself.
    run("update korva.config_korva set utiliza_requisicao = 0");
    // Picks a requester's latest requisition that the list shows by default: not attended, not
    // cancelled, kind A and within 60 days.
    const auto numberOf = [](const std::string& requester) {
        return value(
            "select max(numero_requisicao) from korva_mat.requisicao where "
            "codigo_empresa = 1 and solicitante = '" +
            requester +
            "' and nvl(atendida,0) = 0 and data_cancelamento is null and "
            "tipo_requisicao = 'A' and data >= trunc(sysdate) - 60");
    };
    // The first click is expected to end in a message, so no modal answer is registered for it.
    // The second, on a subordinate's requisition, must open the approval window.
    select(numberOf("ALMOXARIFE"));
    QTest::mouseClick(list->sbAprovar, Qt::LeftButton);
    select(numberOf("MSOUZA"));
    QString opened;
    framework::testing::answerNextModal([&opened](QWidget& window) {
        opened = window.objectName();
        window.close();
    });
    QTest::mouseClick(list->sbAprovar, Qt::LeftButton);
    run("update korva.config_korva set utiliza_requisicao = 1");
    EXPECT_EQ(opened, QStringLiteral("F_Aprovar_Requisicao_Novo")) << "his subordinate's";
    // Comparing the whole vector also proves that the second click produced no message.
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral(
                              "Requisição não pertence a este funcionário ou a seu(s) "
                              "subordinado(s) !")});
}

TEST_F(RequisitionList, ARequisitionWithoutItemsIsDeletedAfterTheQuestion) {
    // With the setting at 0 the delete asks only its question. At 1 it also opens the login
    // confirmation, which the next test covers.
    run("update korva.config_korva set utiliza_requisicao = 0");
    dataset::Query& row = list->Q_Requisicao;
    // Creates a requisition of its own, without items, so the delete does not touch the demo's
    // rows. The three calls after the fields are set are needed to get the row into the table,
    // where the count below reads it.
    row.insert();
    row.fieldByName("OBSERVACOES").setAsString("Para excluir");
    row.post();
    row.applyUpdates();
    row.commitUpdates();
    // Taken before localiza() searches again, while the cursor is still on the new row.
    const std::string numero = row.fieldByName("NUMERO_REQUISICAO").asString();
    list->localiza();
    select(numero);

    // Answers are queued ahead of the click that asks for them. No must leave the row in the table
    // and Yes must remove it.
    dialogs.queueAnswer(controls::Answer::No);
    QTest::mouseClick(list->B_Exclui(), Qt::LeftButton);
    EXPECT_EQ(
        value("select count(*) from korva_mat.requisicao where numero_requisicao = " + numero),
        "1");
    dialogs.queueAnswer(controls::Answer::Yes);
    QTest::mouseClick(list->B_Exclui(), Qt::LeftButton);
    run("update korva.config_korva set utiliza_requisicao = 1");
    EXPECT_EQ(
        value("select count(*) from korva_mat.requisicao where numero_requisicao = " + numero),
        "0");
    EXPECT_FALSE(
        list->Q_Requisicao.locate("NUMERO_REQUISICAO", engine::Value::real(std::stod(numero))));
    // One question for each click and nothing else: a deletion is not announced.
    EXPECT_EQ(messages(), (std::vector<QString>{QStringLiteral("Deseja excluir o registro?"),
                                                QStringLiteral("Deseja excluir o registro?")}));

    // One with items is refused before the question.
    const std::string with_items = value(
        "select max(r.numero_requisicao) from korva_mat.requisicao r, korva_mat.item_requisicao i "
        "where i.numero_requisicao = r.numero_requisicao and i.ano_requisicao = r.ano_requisicao "
        "and r.solicitante = 'DEMO' and nvl(r.atendida,0) = 0 and r.data_cancelamento is null "
        "and r.codigo_empresa = 1 and r.data >= trunc(sysdate) - 60");
    select(with_items);
    // No answer is queued, since this refusal comes before the question is asked.
    QTest::mouseClick(list->B_Exclui(), Qt::LeftButton);
    EXPECT_EQ(messages().back(), QStringLiteral("Operação não Permitida! Para Prosseguir Exclua os "
                                                "itens lançados nesta Requisição."));
}

TEST_F(RequisitionList, WithUtilizaRequisicaoTheDeleteWaitsForTheLoginConfirmation) {
    dataset::Query& row = list->Q_Requisicao;
    row.insert();
    row.post();
    row.applyUpdates();
    row.commitUpdates();
    const std::string numero = row.fieldByName("NUMERO_REQUISICAO").asString();
    // Runs the count again on each call, so the same check serves after the cancelled and after
    // the confirmed attempt.
    const auto stored = [&numero] {
        return value("select count(*) from korva_mat.requisicao where numero_requisicao = " +
                     numero);
    };
    list->localiza();
    select(numero);

    // Cancelled: nothing deleted, nothing said.
    dialogs.queueAnswer(controls::Answer::Yes);
    // The question is answered first and the login window opens after it, so both answers must be
    // in place before the click. The cast is to a reference and throws if a different window
    // opens.
    framework::testing::answerNextModal([](QWidget& login) {
        EXPECT_EQ(login.objectName(), QStringLiteral("F_Login_Confirmacao"));
        dynamic_cast<framework::TF_Login_Confirmacao&>(login).B_Cancela()->click();
    });
    QTest::mouseClick(list->B_Exclui(), Qt::LeftButton);
    EXPECT_EQ(stored(), "1");

    // Confirmed with DEMO's password: deleted.
    dialogs.queueAnswer(controls::Answer::Yes);
    framework::testing::answerNextModal([](QWidget& window) {
        auto& login = dynamic_cast<framework::TF_Login_Confirmacao&>(window);
        login.Usuario()->setText(QStringLiteral("DEMO"));
        login.Senha()->setFocus();
        QTest::keyClicks(login.Senha(), "demo");
        login.B_OK()->click();
    });
    QTest::mouseClick(list->B_Exclui(), Qt::LeftButton);
    // The same requisition is used for both attempts, so the cancelled login must have left it
    // stored and still selected in the list.
    EXPECT_EQ(stored(), "0");
    EXPECT_EQ(messages(), (std::vector<QString>{QStringLiteral("Deseja excluir o registro?"),
                                                QStringLiteral("Deseja excluir o registro?")}));
}

// Header checks: each case posts a new row of DEMO's with one change and expects the post to
// be refused with the box shown.
TEST_F(RequisitionList, HeaderChecksRefuseThePostWithTheirMessages) {
    // The values are applied in order to a fresh row. The kind and text are those of the message
    // box the refused post must show.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, engine::Value>> values;
        controls::MessageKind kind;
        const char* text;
    };
    using controls::MessageKind;
    using engine::Value;
    // The transfer cases build on each other to reach one check after the next: type 3 alone lacks
    // the origin, adding origin 101 leaves the destination missing, and giving 101 for both
    // reaches the same-store check.
    const std::vector<Case> cases = {
        {"unknown type",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(999)}},
         MessageKind::Error,
         "Tipo Movimentação não cadastrada ! "},
        {"an entry",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(11)}},
         MessageKind::Error,
         "ATENÇÃO: Deve ser informada um tipo de movimentação de operação = \"Saída\" ! "},
        {"a return",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(12)}},
         MessageKind::Error,
         "ATENÇÃO: Deve ser informada um tipo de movimentação com classificação = \"Requisição\" "
         "ou \"Transferência\" ! "},
        {"no document",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(8)}},
         MessageKind::Error,
         "ATENÇÃO: Deve ser informado o Documento Integração! "},
        {"transfer without origin",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(3)}},
         MessageKind::Warning,
         "Para Requisições com o Tipo de Movimentação Configurado como Transferência é "
         "Obrigatório Informar o Almoxarifado Origem.\n Por favor verifique!"},
        {"transfer without destination",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(3)},
          {"CODIGO_ALMOXARIFADO_ORIGEM", Value::real(101)}},
         MessageKind::Warning,
         "Para Requisições com o Tipo de Movimentação Configurado como Transferência é "
         "Obrigatório Informar o Almoxarifado Destino.\n Por favor verifique!"},
        {"transfer to the same store",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(3)},
          {"CODIGO_ALMOXARIFADO_ORIGEM", Value::real(101)},
          {"CODIGO_ALMOXARIFADO_DESTINO", Value::real(101)}},
         MessageKind::Warning,
         "O Almoxarifado origem não pode ser o mesmo do Almoxaridado destino.\n Por favor "
         "verifique!"},
        {"fleet order missing",
         {{"CODIGO_TIPO_MOVIMENTACAO", Value::real(5)}},
         MessageKind::Warning,
         "Atenção!\nOrdem de Serviço não Informada!\nInforme a Ordem de Serviço, ou escolha uma "
         "Movimentação que não exija esta informação!"},
    };
    dataset::Query& row = list->Q_Requisicao;
    for (const Case& each : cases) {
        row.insert();
        for (const auto& [field, value] : each.values) row.fieldByName(field).setValue(value);
        list->editor().DBEdit2Exit();  // leaving the movement type fills its columns
        EXPECT_THROW(row.post(), dataset::Abort) << each.what;
        ASSERT_FALSE(dialogs.shown().empty()) << each.what;
        EXPECT_EQ(dialogs.shown().back().message, each.kind) << each.what;
        EXPECT_EQ(dialogs.shown().back().text, QString::fromUtf8(each.text)) << each.what;
        // A refused post leaves the row in Insert with its values, so the user can correct it. The
        // cancel below is needed before the next case inserts its own row.
        EXPECT_EQ(row.state(), dataset::DataSetState::Insert) << each.what;
        row.cancel();
    }
    // Eight cases must give eight boxes, so no case showed a second message on top of its own.
    EXPECT_EQ(dialogs.shown().size(), cases.size());

    // A transfer whose items are stored keeps its destination store.
    const std::string transfer = value(
        "select max(r.numero_requisicao) from korva_mat.requisicao r, korva_mat.item_requisicao i "
        "where i.numero_requisicao = r.numero_requisicao and r.codigo_tipo_movimentacao = 3 and "
        "r.codigo_empresa = 1 and nvl(r.atendida,0) = 0 and r.data_cancelamento is null and "
        "r.tipo_requisicao = 'A' and r.data >= trunc(sysdate) - 60");
    // An empty number would make std::stod in select() throw, so a lack of demo data is reported
    // here with a clear text.
    ASSERT_NE(transfer, "") << "the demo holds a transfer with items";
    {
        select(transfer);
        row.edit();
        const double destination = row.fieldByName("CODIGO_ALMOXARIFADO_DESTINO").asFloat();
        // Picks a store that differs from the stored one: 103 becomes 102, and any other becomes
        // 103. Without a real change the check on the destination would not be put to the test.
        row.fieldByName("CODIGO_ALMOXARIFADO_DESTINO").setAsFloat(destination == 103 ? 102 : 103);
        EXPECT_THROW(row.post(), dataset::Abort);
        EXPECT_EQ(dialogs.shown().back().text,
                  QStringLiteral("O Almoxarifado destino não pode ser modificado, pois existem "
                                 "itens nesta Requisição.\nPara alterar o Almoxarifado Destino é "
                                 "necessário excluir os Itens"));
        row.cancel();
    }
}

}  // namespace
}  // namespace korva::requisitions
