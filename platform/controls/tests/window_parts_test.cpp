/*
 * These tests press real keys at live windows and check what comes back through button clicks,
 * keyboard focus and modal results. Most of them share a fixture that builds a window with a tool
 * bar, a popup menu and four controls, ties each menu item to a button and counts the clicks by
 * button name. The modal tests queue their closing action first and then enter the blocking call,
 * so the action runs inside the window's own event loop. The last test checks that nested wait
 * cursors unwind correctly, also when an exception is thrown.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/modal_window.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/controls/wait_cursor.h"

namespace korva::controls {
namespace {

struct ItemRow {
    const char* item;    // menu item object name
    const char* button;  // the button it clicks
    // What the menu is given; the two fields after it are what the test presses. Both must
    // describe the same combination, as AltEnter does with Key_Return plus AltModifier, or the row
    // tests nothing useful.
    ShortcutKey key;
    Qt::Key qt_key;
    Qt::KeyboardModifiers modifiers;
};

// Every shortcut of the module's menus except Enter, which has its own window below.
const ItemRow kItems[] = {
    {"Novo1", "B_Novo", ShortcutKey::Ins, Qt::Key_Insert, Qt::NoModifier},
    {"Altera1", "B_Altera", ShortcutKey::AltEnter, Qt::Key_Return, Qt::AltModifier},
    {"Exclui1", "B_Exclui", ShortcutKey::CtrlDel, Qt::Key_Delete, Qt::ControlModifier},
    {"Filtro1", "B_Filtro", ShortcutKey::CtrlF, Qt::Key_F, Qt::ControlModifier},
    {"Imprime1", "B_Print", ShortcutKey::CtrlP, Qt::Key_P, Qt::ControlModifier},
    {"Grava1", "B_Grava", ShortcutKey::CtrlS, Qt::Key_S, Qt::ControlModifier},
    {"Localiza1", "B_Localiza", ShortcutKey::CtrlL, Qt::Key_L, Qt::ControlModifier},
    {"Pesquisa1", "B_Pesquisa", ShortcutKey::F3, Qt::Key_F3, Qt::NoModifier},
    {"Sair1", "B_Sair", ShortcutKey::AltF4, Qt::Key_F4, Qt::AltModifier},
    {"Fechar1", "B_Fechar", ShortcutKey::Esc, Qt::Key_Escape, Qt::NoModifier},
};

// A browse-like window: tool bar, popup menu, two edits, a memo and a grid.
class WindowParts : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setObjectName(QStringLiteral("F_Teste"));
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QToolBar(&window);
        layout->addWidget(bar);
        menu = new PopupMenu(window, QStringLiteral("PopupMenu1"));
        for (const ItemRow& row : kItems) {
            // The caption drops the two-character prefix of the button name and gains a mnemonic
            // mark, so "B_Novo" becomes "&Novo" and answers to Alt+N. A row's button name must
            // therefore be at least two characters long.
            QToolButton* button =
                addToolBarButton(*bar, {QString::fromUtf8(row.button),
                                        QStringLiteral("&") + QString::fromUtf8(row.button + 2),
                                        QStringLiteral("dica"),
                                        {},
                                        false,
                                        {67, 26}});
            QObject::connect(button, &QToolButton::clicked,
                             [this, name = row.button] { ++clicks[name]; });
            menu->addItem(QString::fromUtf8(row.item), button->text(), row.key, *button);
        }
        // Creation order is the tab order in Qt: edit1, edit2, memo, grid. The Enter tests rely on
        // this sequence, so a control added in between changes their expected targets.
        edit1 = new QLineEdit(&window);
        edit2 = new QLineEdit(&window);
        memo = new QPlainTextEdit(&window);
        grid = new QTableView(&window);
        // Two rows by three columns make index (1, 2) the last cell, which the column wrapping
        // test starts from.
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
        for (QWidget* control : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(edit2),
                                 static_cast<QWidget*>(memo), static_cast<QWidget*>(grid)}) {
            layout->addWidget(control);
        }
        // Focus and shortcuts work only in an active window, so no test body runs until activation
        // has succeeded.
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A failed ASSERT returns from this helper only; the test is marked as failed but its body
    // carries on.
    void focus(QWidget* control) {
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

    QWidget window;
    PopupMenu* menu = nullptr;
    QLineEdit* edit1 = nullptr;
    QLineEdit* edit2 = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTableView* grid = nullptr;
    QStandardItemModel model;
    // Keyed by button object name. Reading a name that was never clicked creates an entry of 0, so
    // tests can compare without checking that it exists.
    std::map<std::string, int> clicks;
};

// Three controls times ten rows give 30 key presses. Some keys, such as Ctrl+Delete in an edit,
// also have an editing meaning in the focused control, so the test shows that the shortcut still
// gets through, and exactly once.
TEST_F(WindowParts, EveryShortcutReachesItsButtonFromEveryControl) {
    for (QWidget* control :
         {static_cast<QWidget*>(edit1), static_cast<QWidget*>(memo), static_cast<QWidget*>(grid)}) {
        for (const ItemRow& row : kItems) {
            SCOPED_TRACE(std::string(row.item) + " from " + control->metaObject()->className());
            focus(control);
            // Counts accumulate across the controls: B_Novo stands at 1 after edit1, so the memo's
            // press must bring it to 2 and the grid's to 3.
            const int before = clicks[row.button];
            QTest::keyClick(control, row.qt_key, row.modifiers);
            EXPECT_EQ(clicks[row.button], before + 1);
        }
    }
}

TEST_F(WindowParts, DisabledButtonIgnoresItsShortcut) {
    window.findChild<QToolButton*>(QStringLiteral("B_Novo"))->setEnabled(false);
    focus(edit1);
    QTest::keyClick(edit1, Qt::Key_Insert);
    EXPECT_EQ(clicks["B_Novo"], 0);
}

TEST_F(WindowParts, ButtonHasMnemonicHintAndFlatLook) {
    auto* button = window.findChild<QToolButton*>(QStringLiteral("B_Novo"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("&Novo"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("dica"));
    EXPECT_TRUE(button->autoRaise());
    EXPECT_TRUE(button->font().bold());
    focus(edit1);
    QTest::keyClick(edit1, Qt::Key_N, Qt::AltModifier);
    // A mnemonic animates the press, so the click arrives from the event loop.
    for (int wait = 0; wait < 100 && clicks["B_Novo"] == 0; ++wait) QTest::qWait(10);
    EXPECT_EQ(clicks["B_Novo"], 1);
    EXPECT_EQ(QApplication::focusWidget(), edit1);  // the click does not steal the focus
}

TEST_F(WindowParts, MenuItemsKeepNamesAndShortcuts) {
    auto* item = window.findChild<QAction*>(QStringLiteral("Altera1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcuts(), keySequences(ShortcutKey::AltEnter));
    EXPECT_TRUE(menu->actions().contains(item));
    // The action has to belong to the window as well as the menu, because that is what lets its
    // shortcut fire while the popup is closed.
    EXPECT_TRUE(window.actions().contains(item));
    EXPECT_EQ(menu->addDivider(QStringLiteral("N1"))->isSeparator(), true);
}

// Return is the main key and Enter the keypad one, and Qt treats them as different keys, so one
// item must answer to both. This item is added without a button, so its triggered signal is
// counted directly.
TEST(EnterShortcut, BothEnterKeysReachTheItem) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    PopupMenu menu(window, QStringLiteral("PopupMenu1"));
    int closes = 0;
    QObject::connect(
        menu.addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), ShortcutKey::Enter),
        &QAction::triggered, [&closes] { ++closes; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(closes, 2);
}

// Enter as Tab, per window rules.
TEST_F(WindowParts, EnterMovesToTheNextControlAndWrapsAround) {
    new EnterMovesFocus(window);
    focus(edit1);
    QTest::keyClick(edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit2);
    QTest::keyClick(edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(memo->toPlainText().isEmpty());  // the key was swallowed

    grid->setCurrentIndex(model.index(1, 2));  // last column: Enter wraps to the first
    // The wrap stays in the same row: from (1, 2) to (1, 0), then on to (1, 1). With the default
    // rules Enter walks the columns and never leaves the grid here.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(WindowParts, GridSkipsHiddenColumns) {
    new EnterMovesFocus(window);
    // With column 1 hidden, Enter from (0, 0) must land on (0, 2), since a current cell the user
    // cannot see would be lost.
    grid->setColumnHidden(1, true);
    focus(grid);
    grid->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(0, 2));
}

TEST_F(WindowParts, LastControlWrapsToTheFirst) {
    // NextControl makes the grid behave like the other controls. It is the last one created, so
    // Enter goes round to edit1, passing over the tool bar buttons.
    new EnterMovesFocus(window, {EnterInGrid::NextControl, false});
    focus(grid);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit1);
}

TEST_F(WindowParts, MemoKeepsEnterWhenTheWindowSaysSo) {
    // The second option leaves Enter to the memo, which inserts a line break instead of passing
    // the focus on; with the default rules the memo loses the focus and stays empty.
    new EnterMovesFocus(window, {EnterInGrid::NextColumn, true});
    focus(memo);
    QTest::keyClick(memo, Qt::Key_A);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\n"));
}

TEST_F(WindowParts, OtherKeysAndModifiedEnterPassUnchanged) {
    new EnterMovesFocus(window);
    focus(edit1);
    QTest::keyClick(edit1, Qt::Key_X);
    // Shift+Return must not count as Enter: the focus stays put and the text is still just "x".
    QTest::keyClick(edit1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit1);
    EXPECT_EQ(edit1->text(), QStringLiteral("x"));
}

// Modal windows.
class AskingWindow : public ModalWindow {
  public:
    bool allow_close = true;
    // Counts every query, including those that are refused.
    int asked = 0;

  protected:
    bool canClose() override {
        ++asked;
        return allow_close;
    }
};

struct EndRow {
    // Becomes part of the generated test name, so it must be unique and use only letters, digits
    // or underscores.
    const char* name;
    std::function<void(AskingWindow&)> end;
    ModalResult expected;
};

class ModalEnd : public ::testing::TestWithParam<EndRow> {};

TEST_P(ModalEnd, EndsWithItsResult) {
    AskingWindow window;
    // showModal blocks until the window ends, so the action has to be queued beforehand; the zero
    // timer fires once the modal loop is running.
    QTimer::singleShot(0, &window, [&window] { GetParam().end(window); });
    EXPECT_EQ(window.showModal(), GetParam().expected);
    EXPECT_EQ(window.modalResult(), GetParam().expected);
    EXPECT_FALSE(window.isVisible());
}

// The last two rows close the window without naming a result, and both must report Cancel.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModalEnd,
    ::testing::Values(EndRow{"ok", [](AskingWindow& w) { w.closeWith(ModalResult::Ok); },
                             ModalResult::Ok},
                      EndRow{"cancel", [](AskingWindow& w) { w.closeWith(ModalResult::Cancel); },
                             ModalResult::Cancel},
                      EndRow{"close", [](AskingWindow& w) { w.close(); }, ModalResult::Cancel},
                      EndRow{"escape", [](AskingWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); },
                             ModalResult::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

// Three attempts, three queries: close() is refused, closeWith(Ok) is refused too, and the second
// closeWith(Ok) passes once closing is allowed. An explicit result therefore does not bypass
// canClose.
TEST(ModalWindow, CanCloseKeepsTheWindowOpen) {
    AskingWindow window;
    window.allow_close = false;
    QTimer::singleShot(0, &window, [&window] {
        window.close();
        EXPECT_TRUE(window.isVisible());
        window.closeWith(ModalResult::Ok);
        EXPECT_TRUE(window.isVisible());
        window.allow_close = true;
        window.closeWith(ModalResult::Ok);
    });
    EXPECT_EQ(window.showModal(), ModalResult::Ok);
    EXPECT_EQ(window.asked, 3);
}

TEST(ModalWindow, ShownAgainStartsWithoutTheOldResult) {
    AskingWindow window;
    QTimer::singleShot(0, &window, [&window] { window.closeWith(ModalResult::Ok); });
    EXPECT_EQ(window.showModal(), ModalResult::Ok);
    QTimer::singleShot(0, &window, [&window] {
        // Checked while the second run is open and before anything closes it. If the earlier Ok
        // survived, a caller could mistake a plain close for a confirmation.
        EXPECT_EQ(window.modalResult(), ModalResult::None);
        window.close();
    });
    EXPECT_EQ(window.showModal(), ModalResult::Cancel);
}

// Hourglass.
TEST(WaitCursor, RestoredOnNormalExitAndOnError) {
    // The override cursor belongs to the whole application, so one left behind by an earlier test
    // would spoil the checks below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        try {
            // Unwinding destroys the inner guard before the handler runs. It must undo only its
            // own cursor, leaving the outer one in force until its block ends.
            WaitCursor inner;
            throw std::runtime_error("falha");
        } catch (const std::runtime_error&) {
            // The error is the point of the test.
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace korva::controls
