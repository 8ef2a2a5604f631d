// The base windows of both families: their parts, Esc from anywhere through Sair1, and Enter as
// Tab with the grid and memo exceptions of each family.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/framework/C_Form.h"
#include "korva/framework/C_Form5.h"
#include "support/layout_checks.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

using testing::activate;

// A small consultation window of either family: two edits, a memo and a grid of 3 columns.
template <class Base>
class TestWindow : public Base {
  public:
    // The order of creation is also the tab order, which the Enter tests rely on: Edit1, Memo1,
    // Edit2, DBGrid1.
    TestWindow() {
        this->setWindowTitle(QStringLiteral("Consulta de Teste"));
        edit1 = add<QLineEdit>("Edit1");
        memo = add<QPlainTextEdit>("Memo1");
        edit2 = add<QLineEdit>("Edit2");
        grid = add<QTableView>("DBGrid1");
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        this->resize(420, 360);
    }
    // Counts the calls so that a test can tell one run at the show from none or several.
    void FormShow() override { ++shows; }

    // The window owns the control as its parent. The object name matters beyond lookup: the layout
    // checks name the controls in their messages.
    template <class Control>
    Control* add(const char* name) {
        auto* control = new Control(this);
        control->setObjectName(QString::fromLatin1(name));
        this->clientLayout().addWidget(control);
        return control;
    }

    QLineEdit* edit1;
    QPlainTextEdit* memo;
    QLineEdit* edit2;
    QTableView* grid;
    // As a member it is destroyed before the grid, which goes later with the window's children; a
    // Qt view lets go of a model that is destroyed.
    QStandardItemModel model;
    int shows = 0;
};

// Each test gets a fresh window, so focus, text and the count of shows do not carry over from one
// test to the next.
template <class Base>
class BaseForms : public ::testing::Test {
  protected:
    // The window has to be active already, or the application has no focus widget to compare. The
    // assertion leaves this helper, not the test that called it.
    void focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    TestWindow<Base> window;
};

using Families = ::testing::Types<TF_Single_Form, TF_Single_Form5>;
// Every TYPED_TEST below runs twice, once for each family.
TYPED_TEST_SUITE(BaseForms, Families);

TYPED_TEST(BaseForms, EnterInTheLastControlWrapsToTheFirst) {
    auto& window = this->window;
    // Key and focus checks need an active window, so this comes before them and ends the test when
    // it fails.
    ASSERT_TRUE(activate(window));
    EXPECT_EQ(window.shows, 1) << "FormShow runs at the show";
    this->focus(window.edit1);
    QTest::keyClick(window.edit1, Qt::Key_Return);
    // The families differ here: the second leaves Enter to a memo, the first moves on from it.
    const bool memo_keeps_enter = std::is_same_v<TypeParam, TF_Single_Form5>;
    if (memo_keeps_enter) {
        EXPECT_EQ(QApplication::focusWidget(), window.memo);
        QTest::keyClicks(window.memo, "linha 1");
        QTest::keyClick(window.memo, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), window.memo) << "Enter in a memo: a new line";
        EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("linha 1\n"));
        // Enter cannot leave the memo in this family, so the focus is set by hand. Both branches
        // then go on from Edit2.
        this->focus(window.edit2);
    } else {
        EXPECT_EQ(QApplication::focusWidget(), window.memo);
        QTest::keyClick(window.memo, Qt::Key_Return);
        EXPECT_EQ(window.memo->toPlainText(), QString()) << "Enter moved on, nothing typed";
        EXPECT_EQ(QApplication::focusWidget(), window.edit2);
    }
    // Edit2 -> grid is the last control; from the grid Tab order wraps, from the last edit too.
    window.grid->setFocusPolicy(Qt::NoFocus);
    // With the grid out of the focus chain Edit2 is the last control, so the next one in turn is
    // Edit1.
    QTest::keyClick(window.edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.edit1) << "wrapped to the first control";
}

// Starts in the middle column so that one key press shows a plain step and the next one the wrap.
// The row stays 1 throughout: (1, 1), (1, 2), (1, 0). The focus stays in the grid, unlike Enter in
// an edit.
TYPED_TEST(BaseForms, EnterInAGridWalksItsColumnsAndWraps) {
    auto& window = this->window;
    ASSERT_TRUE(activate(window));
    this->focus(window.grid);
    window.grid->setCurrentIndex(window.model.index(1, 1));
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex(), window.model.index(1, 2));
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex(), window.model.index(1, 0)) << "last column -> first";
    EXPECT_EQ(QApplication::focusWidget(), window.grid);
}

TYPED_TEST(BaseForms, EscFromAnEditClosesAModalWindowWithCancel) {
    auto& window = this->window;
    // The answer has to be set up before showModal, which does not return until the window closes.
    // The key press then happens inside the modal loop.
    testing::answerNextModal([&](QWidget&) {
        window.edit2->setFocus();
        QTest::keyClick(window.edit2, Qt::Key_Escape);
    });
    // Closing through the exit button gives no OK, so the caller sees a cancel.
    EXPECT_EQ(window.showModal(), controls::ModalResult::Cancel);
    EXPECT_FALSE(window.isVisible());
}

// A derived window that replaces B_SairClick also changes what Esc does.
template <class Base>
class GuardedExit : public TestWindow<Base> {
  public:
    // Does not call the base handler, so nothing closes the window and the count is the sole
    // effect.
    void B_SairClick() override { ++exits; }
    int exits = 0;
};

// Esc reaches the handler by way of the menu item and the button, so the override counts both ways
// in: 1 after the key, 2 after the click. The window staying visible shows that Esc has no second
// route that closes it.
TYPED_TEST(BaseForms, EscRunsAReplacedExitHandler) {
    GuardedExit<TypeParam> window;
    ASSERT_TRUE(activate(window));
    window.edit1->setFocus();
    QTest::keyClick(window.edit1, Qt::Key_Escape);
    EXPECT_EQ(window.exits, 1);
    EXPECT_TRUE(window.isVisible());
    window.B_Sair()->click();
    EXPECT_EQ(window.exits, 2);
}

// The values expected to differ between the two families, kept in one row for each so that a
// single loop can check both.
struct FamilyLook {
    const char* hint;
    const char* item_caption;
    int button_width;
    int client_width;
    int strip_height;  // Panel_ToolBar's
};

TEST(BaseFormParts, EachFamilyHasItsExitButtonMenuAndFace) {
    TF_Single_Form first;
    TF_Single_Form5 second;
    // The first family sets no text colour of its own here, so its row takes the colour from the
    // window's palette; the second is expected to be black.
    struct Row {
        QWidget* window;
        QToolButton* button;
        QAction* item;
        FamilyLook look;
        QColor text;
    } rows[] = {
        {&first,
         first.B_Sair(),
         first.Sair1(),
         {"Cerra la pantalla", "&Salir", 80, 400, 37},
         first.palette().color(QPalette::WindowText)},
        {&second,
         second.B_Sair(),
         second.Sair1(),
         {"Fechar a tela", "&Sair", 65, 398, 52},
         Qt::black},
    };
    for (const Row& row : rows) {
        // Adds the window's name to a failure message, since the same checks run for both rows.
        SCOPED_TRACE(row.window->objectName().toStdString());
        EXPECT_EQ(row.window->windowTitle(), QStringLiteral("<Inserir um Título>"));
        EXPECT_EQ(row.window->width(), row.look.client_width);
        ASSERT_NE(row.window->findChild<QFrame*>(QStringLiteral("Panel_ToolBar")), nullptr);
        // The pointer was asserted just above, so a missing panel ends the test instead of being
        // dereferenced here.
        EXPECT_EQ(row.window->findChild<QFrame*>(QStringLiteral("Panel_ToolBar"))->height(),
                  row.look.strip_height);
        EXPECT_NE(row.window->findChild<QFrame*>(QStringLiteral("Panel_TopToolBar")), nullptr);
        EXPECT_NE(row.window->findChild<QFrame*>(QStringLiteral("Bevel_Panel")), nullptr);
        EXPECT_EQ(row.button->objectName(), QStringLiteral("B_Sair"));
        // The button reads the same in both families; the caption that differs, &Salir or &Sair,
        // is that of the menu item.
        EXPECT_EQ(row.button->text(), QStringLiteral("&Sair"));
        EXPECT_EQ(row.button->toolTip(), QString::fromUtf8(row.look.hint));
        EXPECT_EQ(row.button->minimumWidth(), row.look.button_width);
        EXPECT_EQ(row.item->objectName(), QStringLiteral("Sair1"));
        EXPECT_EQ(row.item->text(), QString::fromUtf8(row.look.item_caption));
        // Compares the whole list of key sequences, so an additional or a missing key fails as
        // well.
        EXPECT_EQ(row.item->shortcuts(), controls::keySequences(controls::ShortcutKey::Esc));
        EXPECT_NE(row.window->findChild<QMenu*>(QStringLiteral("PopupMenu3")), nullptr);
        EXPECT_EQ(row.window->palette().color(QPalette::WindowText), row.text);
    }
    // The separator belongs to the second family alone, so its absence in the first is checked
    // too.
    EXPECT_NE(second.findChild<QFrame*>(QStringLiteral("Panel_Separator_1")), nullptr);
    EXPECT_EQ(first.findChild<QFrame*>(QStringLiteral("Panel_Separator_1")), nullptr);
}

// The first family draws B_Sair's glyph beside its caption, the second above it; either way the
// glyph and the caption show whole, and a caption-only button beside it keeps its caption on
// B_Sair's line.
TEST(BaseFormParts, EachFamilyPlacesTheExitGlyphAndShowsItWhole) {
    TestWindow<TF_Single_Form> first;
    TestWindow<TF_Single_Form5> second;
    // Added before the window is shown, so it takes part in the layout that the checks below
    // measure.
    QToolButton* caption_only =
        controls::addToolBarButton(*second.ToolBar1(), {QStringLiteral("B_Imprime"),
                                                        QStringLiteral("&Imprime"),
                                                        QString(),
                                                        QIcon(),
                                                        true,
                                                        {65, 26}});
    const struct {
        QWidget* window;
        QToolButton* exit;
        Qt::ToolButtonStyle look;
    } rows[] = {{&first, first.B_Sair(), Qt::ToolButtonTextBesideIcon},
                {&second, second.B_Sair(), Qt::ToolButtonTextUnderIcon}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.window->metaObject()->className());
        // Positions are settled once the window is shown, so this comes before any geometry is
        // read.
        ASSERT_TRUE(activate(*row.window));
        EXPECT_FALSE(row.exit->icon().isNull());
        EXPECT_EQ(row.exit->toolButtonStyle(), row.look);
        EXPECT_EQ(testing::layoutFaults(*row.window), std::vector<std::string>{});
        // the whole button lies in the strip, above its bottom line
        const QFrame* strip = row.window->findChild<QFrame*>(QStringLiteral("Panel_ToolBar"));
        const QFrame* line = row.window->findChild<QFrame*>(QStringLiteral("Bevel_Panel"));
        // Mapped into the strip's coordinates, which are also those of the line's geometry, so the
        // two can be compared.
        const QRect button(row.exit->mapTo(strip, QPoint(0, 0)), row.exit->size());
        EXPECT_TRUE(strip->rect().contains(button));
        // QRect::bottom is the last row inside the rectangle: a button 45 high at y 5 ends at 49,
        // above a line at 50.
        EXPECT_LE(button.bottom(), line->geometry().top());
    }
    // Both buttons sit in the same bar, so equal height and equal y put them on one line.
    EXPECT_EQ(caption_only->height(), second.B_Sair()->height());
    EXPECT_EQ(caption_only->y(), second.B_Sair()->y());
}

// The layout checks themselves: a caption cut by its label, a title cut by its column, two
// controls on top of each other and a framed box whose title sits on the window's edge are each
// named.
TEST(BaseFormParts, TheLayoutChecksNameWhatIsUntidy) {
    TestWindow<TF_Single_Form> window;
    ASSERT_TRUE(activate(window));
    // The window must start without faults, so that those found later come from the controls added
    // below.
    EXPECT_EQ(testing::layoutFaults(window), std::vector<std::string>{});

    auto* label = new QLabel(QStringLiteral("Quantidade Requisitada"), &window);
    label->setObjectName(QStringLiteral("Label1"));
    // The label is in no layout, so it keeps this geometry; 40 pixels are too narrow for its
    // caption.
    label->setGeometry(10, 200, 40, 16);
    window.model.setHorizontalHeaderLabels({QStringLiteral("Descrição do material")});
    // Too narrow for the title just set, which gives the cut column title.
    window.grid->setColumnWidth(0, 30);
    // Shares the parent of Edit1, so that edit's geometry can be used directly; moved 5 to the
    // right, it still covers most of it.
    auto* over = new QLineEdit(window.edit1->parentWidget());
    over->setObjectName(QStringLiteral("Edit3"));
    over->setGeometry(window.edit1->geometry().translated(5, 0));
    auto* box = new QGroupBox(QStringLiteral("Estoque Disponível"), &window);
    box->setObjectName(QStringLiteral("GroupBox1"));
    // A left edge of 0 puts the box, and with it the title, on the edge of the window.
    box->setGeometry(0, 250, 200, 60);
    // Children added to a window that is already visible stay hidden until they are shown.
    label->show();
    over->show();
    box->show();
    QApplication::processEvents();
    const std::vector<std::string> faults = testing::layoutFaults(window);
    // Counts the messages that contain a text. Expecting exactly 1 catches a fault reported twice
    // as well as one that was missed.
    const auto names = [&faults](const std::string& part) {
        return std::count_if(faults.begin(), faults.end(), [&part](const std::string& fault) {
            return fault.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(names("Label1 \"Quantidade Requisitada\""), 1);
    EXPECT_EQ(names("DBGrid1 column \"Descrição do material\""), 1);
    EXPECT_EQ(names("Edit1 overlaps Edit3"), 1);
    EXPECT_EQ(names("GroupBox1 at (0, "), 1) << ::testing::PrintToString(faults);

    // the same box a margin away from the edge is not named
    box->move(6, 250);
    // Asks the edge check alone, because the cut label, the cut title and the overlap are still
    // there and layoutFaults would go on listing them.
    EXPECT_EQ(testing::textsOnTheEdge(window), std::vector<std::string>{});
}

// Equal minimum and maximum sizes keep the window from being resized. The single forms built on
// these bases lift both limits in their constructor.
TEST(BaseFormParts, PlainBaseWindowsHaveAFixedBorder) {
    TF_Global_Form first;
    TF_Global_Form5 second;
    EXPECT_EQ(first.minimumSize(), QSize(400, 212));
    EXPECT_EQ(first.maximumSize(), QSize(400, 212));
    EXPECT_EQ(second.maximumSize(), QSize(398, 210));
    // The base text is white; the single form of this family turns it black.
    EXPECT_EQ(second.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(first.font().pointSize(), 8);
}

// Passes when saving gives a result that is not empty; the picture is not compared with a stored
// one.
TEST(BaseFormParts, Screenshot) {
    TestWindow<TF_Single_Form5> window;
    ASSERT_TRUE(activate(window));
    window.edit1->setText(QStringLiteral("Texto digitado"));
    EXPECT_FALSE(
        testing::saveScreenshot(window, QStringLiteral("framework_single_form5")).isEmpty());
}

}  // namespace
}  // namespace korva::framework
