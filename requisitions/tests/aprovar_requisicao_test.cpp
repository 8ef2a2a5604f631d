// The approval window on the demo database: typed partial approval, approve-all within the
// user's groups, quota periods of every kind and the detail behind the figures, consultation,
// and two sessions approving the same items.
#include "korva/requisitions/U_Aprovar_Requisicao_Novo.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "demo_session.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/query.h"
#include "korva/engine.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Cota_Consumo.h"
#include "window_driver.h"

// Failures show the boxes' texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace korva::requisitions {
namespace {

using controls::MessageKind;
using engine::Value;

// Fixture writes this year into requisitions and quotas, while itemWhere and some expected texts
// spell 2026 out, so a change here has to be made there too.
constexpr int kYear = 2026;
// The store, the requisitions and the quotas all use this company, which keeps a requisition and
// its quota on the same key.
constexpr int kCompany = 1;

// Dates travel as a count of days from 30 December 1899, so 1 January 1900 is 2. A fraction added
// to the result is the time of day: 0.25 is 06:00. The month must lie between 1 and 12, because an
// invalid QDate makes daysTo return 0 instead of rolling over into the next year.
double dayOf(int year, int month, int day) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Sets the text first and the binds after it, since the parameters are looked up by the names in
// the text. Nothing is executed here: the same query comes back so that the caller can chain
// open() or execSQL().
dataset::Query& run(dataset::Query& query, const std::string& sql,
                    const std::vector<std::pair<std::string, Value>>& binds = {}) {
    query.setSqlText(sql);
    for (const auto& [name, value] : binds) query.paramByName(name).setValue(value);
    return query;
}

// Runs a statement that returns no rows, on a query of its own, so it leaves the position of the
// fixture's header query alone.
void exec(const std::string& sql, const std::vector<std::pair<std::string, Value>>& binds = {}) {
    dataset::Query query("Data_Base");
    run(query, sql, binds).execSQL();
}

// Gives the first column of the first row, and a default Value when no row matches. An aggregate
// such as MIN yields a row even over an empty table, so there the value itself may be null.
Value scalar(const std::string& sql, const std::vector<std::pair<std::string, Value>>& binds = {}) {
    dataset::Query query("Data_Base");
    run(query, sql, binds).open();
    return query.isEmpty() ? Value() : query.field(0).value();
}

// Collects the first column of the whole result in the order of the query, so an ORDER BY in the
// SQL fixes the order of the vector.
std::vector<double> column(const std::string& sql,
                           const std::vector<std::pair<std::string, Value>>& binds = {}) {
    dataset::Query query("Data_Base");
    run(query, sql, binds).open();
    std::vector<double> values;
    for (query.first(); !query.eof(); query.next()) values.push_back(query.field(0).asFloat());
    return values;
}

// Codes, years and quantities are all bound as reals, which holds the whole numbers used here
// exactly.
Value num(double value) {
    return Value::real(value);
}

// Materials of one family, lowest codes first.
std::vector<double> materialsOf(int family, int count) {
    // The ordering makes the answer repeatable: a test may ask twice for the same family and get
    // the same code, as the consultation test does. Tests therefore share materials and are kept
    // apart by their own requisition numbers and cost objects.
    std::vector<double> codes = column(
        "SELECT codigo_material FROM korva_mat.material WHERE codigo_familia = :f "
        "AND tipo_material = 'M' ORDER BY codigo_material",
        {{"f", num(family)}});
    // A family with fewer materials than `count` would be filled up with zeros, so a test must not
    // ask for more than the demo data holds.
    codes.resize(static_cast<std::size_t>(count));
    return codes;
}

// Tests fill this by position: {m, 10} requests ten with nothing approved and no cost object,
// while {m, 5, 0, num(c)} charges five to cost object c. Reordering the members would silently
// change what those lists mean.
struct Item {
    double material;
    double requested;
    double approved = 0;
    Value cost_object = Value();
};

// Requisitions, cost objects, quotas and ledger rows of these tests, apart from the demo's.
class Fixture {
  public:
    // Looks up the company's lowest store code once, for the items and ledger rows written later.
    // It queries the database, so the login has to exist before a Fixture is built.
    Fixture() {
        store_ = scalar(
                     "SELECT MIN(codigo_almoxarifado) FROM korva_mat.almoxarifado "
                     "WHERE codigo_empresa = :e",
                     {{"e", num(kCompany)}})
                     .toDouble();
    }

    // Returns the new code, which the test passes on to quota(), requisition() and issue() to tie
    // their rows together.
    double costObject(const std::string& name) {
        const double code = next_cost_object_++;
        exec(
            "INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) "
            "VALUES (:c, :d, 1)",
            {{"c", num(code)}, {"d", Value::text(name)}});
        return code;
    }

    // The quota is keyed by company, year, cost object and material. `kind` is the letter that
    // decides which months count towards it, as the PeriodCase table spells out.
    void quota(double cost_object, double material, const char* kind, double quantity) {
        exec(
            "INSERT INTO korva_mat.cota_consumo (codigo_empresa, ano, codigo_objeto_custo, "
            "codigo_material, tipo_cota, quantidade) VALUES (:e, :a, :o, :m, :k, :q)",
            {{"e", num(kCompany)},
             {"a", num(kYear)},
             {"o", num(cost_object)},
             {"m", num(material)},
             {"k", Value::text(kind)},
             {"q", num(quantity)}});
    }

    // Writes the header first and then its items, and returns the number by which the test finds
    // them again. Approver and situation are left out of the insert, which is why approverOf gives
    // "-/-" for a requisition nobody has approved.
    double requisition(double day, const std::vector<Item>& items,
                       const char* requester = "SOLICITANTE") {
        const double number = next_number_++;
        exec(
            "INSERT INTO korva_mat.requisicao (ano_requisicao, numero_requisicao, data, "
            "solicitante, codigo_tipo_movimentacao, codigo_empresa, tipo_requisicao) "
            "VALUES (:a, :n, :d, :s, 1, :e, 'A')",
            {{"a", num(kYear)},
             {"n", num(number)},
             {"d", Value::dateTime(day)},
             {"s", Value::text(requester)},
             {"e", num(kCompany)}});
        // The typed and the requested quantity both take the bind :q, so they start out equal. An
        // item without a cost object binds the default Value.
        for (const Item& item : items) {
            exec(
                "INSERT INTO korva_mat.item_requisicao (ano_requisicao, numero_requisicao, "
                "codigo_material, codigo_almoxarifado, quantidade_digitada, "
                "quantidade_requisitada, quantidade_aprovada, codigo_objeto_custo) "
                "VALUES (:a, :n, :m, :s, :q, :q, :p, :o)",
                {{"a", num(kYear)},
                 {"n", num(number)},
                 {"m", num(item.material)},
                 {"s", num(store_)},
                 {"q", num(item.requested)},
                 {"p", num(item.approved)},
                 {"o", item.cost_object}});
        }
        return number;
    }

    // An issue of `quantity` for requisition `document`, charged to the cost object.
    void issue(double material, double cost_object, double when, double quantity, double document) {
        // `when` may carry a time of day, which the period tests use to place issues at the edges
        // of a month. The requisition's number goes into the document column.
        exec(
            "INSERT INTO korva_mat.conta_corrente_estoque (id_conta_corrente_estoque, "
            "codigo_material, codigo_almoxarifado, codigo_objeto_custo, data_saldo, quantidade, "
            "documento, especie, operacao) VALUES (:i, :m, :s, :o, :d, :q, :doc, 'REQ', 'S')",
            {{"i", num(next_ledger_++)},
             {"m", num(material)},
             {"s", num(store_)},
             {"o", num(cost_object)},
             {"d", Value::dateTime(when)},
             {"q", num(quantity)},
             {"doc", num(document)}});
    }

  private:
    double store_ = 0;
    // These counters are static because every test builds a new Fixture. Going on from the last
    // number keeps keys unique within the run, even if rows of an earlier test are still in the
    // tables.
    inline static double next_number_ = 99000001;
    inline static double next_cost_object_ = 9900001;
    inline static double next_ledger_ = 99000001;
};

// Reads the table and not the window's list, so a test sees what was really written. It takes the
// first matching row, so a requisition should list a material once.
double approvedOf(double number, double material) {
    return scalar(
               "SELECT quantidade_aprovada FROM korva_mat.item_requisicao WHERE "
               "ano_requisicao = :a AND numero_requisicao = :n AND codigo_material = :m",
               {{"a", num(kYear)}, {"n", num(number)}, {"m", num(material)}})
        .toDouble();
}

// Joins approver and situation into one text for a single comparison: "DEMO/A" after an approval
// by DEMO, "-/-" while both are null.
std::string approverOf(double number) {
    return scalar(
               "SELECT NVL(autorizante, '-') || '/' || NVL(situacao, '-') FROM "
               "korva_mat.requisicao WHERE ano_requisicao = :a AND numero_requisicao = :n",
               {{"a", num(kYear)}, {"n", num(number)}})
        .toText();
}

// The list's requisition row, as the list hands it over: the window reads the header from it.
class ApprovalTest : public ::testing::Test {
  protected:
    // Another login needs a derived class that passes it here, because TEST_F builds its fixture
    // without arguments.
    explicit ApprovalTest(const std::string& user = "DEMO", const std::string& password = "demo")
        : session(user, password) {
        // Exceptions that reach the controls' handler are collected instead of shown, and most
        // tests end by expecting the list to be empty. The handler captures this object, so it has
        // to be taken out before the object goes.
        controls::setExceptionHandler(
            [this](const std::exception& error) { reported.push_back(error.what()); });
    }
    // The window goes first, while the handler is still in place to record what its closing may
    // raise. Only then is the handler cleared, so no later error is written into a destroyed
    // fixture.
    ~ApprovalTest() override {
        window.reset();
        controls::setExceptionHandler({});
    }

    // Replaces the window of an earlier call, so a reference returned before is dead after the
    // next one. The failed-activation check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    TF_Aprovar_Requisicao_Novo& open(double number, const QString& user = QStringLiteral("DEMO"),
                                     bool consulta = false) {
        // The old window reads the header through DSQ_Requisicao, so it is destroyed before that
        // query is closed and filled again.
        window.reset();
        header.close();
        header.setSqlText(
            "SELECT R.ANO_REQUISICAO || ' / ' || TO_CHAR(R.NUMERO_REQUISICAO,'000000000') "
            "\"Requisição\", R.ANO_REQUISICAO, R.NUMERO_REQUISICAO, R.DATA, R.SOLICITANTE, "
            "R.CODIGO_EMPRESA FROM KORVA_MAT.REQUISICAO R "
            "WHERE R.ANO_REQUISICAO = :ANO AND R.NUMERO_REQUISICAO = :NUMERO");
        header.paramByName("ANO").setAsFloat(kYear);
        header.paramByName("NUMERO").setAsFloat(number);
        header.open();
        header.fieldByName("DATA").setDisplayFormat("dd/mm/yyyy");
        window = std::make_unique<TF_Aprovar_Requisicao_Novo>(DSQ_Requisicao);
        // User and mode are set between construction and activation, so the first activation
        // already works with them.
        window->nome_usuario = user;
        window->consulta = consulta;
        EXPECT_TRUE(framework::testing::activate(*window));
        return *window;
    }

    // Makes the row of `material` current, as a click on the grid does.
    void select(double material) {
        // Looks for the material with valueAt, which reads by row number and leaves the current
        // record where it is. The failures in here end this helper and not the calling test, which
        // goes on with whatever row is current.
        dataset::Query& items = window->Q_Item_Requisicao();
        auto* model = static_cast<controls::DatasetTableModel*>(window->DBGrid1()->model());
        for (int row = 0; row < items.recordCount(); ++row) {
            if (items.valueAt(static_cast<std::size_t>(row), items.fieldByName("CODIGO_MATERIAL"))
                    .toDouble() == material) {
                window->DBGrid1()->setCurrentIndex(model->index(row, 0));
                // Confirms that moving the view's index also moved the dataset, since the window's
                // buttons act on the dataset's current row.
                ASSERT_EQ(items.fieldByName("CODIGO_MATERIAL").asFloat(), material);
                return;
            }
        }
        FAIL() << "material " << material << " not listed";
    }

    // Types `text` into the approved quantity of the current row, as the grid's editor does.
    bool type(const QString& text) {
        // The result tells whether the cell could be edited, not whether the text was accepted. A
        // refused quantity still returns true and shows itself through boxes() and the unchanged
        // field.
        QAbstractItemModel* model = window->DBGrid1()->model();
        const auto* grid_model = static_cast<controls::DatasetTableModel*>(model);
        const QModelIndex cell =
            model->index(grid_model->currentRow(),
                         grid_model->columnOfField(QStringLiteral("QUANTIDADE_APROVADA")));
        // The model is called directly here, without a view to block the edit, so the read-only
        // flag has to be asked for as a view would.
        if (!(model->flags(cell) & Qt::ItemIsEditable))
            return false;
        model->setData(cell, text, Qt::EditRole);
        return true;
    }

    // Types `text` into the approved quantity of the current row with the keyboard: a key
    // opens the cell's editor, Enter leaves it.
    void typeWithKeys(const QString& text) {
        // Unlike type(), this goes through the view and its delegate, so it also proves that a key
        // press opens an editor and that Enter hands its text over.
        controls::DataGrid& grid = *window->DBGrid1();
        const auto* model = static_cast<controls::DatasetTableModel*>(grid.model());
        grid.setCurrentIndex(model->index(
            model->currentRow(), model->columnOfField(QStringLiteral("QUANTIDADE_APROVADA"))));
        grid.setFocus();
        QTest::keyClicks(&grid, text);
        // An opened editor takes the focus away from the grid, so a focus still on the grid means
        // the key opened nothing.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, &grid) << "no editor opened";
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the delegate commits the editor's text queued
    }

    // The texts of the boxes shown since the last call, each with its kind.
    std::vector<std::pair<MessageKind, QString>> boxes() {
        // Each call uses up what it returns. With two boxes already read and a third shown since,
        // the loop starts at index 2 and returns the third alone. A test that skips a call finds
        // the older boxes in front of the next ones it expects.
        std::vector<std::pair<MessageKind, QString>> shown;
        for (std::size_t index = seen_; index < dialogs.shown().size(); ++index)
            shown.emplace_back(dialogs.shown()[index].message, dialogs.shown()[index].text);
        seen_ = dialogs.shown().size();
        return shown;
    }

    // The order of these members matters. The session comes first because the fixture and the
    // header query need the login. The dialog service precedes the scope that installs it, and the
    // header precedes the data source that points to it. Destruction runs the other way round, so
    // the window is gone before anything it uses.
    framework::testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scripted{dialogs};
    std::vector<std::string> reported;
    Fixture fixture;
    dataset::Query header{"Data_Base"};
    dataset::DataSource DSQ_Requisicao{&header};
    std::unique_ptr<TF_Aprovar_Requisicao_Novo> window;

  private:
    // How many entries of dialogs.shown() have been handed out by boxes(); it starts at 0 with the
    // new dialog service of each test.
    std::size_t seen_ = 0;
};

using Boxes = std::vector<std::pair<MessageKind, QString>>;

// Compared character by character with the box, including the space before the exclamation mark.
const QString kSemPermissao = QStringLiteral(
    "Operação não permitida. O usuário atual não possui permissão de modificar este produto !");

// Follows two items through typing, approval and un-approval. Quantities are checked in the table,
// because the list on screen could show a value that was not saved.
TEST_F(ApprovalTest, ATypedPartialQuantityIsApprovedAsTypedAndUnapprovalLeavesTheStamp) {
    const auto tools = materialsOf(1, 2);
    const double number = fixture.requisition(dayOf(kYear, 12, 1), {{tools[0], 10}, {tools[1], 4}});
    TF_Aprovar_Requisicao_Novo& approval = open(number);
    EXPECT_EQ(approval.Q_Item_Requisicao().recordCount(), 2);
    EXPECT_TRUE(approval.b_aprovar()->isEnabled());
    // isHidden() asks whether the box itself was hidden, so the check does not depend on the state
    // of the window around it.
    EXPECT_TRUE(approval.GroupBox1()->isHidden()) << "a family without quota control";

    select(tools[0]);
    // quantities the item cannot take are refused and leave the row as it was
    for (const char* wrong : {"12", "-1", "três"}) {
        // With ten requested, 12 is too much, -1 is below zero and the third is no number. The
        // cell accepts typing in all three cases; the refusal comes as one box when the value is
        // set, before any approval button is pressed.
        ASSERT_TRUE(type(QString::fromUtf8(wrong)));
        EXPECT_EQ(boxes(), (Boxes{{MessageKind::Error,
                                   QStringLiteral("Quantidade aprovada inválida: informe um "
                                                  "valor entre 0 e a quantidade requisitada.")}}))
            << wrong;
        EXPECT_EQ(approval.Q_Item_Requisicao().fieldByName("QUANTIDADE_APROVADA").asFloat(), 0);
    }
    typeWithKeys(QStringLiteral("3"));
    // A valid quantity raises no box, and at this point it is in the row but not yet approved.
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(approval.Q_Item_Requisicao().fieldByName("QUANTIDADE_APROVADA").asFloat(), 3);
    approval.b_aprovar()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Information, QStringLiteral("Item Aprovado!")}}));
    EXPECT_EQ(approvedOf(number, tools[0]), 3) << "the typed quantity is kept";
    // Approving the current row leaves the other item alone, although the header is already
    // stamped after this first one.
    EXPECT_EQ(approvedOf(number, tools[1]), 0);
    EXPECT_EQ(approverOf(number), "DEMO/A");

    select(tools[1]);
    approval.b_aprovar()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Information, QStringLiteral("Item Aprovado!")}}));
    EXPECT_EQ(approvedOf(number, tools[1]), 4) << "nothing typed: the requested quantity";

    select(tools[0]);
    // The item had been approved with 3. Un-approval sets it back to 0 in the table and does not
    // touch the header.
    approval.b_nao_aprovar()->click();
    EXPECT_TRUE(boxes().empty()) << "un-approval says nothing";
    EXPECT_EQ(approvedOf(number, tools[0]), 0);
    EXPECT_EQ(approverOf(number), "DEMO/A") << "the header keeps its approver";

    // the filters list what they say; the list is reloaded from the database each time
    approval.RadioButton2()->click();
    // Now tools[1] stands at 4 and tools[0] at 0. This filter shows the approved one and the next
    // filter the one still open, so both counts are 1 and the material check below tells them
    // apart.
    EXPECT_EQ(approval.Q_Item_Requisicao().recordCount(), 1);
    approval.RadioButton1()->click();
    EXPECT_EQ(approval.Q_Item_Requisicao().recordCount(), 1);
    EXPECT_EQ(approval.Q_Item_Requisicao().fieldByName("CODIGO_MATERIAL").asFloat(), tools[0]);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// The approval buttons follow the user's mode and not the number of rows, so an empty list leaves
// them enabled and a click has to cope with having no current item.
TEST_F(ApprovalTest, ApprovedFilterOnARequisitionWithoutApprovedItemsIsEmptyWithButtonsEnabled) {
    const double number = fixture.requisition(dayOf(kYear, 12, 2), {{materialsOf(2, 1)[0], 5}});
    TF_Aprovar_Requisicao_Novo& approval = open(number);
    approval.RadioButton2()->click();
    EXPECT_TRUE(approval.Q_Item_Requisicao().isEmpty());
    // The grid shows no blank line of its own for an empty dataset, so there is no cell to type
    // into.
    EXPECT_EQ(approval.DBGrid1()->model()->rowCount(), 0);
    for (QToolButton* button :
         {approval.b_aprovar(), approval.b_nao_aprovar(), approval.b_aprovar_todas()})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    approval.b_aprovar()->click();  // nothing current: nothing happens
    EXPECT_TRUE(boxes().empty());
}

// Consultation has to hold in three places: the buttons, the quantity column and the list after it
// is loaded again.
TEST_F(ApprovalTest, ConsultationKeepsEverythingReadOnlyAtEveryActivation) {
    const double number = fixture.requisition(dayOf(kYear, 12, 3), {{materialsOf(3, 1)[0], 5}});
    TF_Aprovar_Requisicao_Novo& approval = open(number, QStringLiteral("DEMO"), true);
    // True only when all three are disabled, so one button left enabled is enough to fail the
    // checks.
    const auto disabled = [&] {
        return !approval.b_aprovar()->isEnabled() && !approval.b_nao_aprovar()->isEnabled() &&
               !approval.b_aprovar_todas()->isEnabled();
    };
    EXPECT_TRUE(disabled());
    // type() stops at the cell's flags here, so no value is set and no box is expected.
    EXPECT_FALSE(type(QStringLiteral("2"))) << "the approved quantity is read-only";
    approval.RadioButton1()->click();
    EXPECT_FALSE(type(QStringLiteral("2"))) << "also after the list is reloaded";

    // Activating a window that is already active would bring no new activation, so another window
    // takes the activation first.
    QWidget other;
    ASSERT_TRUE(framework::testing::activate(other));
    approval.b_aprovar()->setEnabled(true);  // something enabled it while inactive
    ASSERT_TRUE(framework::testing::activate(approval));
    EXPECT_TRUE(disabled()) << "activation applies the button rule again";
    // The table confirms that neither the typing attempts nor the button enabled in between led to
    // a saved quantity.
    EXPECT_EQ(approvedOf(number, materialsOf(3, 1)[0]), 0);
}

// Logs in as the user with limited groups; everything else comes from ApprovalTest.
class ApprovalAsAprovador : public ApprovalTest {
  protected:
    ApprovalAsAprovador() : ApprovalTest("APROVADOR", "aprovador") {}
};

// Contrasts the two buttons for a user without rights to every item: approving a single item
// refuses it, while approve-all saves the allowed items and reports how many it left out.
TEST_F(ApprovalAsAprovador, ApproveAllApprovesOnlyTheUsersGroupsAndCountsTheRest) {
    const auto fixing = materialsOf(1, 2);     // APROVADOR approves families 1 to 3
    const double tool = materialsOf(5, 1)[0];  // but not family 5
    const double number =
        fixture.requisition(dayOf(kYear, 12, 4), {{fixing[0], 6}, {fixing[1], 2}, {tool, 1}});
    TF_Aprovar_Requisicao_Novo& approval = open(number, QStringLiteral("APROVADOR"));

    // The row has to be made current first, because the single approval judges the permission for
    // that row's material.
    select(tool);
    approval.b_aprovar()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Error, kSemPermissao}}));
    EXPECT_EQ(approvedOf(number, tool), 0);

    approval.b_aprovar_todas()->click();
    // Two of the three items are approved and one is counted. The box is of the error kind
    // although the other two were saved, so its kind alone does not mean that nothing was written.
    EXPECT_EQ(boxes(),
              (Boxes{{MessageKind::Error,
                      QStringLiteral("Não foram aprovados 1 iten(s). Pois o usuário especificado "
                                     "não possui permissão !")}}));
    // The count covers the whole test, so the refusal of the single item before it made no beep.
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(approvedOf(number, fixing[0]), 6);
    EXPECT_EQ(approvedOf(number, fixing[1]), 2);
    EXPECT_EQ(approvedOf(number, tool), 0);
    EXPECT_EQ(approverOf(number), "-/-") << "not every item approved: no stamp";

    // a requisition whose items all lie in the user's groups is approved and stamped
    const double mine = fixture.requisition(dayOf(kYear, 12, 4), {{fixing[0], 1}, {fixing[1], 1}});
    // open() destroys the first window, so `approval` must not be used from here on.
    open(mine, QStringLiteral("APROVADOR")).b_aprovar_todas()->click();
    EXPECT_EQ(boxes(),
              (Boxes{{MessageKind::Information, QStringLiteral("Aprovação concluída !")}}));
    EXPECT_EQ(approverOf(mine), "APROVADOR/A");
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// One quota kind and one requisition month: the period the window works out, and the detail
// behind "Consumido" listing exactly the issues of that period (its last day included).
struct PeriodCase {
    // The letter stored as tipo_cota.
    const char* kind;
    // The month of the requisition, which is also the last month of the period the window works
    // out.
    int month;
    // Where the period is expected to start. For "T" a requisition of September starts in July and
    // one of November in October; for "S" both start in July, and for "A" both start in January.
    int first_month;
};

// The test framework finds this by the argument's type and uses it in failure messages, which
// would otherwise show the struct as raw bytes.
void PrintTo(const PeriodCase& period, std::ostream* out) {
    *out << period.kind << " in month " << period.month;
}

// Joins the approval fixture with a parameter, so each case gets a login, a window and a cost
// object of its own.
class QuotaPeriods : public ApprovalTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(QuotaPeriods, ThePeriodAndTheIssuesBehindConsumido) {
    const PeriodCase& period = GetParam();
    const double material = materialsOf(7, 1)[0];  // EPI controls quotas
    const double cost_object = fixture.costObject("Centro de testes de cota");
    // The limit is far above the quantities used, so this test is about which issues are counted
    // and not about refusals.
    fixture.quota(cost_object, material, period.kind, 1000);
    const double number =
        fixture.requisition(dayOf(kYear, period.month, 15), {{material, 5, 0, num(cost_object)}});
    // inside: the period's first morning and its last evening; outside: the day before and
    // the day after
    const double first = dayOf(kYear, period.first_month, 1);
    // The end is taken as the first day of the following month, which spares knowing how long the
    // month is. The months used are 9 and 11, so adding one stays within the year as dayOf
    // requires.
    const double after = dayOf(kYear, period.month + 1, 1);
    // For "T" in September the four issues fall on 1 July 06:00, 30 September 21:36, 30 June 12:00
    // and 1 October 02:24. Their quantities 1, 2, 4 and 8 give a different sum for every
    // combination, so a wrong total tells which issue was counted or dropped.
    fixture.issue(material, cost_object, first + 0.25, 1, number);
    fixture.issue(material, cost_object, after - 1 + 0.9, 2, number);
    fixture.issue(material, cost_object, first - 1 + 0.5, 4, number);
    fixture.issue(material, cost_object, after + 0.1, 8, number);

    TF_Aprovar_Requisicao_Novo& approval = open(number);
    EXPECT_EQ(approval.mesInicial(), period.first_month);
    EXPECT_EQ(approval.mesFinal(), period.month);
    EXPECT_TRUE(approval.GroupBox1()->isVisible());
    // The month is padded to two digits, so September reads "Cota Consumo 09/2026".
    EXPECT_EQ(approval.GroupBox1()->title(),
              QStringLiteral("Cota Consumo %1/2026").arg(period.month, 2, 10, QLatin1Char('0')));
    // Format 'f' without decimals prints the code in full; the default format would turn a
    // seven-digit code into exponent notation.
    EXPECT_EQ(approval.Label6()->text(),
              QStringLiteral("%1 - Centro de testes de cota").arg(cost_object, 0, 'f', 0));
    // 1 + 2, the two issues inside the period. Losing the evening of the last day would give 1,
    // and letting in the day before would give 7.
    EXPECT_EQ(approval.Q_CotaConsumo().fieldByName("CONSUMIDO").asFloat(), 3);

    std::vector<double> listed;
    // The answer is registered before the click, because the click does not return while the modal
    // window is open. The function runs on that window and has to close it, or the test would
    // hang.
    framework::testing::answerNextModal([&](QWidget& modal) {
        // Casting to a reference throws if some other window opened, so the wrong dialog cannot
        // pass for the detail.
        auto& detail = dynamic_cast<TF_Requisicao_Novo_Cota_Consumo&>(modal);
        // `kind` is a plain pointer, so it is wrapped in a string to compare the text and not the
        // address. One case out of ten takes the pictures.
        if (std::string(period.kind) == "T" && period.month == 11)
            framework::testing::saveScreenshot(detail,
                                               QStringLiteral("TF_Requisicao_Novo_Cota_Consumo"));
        dataset::Query& rows = detail.Q_Consumido();
        EXPECT_EQ(detail.DBGrid1()->model()->rowCount(), rows.recordCount());
        for (rows.first(); !rows.eof(); rows.next())
            listed.push_back(rows.fieldByName("QUANTIDADE").asFloat());
        detail.B_Sair()->click();
    });
    // A label has no click() to call, so a real mouse event is sent to it. If no window opened,
    // `listed` would stay empty and the next check would fail.
    QTest::mouseClick(approval.Label9(), Qt::LeftButton);
    // Compares order as well as content: the issue of the first morning comes before that of the
    // last evening.
    EXPECT_EQ(listed, (std::vector<double>{1, 2}));
    if (std::string(period.kind) == "T" && period.month == 11)
        framework::testing::saveScreenshot(approval, QStringLiteral("TF_Aprovar_Requisicao_Novo"));
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// Each kind is tried in September and in November. The two months give different starts for "T"
// and the same start for "S", which one month alone would not show.
INSTANTIATE_TEST_SUITE_P(EveryKind, QuotaPeriods,
                         ::testing::Values(PeriodCase{"M", 9, 9}, PeriodCase{"M", 11, 11},
                                           PeriodCase{"B", 9, 9}, PeriodCase{"B", 11, 11},
                                           PeriodCase{"T", 9, 7}, PeriodCase{"T", 11, 10},
                                           PeriodCase{"S", 9, 7}, PeriodCase{"S", 11, 7},
                                           PeriodCase{"A", 9, 1}, PeriodCase{"A", 11, 1}),
                         [](const auto& info) {
                             // Names the cases "M9", "T11" and so on. Test names must be unique
                             // and limited to letters, digits and underscores, which letter plus
                             // month satisfies.
                             return std::string(info.param.kind) + std::to_string(info.param.month);
                         });

// Separates two refusals: a quota that exists but is too small, and no quota at all. Approving one
// item speaks of this material, while approve-all gives its code because several items are
// involved.
TEST_F(ApprovalTest, QuotaRefusalsWriteNothingAndNameTheMaterialOnApproveAll) {
    const auto epi = materialsOf(7, 3);
    const double cost_object = fixture.costObject("Centro com cota curta");
    // Four against five requested: the full quantity is refused, and four typed by hand just fits,
    // since reaching the quota exactly is allowed.
    fixture.quota(cost_object, epi[0], "M", 4);  // epi[1] has no quota at all
    const double number = fixture.requisition(
        dayOf(kYear, 11, 20), {{epi[0], 5, 0, num(cost_object)}, {epi[1], 1, 0, num(cost_object)}});
    TF_Aprovar_Requisicao_Novo& approval = open(number);

    select(epi[0]);
    // Nothing has been typed, so the requested five is what is measured against the quota.
    approval.b_aprovar()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Error,
                               QStringLiteral("Atençäo! Este material atingiu a cota de consumo "
                                              "para o Objeto de Custo informado! ")}}));
    ASSERT_TRUE(type(QStringLiteral("4")));
    approval.b_aprovar()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Information, QStringLiteral("Item Aprovado!")}}))
        << "four fit the quota of four";
    // The refusal before it left the row usable, and the lower quantity is what ends up in the
    // table.
    EXPECT_EQ(approvedOf(number, epi[0]), 4);

    select(epi[1]);
    approval.b_aprovar()->click();
    EXPECT_EQ(
        boxes(),
        (Boxes{{MessageKind::Error, QStringLiteral("Atençäo! Este material não possui cota para o "
                                                   "Objeto de Custo informado! ")}}));
    // epi[0] already holds its four, so the item that stops approve-all is epi[1].
    approval.b_aprovar_todas()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Error,
                               QStringLiteral("Atenção! O material (%1) não possui cota para o "
                                              "Objeto de Custo informado! ")
                                   .arg(epi[1], 0, 'f', 0)}}));
    EXPECT_EQ(approvedOf(number, epi[1]), 0);

    // The row is inserted behind the open window. The next box changes from having no quota to
    // having reached it, since 1 is more than 0.5, which shows that approve-all reads the quotas
    // again.
    fixture.quota(cost_object, epi[1], "A", 0.5);
    approval.b_aprovar_todas()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Error,
                               QStringLiteral("Atenção! O material (%1) atingiu a cota de consumo "
                                              "para o Objeto de Custo informado! ")
                                   .arg(epi[1], 0, 'f', 0)}}));
    EXPECT_EQ(approvedOf(number, epi[1]), 0);
    // The stamp stems from the approval of epi[0]; neither of the refused approve-all runs removed
    // or changed it.
    EXPECT_EQ(approverOf(number), "DEMO/A") << "stamped by the single approval only";
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// Another approver working through a second handle of the same database.
class OtherSession {
  public:
    // Logs in as a different user on a handle of its own, so its changes reach the window only
    // through the database.
    OtherSession()
        : handle_(library::testing::DemoDatabase::instance().open("GERENTE", "gerente")) {}
    void execute(const std::string& sql) {
        // The function returns 0 on success and otherwise leaves its message in this buffer, which
        // the failure prints. A failed ASSERT leaves this method only, and the test continues.
        char error[512] = {};
        ASSERT_EQ(korva_db_execute(handle_.get(), sql.c_str(), error, sizeof error), 0) << error;
    }

  private:
    library::testing::Handle handle_;
};

// The statements run by OtherSession take no binds, so the keys are written into the text. The
// casts matter: to_string on a double would give "99000001.000000". The leading space lets the
// clause follow a value directly.
std::string itemWhere(double number, double material) {
    return " WHERE ano_requisicao = 2026 AND numero_requisicao = " +
           std::to_string(static_cast<long long>(number)) +
           " AND codigo_material = " + std::to_string(static_cast<long long>(material));
}

// Walks through the three buttons, changing an item from the other session before each. A button
// compares what the list had read with what the table holds now; on a difference it writes
// nothing, warns and reloads.
TEST_F(ApprovalTest, TwoApproversOnTheSameItemsTheSecondIsToldAndNothingIsLost) {
    const auto parts = materialsOf(2, 2);
    const double number = fixture.requisition(dayOf(kYear, 12, 5), {{parts[0], 8}, {parts[1], 3}});
    TF_Aprovar_Requisicao_Novo& approval = open(number);
    OtherSession other;

    // the other approves 5 of 8 after this window read the item
    other.execute("UPDATE korva_mat.item_requisicao SET quantidade_aprovada = 5" +
                  itemWhere(number, parts[0]));
    // The list still holds 0 for this item while the table has 5, and that difference is what the
    // button must notice.
    select(parts[0]);
    approval.b_aprovar()->click();
    const QString changed = QStringLiteral(
        "Este item foi alterado por outro usuário depois que a lista foi lida. Nada foi gravado: "
        "a lista foi atualizada, confira o item e repita a operação.");
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Warning, changed}}));
    EXPECT_EQ(approvedOf(number, parts[0]), 5) << "the other's approval stays";
    // Selected again so that the check does not depend on which row is current after the reload.
    select(parts[0]);
    EXPECT_EQ(approval.Q_Item_Requisicao().fieldByName("QUANTIDADE_APROVADA").asFloat(), 5)
        << "the list shows it";
    // The refused approval did not stamp the header either.
    EXPECT_EQ(approverOf(number), "-/-");

    // un-approving what someone else changed meanwhile is refused the same way
    other.execute("UPDATE korva_mat.item_requisicao SET quantidade_aprovada = 6" +
                  itemWhere(number, parts[0]));
    // The reload brought 5 into the list and the table now has 6, so the item counts as changed
    // once more.
    approval.b_nao_aprovar()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Warning, changed}}));
    EXPECT_EQ(approvedOf(number, parts[0]), 6);

    // approve-all writes nothing while any listed item changed under it
    other.execute("UPDATE korva_mat.item_requisicao SET quantidade_aprovada = 0" +
                  itemWhere(number, parts[0]));
    // The list was reloaded with 6 and the table is back at 0. Being unapproved again does not
    // help: what counts is that the value differs from the one read.
    approval.b_aprovar_todas()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Warning,
                               QStringLiteral("Itens desta requisição foram alterados por outro "
                                              "usuário depois que a lista foi lida. Nada foi "
                                              "gravado: a lista foi atualizada, confira os itens "
                                              "e repita a operação.")}}));
    // parts[1] was not changed by anyone, yet it stays at 0: one changed item holds back the whole
    // run.
    EXPECT_EQ(approvedOf(number, parts[1]), 0);

    // with the list refreshed, the same actions go through
    approval.b_aprovar_todas()->click();
    // Nobody changed anything after the last reload, so the second click approves both items with
    // their requested quantities, 8 and 3.
    EXPECT_EQ(boxes(),
              (Boxes{{MessageKind::Information, QStringLiteral("Aprovação concluída !")}}));
    EXPECT_EQ(approvedOf(number, parts[0]), 8);
    EXPECT_EQ(approvedOf(number, parts[1]), 3);
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// The conflict here is over a shared quota and not over the same item: the user's own row is
// unchanged, so the refusal has to come from reading the consumption again.
TEST_F(ApprovalTest, QuotaTakenByAnotherApproverMeanwhileIsNotApprovedAgain) {
    const double material = materialsOf(8, 1)[0];  // office material controls quotas
    const double cost_object = fixture.costObject("Centro disputado");
    fixture.quota(cost_object, material, "M", 10);
    // The 10th and the 12th of November fall in the same monthly period, so both requisitions draw
    // on the one quota of ten.
    const double mine =
        fixture.requisition(dayOf(kYear, 11, 10), {{material, 7, 0, num(cost_object)}});
    const double theirs =
        fixture.requisition(dayOf(kYear, 11, 12), {{material, 6, 0, num(cost_object)}});
    TF_Aprovar_Requisicao_Novo& approval = open(mine);
    // Thirteen are requested in all, but nothing is approved yet, so the whole ten is still free.
    EXPECT_EQ(approval.Q_CotaConsumo().fieldByName("SALDO").asFloat(), 10);

    OtherSession other;
    other.execute("UPDATE korva_mat.item_requisicao SET quantidade_aprovada = 6" +
                  itemWhere(theirs, material));
    // With the other's six approved, four of the ten are left and the seven requested no longer
    // fit.
    approval.b_aprovar()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Error,
                               QStringLiteral("Atençäo! Este material atingiu a cota de consumo "
                                              "para o Objeto de Custo informado! ")}}));
    EXPECT_EQ(approvedOf(mine, material), 0);
    // The refusal also refreshed the quota panel, which showed 10 before: 10 - 6 = 4.
    EXPECT_EQ(approval.Q_CotaConsumo().fieldByName("SALDO").asFloat(), 4)
        << "the panel shows what is left now";
    // Approve-all applies the same limit and is refused too, this time with the material's code in
    // the text.
    approval.b_aprovar_todas()->click();
    EXPECT_EQ(boxes(), (Boxes{{MessageKind::Error,
                               QStringLiteral("Atenção! O material (%1) atingiu a cota de consumo "
                                              "para o Objeto de Custo informado! ")
                                   .arg(material, 0, 'f', 0)}}));
    EXPECT_EQ(approvedOf(mine, material), 0);

    // the detail behind "Não Retirado" lists the other's approved reservation
    std::vector<double> reserved;
    // Registered before the click on the label, as in the period test, and it closes the detail
    // once the rows are read.
    framework::testing::answerNextModal([&](QWidget& modal) {
        auto& detail = dynamic_cast<TF_Requisicao_Novo_Cota_Consumo&>(modal);
        dataset::Query& rows = detail.Q_NaoRetirado();
        for (rows.first(); !rows.eof(); rows.next())
            reserved.push_back(rows.fieldByName("NUMERO_REQUISICAO").asFloat());
        detail.B_Sair()->click();
    });
    QTest::mouseClick(approval.Label8(), Qt::LeftButton);
    // The other requisition is approved but has no issue in the ledger, so it is listed; the
    // user's own has nothing approved and is not.
    EXPECT_EQ(reserved, (std::vector<double>{theirs}));
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// Checks what the list hands to the window it opens: user name, user id, mode and the requisition
// of the current row.
TEST_F(ApprovalTest, TheListOpensTheWindowForApprovalAndForConsultationOnItsCurrentRow) {
    const double material = materialsOf(4, 1)[0];
    // Dropping the fraction leaves the date without the time of day.
    const double today = std::floor(
        scalar("SELECT SYSDATE FROM DUAL").toDouble());  // inside the list's default period
    const double number = fixture.requisition(today, {{material, 2}}, "DEMO");
    // the login confirmation before approving is another window's subject
    const Value asks_login = scalar("SELECT utiliza_requisicao FROM korva.config_korva");
    // The setting is read before it is changed, so that the same value can be written back at the
    // end.
    exec("UPDATE korva.config_korva SET utiliza_requisicao = 0");
    TF_Requisicao_Novo list;
    list.show();
    QApplication::processEvents();
    // Both buttons work on the list's current row, so the new requisition is made current first.
    // If it were not listed, the rest would open some other one, hence the ASSERT.
    ASSERT_TRUE(list.Q_Requisicao.locate("NUMERO_REQUISICAO", num(number)));
    // Read from the database's own user view, so the id the window receives is compared with an
    // independent source.
    const double user_id =
        scalar("SELECT user_id FROM All_Users WHERE username = 'DEMO'").toDouble();

    // Holds copies of what is wanted from the modal window, so the checks can run after it has
    // closed. The -1 and the empty texts would give away a window that never opened.
    struct Seen {
        QString nome_usuario;
        int usuario = -1;
        bool consulta = false;
        QString shown;  // the requisition the window shows
        int items = 0;
    };
    // Clicks one of the list's buttons and returns what the opened window showed, so approval and
    // consultation are checked the same way.
    const auto opened = [&](QToolButton* button) {
        Seen seen;
        framework::testing::answerNextModal([&](QWidget& modal) {
            auto& approval = dynamic_cast<TF_Aprovar_Requisicao_Novo&>(modal);
            // The values are assigned by position and must follow the order of the members of
            // Seen.
            seen = {approval.nome_usuario, approval.usuario, approval.consulta,
                    approval.findChild<QLabel*>(QStringLiteral("DBText1"))->text(),
                    approval.Q_Item_Requisicao().recordCount()};
            approval.B_Sair()->click();
        });
        // Returns once the modal window is closed, and by then the function above has filled
        // `seen`.
        button->click();
        return seen;
    };
    // Two spaces follow the slash: one from the SQL literal and one that TO_CHAR keeps for the
    // sign. Its mask has nine digits and the number eight, so one zero goes in front, as in "2026
    // /  099000001".
    const QString shown = QStringLiteral("2026 /  0%1").arg(number, 0, 'f', 0);
    const Seen approving = opened(list.sbAprovar);
    EXPECT_EQ(approving.nome_usuario, QStringLiteral("DEMO"));
    EXPECT_EQ(approving.usuario, user_id);
    EXPECT_FALSE(approving.consulta);
    EXPECT_EQ(approving.shown, shown);
    EXPECT_EQ(approving.items, 1);
    const Seen consulting = opened(list.sbConsultar);
    // The same row is opened through the other button, so the mode is what differs and the
    // requisition shown must be the same.
    EXPECT_TRUE(consulting.consulta);
    EXPECT_EQ(consulting.shown, shown);
    // No box is expected in this test; any that came up is reported as a failure of its own with
    // its text.
    for (const auto& box : boxes()) ADD_FAILURE() << box.second.toStdString();
    list.close();
    // Writes back the value read at the start, bound just as it came, so later tests find the
    // setting unchanged.
    exec("UPDATE korva.config_korva SET utiliza_requisicao = :u", {{"u", asks_login}});
    EXPECT_TRUE(reported.empty()) << reported.front();
}

}  // namespace
}  // namespace korva::requisitions
