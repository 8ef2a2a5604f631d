// The lookup dialogs TF_PesquisaGlobal2 and TF_PesquisaGlobal5 on the demo session, driven by
// keys and clicks: what Open returns, the statement each search and title click leaves, the
// single hit of TF_PesquisaGlobal5, ROWID kept out of sight, and what stays between calls.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/framework/C_PesquisaGlobal5.h"
#include "support/demo_session.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

using engine::Value;

// Six rows of codes and descriptions, with a quote and accented letters.
const std::string kMateriais =
    "SELECT 1 \"Código\", 'Parafuso sextavado' \"Descrição\" FROM DUAL\n"
    "UNION ALL SELECT 2, 'PARAFUSO ALLEN' FROM DUAL\n"
    "UNION ALL SELECT 3, 'porca' FROM DUAL\n"
    "UNION ALL SELECT 4, 'Arruela d''água' FROM DUAL\n"
    "UNION ALL SELECT 5, 'CALÇÃO' FROM DUAL\n"
    "UNION ALL SELECT 6, 'calção' FROM DUAL";

// Runs `drive` on the dialog once it is shown and active.
template <class Dialog>
void whenShown(Dialog& dialog, std::function<void(Dialog&)> drive) {
    // Has to be called before Open, which runs the dialog modally and returns after it has ended.
    // The callback must therefore close the dialog itself, by confirming or cancelling.
    testing::answerNextModal([&dialog, drive = std::move(drive)](QWidget& modal) {
        EXPECT_EQ(&modal, &dialog);
        // Key clicks and focusWidget depend on the window being active, so the script waits for
        // that first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&modal));
        drive(dialog);
    });
}

void typeIn(QWidget* control, const QString& text) {
    QTest::keyClicks(control, text);
}

// Clicks the middle of a column title, a little above the lower edge of the header. The position
// is in viewport coordinates and the event goes to the viewport, because that is the widget of a
// Qt header that receives the mouse.
void clickTitle(controls::DataGrid& grid, int column) {
    QHeaderView* header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() - 6);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Joins the last count lines, each followed by a line break. The min keeps the unsigned
// subtraction from wrapping: with 3 lines and a count of 4 the loop starts at 0, with 6 lines and
// a count of 4 it starts at 2.
std::string lastLines(dataset::Query& query, std::size_t count) {
    const auto& lines = query.sql();
    std::string text;
    for (std::size_t index = lines.size() - std::min(count, lines.size()); index < lines.size();
         ++index)
        text += lines[index] + "\n";
    return text;
}

// Shared set-up for the lookup tests. As scoped refers to dialogs, it is declared after it and is
// destroyed first.
class Lookups : public ::testing::Test {
  protected:
    testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scoped{dialogs};
};

// Covers the plain path: type, Enter to search, Enter in the grid to confirm. The numbers given to
// Open count from 1: the first is the column to return, here Código, the second the column
// preselected for searching, here Descrição, and the third the operator.
TEST_F(Lookups, SearchWithEnterThenConfirmWithEnterInTheGrid) {
    TF_PesquisaGlobal2 dialog;
    std::string statement;
    int rows = -1;
    whenShown<TF_PesquisaGlobal2>(dialog, [&](TF_PesquisaGlobal2& shown) {
        EXPECT_EQ(QApplication::focusWidget(), shown.Word_Search());
        EXPECT_EQ(shown.ComboBox1()->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(shown.ComboBox2()->currentText(), QStringLiteral("Contendo"));
        typeIn(shown.Word_Search(), QStringLiteral("parafuso"));
        QTest::keyClick(shown.Word_Search(), Qt::Key_Return);
        EXPECT_TRUE(shown.isVisible()) << "Enter in the bar searches";
        EXPECT_EQ(QApplication::focusWidget(), shown.DBGrid1());
        // Read while the dialog is open, since Open closes the query before it returns. The
        // statement now has six lines, so the last four start at the closing parenthesis.
        statement = lastLines(shown.Query(), 4);
        rows = shown.Query().recordCount();
        // The search leaves codes 1 and 2, with the first one current. One step down makes 2 the
        // row that Enter confirms, which is the value expected from Open.
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Down);
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Return);
    });
    const Value chosen = dialog.Open(kMateriais, 1, 2, 1, pgStyle::pgWordSearch);
    EXPECT_EQ(statement,
              ")\n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%PARAFUSO%' \n"
              "/* Clausula ORDER BY */\n");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(chosen.toDouble(), 2);
    EXPECT_FALSE(dialog.Query().active()) << "Open closes the query";
}

// Both dialog classes must answer a cancel with a null value. The ways take the common
// SearchLookupDialog, so one list serves both, and the two dialogs are reused for all four ways,
// which also shows that a cancelled dialog can be opened again.
TEST_F(Lookups, CancelEscAndTheCloseButtonReturnNull) {
    struct Way {
        const char* name;
        std::function<void(SearchLookupDialog&)> cancel;
    } ways[] = {
        {"Esc in the search box",
         [](SearchLookupDialog& shown) { QTest::keyClick(shown.Word_Search(), Qt::Key_Escape); }},
        {"Esc in the grid",
         [](SearchLookupDialog& shown) {
             shown.DBGrid1()->setFocus();
             QTest::keyClick(shown.DBGrid1(), Qt::Key_Escape);
         }},
        {"B_Cancela", [](SearchLookupDialog& shown) { shown.B_Cancela()->click(); }},
        {"the window's close button", [](SearchLookupDialog& shown) { shown.close(); }},
    };
    TF_PesquisaGlobal2 two;
    TF_PesquisaGlobal5 five;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        whenShown<TF_PesquisaGlobal2>(two, [&](TF_PesquisaGlobal2& shown) { way.cancel(shown); });
        EXPECT_TRUE(two.Open(kMateriais, 1, 2, 1, pgStyle::pgWordSearch).isNull());
        whenShown<TF_PesquisaGlobal5>(five, [&](TF_PesquisaGlobal5& shown) { way.cancel(shown); });
        EXPECT_TRUE(five.Open(kMateriais, 1, 2, 3, pgStyle::pgWordSearch, "").isNull());
    }
}

// The row is confirmed, yet its result column is NULL, so Open returns the same null value as a
// cancel. A caller cannot tell the two apart by the returned value alone.
TEST_F(Lookups, AConfirmedRowWithANullResultColumnReturnsNull) {
    TF_PesquisaGlobal2 dialog;
    whenShown<TF_PesquisaGlobal2>(dialog, [](TF_PesquisaGlobal2& shown) {
        shown.DBGrid1()->setFocus();
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.Open("SELECT NULL \"Nada\", 1 \"Um\" FROM DUAL", 1, 1, 1, pgStyle::pgSingle)
                    .isNull());
}

// Operator 1 means Contendo in TF_PesquisaGlobal2 but Iniciado in TF_PesquisaGlobal5, so a call
// moved from one class to the other needs another number. In the second class Contendo is at box
// index 2, which counts from 0, and so is operator 3 in Open.
TEST_F(Lookups, DefaultOperatorOneDiffersBetweenTheClasses) {
    TF_PesquisaGlobal2 two;
    TF_PesquisaGlobal5 five;
    QString operator_two, operator_five, five_three;
    whenShown<TF_PesquisaGlobal2>(two, [&](TF_PesquisaGlobal2& shown) {
        operator_two = shown.ComboBox2()->currentText();
        shown.B_Cancela()->click();
    });
    two.Open(kMateriais, 1, 2, 1, pgStyle::pgWordSearch);
    whenShown<TF_PesquisaGlobal5>(five, [&](TF_PesquisaGlobal5& shown) {
        operator_five = shown.ComboBox2()->currentText();
        shown.ComboBox2()->setCurrentIndex(2);
        five_three = shown.ComboBox2()->currentText();
        shown.B_Cancela()->click();
    });
    five.Open(kMateriais, 1, 2, 1, pgStyle::pgWordSearch, "");
    EXPECT_EQ(operator_two, QStringLiteral("Contendo"));
    EXPECT_EQ(operator_five, QStringLiteral("Iniciado"));
    EXPECT_EQ(five_three, QStringLiteral("Contendo"));
}

// Alternates title clicks and searches and records the statement after each step. A search must
// keep the ordering line and a title click the condition, while a new search or click replaces its
// own earlier line.
TEST_F(Lookups, SearchingAndTitleClicksKeepEachOther) {
    TF_PesquisaGlobal2 dialog;
    std::vector<std::string> statements;
    std::vector<std::string> first_codes;
    whenShown<TF_PesquisaGlobal2>(dialog, [&](TF_PesquisaGlobal2& shown) {
        auto note = [&] {
            // Before the first search the last four lines begin at the closing parenthesis. Once
            // both a condition and an order are present the statement has seven lines, and the
            // same four begin at the WHERE marker.
            statements.push_back(lastLines(shown.Query(), 4));
            // A closed query is noted as an empty string, so it shows up as a mismatch in the
            // comparison below and no field is read from it.
            first_codes.push_back(
                shown.Query().active() ? shown.Query().fieldByName("Código").asString() : "");
        };
        clickTitle(*shown.DBGrid1(), 1);  // by description
        note();
        shown.Word_Search()->clear();
        typeIn(shown.Word_Search(), QStringLiteral("a"));
        QTest::keyClick(shown.Word_Search(), Qt::Key_F3);  // F3 anywhere searches
        note();
        shown.RadioIdentico()->click();
        shown.ComboBox2()->setCurrentIndex(1);  // Iniciado
        shown.Word_Search()->setText(QStringLiteral("PARA"));
        shown.B_Pesquisa()->click();  // the second search replaces the first
        note();
        clickTitle(*shown.DBGrid1(), 0);
        note();
        shown.B_Cancela()->click();
    });
    dialog.Open(kMateriais, 1, 2, 1, pgStyle::pgWordSearch);
    const std::vector<std::string> expected = {
        ")\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"Descrição\"\n",
        "/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%A%' \n"
        "/* Clausula ORDER BY */\nORDER BY \"Descrição\"\n",
        "/* Clausula WHERE */\nWHERE \"Descrição\" LIKE 'PARA%' \n"
        "/* Clausula ORDER BY */\nORDER BY \"Descrição\"\n",
        "/* Clausula WHERE */\nWHERE \"Descrição\" LIKE 'PARA%' \n"
        "/* Clausula ORDER BY */\nORDER BY \"Código\"\n",
    };
    EXPECT_EQ(statements, expected);
    // By description the first row is 'Arruela d''água', code 4, and it still is after the search
    // for a, which all six rows match. The exact search for PARA at the start matches code 2
    // alone, so the later order by code does not change the first row.
    EXPECT_EQ(first_codes, (std::vector<std::string>{"4", "4", "2", "2"}));
}

// Opens the same dialog twice. The typed text and the case mode survive the first call, and the
// text comes back selected so that typing replaces it, but the statement is built anew. B_Localiza
// follows the text: it is disabled while the box is empty, and enabled on the second call from the
// start.
TEST_F(Lookups, WhatTheUserLeftInTheBarStaysForTheNextCall) {
    TF_PesquisaGlobal5 dialog;
    whenShown<TF_PesquisaGlobal5>(dialog, [](TF_PesquisaGlobal5& shown) {
        EXPECT_FALSE(shown.B_Localiza()->isEnabled());
        typeIn(shown.Word_Search(), QStringLiteral("porca x"));
        EXPECT_TRUE(shown.B_Localiza()->isEnabled());
        shown.RadioMinuscula()->click();
        shown.B_Cancela()->click();
    });
    dialog.Open(kMateriais, 1, 2, 3, pgStyle::pgWordSearch, "");
    whenShown<TF_PesquisaGlobal5>(dialog, [](TF_PesquisaGlobal5& shown) {
        EXPECT_EQ(shown.Word_Search()->text(), QStringLiteral("porca x"));
        EXPECT_EQ(shown.Word_Search()->selectedText(), QStringLiteral("porca x"));
        EXPECT_TRUE(shown.RadioMinuscula()->isChecked());
        EXPECT_TRUE(shown.B_Localiza()->isEnabled());
        EXPECT_EQ(shown.Query().sql().back(), "/* Clausula ORDER BY */")
            << "the last call's condition and order are gone";
        shown.B_Cancela()->click();
    });
    dialog.Open(kMateriais, 1, 2, 3, pgStyle::pgWordSearch, "");
}

// Runs three searches in one call: two hits and no hit leave the dialog open, and the single hit
// confirms it with no further key or click. The callback therefore ends without closing anything
// itself.
TEST_F(Lookups, FiveClosesOnASingleHitAndStaysOnSeveral) {
    TF_PesquisaGlobal5 dialog;
    int rows_of_two = -1, current_of_two = -1, rows_of_none = -1;
    std::string condition;
    whenShown<TF_PesquisaGlobal5>(dialog, [&](TF_PesquisaGlobal5& shown) {
        shown.RadioMaiuscula()->click();
        shown.Word_Search()->setText(QStringLiteral("parafuso"));
        QTest::keyClick(shown.Word_Search(), Qt::Key_Return);
        rows_of_two = shown.Query().recordCount();
        // Record numbers count from 1, so this expects the first of the two hits to be current
        // after the search.
        current_of_two = shown.Query().recNo();
        EXPECT_TRUE(shown.isVisible());
        shown.Word_Search()->setText(QStringLiteral("nada disso"));
        shown.B_Localiza()->click();
        rows_of_none = shown.Query().recordCount();
        EXPECT_TRUE(shown.isVisible());
        shown.RadioIdentico()->click();
        shown.Word_Search()->setText(QStringLiteral("d'água"));
        shown.B_Localiza()->click();
        // Index 4 is the line right after the WHERE marker at index 3. The SQL text can still be
        // read here although the single hit has already confirmed the dialog.
        condition = shown.Query().sql()[4];
    });
    const Value chosen = dialog.Open(kMateriais, 1, 2, 3, pgStyle::pgWordSearch, "Descrição");
    EXPECT_EQ(rows_of_two, 2);
    EXPECT_EQ(current_of_two, 1);
    EXPECT_EQ(rows_of_none, 0);
    EXPECT_EQ(condition, "WHERE \"Descrição\" LIKE '%d''água%' ");
    EXPECT_EQ(chosen.toDouble(), 4) << "the single hit confirmed the dialog";
}

// Reads the first field of the first row through a query of its own. The test below uses it to
// take its expected names from the database, so they need not be written into the test.
std::string firstText(const std::string& sql) {
    dataset::Query query("Data_Base");
    query.setSqlText(sql);
    query.open();
    return query.field(0).asString();
}

// The number of the result column counts the columns of the SELECT, ROWID included: 3 is Empresa,
// although it is the second title in the grid. The order column is passed as " Empresa " with
// blanks around it and must still be found.
TEST_F(Lookups, FiveKeepsRowIdOutOfSightAndOrdersByTheGivenColumn) {
    TF_PesquisaGlobal5 dialog;
    QStringList columns, titles;
    std::string first_name;
    whenShown<TF_PesquisaGlobal5>(dialog, [&](TF_PesquisaGlobal5& shown) {
        for (int index = 0; index < shown.ComboBox1()->count(); ++index)
            columns << shown.ComboBox1()->itemText(index);
        const auto* model = shown.DBGrid1()->datasetModel();
        for (int column = 0; column < model->columnCount(); ++column)
            titles << model->headerData(column, Qt::Horizontal).toString();
        // Taken before the search, while the list is still whole, so it can be compared with the
        // smallest name in the table.
        first_name = shown.Query().fieldByName("Empresa").asString();
        shown.Word_Search()->clear();
        // ROWID has no entry in the box, so index 0 is already Código. Together with the operator
        // =, the text 2 and RadioIdentico, this asks for the one company with code 2.
        shown.ComboBox1()->setCurrentIndex(0);  // Código
        shown.ComboBox2()->setCurrentIndex(3);  // =
        typeIn(shown.Word_Search(), QStringLiteral("2"));
        shown.RadioIdentico()->click();
        QTest::keyClick(shown.Word_Search(), Qt::Key_F3);
    });
    const Value chosen = dialog.Open(
        "SELECT ROWID, CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Empresa\" FROM KORVA_FIS.EMPRESA",
        3, 2, 1, pgStyle::pgWordSearch, " Empresa ");
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Código"), QStringLiteral("Empresa")}));
    EXPECT_EQ(titles, columns) << "the ROWID column is hidden";
    EXPECT_EQ(first_name, firstText("SELECT MIN(RAZAO_SOCIAL) FROM KORVA_FIS.EMPRESA"));
    EXPECT_EQ(chosen.textView(),
              firstText("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"))
        << "F3 searched and the one hit confirmed";
}

// With pgSingle the search bar is hidden and its action disabled. F3 must leave the statement
// alone, which shows in the WHERE and ORDER BY markers still being neighbours at indexes 3 and 4.
TEST_F(Lookups, WithoutSearchBarF3DoesNothingAndTheGridHasTheFocus) {
    TF_PesquisaGlobal5 dialog;
    whenShown<TF_PesquisaGlobal5>(dialog, [](TF_PesquisaGlobal5& shown) {
        EXPECT_FALSE(shown.Panel1()->isVisible());
        EXPECT_FALSE(shown.B_Localiza()->isVisible());
        EXPECT_FALSE(shown.Pesquisar1()->isEnabled());
        EXPECT_EQ(shown.Tag, 0);
        EXPECT_EQ(QApplication::focusWidget(), shown.DBGrid1());
        QTest::keyClick(shown.DBGrid1(), Qt::Key_F3);
        EXPECT_EQ(shown.Query().sql()[3], "/* Clausula WHERE */");
        EXPECT_EQ(shown.Query().sql()[4], "/* Clausula ORDER BY */");
        controls::DataGrid& grid = *shown.DBGrid1();
        // Row and column count from 0 here, so this is the description of the sixth row, calção.
        // Open is asked for column 2 and has to return that text.
        const QModelIndex last = grid.model()->index(5, 1);
        const QPoint at = grid.visualRect(last).center();
        // a real double click: the second press arrives as the double click
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
        // If the double click did not confirm, the dialog has to be closed by hand; otherwise Open
        // would go on waiting and the test would hang instead of failing.
        if (shown.isVisible()) {
            ADD_FAILURE() << "a double click on a row confirms";
            shown.B_Cancela()->click();
        }
    });
    EXPECT_EQ(dialog.Open(kMateriais, 2, 1, 1, pgStyle::pgSingle, "").textView(), "calção");
}

// A search on a column that does not exist must report one error and close the query, but leave
// the dialog usable, so that a corrected search can still be confirmed.
TEST_F(Lookups, ARejectedSearchLeavesTheDialogOpenForTheNext) {
    std::vector<std::string> errors;
    // The error is raised inside a button click, below the dialog's event handling, so it reaches
    // the test through this handler and not as an exception out of Open.
    controls::setExceptionHandler(
        [&](const std::exception& error) { errors.emplace_back(error.what()); });
    TF_PesquisaGlobal2 dialog;
    bool closed_after_error = false;
    whenShown<TF_PesquisaGlobal2>(dialog, [&](TF_PesquisaGlobal2& shown) {
        shown.ComboBox1()->addItem(QStringLiteral("Inexistente"));
        // The added title comes after Código and Descrição, at index 2. It passes as a choice in
        // the box but names no column of the statement.
        shown.ComboBox1()->setCurrentIndex(2);
        shown.B_Pesquisa()->click();
        closed_after_error = !shown.Query().active();
        EXPECT_TRUE(shown.isVisible());
        shown.ComboBox1()->setCurrentIndex(1);
        shown.Word_Search()->setText(QStringLiteral("porca"));
        shown.B_Pesquisa()->click();
        EXPECT_EQ(shown.Query().recordCount(), 1);
        // The one hit is confirmed through B_OK, and its code, 3, is what Open returns.
        shown.B_OK()->click();
    });
    const Value chosen = dialog.Open(kMateriais, 1, 2, 1, pgStyle::pgWordSearch);
    // The handler refers to the local list of errors, so it is removed before that list goes out
    // of scope.
    controls::setExceptionHandler({});
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(closed_after_error);
    EXPECT_EQ(chosen.toDouble(), 3);
}

// Saves a picture of each dialog with a text in the search box. The text is set without starting a
// search, so the grid still shows the unfiltered rows. Operator 1 in the first call and 3 in the
// second both stand for Contendo.
TEST_F(Lookups, Screenshots) {
    TF_PesquisaGlobal2 two;
    TF_PesquisaGlobal5 five;
    whenShown<TF_PesquisaGlobal2>(two, [](TF_PesquisaGlobal2& shown) {
        shown.Word_Search()->setText(QStringLiteral("para"));
        testing::saveScreenshot(shown, QStringLiteral("framework_pesquisa_global2"));
        shown.B_Cancela()->click();
    });
    two.Open(kMateriais, 1, 2, 1, pgStyle::pgWordSearch);
    whenShown<TF_PesquisaGlobal5>(five, [](TF_PesquisaGlobal5& shown) {
        shown.Word_Search()->setText(QStringLiteral("para"));
        testing::saveScreenshot(shown, QStringLiteral("framework_pesquisa_global5"));
        shown.B_Cancela()->click();
    });
    five.Open(kMateriais, 1, 2, 3, pgStyle::pgWordSearch, "Código");
}

}  // namespace
}  // namespace korva::framework
