// The login confirmation on the demo session, typed at as a person would: the check by a second
// connection with a right and a wrong password of demo users, the letter cases of both boxes,
// its keys, the password gone once the dialog closes, and permiteClienteDevRomaneio.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "korva/controls/data_edit.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/framework/U_Login_Confirmacao.h"
#include "support/demo_session.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

// Fixture for the dialog tests. Declaration order matters: scoped keeps working with dialogs, so
// it is declared after it and destroyed before it, and session is in place before a test body
// builds a dialog that reads the current user from it.
class LoginConfirmacao : public ::testing::Test {
  protected:
    // Shows `dialog` modally, runs `drive` once it is active and returns how it ended.
    controls::ModalResult run(TF_Login_Confirmacao& dialog,
                              std::function<void(TF_Login_Confirmacao&)> drive) {
        // The callback is registered before showModal because showModal returns once the dialog
        // has ended; registered later, nothing would type into the dialog or close it. Capturing
        // dialog by reference is sound because run does not return before the dialog is done.
        testing::answerNextModal([&dialog, drive = std::move(drive)](QWidget& modal) {
            // Catches the case where another modal window, such as a message box, takes the
            // callback in place of the dialog under test.
            EXPECT_EQ(&modal, &dialog);
            drive(dialog);
        });
        return dialog.showModal();
    }

    testing::DemoSession session;  // logged in as DEMO
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scoped{dialogs};
};

// Replaces the content of a box through key events, so the box's own key handling takes part.
// Delete is sent separately because keyClicks sends nothing for an empty text, and the old content
// would then stay.
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Types DeMo and expects demo, so the test covers both the lowering of letters and a check that
// passes with the lowered password. The shown texts are copied inside the callback, because the
// password box is expected to be empty once run returns.
TEST_F(LoginConfirmacao, ARightPasswordOfTheCurrentUserPassesWithEnterInThePassword) {
    TF_Login_Confirmacao dialog;
    QString user_shown;
    QString password_typed;
    const auto result = run(dialog, [&](TF_Login_Confirmacao& shown) {
        user_shown = shown.Usuario()->text();
        shown.Senha()->setFocus();
        QTest::keyClicks(shown.Senha(), QStringLiteral("DeMo"));
        password_typed = shown.Senha()->text();
        testing::saveScreenshot(shown, QStringLiteral("F_Login_Confirmacao"));
        QTest::keyClick(shown.Senha(), Qt::Key_Return);
    });
    EXPECT_EQ(user_shown, QStringLiteral("DEMO")) << "filled with the session's user";
    EXPECT_EQ(password_typed, QStringLiteral("demo")) << "the password box lowers every letter";
    EXPECT_EQ(result, controls::ModalResult::Ok);
    EXPECT_TRUE(dialog.conectou);
    EXPECT_EQ(dialog.current_user, QStringLiteral("DEMO"));
    EXPECT_TRUE(dialog.Senha()->text().isEmpty()) << "the password does not outlive the check";
    EXPECT_TRUE(dialogs.shown().empty());
}

// The name is typed as gerente and read back after Tab has moved the focus on, which is when the
// box must show GERENTE. current_user then has to hold the upper-case form too. This test confirms
// with a click on B_OK, where the previous one used Enter.
TEST_F(LoginConfirmacao, AnotherUserTypedInLowerCaseIsCheckedInUpperCase) {
    TF_Login_Confirmacao dialog;
    QString user_after_exit;
    const auto result = run(dialog, [&](TF_Login_Confirmacao& shown) {
        retype(shown.Usuario(), QStringLiteral("gerente"));
        QTest::keyClick(shown.Usuario(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), shown.Senha());
        user_after_exit = shown.Usuario()->text();
        QTest::keyClicks(shown.Senha(), QStringLiteral("gerente"));
        QTest::mouseClick(shown.B_OK(), Qt::LeftButton);
    });
    EXPECT_EQ(user_after_exit, QStringLiteral("GERENTE"));
    EXPECT_EQ(result, controls::ModalResult::Ok);
    EXPECT_TRUE(dialog.conectou);
    EXPECT_EQ(dialog.current_user, QStringLiteral("GERENTE"));
}

// Runs three failing logins, each on a new dialog. After the failure it records what the user
// would see, then presses Esc so that the modal call ends and the final state can be checked as
// well.
TEST_F(LoginConfirmacao, AFailedCheckKeepsTheDialogOpenWithTheFocusInThePassword) {
    struct Case {
        const char* name;
        QString user;
        // Written in lower case because the box lowers what is typed; a capital here would make
        // the later comparison with the text left in the box fail.
        QString password;
    } cases[] = {
        {"a wrong password", QStringLiteral("APROVADOR"), QStringLiteral("gerente")},
        {"a user the server does not know", QStringLiteral("NINGUEM"), QStringLiteral("demo")},
        {"no password", QStringLiteral("DEMO"), QString()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        TF_Login_Confirmacao dialog;
        // The scripted service outlives the loop and gathers the boxes of all three cases, so the
        // count is taken anew: it is 0, 1 and 2 at the start of the cases, and each must add
        // exactly one.
        const std::size_t boxes_before = dialogs.shown().size();
        bool open_after_failure = false;
        QWidget* focus_after_failure = nullptr;
        QString password_after_failure;
        const auto result = run(dialog, [&](TF_Login_Confirmacao& shown) {
            retype(shown.Usuario(), each.user);
            retype(shown.Senha(), each.password);
            QTest::keyClick(shown.Senha(), Qt::Key_Return);
            open_after_failure = shown.isVisible();
            focus_after_failure = QApplication::focusWidget();
            password_after_failure = shown.Senha()->text();
            EXPECT_FALSE(shown.conectou);
            // Esc after a failed attempt cancels
            QTest::keyClick(shown.Senha(), Qt::Key_Escape);
        });
        // An ASSERT, since the next lines read back(), which needs at least one recorded box.
        ASSERT_EQ(dialogs.shown().size(), boxes_before + 1);
        EXPECT_EQ(dialogs.shown().back().message, controls::MessageKind::Error);
        EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Senha e usuário não combinam !"));
        EXPECT_TRUE(open_after_failure);
        EXPECT_EQ(focus_after_failure, dialog.Senha());
        EXPECT_EQ(password_after_failure, each.password) << "the user may correct it";
        EXPECT_EQ(result, controls::ModalResult::Cancel);
        EXPECT_FALSE(dialog.conectou);
        EXPECT_TRUE(dialog.current_user.isEmpty());
        EXPECT_TRUE(dialog.Senha()->text().isEmpty());
    }
}

// One dialog takes two attempts. The wrong password stays in the box after the failure, so retype
// has to remove errada before demo is typed, while the user name is left as it was. A single
// recorded box shows that the second attempt raised no error.
TEST_F(LoginConfirmacao, AFailureThenTheRightPasswordPasses) {
    TF_Login_Confirmacao dialog;
    const auto result = run(dialog, [&](TF_Login_Confirmacao& shown) {
        QTest::keyClick(shown.Usuario(), Qt::Key_Tab);
        QTest::keyClicks(shown.Senha(), QStringLiteral("errada"));
        QTest::keyClick(shown.Senha(), Qt::Key_Return);
        EXPECT_EQ(shown.Usuario()->text(), QStringLiteral("DEMO")) << "the user name stays";
        retype(shown.Senha(), QStringLiteral("demo"));
        QTest::keyClick(shown.Senha(), Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.shown().size(), 1U);
    EXPECT_EQ(result, controls::ModalResult::Ok);
    EXPECT_TRUE(dialog.conectou);
}

// Tries four ways of cancelling, each on a new dialog and each after an Enter in the user name
// that must have no effect. None of them may show a message box, so the recorded list stays empty
// over the whole loop.
TEST_F(LoginConfirmacao, EnterInTheUserNameDoesNothingAndEscCancels) {
    struct Way {
        const char* name;
        std::function<void(TF_Login_Confirmacao&)> cancel;
    } ways[] = {
        {"Esc in Usuario",
         [](TF_Login_Confirmacao& shown) { QTest::keyClick(shown.Usuario(), Qt::Key_Escape); }},
        {"Esc in Senha",
         [](TF_Login_Confirmacao& shown) {
             shown.Senha()->setFocus();
             QTest::keyClick(shown.Senha(), Qt::Key_Escape);
         }},
        {"B_Cancela",
         [](TF_Login_Confirmacao& shown) { QTest::mouseClick(shown.B_Cancela(), Qt::LeftButton); }},
        {"the window's close button", [](TF_Login_Confirmacao& shown) { shown.close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TF_Login_Confirmacao dialog;
        bool stayed = false;
        const auto result = run(dialog, [&](TF_Login_Confirmacao& shown) {
            shown.Usuario()->setFocus();
            // The right password for DEMO is filled in on purpose: if Enter in the user name
            // started the check, it would pass and close the dialog, and stayed would be false.
            shown.Senha()->setText(QStringLiteral("demo"));
            QTest::keyClick(shown.Usuario(), Qt::Key_Return);
            stayed = shown.isVisible() && QApplication::focusWidget() == shown.Usuario();
            way.cancel(shown);
        });
        EXPECT_TRUE(stayed) << "Enter in the user name neither checks nor moves on";
        EXPECT_EQ(result, controls::ModalResult::Cancel);
        EXPECT_FALSE(dialog.conectou);
        EXPECT_TRUE(dialog.Senha()->text().isEmpty());
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// The dialog is not shown and no password is given: the answer depends on the text in Usuario
// alone. One dialog serves the three names, so a result kept from COMPRADOR would make the GERENTE
// case fail. A user without an employee row gets false, not an error.
TEST_F(LoginConfirmacao, PermiteClienteDevRomaneioReadsTheEmployeeOfTheTypedUser) {
    struct Case {
        QString user;
        bool allowed;
    } cases[] = {
        {QStringLiteral("COMPRADOR"), true},
        {QStringLiteral("GERENTE"), false},
        {QStringLiteral("VISITANTE"), false},  // no employee row
    };
    TF_Login_Confirmacao dialog;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.user.toStdString());
        dialog.Usuario()->setText(each.user);
        EXPECT_EQ(dialog.permiteClienteDevRomaneio(), each.allowed);
    }
}

}  // namespace
}  // namespace korva::framework
