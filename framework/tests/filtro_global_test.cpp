// The free-criterion filter dialog: the statement OK builds (a table of cases), the operator
// buttons with their input boxes and value formatting, the ordering page, and the statement's
// test against the database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include "korva/dataset/abort.h"
#include "korva/framework/C_FiltroGlobal.h"
#include "support/item_fixture.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

// Works one filter dialog against the open ITEM data set, mostly without showing it. SetUp runs
// Filtro once and cancels it, which leaves the column lists filled for the tests. The operator
// buttons then add text to the criterion memo, and B_OKClick joins that memo, the extra condition
// and the chosen ordering into ResultCommand. Typed values come from a queue that must be filled
// before the click. Message boxes are collected in dialogs, while some errors arrive in reported.
class FiltroGlobal : public testing::ItemFixture {
  protected:
    // The statement and the data set are handed over before Filtro is called, and the cancelling
    // answer is armed first because Filtro blocks while the dialog is up.
    void SetUp() override {
        items.open();
        dialog.SQL_MAINTABLE = items.sqlText();
        dialog.MTable = &items;
        // Filtro fills the column lists before showing; without the modal loop here:
        testing::answerNextModal(
            [](QWidget& modal) { static_cast<TF_FiltroGlobal&>(modal).reject(); });
        dialog.Filtro(items, false);
    }
    // A failed ASSERT leaves only this helper, not the calling test. The exact match keeps a
    // column from being confused with one whose name contains it.
    void select(const char* column) {
        const auto found =
            dialog.ListFieldWhere()->findItems(QString::fromLatin1(column), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dialog.ListFieldWhere()->setCurrentItem(found.front());
    }
    void click(const char* button) {
        auto* found = dialog.findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    QString criterion() const { return dialog.MemoWhere()->toPlainText(); }

    TF_FiltroGlobal dialog;
};

// The original statement becomes a derived table X, so the new condition applies to its result
// whatever clauses it already has.
TEST_F(FiltroGlobal, OkBuildsTheStatementFromCriterionExtraConditionAndOrdering) {
    const std::string base = "SELECT * FROM ( " + items.sqlText() + ") X";
    // The criterion is trimmed and put in parentheses, and the extra condition follows with AND or
    // stands alone. In the ordering, "NOME desc" becomes "NOME" desc, with the direction outside
    // the quotes and its case kept.
    const struct Case {
        const char* criterion;
        const char* extra;
        const char* ordering;
        std::string statement;
    } cases[] = {
        {"", "", "", base},
        {"  PRECO > 1 ", "", "", base + " where (PRECO > 1)"},
        {"PRECO > 1", "CODIGO <> 2", "", base + " where (PRECO > 1) AND (CODIGO <> 2)"},
        {"", "CODIGO <> 2", "", base + " where (CODIGO <> 2)"},
        {"", "", "CODIGO,\"NOME desc\"",
         base + "/* Clausula ORDER BY */ order by CODIGO,\"NOME\" desc"},
        {"NOME LIKE 'P%'", "", "\"PRECO DESC\"",
         base + " where (NOME LIKE 'P%')/* Clausula ORDER BY */ order by \"PRECO\" DESC"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE("case " + std::to_string(row));
        dialog.MemoWhere()->setPlainText(QString::fromUtf8(c.criterion));
        dialog.CONDICAO_EXTRA = c.extra;
        dialog.setOrderCommaText(QString::fromUtf8(c.ordering));
        EXPECT_TRUE(dialog.B_OKClick());
        EXPECT_EQ(dialog.ResultCommand, c.statement);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// In hidden mode Filtro returns the statement without opening a dialog, so no modal answer is
// armed for those calls. Invalid SQL produces one message box and then Abort. A cancelled visible
// dialog returns the statement unwrapped.
TEST_F(FiltroGlobal, HiddenModeAppliesAtOnceAndCancelGivesTheCurrentStatement) {
    TF_FiltroGlobal hidden;
    hidden.SQL_MAINTABLE = items.sqlText();
    hidden.CONDICAO_EXTRA = "CODIGO = 1";
    EXPECT_EQ(hidden.Filtro(items, true),
              "SELECT * FROM ( " + items.sqlText() + ") X where (CODIGO = 1)");
    hidden.CONDICAO_EXTRA = "CODIGO = = 1";
    EXPECT_THROW(hidden.Filtro(items, true), dataset::Abort) << "reported, then a silent abort";
    ASSERT_EQ(dialogs.shown().size(), 1u);

    testing::answerNextModal([](QWidget& modal) { static_cast<TF_FiltroGlobal&>(modal).reject(); });
    EXPECT_EQ(dialog.Filtro(items, false), items.sqlText());
}

// Text is quoted, numbers are bare and dates go through TO_DATE, so 1/2/2024 becomes '01/02/2024'.
// The like buttons quote even a numeric value, giving '%1' for CODIGO. An empty input appends
// nothing.
TEST_F(FiltroGlobal, OperatorButtonsAppendComparisonsFormattedByFieldClass) {
    const struct Press {
        const char* column;
        const char* button;
        std::vector<const char*> inputs;
        const char* appended;
    } presses[] = {
        {"NOME", "SpeedButton3", {"O'Brien"}, " \"NOME\" = 'O''Brien'"},
        {"CODIGO", "SpeedButton6", {"5"}, " \"CODIGO\" <> 5"},
        {"PRECO", "SpeedButton14", {"2.5"}, " \"PRECO\" < 2.5"},
        {"PRECO", "SpeedButton16", {"1"}, " \"PRECO\" > 1"},
        {"CODIGO", "SpeedButton13", {"3"}, " \"CODIGO\" <= 3"},
        {"DATA_CADASTRO",
         "SpeedButton15",
         {"1/2/2024"},
         " \"DATA_CADASTRO\" >= TO_DATE('01/02/2024', 'DD-MM-YYYY')"},
        {"NOME", "SpeedButton7", {" Par "}, " \"NOME\" like 'Par%'"},
        {"NOME", "SpeedButton11", {"o'r"}, " \"NOME\" like '%o''r%'"},
        {"CODIGO", "SpeedButton10", {"1"}, " \"CODIGO\" like '%1'"},
        {"DATA_CADASTRO",
         "SpeedButton12",
         {"01/02/2024", "31/12/2024"},
         " \"DATA_CADASTRO\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
         "TO_DATE('31/12/2024', 'DD-MM-YYYY')"},
        {"NOME", "SpeedButton9", {}, " AND "},
        {"NOME", "SpeedButton8", {}, " OR "},
        {"NOME", "SpeedButton4", {}, " ( "},
        {"NOME", "SpeedButton5", {}, " ) "},
        {"NOME", "SpeedButton3", {""}, ""},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.button) + " on " + press.column);
        // The buttons append to the memo, so it is emptied to compare one press at a time.
        dialog.MemoWhere()->clear();
        select(press.column);
        for (const char* input : press.inputs) dialogs.queueInput(QString::fromUtf8(input));
        click(press.button);
        EXPECT_EQ(criterion(), QString::fromUtf8(press.appended));
        // No queued answer may be left over, or the next press would take it as its own value;
        // this also proves that the BETWEEN button asks twice.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    }
    EXPECT_TRUE(reported.empty());
    const auto titles = [&] {
        std::vector<QString> shown;
        for (const auto& box : dialogs.shown()) shown.push_back(box.caption);
        return shown;
    }();
    EXPECT_EQ(titles.front(), QStringLiteral("Valor igual a"));
}

// The comparison button asks for the value before it notices that no column is selected, hence two
// boxes. The button that starts a like comparison reports the same mistake through reported, with
// another text.
TEST_F(FiltroGlobal, WithoutAColumnOrWithABadDateNothingIsAppended) {
    dialogs.queueInput(QStringLiteral("1"));
    click("SpeedButton3");
    ASSERT_EQ(dialogs.shown().size(), 2u) << "the value is asked first";
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Selecione um campo disponível!"));
    click("SpeedButton12");
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Selecione um campo disponível!"));
    click("SpeedButton7");
    EXPECT_EQ(reported, std::vector<std::string>{"Nenhum campo foi selecionado !"});

    select("DATA_CADASTRO");
    // The format is right but February has no 31st, so the value must be checked against the
    // calendar.
    dialogs.queueInput(QStringLiteral("31/02/2024"));
    click("SpeedButton3");
    EXPECT_EQ(dialogs.shown().back().text,
              QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
    EXPECT_TRUE(criterion().isEmpty());
}

// The doubled quote is only SQL notation: the input O'Brien has to find the stored O'Brien when
// the built statement is run.
TEST_F(FiltroGlobal, AQuotedValueMatchesThatVeryText) {
    fixture.engine().execute("INSERT INTO ITEM (CODIGO, NOME) VALUES (4, 'O''Brien')");
    select("NOME");
    dialogs.queueInput(QStringLiteral("O'Brien"));
    click("SpeedButton3");
    ASSERT_TRUE(dialog.B_OKClick());
    dataset::Query filtered;
    filtered.setSqlText(dialog.ResultCommand);
    filtered.open();
    ASSERT_EQ(filtered.recordCount(), 1);
    EXPECT_EQ(filtered.fieldByName("CODIGO").asInteger(), 4);
}

// Adding moves a column out of the available list, with " desc" attached when the box is checked.
// Removing takes that suffix off again, so NOME returns under its plain name.
TEST_F(FiltroGlobal, OrderingPageMovesColumnsBothWays) {
    const auto select_in = [](QListWidget* list, const char* text) {
        const auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.front());
    };
    select_in(dialog.ListFieldOrder(), "CODIGO");
    click("B_adiciona");
    select_in(dialog.ListFieldOrder(), "NOME");
    dialog.ckDesc()->setChecked(true);
    click("B_adiciona");
    // An entry containing a blank is quoted as a whole in comma text, which is why only the second
    // one has quotes.
    EXPECT_EQ(dialog.orderCommaText(), QStringLiteral("CODIGO,\"NOME desc\""));
    EXPECT_TRUE(
        dialog.ListFieldOrder()->findItems(QStringLiteral("NOME"), Qt::MatchExactly).isEmpty());
    select_in(dialog.ListFieldOrderSelect(), "NOME desc");
    click("B_Remove");
    EXPECT_EQ(dialog.orderCommaText(), QStringLiteral("CODIGO"));
    EXPECT_EQ(dialog.ListFieldOrder()->findItems(QStringLiteral("NOME"), Qt::MatchExactly).size(),
              1);
    dialog.ListFieldOrderSelect()->setCurrentItem(nullptr);
    click("B_Remove");  // nothing selected: nothing happens
    EXPECT_EQ(dialog.orderCommaText(), QStringLiteral("CODIGO"));
}

// Restoring brings back StrWhere, not the text that was just cleared, so PRECO > 2 is gone for
// good.
TEST_F(FiltroGlobal, LimparAndRestaurar) {
    dialog.StrWhere = QStringLiteral("CODIGO = 1");
    dialog.MemoWhere()->setPlainText(QStringLiteral("PRECO > 2"));
    click("SpeedButton1");
    EXPECT_TRUE(criterion().isEmpty());
    click("SpeedButton2");
    EXPECT_EQ(criterion(), QStringLiteral("CODIGO = 1"));
}

TEST_F(FiltroGlobal, Screenshot) {
    dialog.MemoWhere()->setPlainText(QStringLiteral(" \"NOME\" like 'Par%' AND  \"PRECO\" > 1"));
    ASSERT_TRUE(testing::activate(dialog));
    EXPECT_FALSE(
        testing::saveScreenshot(dialog, QStringLiteral("framework_filtro_global")).isEmpty());
    // Pages count from zero, so index 1 is the second page, which the picture's name marks as the
    // ordering one.
    dialog.PageControl1()->setCurrentIndex(1);
    EXPECT_FALSE(
        testing::saveScreenshot(dialog, QStringLiteral("framework_filtro_global_ordem")).isEmpty());
}

}  // namespace
}  // namespace korva::framework
