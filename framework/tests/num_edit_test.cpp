// The numeric edit: what each typed key does to the text and the caret, the range check on
// exit, the unfocused display with thousand separators and reading the value back.
#include "korva/framework/NumEdit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>

#include "korva/controls/scripted_dialog_service.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

// A small window with the numeric edit and a second box. The second box gives the focus somewhere
// to go, which the exit checks and the unfocused display depend on. Both controls are children of
// the window and are deleted with it.
class NumEditWindow : public QWidget {
  public:
    NumEditWindow() {
        setObjectName(QStringLiteral("F_NumEdit"));
        setWindowTitle(QStringLiteral("Valor"));
        auto* layout = new QVBoxLayout(this);
        edit = new TNumEdit(this);
        edit->setObjectName(QStringLiteral("NumEdit1"));
        other = new QLineEdit(this);
        other->setObjectName(QStringLiteral("Edit2"));
        layout->addWidget(edit);
        layout->addWidget(other);
        resize(240, 90);
    }
    TNumEdit* edit;
    QLineEdit* other;
};

// Starts each test with the numeric edit focused in an active window. The window is declared last
// and so is destroyed first, while the scripted service that counts the beeps is still installed.
class NumEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::activate(window));
        window.edit->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(window.edit->hasFocus());
    }
    // Puts `text` in the focused edit with the caret at `caret`, nothing selected.
    void place(const QString& text, int caret) {
        window.edit->setText(text);
        window.edit->setCursorPosition(caret);
    }
    // Moves the focus to the second box and then processes events, so that whatever the exit has
    // queued is done before a test looks at where the focus ended up.
    void leave() {
        window.other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scoped{dialogs};
    NumEditWindow window;
};

// One row of the key table: a starting text and caret, the keys, and the state expected after the
// last key. Since B is read as Backspace, a row cannot type that letter.
struct KeyCase {
    const char* name;
    int decimals;
    const char* text;  // before the keys, nothing selected
    int caret;
    const char* keys;  // 'B' stands for Backspace
    const char* expected_text;
    int expected_caret;
    int beeps;
};

TEST_F(NumEdit, TypedKeysShapeTheNumber) {
    // Worked rows: a 9 typed at caret 3 of "12,34" gives "12,934", and the surplus last decimal
    // goes, leaving "12,93". A comma at caret 1 of "12345" gives "1,2345", cut to "1,23". A minus
    // typed at caret 2 of "123" goes to the front and the caret moves to 3, so it stays between
    // the same digits. Refused keys beep once per key.
    const KeyCase cases[] = {
        {"digits and a comma", 2, "", 0, "1234,5", "1234,5", 6, 0},
        {"a point is the decimal separator", 2, "", 0, "7.25", "7,25", 4, 0},
        {"full decimals at the end beep", 2, "12,34", 5, "5", "12,34", 5, 1},
        {"a digit after the separator drops the last", 2, "12,34", 3, "9", "12,93", 4, 0},
        {"a digit before the last drops the last", 2, "12,34", 4, "9", "12,39", 5, 0},
        {"Backspace inside full decimals removes one", 2, "12,34", 4, "B", "12,4", 3, 0},
        {"Backspace at the end removes one", 2, "12,34", 5, "B", "12,3", 4, 0},
        {"minus inside a positive number", 2, "123", 2, "-", "-123", 3, 0},
        {"minus inside a negative number", 2, "-123", 3, "-", "123", 2, 0},
        {"minus on zero changes nothing", 2, "0", 1, "-", "0", 1, 0},
        {"only the sign before a negative number", 2, "-12", 0, "5", "-12", 0, 1},
        {"no separator without decimals", 0, "12", 2, ",.", "12", 2, 2},
        {"letters are refused", 2, "1", 1, "a ", "1", 1, 2},
        {"a second separator jumps after the first", 2, "12,3", 0, ",", "12,3", 3, 0},
        {"a separator cuts what would be too many decimals", 2, "12345", 1, ",", "1,23", 2, 0},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.name);
        // All rows share one edit, so the decimals are set again each time; the row with 0
        // decimals would otherwise affect those after it. They are set before the text so that the
        // text is placed under the row's own limit.
        window.edit->setDecimals(row.decimals);
        place(QString::fromUtf8(row.text), row.caret);
        // The service counts beeps over the whole test, so a row is judged by the difference.
        const int beeps_before = dialogs.beeps();
        for (const char* key = row.keys; *key; ++key) {
            if (*key == 'B')
                QTest::keyClick(window.edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(window.edit, QString(QLatin1Char(*key)));
        }
        EXPECT_EQ(window.edit->text(), QString::fromUtf8(row.expected_text));
        EXPECT_EQ(window.edit->cursorPosition(), row.expected_caret);
        EXPECT_EQ(dialogs.beeps() - beeps_before, row.beeps);
    }
}

// Without a selection a minus flips the sign of the number, which would turn "45,00" into
// "-45,00". With everything selected it has to replace the text instead and leave a lone sign that
// the 3 can follow.
TEST_F(NumEdit, MinusOverTheWholeTextReplacesIt) {
    place(QStringLiteral("45,00"), 0);
    window.edit->selectAll();
    QTest::keyClicks(window.edit, QStringLiteral("-3"));
    EXPECT_EQ(window.edit->text(), QStringLiteral("-3"));
    EXPECT_EQ(window.edit->Value(), -3.0L);
}

// Follows 1234,5 out of the edit and back. Unfocused, it is painted as 1.234,50, with two decimals
// filled in; focused again, the text is 1234,50 without the point and fully selected, so the next
// key replaces it. setShowSeparator changes the painted form at once, without a change of focus.
TEST_F(NumEdit, LeavingShowsThousandSeparatorsAndEnteringThePlainNumber) {
    place(QString(), 0);
    QTest::keyClicks(window.edit, QStringLiteral("1234,5"));
    leave();
    EXPECT_EQ(window.edit->paintedText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(window.edit->Value(), 1234.5L);
    window.edit->setShowSeparator(false);
    EXPECT_EQ(window.edit->paintedText(), QStringLiteral("1234,50"));
    window.edit->setShowSeparator(true);
    testing::saveScreenshot(window, QStringLiteral("framework_num_edit"));

    window.edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(window.edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(window.edit->selectedText(), QStringLiteral("1234,50"));
}

TEST_F(NumEdit, AClickThatBringsTheFocusSelectsEverything) {
    window.edit->setValue(-98.5L);
    // SetUp has already focused the edit, so it must lose the focus first; otherwise the click
    // would not be the one that brings it.
    leave();
    QTest::mouseClick(window.edit, Qt::LeftButton, {}, window.edit->rect().center());
    EXPECT_TRUE(window.edit->hasFocus());
    EXPECT_EQ(window.edit->selectedText(), QStringLiteral("-98,50"));
}

// setValue accepts 11 although the maximum is 10, because the range is checked on exit. A refused
// exit brings the focus back, selects the text and does not call OnExit. The final 10 shows that
// the upper bound itself is allowed.
TEST_F(NumEdit, AValueOutOfRangeKeepsTheFocus) {
    window.edit->setMinValue(1);
    window.edit->setMaxValue(10);
    int exits = 0;
    window.edit->OnExit = [&](TNumEdit&) { ++exits; };

    window.edit->setValue(11);
    leave();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.beeps(), 1) << "no handler: a beep";
    EXPECT_TRUE(window.edit->hasFocus());
    EXPECT_EQ(window.edit->selectedText(), window.edit->text());
    EXPECT_EQ(exits, 0);

    int out_of_range = 0;
    window.edit->OnOutOfRange = [&](TNumEdit&) { ++out_of_range; };
    // The value is still 11 and the edit has the focus again, so this exit is refused a second
    // time, now through the handler.
    leave();
    QApplication::processEvents();
    EXPECT_EQ(out_of_range, 1);
    EXPECT_EQ(dialogs.beeps(), 1) << "the handler replaces the beep";
    EXPECT_TRUE(window.edit->hasFocus());

    window.edit->selectAll();
    QTest::keyClicks(window.edit, QStringLiteral("10"));
    leave();
    EXPECT_TRUE(window.other->hasFocus());
    EXPECT_EQ(exits, 1);
}

// Pasted text is not filtered as typed keys are. Reading it skips the point and the letters, takes
// the first comma as the decimal separator and skips the second: 1, 2, 3, comma, 4, 5, 6 gives
// 123.456. A typed point, by contrast, acts as the separator.
TEST_F(NumEdit, PastedMixedTextReadsAsItsDigits) {
    QApplication::clipboard()->setText(QStringLiteral("R$ 1.2a3,4x5,6"));
    place(QString(), 0);
    QTest::keyClick(window.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.edit->text(), QStringLiteral("R$ 1.2a3,4x5,6"));
    EXPECT_EQ(window.edit->Value(), 123.456L) << "digits and the first separator";
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST(NumEditText, TextoParaValor) {
    const struct {
        const char* text;
        // The fractional values carry the L suffix because the comparison is exact: 1234.56
        // written as a double can differ from the long double nearest to it.
        long double value;
    } cases[] = {{"", 0},    {"-0", 0},          {"-1,5", -1.5L}, {"1.234,56", 1234.56L},
                 {"abc", 0}, {"12,3,4", 12.34L}, {"-a7", -7},     {"x-7", 7}};
    // A minus counts when it is the first character, so "-a7" reads as -7 but "x-7" as 7. Text
    // without digits reads as 0.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TNumEdit::TextoParaValor(QString::fromUtf8(row.text)), row.value);
    }
}

}  // namespace
}  // namespace korva::framework
