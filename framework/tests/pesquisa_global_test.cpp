// TF_PesquisaGlobal on the demo session: the WordSearch parameter of each mode, the keys of the
// grid and of the search bar, GetResults, and OrdenaGrid's rewrite with its three-click cycle,
// its kept parameters and its recovery from a statement the database refuses.
#include "korva/framework/C_PesquisaGlobal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "support/demo_session.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

using engine::Value;

// The rows are wrapped in an outer SELECT so that a WHERE and an ORDER BY can be appended, and the
// text ends in a line break because the pieces are joined without a separator. Upper and lower
// case are mixed to show that the search ignores case.
const std::string kMateriais =
    "SELECT * FROM (SELECT 1 \"Código\", 'Parafuso sextavado' \"Descrição\" FROM DUAL\n"
    "UNION ALL SELECT 2, 'PARAFUSO ALLEN' FROM DUAL\n"
    "UNION ALL SELECT 3, 'porca' FROM DUAL\n"
    "UNION ALL SELECT 4, 'Arruela d''água' FROM DUAL\n"
    "UNION ALL SELECT 5, 'Porca borboleta' FROM DUAL)\n";

// Registers the answer for one showing, so it must be called before each Open. The wait for an
// active window is needed because the drives check the focused widget, which Qt reports only for
// the active window.
void whenShown(TF_PesquisaGlobal& dialog, std::function<void(TF_PesquisaGlobal&)> drive) {
    testing::answerNextModal([&dialog, drive = std::move(drive)](QWidget& modal) {
        EXPECT_EQ(&modal, &dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&modal));
        drive(dialog);
    });
}

void clickTitle(controls::DataGrid& grid, int column) {
    QHeaderView* header = grid.horizontalHeader();
    // The horizontal position is the middle of the title, already corrected for scrolling, and the
    // vertical one is counted up from the bottom edge. The click goes to the header's viewport,
    // whose coordinates these are.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() - 6);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Typing as a keyboard does, accented letters too.
void typeText(QWidget* control, const QString& text) {
    for (const QChar character : text) {
        // keyClick takes a plain char and derives the key from it, which works for ASCII. Other
        // characters are sent as an event that carries the text with an unknown key, and the line
        // edit inserts that text.
        if (character.unicode() < 128)
            QTest::keyClick(control, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(character), {});
    }
}

class PesquisaGlobal : public ::testing::Test {
  protected:
    // The movement-type pattern: a condition on the upper-cased description with :wordsearch.
    void fill(const std::string& order = "ORDER BY \"Descrição\"") {
        // The same dialog is opened several times within a test, so the query is closed before its
        // statement is replaced. ResultField goes back to 1 here; a test that wants another column
        // must set it after calling fill.
        dialog.Query().close();
        dialog.Query().setSqlText(kMateriais + "WHERE UPPER(\"Descrição\") LIKE :wordsearch\n" +
                                  order);
        dialog.ResultField = 1;
        dialog.WordSearch = true;
    }

    // The dialog is declared last and so destroyed first, while the session its query uses still
    // exists.
    testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scoped{dialogs};
    TF_PesquisaGlobal dialog;
};

TEST_F(PesquisaGlobal, EachModeFillsTheParameterAndEnterConfirmsInTheGrid) {
    // Each entry names its radio button by a pointer to the getter, since the button belongs to
    // the dialog. The patterns show where the percent sign goes: both sides, the end, or the
    // front. The quote in "d'" is not doubled, because the value travels as a parameter and not as
    // SQL text.
    struct Mode {
        QRadioButton* (TF_PesquisaGlobal::*button)() const;
        const char* typed;
        const char* pattern;
        int rows;
    } modes[] = {
        {&TF_PesquisaGlobal::RadioButton1, " porca ", "%PORCA%", 2},
        {&TF_PesquisaGlobal::RadioButton2, "parafuso", "PARAFUSO%", 2},
        {&TF_PesquisaGlobal::RadioButton3, "Allen", "%ALLEN", 1},
        {&TF_PesquisaGlobal::RadioButton1, "d'", "%D'%", 1},
        // accented letters stay as typed while the database raises them: no match
        {&TF_PesquisaGlobal::RadioButton1, "d'água", "%D'áGUA%", 0},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.typed);
        fill();
        std::string pattern, statement;
        int rows = -1, rows_at_show = -1;
        whenShown(dialog, [&](TF_PesquisaGlobal& shown) {
            EXPECT_TRUE(shown.Word_Search()->text().isEmpty()) << "emptied on every show";
            EXPECT_EQ(QApplication::focusWidget(), shown.Word_Search());
            // The empty search box gives a pattern that matches everything, hence all five rows
            // before anything is typed.
            rows_at_show = shown.Query().recordCount();
            (shown.*mode.button)()->setChecked(true);
            typeText(shown.Word_Search(), QString::fromUtf8(mode.typed));
            QTest::keyClick(shown.Word_Search(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), shown.DBGrid1());
            pattern = shown.Query().paramByName("WordSearch").asString();
            statement = shown.Query().sqlText();
            rows = shown.Query().recordCount();
            // Enter has two meanings: in the search box it searches and moves the focus to the
            // grid, and in the grid it confirms the row.
            QTest::keyClick(shown.DBGrid1(), Qt::Key_Return);
        });
        const Value chosen = dialog.Open();
        EXPECT_EQ(rows_at_show, 5);
        EXPECT_EQ(pattern, mode.pattern);
        EXPECT_EQ(statement, dialog.Query().sqlText()) << "the value is bound, not written in";
        EXPECT_EQ(rows, mode.rows);
        EXPECT_EQ(chosen.isNull(), mode.rows == 0) << "Enter in an empty grid confirms nothing";
        if (mode.rows > 0) {
            // Column 1 is also the ResultField set by fill, so both must agree. The chosen row
            // stays readable although the query is already closed.
            EXPECT_EQ(dialog.GetResults(1), chosen);
        }
        EXPECT_FALSE(dialog.Query().active());
    }
}

TEST_F(PesquisaGlobal, GetResultsHoldsTheWholeChosenRow) {
    fill();
    whenShown(dialog, [](TF_PesquisaGlobal& shown) {
        shown.DBGrid1()->setFocus();
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Down);  // PARAFUSO ALLEN follows Arruela
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Return);
    });
    dialog.ResultField = 2;
    fill();
    // Set again because the fill just above has put it back to 1. With 2, Open returns the
    // description, while GetResults still gives either column, counted from 1; there are two, so
    // asking for a third throws.
    dialog.ResultField = 2;
    EXPECT_EQ(dialog.Open().textView(), "PARAFUSO ALLEN");
    EXPECT_EQ(dialog.GetResults(1).toDouble(), 2);
    EXPECT_EQ(dialog.GetResults(2).textView(), "PARAFUSO ALLEN");
    EXPECT_THROW(dialog.GetResults(3), std::out_of_range);
}

TEST_F(PesquisaGlobal, EscAndF3WorkInTheGridOnly) {
    fill();
    bool open_after_esc = false;
    std::string pattern_after_f3_in_box, pattern_after_f3_in_grid;
    whenShown(dialog, [&](TF_PesquisaGlobal& shown) {
        // Setting the text does not search. The parameter keeps the "%%" bound when the window was
        // shown until F3 is pressed with the focus in the grid.
        shown.Word_Search()->setText(QStringLiteral("porca"));
        QTest::keyClick(shown.Word_Search(), Qt::Key_F3);
        pattern_after_f3_in_box = shown.Query().paramByName("WordSearch").asString();
        QTest::keyClick(shown.Word_Search(), Qt::Key_Escape);
        open_after_esc = shown.isVisible();
        shown.DBGrid1()->setFocus();
        QTest::keyClick(shown.DBGrid1(), Qt::Key_F3);
        pattern_after_f3_in_grid = shown.Query().paramByName("WordSearch").asString();
        QTest::keyClick(shown.DBGrid1(), Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open().isNull());
    EXPECT_EQ(pattern_after_f3_in_box, "%%") << "F3 in the search box does nothing";
    EXPECT_TRUE(open_after_esc);
    EXPECT_EQ(pattern_after_f3_in_grid, "%PORCA%");
}

TEST_F(PesquisaGlobal, WithoutWordSearchTheCallersParametersOnly) {
    dialog.Query().close();
    dialog.Query().setSqlText(kMateriais + "WHERE \"Código\" > :codigo");
    // The caller binds its own parameter, after the statement that names it has been set. Codes
    // above 3 leave rows 4 and 5, and B_OK takes the first, Arruela d'água.
    dialog.Query().paramByName("codigo").setAsFloat(3);
    dialog.ResultField = 2;
    dialog.WordSearch = false;
    whenShown(dialog, [](TF_PesquisaGlobal& shown) {
        EXPECT_FALSE(shown.Panel1()->isVisible());
        EXPECT_FALSE(shown.Pesquisar1()->isEnabled());
        EXPECT_EQ(shown.Query().recordCount(), 2);
        EXPECT_EQ(QApplication::focusWidget(), shown.DBGrid1());
        testing::saveScreenshot(shown, QStringLiteral("framework_pesquisa_global_single"));
        shown.B_OK()->click();
    });
    EXPECT_EQ(dialog.Open().textView(), "Arruela d'água");
}

TEST_F(PesquisaGlobal, ThreeClicksOnATitleWithTheSearchKept) {
    fill("");
    std::vector<std::string> statements, first_codes;
    whenShown(dialog, [&](TF_PesquisaGlobal& shown) {
        // Four descriptions contain an "o", those with the codes 1, 2, 3 and 5. Ordering by code
        // therefore puts 1 first ascending and 5 first descending.
        QTest::keyClicks(shown.Word_Search(), QStringLiteral("o"));
        shown.B_Pesquisa()->click();
        for (int click = 0; click < 3; ++click) {
            clickTitle(*shown.DBGrid1(), 0);
            statements.push_back(shown.Query().sqlText());
            first_codes.push_back(shown.Query().fieldByName("Código").asString());
        }
        EXPECT_EQ(shown.Query().recordCount(), 4) << "the bound search value survived";
        testing::saveScreenshot(shown, QStringLiteral("framework_pesquisa_global"));
        shown.B_Cancela()->click();
    });
    dialog.Open();
    // the blank before "where" stays in the head each time, so one more comes with each click
    const std::string condition = "where UPPER(\"Descrição\") LIKE :wordsearch";
    EXPECT_EQ(statements,
              (std::vector<std::string>{
                  kMateriais + " " + condition + " order by \"Código\" ASC /* ORDER ASC */\n",
                  kMateriais + "  " + condition + " order by \"Código\" DESC /* ORDER DESC */\n",
                  kMateriais + "   " + condition + " order by \"Código\" ASC /* ORDER ASC */\n",
              }));
    EXPECT_EQ(first_codes, (std::vector<std::string>{"1", "5", "1"}));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(OrdenaGridText, RewritesOfTheStatement) {
    // The direction is carried by the statement itself. A field already marked ascending turns
    // descending and back, while another field starts ascending. A plain ORDER BY on the quoted
    // field is taken out altogether, but the unquoted B in the third row is not recognised as the
    // same field and is replaced by an ascending order.
    struct Case {
        const char* text;
        const char* field;
        const char* rebuilt;
    } cases[] = {
        {"SELECT A FROM T\n", "A", "SELECT A FROM T order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T\nWHERE A > :x\n", "A",
         "SELECT A FROM T\n where A > :x order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T WHERE A > 1 ORDER BY B\n", "B",
         "SELECT A FROM T  where A > 1 order by \"B\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T ORDER BY B\n", "A",
         "SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T order by \"A\" ASC /* ORDER ASC */\n", "A",
         "SELECT A FROM T  order by \"A\" DESC /* ORDER DESC */"},
        {"SELECT A FROM T order by \"A\" DESC /* ORDER DESC */\n", "A",
         "SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T order by \"B\" ASC /* ORDER ASC */\n", "A",
         "SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"},
        {"SELECT A FROM T ORDER BY \"A\"\n", "A", "SELECT A FROM T "},
    };
    int row = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << ++row);
        EXPECT_EQ(ordenaGridText(test.text, test.field), test.rebuilt);
    }
}

TEST_F(PesquisaGlobal, ARefusedOrderingComesBackAfterErroNoFiltro) {
    dialog.Query().close();
    // The ORDER BY here is inside the parentheses, so a rewrite that replaces everything from
    // there on loses the closing bracket and the database refuses the result.
    const std::string statement =
        "SELECT * FROM (SELECT 1 \"A\" FROM DUAL UNION ALL SELECT 2 FROM DUAL ORDER BY 1 DESC) X";
    dialog.Query().setSqlText(statement);
    dialog.WordSearch = false;
    std::string after;
    bool open = false;
    whenShown(dialog, [&](TF_PesquisaGlobal& shown) {
        clickTitle(*shown.DBGrid1(), 0);
        after = shown.Query().sqlText();
        open = shown.Query().active();
        shown.B_Cancela()->click();
    });
    dialog.Open();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(dialogs.shown()[0].message, controls::MessageKind::Error);
    // The text reads back with a line break at its end, which is why one is added to the expected
    // statement. The query must also be open again, so the user keeps the list after the message.
    EXPECT_EQ(after, statement + "\n") << "the statement as it was";
    EXPECT_TRUE(open);
}

}  // namespace
}  // namespace korva::framework
