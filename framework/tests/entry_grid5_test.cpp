// The second family's browse window and its filter dialog on a small derived window over ITEM:
// buttons that follow the rows and the restrictions, the captions in three languages,
// title-click ordering, the criterion rows and the statement each produces, kept between uses.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_edit.h"
#include "korva/controls/data_navigator.h"
#include "korva/controls/grid_view.h"
#include "korva/framework/C_EntryGrid5.h"
#include "korva/framework/C_FiltroGlobal2.h"
#include "korva/framework/filter_sql.h"
#include "korva/i18n/language_dispatcher.h"
#include "korva/i18n/window_translation.h"
#include "support/item_fixture.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

using testing::activate;

// Drives a browse window over ITEM the way a user would and checks its statement, rows and
// captions afterwards. The derived window joins an SQL text, a model and a grid to the inherited
// data set, and most window tests activate it before touching its buttons. A modal filter dialog
// blocks the click or key that opens it, so its answer has to be armed first. Accepted criterion
// rows are kept in Q_Criterio_Filtro2, which fills the dialog the next time. The text functions
// that rewrite statements are also tested directly, without a window.
class ItemBrowse5 : public TF_EntryGrid5 {
  public:
    // The inherited data source exists before the members do, so the model can be bound to it in
    // the initialiser list, ahead of the SQL text being set.
    explicit ItemBrowse5(const std::string& sql) : model(DS_MainTable) {
        setWindowTitle(QStringLiteral("Itens"));
        MainTable.setSqlText(sql);
        // Only an insert statement is given, which is enough for the append and post in the first
        // test. The parameter names match the two columns that test fills.
        UPD_MainTable.setInsertSql({"INSERT INTO ITEM (CODIGO, NOME) VALUES (:CODIGO, :NOME)"});
        // The window is the grid's Qt parent and deletes it, so the raw pointer kept in the class
        // must not be deleted by hand.
        grid = new controls::DataGrid(this);
        grid->setObjectName(QStringLiteral("cxGrid1"));
        grid->setDatasetModel(&model);
        clientLayout().addWidget(grid);
        // The inherited pointer has to name this grid too, since the base window knows nothing of
        // the grid member declared below.
        cxGridTV = grid;
    }
    controls::DatasetTableModel model;
    controls::DataGrid* grid;
};

class EntryGrid5 : public testing::ItemFixture {};

// Two windows are needed: the first starts without rows and gains one, the second has rows but two
// restrictions, so each cause of a disabled button is seen apart from the other.
TEST_F(EntryGrid5, ButtonsFollowTheRowsAndTheRestrictions) {
    // The condition leaves the result empty at the start, while the row 101 added below would
    // still satisfy it.
    ItemBrowse5 window("SELECT CODIGO, NOME FROM ITEM WHERE CODIGO > 100");
    ASSERT_TRUE(activate(window));
    EXPECT_TRUE(window.B_Novo()->isEnabled());
    for (QToolButton* button : {window.B_Altera(), window.B_Exclui(), window.B_Print()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(window.menuItem("Imprime1")->isEnabled());
    // No refresh is called between this append and the checks after the post, so the buttons must
    // react to the data set itself.
    window.MainTable.append();
    window.MainTable.fieldByName("CODIGO").setAsInteger(101);
    window.MainTable.fieldByName("NOME").setAsString("Novo");
    window.MainTable.post();
    for (QToolButton* button : {window.B_Altera(), window.B_Exclui(), window.B_Print()})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(window.menuItem("Exclui1")->isEnabled());
    EXPECT_FALSE(window.B_Pesquisa_Principal()->isVisible());

    ItemBrowse5 restricted("SELECT CODIGO, NOME FROM ITEM");
    // Both restrictions are set before the window is activated. They do not touch the change
    // button, whose enabled state also shows that the window has rows.
    restrict("NO_DELETE");
    restrict("NO_INSERT");
    ASSERT_TRUE(activate(restricted));
    EXPECT_FALSE(restricted.B_Exclui()->isEnabled());
    EXPECT_FALSE(restricted.menuItem("Exclui1")->isEnabled());
    EXPECT_FALSE(restricted.B_Novo()->isEnabled());
    EXPECT_TRUE(restricted.B_Altera()->isEnabled());
}

// One window lives through the whole loop, so this checks that existing captions are replaced, not
// merely that new windows are built in the right language. It is never activated, so the
// translation does not depend on being shown.
TEST_F(EntryGrid5, CaptionsFollowTheLanguageDispatcher) {
    ItemBrowse5 window("SELECT CODIGO, NOME FROM ITEM");
    // The dispatcher is shared beyond this test. Resetting it in a destructor restores language 1
    // on every way out of the test body, so later tests do not inherit Spanish or English
    // captions.
    struct Restore {
        ~Restore() { i18n::mainLanguageDispatcher().setActiveLanguage(1); }
    } restore;
    // Language 1 comes last so that its captions are reached by a change from 3, not just found as
    // they were at the start. The blank at the end of "Listagem " is part of the expected text.
    const struct {
        int language;
        const char* novo;
        const char* localiza;
        const char* sair;
        const char* ids0;
    } languages[] = {{2, "&Nuevo", "En&contra", "&Salir", "Listado"},
                     {3, "&New", "&Find", "E&xit", "Report"},
                     {1, "&Novo", "&Localiza", "&Sair", "Listagem "}};
    for (const auto& row : languages) {
        SCOPED_TRACE(row.language);
        i18n::mainLanguageDispatcher().setActiveLanguage(row.language);
        EXPECT_EQ(window.B_Novo()->text(), QString::fromUtf8(row.novo));
        EXPECT_EQ(window.menuItem("Novo1")->text(), QString::fromUtf8(row.novo));
        EXPECT_EQ(window.B_Localiza()->text(), QString::fromUtf8(row.localiza));
        EXPECT_EQ(window.menuItem("Sair1")->text(), QString::fromUtf8(row.sair));
        // This string is read from the translation component by its key, so texts that belong to
        // no button are covered as well.
        EXPECT_EQ(window.siLang_F_EntryGrid5().text(QStringLiteral("IDS_0")),
                  QString::fromUtf8(row.ids0));
    }
}

// The first handler writes a plain ORDER BY. The second adds a direction and turns ASC into DESC
// when the same title is clicked again. The last full comparison also shows that repeated clicks
// replace the ordering line and do not pile up markers.
TEST_F(EntryGrid5, TitleClicksRewriteBelowTheMarkers) {
    ItemBrowse5 window("SELECT CODIGO, NOME, PRECO FROM ITEM");
    ASSERT_TRUE(activate(window));
    window.CliqueTitulo(*window.grid, QStringLiteral("NOME"));
    EXPECT_EQ(window.MainTable.sqlText(),
              "SELECT CODIGO, NOME, PRECO FROM ITEM\n/* Clausula WHERE */\n"
              "/* Clausula ORDER BY */\nORDER BY \"NOME\"\n");
    window.CliqueTituloCxGrid(*window.grid, QStringLiteral("PRECO"));
    EXPECT_EQ(window.MainTable.sql().back(), "ORDER BY \"PRECO\" ASC");
    window.CliqueTituloCxGrid(*window.grid, QStringLiteral("PRECO"));
    EXPECT_EQ(window.MainTable.sqlText(),
              "SELECT CODIGO, NOME, PRECO FROM ITEM\n/* Clausula WHERE */\n"
              "/* Clausula ORDER BY */\nORDER BY \"PRECO\" DESC\n");
    EXPECT_EQ(window.MainTable.field(1).asString(), "Arruela") << "a null price comes first";
    // The record after the null price is the start of the real descending order, so the check
    // covers the data as well as the text.
    window.MainTable.next();
    EXPECT_EQ(window.MainTable.field(1).asString(), "Parafuso");
}

// The two functions differ on a statement without a usable marker: orderByTitleText wraps it as a
// derived table named X, while orderByTitleLines appends both markers and the ordering. With
// markers present, both keep the WHERE part and replace what follows the ORDER BY marker.
TEST(TitleOrderingText, EachVariantRewritesTheStatementAsTheTableSays) {
    const SqlLines plain{"SELECT * FROM ITEM"};
    const SqlLines marked{"SELECT * FROM ITEM", "/* Clausula WHERE */", "WHERE CODIGO > 0",
                          "/* Clausula ORDER BY */", "ORDER BY \"NOME\""};
    const SqlLines marker_first{"/* Clausula ORDER BY */ SELECT * FROM ITEM"};
    EXPECT_EQ(orderByTitleText(plain, "NOME", TitleDirection::Ascending),
              (SqlLines{"SELECT * FROM (SELECT * FROM ITEM", ") X", "/* Clausula ORDER BY */",
                        "ORDER BY \"NOME\""}));
    // A quote inside a column name is doubled, so PRE"CO becomes "PRE""CO" and the identifier does
    // not end early.
    EXPECT_EQ(orderByTitleText(marked, "PRE\"CO", TitleDirection::Ascending),
              (SqlLines{"SELECT * FROM ITEM", "/* Clausula WHERE */", "WHERE CODIGO > 0",
                        "/* Clausula ORDER BY */", "ORDER BY \"PRE\"\"CO\""}));
    EXPECT_EQ(orderByTitleLines(marked, "CODIGO", "DESC"),
              (SqlLines{"SELECT * FROM ITEM", "/* Clausula WHERE */", "WHERE CODIGO > 0",
                        "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\" DESC"}));
    // An empty direction leaves no trailing blank after the column name.
    EXPECT_EQ(orderByTitleLines(marker_first, "CODIGO", ""),
              (SqlLines{"/* Clausula ORDER BY */ SELECT * FROM ITEM", "/* Clausula WHERE */",
                        "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}))
        << "a marker on the first line is not found";
}

// Keeps ITEM open while statements are built, because the column's type decides how a value is
// written: CODIGO 2 stays bare, while a name is quoted.
class FiltroGlobal2 : public testing::ItemFixture {
  protected:
    void SetUp() override { items.open(); }
    // Taking the rows by value lets the tests pass brace lists. The order argument is an output:
    // it receives the ORDER BY part that was cut from the statement.
    SqlLines statement(const SqlLines& lines, std::vector<CriterionRow> rows, SqlLines& order) {
        return criterionStatement(lines, rows, items, order);
    }
};

// Each case holds one row, whose connector E is dropped because nothing precedes it; only the two
// leading blanks remain.
TEST_F(FiltroGlobal2, EachOperatorWordBecomesItsSqlWithLiteralValues) {
    const SqlLines base{"SELECT CODIGO, NOME, PRECO, DATA_CADASTRO FROM ITEM"};
    // Text is trimmed and its quotes doubled, so " O'Brien " gives 'O''Brien'. Dates are padded,
    // so 31/3/2024 becomes 31/03/2024. In a DENTRO list, 'Porca', Prego makes two literals and
    // loses its outer quotes, but A','B stays a single literal with its comma inside.
    const struct Case {
        CriterionRow row;
        const char* line;
    } cases[] = {
        {{"E", "NOME", "IGUAL", " O'Brien ", ""}, "  \"NOME\" = 'O''Brien'"},
        {{"E", "CODIGO", "DIFERENTE", "2", ""}, "  \"CODIGO\" <> 2"},
        {{"E", "PRECO", "MAIOR", "1.5", ""}, "  \"PRECO\" > 1.5"},
        {{"E", "PRECO", "MAIOR IGUAL", "1", ""}, "  \"PRECO\" >= 1"},
        {{"E", "CODIGO", "MENOR", "3", ""}, "  \"CODIGO\" < 3"},
        {{"E", "CODIGO", "MENOR IGUAL", "3", ""}, "  \"CODIGO\" <= 3"},
        {{"E", "NOME", "INICIADO", "Pa", ""}, "  \"NOME\" LIKE 'Pa%'"},
        {{"E", "NOME", "FINALIZADO", "ca", ""}, "  \"NOME\" LIKE '%ca'"},
        {{"E", "NOME", "CONTENDO", "rr", ""}, "  \"NOME\" LIKE '%rr%'"},
        {{"E", "DATA_CADASTRO", "ENTRE", "01/03/2024", "31/3/2024"},
         "  \"DATA_CADASTRO\" BETWEEN TO_DATE('01/03/2024', 'DD-MM-YYYY') AND "
         "TO_DATE('31/03/2024', 'DD-MM-YYYY')"},
        {{"E", "CODIGO", "DENTRO", "1,2,3", ""}, "  \"CODIGO\" IN (1,2,3)"},
        {{"E", "NOME", "DENTRO", "A','B", ""}, "  \"NOME\" IN ('A'',''B')"},
        {{"E", "NOME", "DENTRO", "'Porca', Prego", ""}, "  \"NOME\" IN ('Porca','Prego')"},
        {{"E", "NOME", "NULO", "", ""}, "  \"NOME\" IS NULL "},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("case " + std::to_string(row));
        SqlLines order;
        // Without markers in the base, the result has four lines: the statement, the WHERE marker,
        // a bare "WHERE " and the criterion. Only the last one varies between cases.
        EXPECT_EQ(statement(base, {cases[row].row}, order),
                  (SqlLines{base[0], "/* Clausula WHERE */", "WHERE ", cases[row].line}));
    }
}

// The text between the WHERE marker and the ORDER BY marker belongs to the filter and is rebuilt
// on each call. The part from the ORDER BY marker on is handed back separately, so the caller can
// put it after the new condition.
TEST_F(FiltroGlobal2, MarkersDecideWhatIsReplacedAndWhatStays) {
    const SqlLines marked{"SELECT CODIGO, NOME FROM ITEM", "/* Clausula WHERE */",
                          "WHERE   \"CODIGO\" = 9", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""};
    SqlLines order;
    EXPECT_EQ(statement(marked, {}, order), (SqlLines{"SELECT CODIGO, NOME FROM ITEM"}))
        << "every row deleted removes the WHERE part";
    EXPECT_EQ(order, (SqlLines{"/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    // The old condition on 9 disappears. From the second row on the connector is written out, OU
    // as OR and E as AND, and PRECO is accepted although the SELECT list does not name it.
    EXPECT_EQ(statement(marked,
                        {{"E", "CODIGO", "MAIOR", "1", ""},
                         {"OU", "NOME", "IGUAL", "Porca", ""},
                         {"E", "PRECO", "NULO", "", ""}},
                        order),
              (SqlLines{"SELECT CODIGO, NOME FROM ITEM", "/* Clausula WHERE */", "WHERE ",
                        "  \"CODIGO\" > 1", "OR  \"NOME\" = 'Porca'", "AND  \"PRECO\" IS NULL "}));
    const SqlLines bare{"SELECT CODIGO, NOME FROM ITEM"};
    EXPECT_EQ(statement(bare, {{"E", "CODIGO", "IGUAL", "1", ""}}, order).size(), 4u)
        << "appended at the end";
    // The first call had filled this same variable, so a statement without an ORDER BY marker must
    // leave it empty, not holding the earlier tail.
    EXPECT_TRUE(order.empty());
}

// CODIGO is numeric, so a value must be a number as a whole; a leading 1 followed by more SQL does
// not pass. A bad date raises its own exception type.
TEST_F(FiltroGlobal2, ValuesThatAreNotWhatTheColumnHoldsAreRefused) {
    SqlLines order;
    const SqlLines base{"SELECT * FROM ITEM"};
    for (const char* value : {"1 OR 1=1", "1) OR (1=1", "abc"}) {
        EXPECT_THROW(statement(base, {{"E", "CODIGO", "IGUAL", value, ""}}, order),
                     FilterValueError)
            << value;
        // The list begins with a valid 1, so the refusal proves that the elements after the first
        // are checked as well.
        EXPECT_THROW(statement(base, {{"E", "CODIGO", "DENTRO", QString("1,") + value, ""}}, order),
                     FilterValueError)
            << value;
    }
    EXPECT_THROW(statement(base, {{"E", "DATA_CADASTRO", "IGUAL", "32/01/2024", ""}}, order),
                 InvalidFilterDate);
}

// Fills the open dialog's rows, then presses OK or Cancel.
void answerFilter(std::vector<CriterionRow> rows, bool ok) {
    // The rows are moved into the closure because it runs later, once a dialog opens. Call this
    // before the click or key that opens it, or nothing will answer the modal loop.
    testing::answerNextModal([rows = std::move(rows), ok](QWidget& modal) {
        auto& dialog = static_cast<TF_FiltroGlobal2&>(modal);
        // The dialog may open with the rows of an earlier filter, so they are deleted first and
        // the criteria end up as exactly the rows passed in.
        dataset::Query& criteria = dialog.Q_Criterio;
        while (!criteria.isEmpty()) criteria.deleteRecord();
        for (const CriterionRow& row : rows) {
            // VALOR2 is not copied, so an ENTRE row cannot be answered through this helper. Each
            // row is posted before the next append.
            criteria.append();
            criteria.fieldByName("CONECTOR").setAsString(row.conector.toStdString());
            criteria.fieldByName("CAMPO").setAsString(row.campo.toStdString());
            criteria.fieldByName("OPERADOR").setAsString(row.operador.toStdString());
            criteria.fieldByName("VALOR1").setAsString(row.valor1.toStdString());
            criteria.post();
        }
        QTest::mouseClick(dialog.findChild<QToolButton*>(ok ? QStringLiteral("B_OK")
                                                            : QStringLiteral("B_Cancela")),
                          Qt::LeftButton);
    });
}

// Three uses of the dialog follow one another: one applied, one cancelled after an edit, and one
// refused for its value. After the last two, the window must still hold the rows and criterion of
// the first.
TEST_F(FiltroGlobal2, TheBrowseWindowKeepsTheRowsOfTheLastAppliedFilter) {
    ItemBrowse5 window("SELECT CODIGO, NOME FROM ITEM");
    ASSERT_TRUE(activate(window));
    answerFilter({{"E", "NOME", "INICIADO", "P", ""}}, true);
    // Ctrl+F on the grid opens the same dialog as the filter button. The call returns only after
    // the armed answer has closed it.
    QTest::keyClick(window.grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window.MainTable.recordCount(), 2);
    ASSERT_EQ(window.Q_Criterio_Filtro2.recordCount(), 1);
    EXPECT_EQ(window.Q_Criterio_Filtro2.fieldByName("VALOR1").asString(), "P");

    testing::answerNextModal([](QWidget& modal) {
        auto& dialog = static_cast<TF_FiltroGlobal2&>(modal);
        EXPECT_EQ(dialog.Q_Criterio.recordCount(), 1) << "the dialog starts with them";
        // The changed row is never posted and the dialog is rejected. The P found afterwards shows
        // that the dialog edits its own copy of the criteria.
        dialog.Q_Criterio.edit();
        dialog.Q_Criterio.fieldByName("VALOR1").setAsString("Z");
        dialog.reject();
    });
    QTest::mouseClick(window.B_Filtro(), Qt::LeftButton);
    EXPECT_EQ(window.MainTable.recordCount(), 2) << "Cancel changes nothing";
    EXPECT_EQ(window.Q_Criterio_Filtro2.fieldByName("VALOR1").asString(), "P");

    answerFilter({{"E", "CODIGO", "IGUAL", "1 OR 1=1", ""}}, true);
    QTest::mouseClick(window.B_Filtro(), Qt::LeftButton);
    EXPECT_EQ(dialogs.shown().back().text,
              QStringLiteral("O valor '1 OR 1=1' do campo CODIGO não é um número."));
    EXPECT_EQ(window.MainTable.recordCount(), 2);
    // The criterion is stored only once a filter has been applied, so the refused value does not
    // replace P.
    EXPECT_EQ(window.Q_Criterio_Filtro2.fieldByName("VALOR1").asString(), "P");
}

// The ORDER BY here has no marker, so the condition is appended after it. That gives ORDER BY
// followed by WHERE, which the database rejects, and the window has to go back to its earlier text
// and open data set.
TEST_F(FiltroGlobal2, ARejectedStatementLeavesTheDataSetAsItWas) {
    ItemBrowse5 window("SELECT CODIGO, NOME FROM ITEM ORDER BY CODIGO");
    ASSERT_TRUE(activate(window));
    const std::string before = window.MainTable.sqlText();
    answerFilter({{"E", "CODIGO", "IGUAL", "1", ""}}, true);
    QTest::mouseClick(window.B_Filtro(), Qt::LeftButton);
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Erro no Critério de Seleção!"));
    EXPECT_EQ(window.MainTable.sqlText(), before);
    EXPECT_TRUE(window.MainTable.active());
    // No filter had been applied before, so the rejected row must not be remembered either.
    EXPECT_EQ(window.Q_Criterio_Filtro2.recordCount(), 0);
}

// The first row starts from the navigator's Insert button, because the defaults are what is being
// checked. The second is appended in code and sets its fields itself.
TEST_F(FiltroGlobal2, ANewRowGetsItsDefaultsAndScreenshot) {
    ItemBrowse5 window("SELECT CODIGO, NOME, PRECO FROM ITEM");
    ASSERT_TRUE(activate(window));
    testing::answerNextModal([](QWidget& modal) {
        auto& dialog = static_cast<TF_FiltroGlobal2&>(modal);
        QTest::mouseClick(dialog.DBNavigator1()->button(controls::NavigatorButton::Insert),
                          Qt::LeftButton);
        dataset::Query& criteria = dialog.Q_Criterio;
        EXPECT_EQ(criteria.fieldByName("CONECTOR").asString(), "E");
        EXPECT_EQ(criteria.fieldByName("OPERADOR").asString(), "IGUAL");
        EXPECT_EQ(criteria.fieldByName("CAMPO").asString(), "CODIGO");
        EXPECT_TRUE(dialog.DBEdit2()->isReadOnly()) << "value 2 only for ENTRE";
        // The row is still being inserted, so it can be changed without an edit call. It keeps the
        // default IGUAL and becomes NOME = 'Parafuso'.
        criteria.fieldByName("CAMPO").setAsString("NOME");
        criteria.fieldByName("VALOR1").setAsString("Parafuso");
        criteria.post();
        criteria.append();
        criteria.fieldByName("CONECTOR").setAsString("OU");
        criteria.fieldByName("CAMPO").setAsString("PRECO");
        criteria.fieldByName("OPERADOR").setAsString("ENTRE");
        criteria.fieldByName("VALOR1").setAsString("0.1");
        criteria.fieldByName("VALOR2").setAsString("1");
        criteria.post();
        // The editor for the second value has become writable because the current row now uses
        // ENTRE.
        EXPECT_FALSE(dialog.DBEdit2()->isReadOnly());
        // Pending paint and layout events are handled first, so the picture shows the rows just
        // entered.
        QApplication::processEvents();
        EXPECT_FALSE(
            testing::saveScreenshot(dialog, QStringLiteral("framework_filtro_global2")).isEmpty());
        QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("B_OK")), Qt::LeftButton);
    });
    QTest::mouseClick(window.B_Filtro(), Qt::LeftButton);
    // The OU joins both rows, so a record needs to satisfy only one: the name, or a price from 0.1
    // to 1.
    EXPECT_EQ(window.MainTable.recordCount(), 2) << "Parafuso or a price between 0.1 and 1";
    window.grid->resizeColumnsToContents();
    EXPECT_FALSE(
        testing::saveScreenshot(window, QStringLiteral("framework_entry_grid5")).isEmpty());
}

}  // namespace
}  // namespace korva::framework
