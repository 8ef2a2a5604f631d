// The multi-select lookup on the demo session, driven by clicks and keys: ticking rows with the
// check box column, Space, the select all / none / invert buttons and a double click; the active
// and inactive boxes with the statement each leaves and the red inactive rows; the results of both
// modes; the parameters back to their defaults after every use; and a failing statement shown
// by the application's exception handler instead of passing for a cancel.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/framework/C_PesquisaGlobal5Report.h"
#include "support/demo_session.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

// Five materials, two of them inactive; SEL first for the multi-select mode. The first row has
// the longest description, which sizes the column.
const std::string kMateriais =
    "SELECT 0 SEL, 1 \"Código\", 'Parafuso sextavado' \"Descrição\", 1 ATIVO FROM DUAL\n"
    "UNION ALL SELECT 0, 2, 'Porca d''água', 1 FROM DUAL\n"
    "UNION ALL SELECT 0, 3, 'Arruela', 0 FROM DUAL\n"
    "UNION ALL SELECT 0, 4, 'Prego', 1 FROM DUAL\n"
    "UNION ALL SELECT 0, 5, 'Rebite', 0 FROM DUAL";

using Report = TF_PesquisaGlobal5Report;

// Each test builds a new fixture, so errors and the recorded message boxes start empty. A test
// that loops over cases shares them between passes and has to clear or count them itself.
class PesquisaGlobal5Report : public ::testing::Test {
  protected:
    PesquisaGlobal5Report() {
        // The handler captures this fixture by pointer and is installed globally, so it may not
        // outlive the fixture. Errors it receives are stored as text and checked after the window
        // has closed.
        controls::setExceptionHandler(
            [this](const std::exception& error) { errors.emplace_back(error.what()); });
    }
    // Runs before the members are destroyed, so the handler is gone before the errors vector it
    // writes to.
    ~PesquisaGlobal5Report() override { controls::setExceptionHandler({}); }

    // Opens `dialog` with `drive` run once it is shown and its first search is done.
    std::optional<QStringList> open(Report& dialog, std::function<void(Report&)> drive) {
        // The answer has to be registered before Open, which does not return until the window is
        // closed. For the same reason each drive must end by confirming, cancelling or closing the
        // window.
        testing::answerNextModal([&dialog, drive = std::move(drive)](QWidget& modal) {
            EXPECT_EQ(&modal, &dialog);
            QApplication::processEvents();  // the search run on show
            drive(dialog);
        });
        return dialog.Open();
    }

    // Opens `dialog` expecting it to close by itself (a single hit, a failure before showing):
    // a window still open after a while fails the test instead of hanging it.
    static std::optional<QStringList> openClosingByItself(Report& dialog) {
        // The timer is a local, so it stops when Open returns and normally never fires. If the
        // window stays up for 2000 ms, the lambda records a failure and closes it, which lets Open
        // return and the remaining checks run.
        QTimer stuck;
        stuck.setInterval(2000);
        QObject::connect(&stuck, &QTimer::timeout, [&dialog] {
            ADD_FAILURE() << "the dialog is still open";
            dialog.close();
        });
        stuck.start();
        return dialog.Open();
    }

    // Sets just the statement and the mode; the other parameters keep their defaults, so the rows
    // are filtered on ATIVO although no field name is given. It has to be called again before each
    // Open, because closing the window resets the parameters.
    void multiSelect(Report& dialog) {
        dialog.parametrosPesquisa.Sql = kMateriais;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    }

    // The order of these members matters: they are destroyed from the bottom up, so scoped lets go
    // of dialogs before dialogs is destroyed, and the session goes last.
    testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scoped{dialogs};
    std::vector<std::string> errors;  // what reached the application's exception handler
};

void clickCell(controls::DataGrid& grid, int row, int column) {
    // visualRect answers in viewport coordinates, so the click must go to the viewport and not to
    // the grid itself. The cell has to be scrolled into view for the click to land on it.
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

bool drawnRed(controls::DataGrid& grid, int row) {
    // Asks the model for the text colour of column 1 instead of looking at pixels. A row without a
    // colour of its own gives an invalid QColor, which differs from red, so it counts as not red.
    return grid.model()->data(grid.model()->index(row, 1), Qt::ForegroundRole).value<QColor>() ==
           QColor(Qt::red);
}

void expectDefaults(const TParametrosPesquisa& parameters) {
    // The field and operator numbers count from 1. DefaultField 2 is Descrição, the second entry
    // offered for kMateriais, and DefaultOperator 3 is index 2 of ComboBox2, which searches with
    // '%value%'. ResultField 1 is Código when SEL comes first, since SEL is not counted.
    EXPECT_EQ(parameters.Sql, "");
    EXPECT_EQ(parameters.ResultField, 1);
    EXPECT_EQ(parameters.DefaultField, 2);
    EXPECT_EQ(parameters.DefaultOperator, 3);
    EXPECT_EQ(parameters.nomeCampoAtivo, "");
    EXPECT_EQ(parameters.Style, pgStyle::pgWordSearch);
    EXPECT_FALSE(parameters.utilizaMultiplasSelecao);
    EXPECT_FALSE(parameters.EscondeCheckAtivoInativo);
}

TEST_F(PesquisaGlobal5Report, ThreeTickedRowsOfFiveReturnTheirCodesInTheListsOrder) {
    Report dialog;
    multiSelect(dialog);
    // The counts start at -1, a value no search gives, so the checks after Open fail if the drive
    // never ran.
    int rows_on_show = -1;
    int rows_with_both = -1;
    QStringList columns_offered;
    std::vector<bool> red;
    const auto chosen = open(dialog, [&](Report& shown) {
        EXPECT_TRUE(shown.pnlMultiplasSelecao()->isVisible());
        EXPECT_TRUE(shown.chkAtivos()->isChecked());
        EXPECT_FALSE(shown.chkInativos()->isChecked());
        rows_on_show = shown.Query().recordCount();
        for (int index = 0; index < shown.ComboBox1()->count(); ++index)
            columns_offered << shown.ComboBox1()->itemText(index);
        // Ticking the box runs the search again by itself, without F3. The list grows from rows 1,
        // 2 and 4 to all five, and the two added ones, Arruela and Rebite, are at indexes 2 and 4.
        QTest::mouseClick(shown.chkInativos(), Qt::LeftButton);
        rows_with_both = shown.Query().recordCount();
        for (int row = 0; row < rows_with_both; ++row)
            red.push_back(drawnRed(*shown.DBGrid1(), row));
        controls::DataGrid& grid = *shown.DBGrid1();
        clickCell(grid, 4, 0);  // Rebite
        clickCell(grid, 0, 0);  // Parafuso
        clickCell(grid, 2, 0);  // Arruela, ticked and unticked
        clickCell(grid, 2, 0);
        grid.setFocus();
        // The last click left row 2 current, so Up moves to row 1 and Space ticks that one. Ticks
        // are now on rows 0, 1 and 4.
        QTest::keyClick(&grid, Qt::Key_Up);  // Porca
        QTest::keyClick(&grid, Qt::Key_Space);
        testing::saveScreenshot(shown, QStringLiteral("F_PesquisaGlobal5Report"));
        QTest::keyClick(&grid, Qt::Key_Return);
    });
    EXPECT_EQ(rows_on_show, 3) << "only the active rows at first";
    EXPECT_EQ(columns_offered, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}))
        << "neither SEL nor the active flag is searched";
    EXPECT_EQ(rows_with_both, 5);
    EXPECT_EQ(red, (std::vector<bool>{false, false, true, false, true}));
    ASSERT_TRUE(chosen.has_value());
    // The rows were ticked in the order 5, 1, 2, but the result follows the list from top to
    // bottom.
    EXPECT_EQ(*chosen,
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}));
    EXPECT_TRUE(errors.empty());
    expectDefaults(dialog.parametrosPesquisa);
}

TEST_F(PesquisaGlobal5Report, SelectAllNoneAndInvertWalkEveryRowAndKeepTheCurrentOne) {
    Report dialog;
    multiSelect(dialog);
    dialog.parametrosPesquisa.ResultField = 2;  // the description
    std::vector<int> ticked_counts;
    int current_after = -1;
    const auto chosen = open(dialog, [&](Report& shown) {
        dataset::Query& query = shown.Query();
        // Counts the rows whose SEL value is 1, which is how a tick is stored. Rows are addressed
        // by index instead of stepping through the query, because the current row is itself
        // checked later through recNo.
        const auto ticked = [&] {
            int count = 0;
            for (std::size_t row = 0; row < static_cast<std::size_t>(query.recordCount()); ++row)
                count += query.valueAt(row, query.fieldByName("SEL")).toDouble() == 1;
            return count;
        };
        shown.DBGrid1()->setFocus();
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Down);  // the second row stays current
        QTest::mouseClick(shown.b_SelecionarTodos(), Qt::LeftButton);
        ticked_counts.push_back(ticked());
        QTest::mouseClick(shown.b_InverterSelecao(), Qt::LeftButton);
        ticked_counts.push_back(ticked());
        // The invert before this left nothing ticked, so all rows are ticked again first;
        // otherwise a count of 0 after the none button would prove nothing.
        QTest::mouseClick(shown.b_SelecionarTodos(), Qt::LeftButton);
        QTest::mouseClick(shown.b_DesmarcarTodos(), Qt::LeftButton);
        ticked_counts.push_back(ticked());
        // One tick on Parafuso, then invert: of the three active rows the other two, Porca and
        // Prego, end up ticked.
        clickCell(*shown.DBGrid1(), 0, 0);
        QTest::mouseClick(shown.b_InverterSelecao(), Qt::LeftButton);
        ticked_counts.push_back(ticked());
        current_after = query.recNo();
        QTest::mouseClick(shown.B_OK(), Qt::LeftButton);
    });
    // All three active rows ticked, then none after invert, none after the none button, and two
    // after inverting a single tick. Inactive rows are not loaded here, so the buttons do not
    // reach them.
    EXPECT_EQ(ticked_counts, (std::vector<int>{3, 0, 0, 2}));
    EXPECT_EQ(current_after, 1) << "the ticked row's click made it current; invert kept it";
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{QStringLiteral("Porca d'água"), QStringLiteral("Prego")}));
}

TEST_F(PesquisaGlobal5Report, ADoubleClickTicksTheRowAndConfirms) {
    Report dialog;
    multiSelect(dialog);
    const auto chosen = open(dialog, [&](Report& shown) {
        controls::DataGrid& grid = *shown.DBGrid1();
        clickCell(grid, 0, 0);
        // Row 2 is Prego, the third active row, and column 2 is its description. The double click
        // lands outside the check box column, so the tick must come from the double click itself.
        const QRect cell = grid.visualRect(grid.model()->index(2, 2));
        // a real double click: the second press arrives as the double click
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        // A window that is still open is cancelled here after recording the failure, because Open
        // would otherwise not return.
        if (shown.isVisible()) {
            ADD_FAILURE() << "a double click on a row confirms";
            shown.B_Cancela()->click();
        }
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
}

TEST_F(PesquisaGlobal5Report, ASingleHitConfirmsAtOnceWithEveryColumnOfItsRow) {
    Report dialog;
    multiSelect(dialog);
    // The text is set before Open, so the search run on show already uses it. Only Porca d'água
    // contains it, and there is no window left to drive, hence the helper that expects the window
    // to close by itself.
    dialog.Word_Search()->setText(QStringLiteral("porca d'"));
    const auto chosen = openClosingByItself(dialog);  // the search run on show finds one row
    ASSERT_TRUE(chosen.has_value());
    // A single hit returns the whole row and not the ResultField column. The leading 0 is SEL: the
    // row was chosen without being ticked.
    EXPECT_EQ(*chosen, (QStringList{QStringLiteral("0"), QStringLiteral("2"),
                                    QStringLiteral("Porca d'água"), QStringLiteral("1")}));
    EXPECT_EQ(dialog.Word_Search()->text(), QStringLiteral("porca d'")) << "kept for next time";
}

TEST_F(PesquisaGlobal5Report, TheActiveBoxesAndTheSearchWriteTheStatement) {
    // One pass sets the two boxes, the operator and the text, then compares the whole statement.
    // The value is trimmed and its quote doubled: " d'á " becomes '%D''á%'. The condition on ATIVO
    // follows the ORDER BY marker, which is an SQL comment, so it still belongs to the WHERE; with
    // both boxes ticked that line is left empty.
    struct Case {
        const char* name;
        bool ativos, inativos;
        QString value;
        int operador;  // entry of ComboBox2
        std::string expected;
        int rows;
    } cases[] = {
        {"only the active ones", true, false, QStringLiteral("r"), 0,
         "SELECT T.*  FROM (\n" + kMateriais +
             "\n) T \n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE 'R%' \n"
             "/* Clausula ORDER BY */\n AND ATIVO = 1 \n",
         0},
        {"only the inactive ones", false, true, QStringLiteral("e"), 2,
         "SELECT T.*  FROM (\n" + kMateriais +
             "\n) T \n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%E%' \n"
             "/* Clausula ORDER BY */\n AND ATIVO = 0 \n",
         2},
        // the accented letter typed stays lower case, so the upper-cased column never holds it
        {"both, with a quote and an accent", true, true, QStringLiteral(" d'á "), 2,
         "SELECT T.*  FROM (\n" + kMateriais +
             "\n) T \n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%D''á%' \n"
             "/* Clausula ORDER BY */\n\n",
         0},
        {"both, one hit confirming at once", true, true, QStringLiteral("d'Á"), 2,
         "SELECT T.*  FROM (\n" + kMateriais +
             "\n) T \n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%D''Á%' \n"
             "/* Clausula ORDER BY */\n\n",
         -1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Report dialog;
        multiSelect(dialog);
        std::string statement;
        // Stays -1 when the search finds a single row, since the window has then closed before the
        // count can be read. In the other cases it is the count: 0 for "r" among the active rows,
        // as only the inactive Rebite starts with R, and 2 for "e" among the inactive ones.
        int rows = -1;
        open(dialog, [&](Report& shown) {
            shown.chkAtivos()->setChecked(each.ativos);
            shown.chkInativos()->setChecked(each.inativos);
            shown.ComboBox2()->setCurrentIndex(each.operador);
            shown.Word_Search()->setText(each.value);
            QTest::keyClick(shown.Word_Search(), Qt::Key_F3);
            // Read before looking at visibility, because the statement is wanted in the case that
            // closes the window too.
            statement = shown.Query().sqlText();
            if (shown.isVisible()) {
                rows = shown.Query().recordCount();
                shown.B_Cancela()->click();
            }
        });
        EXPECT_EQ(statement, each.expected);
        EXPECT_EQ(rows, each.rows);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaGlobal5Report, NeitherBoxTickedAsksForASituation) {
    Report dialog;
    multiSelect(dialog);
    std::string before, after;
    open(dialog, [&](Report& shown) {
        before = shown.Query().sqlText();
        // The active box is the only one ticked at first, so this click leaves both empty. The
        // request for a situation takes the place of a search, and the statement stays as it was.
        QTest::mouseClick(shown.chkAtivos(), Qt::LeftButton);
        after = shown.Query().sqlText();
        shown.B_Cancela()->click();
    });
    // An ASSERT and not an EXPECT, because the lines below index the first message.
    ASSERT_EQ(dialogs.shown().size(), 1U);
    EXPECT_EQ(dialogs.shown()[0].message, controls::MessageKind::Information);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(after, before) << "no search ran";
}

TEST_F(PesquisaGlobal5Report, SingleSelectionReturnsEveryColumnOfTheRowUnderTheCursor) {
    Report dialog;
    dialog.parametrosPesquisa.Sql =
        "SELECT 7 \"Código\", 'Bucha' \"Descrição\", 'UN' \"Unidade\", 0 SITUACAO FROM DUAL\n"
        "UNION ALL SELECT 8, 'Luva', 'PC', 1 FROM DUAL\n"
        "UNION ALL SELECT 9, 'Tampa', 'UN', 1 FROM DUAL";
    // The flag column may have another name than ATIVO. With SITUACAO given, Bucha (0) is filtered
    // out and Luva and Tampa (1) remain. The column is kept out of the search combo but still
    // shown in the grid and returned.
    dialog.parametrosPesquisa.nomeCampoAtivo = "SITUACAO";
    dialog.parametrosPesquisa.EscondeCheckAtivoInativo = true;
    dialog.parametrosPesquisa.DefaultField = 1;
    dialog.parametrosPesquisa.DefaultOperator = 1;
    QStringList offered;
    QString field, operador;
    bool boxes_shown = true, selection_shown = true;
    int rows = -1;
    QStringList titles;
    const auto chosen = open(dialog, [&](Report& shown) {
        for (int index = 0; index < shown.ComboBox1()->count(); ++index)
            offered << shown.ComboBox1()->itemText(index);
        field = shown.ComboBox1()->currentText();
        operador = shown.ComboBox2()->currentText();
        // Visibility is read while the window is open: once it is hidden, its children report
        // themselves as not visible and the check would pass for the wrong reason.
        boxes_shown = shown.chkAtivos()->isVisible() || shown.chkInativos()->isVisible();
        selection_shown = shown.pnlMultiplasSelecao()->isVisible();
        rows = shown.Query().recordCount();  // the hidden boxes still ask for active rows
        const QAbstractItemModel& model = *shown.DBGrid1()->model();
        for (int column = 0; column < model.columnCount(); ++column)
            titles << model.headerData(column, Qt::Horizontal).toString();
        shown.DBGrid1()->setFocus();
        // The cursor starts on the first row, Luva, so one Down reaches Tampa.
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Down);
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Return);
    });
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"),
                                    QStringLiteral("Unidade")}));
    EXPECT_EQ(field, QStringLiteral("Código"));
    EXPECT_EQ(operador, QStringLiteral("Iniciado"));
    EXPECT_FALSE(boxes_shown);
    EXPECT_FALSE(selection_shown);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"),
                                   QStringLiteral("Unidade"), QStringLiteral("SITUACAO")}))
        << "the first column of the statement in the first data column";
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{QStringLiteral("9"), QStringLiteral("Tampa"),
                                    QStringLiteral("UN"), QStringLiteral("1")}));
}

TEST_F(PesquisaGlobal5Report, CancelEscAndTheCloseButtonReturnNoneAndResetTheParameters) {
    struct Way {
        const char* name;
        std::function<void(Report&)> cancel;
    } ways[] = {
        {"Esc", [](Report& shown) { QTest::keyClick(shown.Word_Search(), Qt::Key_Escape); }},
        {"B_Cancela", [](Report& shown) { QTest::mouseClick(shown.B_Cancela(), Qt::LeftButton); }},
        {"the window's close button", [](Report& shown) { shown.close(); }},
    };
    // One dialog serves the three ways of closing, so a parameter or an open query left over from
    // one pass would show in the next.
    Report dialog;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        multiSelect(dialog);
        // Given values other than the defaults, so that expectDefaults can tell a reset from a
        // parameter never touched.
        dialog.parametrosPesquisa.ResultField = 2;
        dialog.parametrosPesquisa.EscondeCheckAtivoInativo = true;
        EXPECT_FALSE(open(dialog, way.cancel).has_value());
        expectDefaults(dialog.parametrosPesquisa);
        EXPECT_FALSE(dialog.Query().active());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaGlobal5Report, AFailingStatementIsShownAndGivesNone) {
    // The first statement is refused by the database. The second is valid SQL, but SEL and the
    // letters A to K make 12 columns, more than the grid takes, and the error text names that
    // count.
    struct Case {
        const char* name;
        std::string sql;
        std::string error_contains;
    } cases[] = {
        {"a table that does not exist", "SELECT 0 SEL, X FROM KORVA_MAT.NAO_EXISTE", "ORA-00942"},
        {"more columns than the grid holds",
         "SELECT 0 SEL, 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K FROM DUAL",
         "12 colunas"},
    };
    Report dialog;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The vector lasts for the whole test, so it is emptied for each case to let the check
        // below count exactly one error.
        errors.clear();
        multiSelect(dialog);
        dialog.parametrosPesquisa.Sql = each.sql;
        EXPECT_FALSE(openClosingByItself(dialog).has_value());
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_NE(errors[0].find(each.error_contains), std::string::npos) << errors[0];
        expectDefaults(dialog.parametrosPesquisa);
        EXPECT_FALSE(dialog.isVisible());
    }
}

}  // namespace
}  // namespace korva::framework
