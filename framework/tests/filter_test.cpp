// The bare OK/Cancel dialog: both buttons close it, Enter moves on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/framework/C_Filter.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

// Puts a line edit and a memo into the bare dialog, in that order, so that Enter has somewhere to
// go, then closes the same dialog once with each button.
class TestFilter : public TFilter {
  public:
    TestFilter() {
        edit1 = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        clientLayout().addWidget(edit1);
        clientLayout().addWidget(memo);
    }
    QLineEdit* edit1;
    QPlainTextEdit* memo;
};

TEST(Filter, OkAndCancelCloseWithTheirResultsAndEnterMovesOn) {
    TestFilter dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter"));
    EXPECT_EQ(dialog.size(), QSize(356, 148));
    for (const auto& [button, result] :
         {std::pair{dialog.B_OK(), controls::ModalResult::Ok},
          std::pair{dialog.B_Cancela(), controls::ModalResult::Cancel}}) {
        // The answer is armed before showModal, which blocks until a button is clicked. The
        // init-capture copies the button pointer because a structured binding cannot be captured
        // directly before C++20.
        testing::answerNextModal([&dialog, button = button](QWidget&) {
            dialog.edit1->setFocus();
            QTest::keyClick(dialog.edit1, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), dialog.memo);
            // A second Enter goes to the memo, which takes it as text, so the focus must not move
            // on.
            QTest::keyClick(dialog.memo, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), dialog.memo) << "a memo keeps Enter";
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(dialog.showModal(), result);
    }
    EXPECT_EQ(dialog.B_OK()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.B_Cancela()->text(), QStringLiteral("&Cancela"));
}

}  // namespace
}  // namespace korva::framework
