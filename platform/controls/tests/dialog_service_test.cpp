/*
 * Checks the two implementations of the dialog service and the dialogs() function through which
 * callers reach the installed one. The scripted service opens no box: a test queues answers,
 * inputs and file names first, the calls use them up in order, and each dialog is recorded for
 * later checks. ScopedDialogService installs a service for the length of a scope. The Qt service
 * opens real modal boxes that block the caller, so those tests register a callback with
 * answerNextModal before they make the call, and the callback reads the box and closes it.
 */
#include "korva/controls/dialog_service.h"

#include <gtest/gtest.h>

#include <functional>

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include "korva/controls/modal_window.h"
#include "korva/controls/qt_dialog_service.h"
#include "korva/controls/scripted_dialog_service.h"
#include "support/modal_driver.h"

namespace korva::controls {
namespace {

using testing::answerNextModal;

// Answers and inputs are queued separately, and plain messages use up neither. That is why the
// messages can be mixed in among the questions here without upsetting the order.
TEST(ScriptedDialogService, AnswersInQueueOrderAndRecordsEveryText) {
    ScriptedDialogService script;
    script.queueAnswer(Answer::Yes);
    script.queueAnswer(Answer::Cancel);
    script.queueInput(QStringLiteral("123"));
    // An empty optional stands for a cancelled input box: the call then returns its default, "x"
    // in the second inputBox below.
    script.queueInput(std::nullopt);

    script.error(QStringLiteral("Falhou"));
    EXPECT_EQ(script.confirmYesNo(QStringLiteral("Deseja excluir registro?")), Answer::Yes);
    script.warning(QStringLiteral("Verifique"), QStringLiteral("Material Bloqueado"));
    EXPECT_EQ(
        script.confirmYesNoCancel(QStringLiteral("Dados alterados. Deseja gravar o registro?")),
        Answer::Cancel);
    EXPECT_EQ(script.inputBox(QStringLiteral("Valor igual a"), QString(), QString()),
              QStringLiteral("123"));
    EXPECT_EQ(script.inputBox(QStringLiteral("Contendo"), QString(), QStringLiteral("x")),
              QStringLiteral("x"));
    script.information(QStringLiteral("Item Aprovado!"));

    const std::vector<ShownDialog>& shown = script.shown();
    // Three messages, two confirmations and two input boxes make seven entries, in the order of
    // the calls. The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0].message, MessageKind::Error);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Erro"));
    EXPECT_EQ(shown[1].dialog, DialogKind::Confirmation);
    EXPECT_EQ(shown[1].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(shown[2].message, MessageKind::Warning);
    // The text is the first argument of warning and the caption the second; error, given no
    // caption, was recorded with "Erro".
    EXPECT_EQ(shown[2].caption, QStringLiteral("Material Bloqueado"));
    EXPECT_EQ(shown[4].dialog, DialogKind::InputBox);
    EXPECT_EQ(shown[4].caption, QStringLiteral("Valor igual a"));
    EXPECT_EQ(shown[6].message, MessageKind::Information);
    // Both queued answers were taken, one by each confirmation.
    EXPECT_EQ(script.pendingAnswers(), 0u);
}

// The printer dialog shares the answer queue with the confirmations: Yes counts as chosen and No
// as cancelled. A third call finds the queue empty and throws.
TEST(ScriptedDialogService, PrinterChoiceTakesAQueuedAnswer) {
    ScriptedDialogService script;
    script.queueAnswer(Answer::Yes);
    script.queueAnswer(Answer::No);
    QPrinter printer;
    EXPECT_TRUE(script.choosePrinter(printer));
    EXPECT_FALSE(script.choosePrinter(printer));
    EXPECT_THROW(script.choosePrinter(printer), UnexpectedDialog);
    EXPECT_EQ(script.shown().front().dialog, DialogKind::Printer);
}

// A two-button box has no Cancel to give back, so a queued Cancel is turned into No. Callers of
// confirmYesNo then need to handle only two results.
TEST(ScriptedDialogService, CancelOnATwoButtonBoxMeansNo) {
    ScriptedDialogService script;
    script.queueAnswer(Answer::Cancel);
    EXPECT_EQ(script.confirmYesNo(QStringLiteral("?")), Answer::No);
}

// A question without a queued answer throws instead of making one up, so a test cannot pass over a
// dialog it did not expect.
TEST(ScriptedDialogService, QuestionWithNothingQueuedIsAnErrorNamingIt) {
    ScriptedDialogService script;
    // A plain try block is used because the message is checked too: it must contain the text of
    // the question, so that a failing test tells which dialog came up.
    try {
        script.confirmYesNo(QStringLiteral("Deseja excluir registro?"));
        FAIL() << "no error";
    } catch (const UnexpectedDialog& error) {
        EXPECT_NE(std::string(error.what()).find("Deseja excluir registro?"), std::string::npos);
    }
    EXPECT_THROW(script.inputBox(QStringLiteral("Valor"), QString(), QString()), UnexpectedDialog);
    EXPECT_THROW(script.openFileName(QStringLiteral("Anexo"), QString()), UnexpectedDialog);
}

TEST(ScriptedDialogService, FilesClipboardAndBeepStayInTheScript) {
    ScriptedDialogService script;
    script.queueFileName(QStringLiteral("/tmp/anexo.pdf"));
    // An empty name stands for a cancelled file dialog. Open and save take from the same queue, so
    // the first call gets the path and the second the empty name.
    script.queueFileName(QString());
    script.setTemporaryFolder(QStringLiteral("/tmp/korva"));

    EXPECT_EQ(script.openFileName(QStringLiteral("Anexo"), QStringLiteral("*.*")),
              QStringLiteral("/tmp/anexo.pdf"));
    EXPECT_TRUE(
        script.saveFileName(QStringLiteral("Salvar"), QStringLiteral("PDF (*.pdf)")).isEmpty());
    EXPECT_EQ(script.shown()[1].dialog, DialogKind::SaveFile);
    script.setClipboardText(QStringLiteral("técnica"));
    EXPECT_EQ(script.clipboardText(), QStringLiteral("técnica"));
    EXPECT_TRUE(script.openWithAssociatedProgram(QStringLiteral("/tmp/korva/a.pdf")));
    // The path is recorded in openedFiles, where a test can check what would have been opened.
    EXPECT_EQ(script.openedFiles(), std::vector<QString>{QStringLiteral("/tmp/korva/a.pdf")});
    EXPECT_EQ(script.temporaryFolder(), QStringLiteral("/tmp/korva"));
    script.beep();
    script.beep();
    EXPECT_EQ(script.beeps(), 2);
}

TEST(DialogsDoor, ScopedServiceIsInstalledThenTheRealOneComesBack) {
    // With nothing installed, dialogs() gives the Qt service. The cast checks the type of the
    // object behind the interface.
    EXPECT_NE(dynamic_cast<QtDialogService*>(&dialogs()), nullptr);
    ScriptedDialogService outer;
    {
        ScopedDialogService outer_scope(outer);
        ScriptedDialogService inner;
        {
            // Scopes nest: when the inner one ends, the service installed before it comes back,
            // which is the outer script and not the Qt service.
            ScopedDialogService inner_scope(inner);
            EXPECT_EQ(&dialogs(), &inner);
        }
        EXPECT_EQ(&dialogs(), &outer);
        // Called through dialogs() and not on the script itself, so the one entry in outer shows
        // that the installed service really receives the calls.
        dialogs().information(QStringLiteral("pelo serviço instalado"));
        EXPECT_EQ(outer.shown().size(), 1u);
    }
    EXPECT_NE(dynamic_cast<QtDialogService*>(&dialogs()), nullptr);
}

// The default door shows standard Qt boxes that something outside can find and answer.
struct ConfirmRow {
    // Becomes part of the test's name, so it must be unique among the rows and made of letters,
    // digits and underscores only.
    const char* name;
    ConfirmButtons buttons;
    int key;  // key pressed on the box, or 0 to click `button`
    // Used only when the key is 0, and must then be a button that the box really offers, because
    // the pointer to it is used unchecked. Rows with a key put NoButton here.
    QMessageBox::StandardButton button;
    Answer expected;
};

class QtConfirmBox : public ::testing::TestWithParam<ConfirmRow> {};

// The callback runs while confirm is still waiting, so it must be registered first, and the locals
// it captures by reference are still alive when it runs.
TEST_P(QtConfirmBox, AnsweredFromOutside) {
    const ConfirmRow& row = GetParam();
    QString seen_caption;
    QString seen_text;
    answerNextModal([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        // A failed assertion in here leaves only the callback, not the test.
        ASSERT_NE(box, nullptr);
        seen_caption = box->windowTitle();
        seen_text = box->text();
        if (row.key != 0) {
            QTest::keyClick(box, static_cast<Qt::Key>(row.key));
        } else {
            box->button(row.button)->click();
        }
    });
    QtDialogService service;
    EXPECT_EQ(service.confirm(QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir?"),
                              row.buttons),
              row.expected);
    EXPECT_EQ(seen_caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(seen_text, QStringLiteral("Deseja excluir?"));
}

// The rows pin down the keyboard as well as the buttons: Esc gives No when there are two buttons
// and Cancel when there are three, and Return gives Yes on the box with three.
INSTANTIATE_TEST_SUITE_P(
    Rows, QtConfirmBox,
    ::testing::Values(
        ConfirmRow{"yes_no_yes", ConfirmButtons::YesNo, 0, QMessageBox::Yes, Answer::Yes},
        ConfirmRow{"yes_no_no", ConfirmButtons::YesNo, 0, QMessageBox::No, Answer::No},
        ConfirmRow{"yes_no_esc", ConfirmButtons::YesNo, Qt::Key_Escape, QMessageBox::NoButton,
                   Answer::No},
        ConfirmRow{"three_cancel", ConfirmButtons::YesNoCancel, 0, QMessageBox::Cancel,
                   Answer::Cancel},
        ConfirmRow{"three_esc", ConfirmButtons::YesNoCancel, Qt::Key_Escape, QMessageBox::NoButton,
                   Answer::Cancel},
        ConfirmRow{"three_enter_is_yes", ConfirmButtons::YesNoCancel, Qt::Key_Return,
                   QMessageBox::NoButton, Answer::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtDialogService, MessageBoxCarriesKindCaptionAndText) {
    // Starts at a value the box must not have, so the check below also fails if the callback never
    // ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    answerNextModal([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QtDialogService service;
    service.warning(QStringLiteral("Por favor verifique!"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(text, QStringLiteral("Por favor verifique!"));
}

TEST(QtDialogService, InputBoxReturnsTypedTextOrTheDefaultWhenCancelled) {
    QtDialogService service;
    answerNextModal([](QWidget& modal) {
        auto* box = qobject_cast<QInputDialog*>(&modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Valor igual a"));
        // The default is already in the edit field when the box opens; the callback replaces it
        // before accepting.
        EXPECT_EQ(box->textValue(), QStringLiteral("inicial"));
        box->setTextValue(QStringLiteral("42"));
        box->accept();
    });
    EXPECT_EQ(service.inputBox(QStringLiteral("Valor igual a"), QStringLiteral("Valor"),
                               QStringLiteral("inicial")),
              QStringLiteral("42"));

    // Rejecting gives back the default, just as an empty input does in the scripted service.
    answerNextModal([](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); });
    EXPECT_EQ(service.inputBox(QStringLiteral("Valor"), QString(), QStringLiteral("padrão")),
              QStringLiteral("padrão"));
}

// When a box or a modal window closes, the window it covered is active again with the focus in
// the control that had it, so what is typed next lands there.
TEST(QtDialogService, ClosingAModalDialogHandsTheKeysBackToTheCoveredControl) {
    const struct {
        const char* name;
        std::function<void()> open;  // opens the dialog; the registered answer closes it
    } rows[] = {
        {"information box",
         [] { QtDialogService().information(QStringLiteral("Registro gravado")); }},
        {"confirmation box",
         [] { QtDialogService().confirmYesNo(QStringLiteral("Deseja excluir registro?")); }},
        {"modal window", [] { ModalWindow().showModal(); }},
    };
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    // The window has no layout, so the second field is moved down to keep it from covering the
    // first.
    second->move(0, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row types the same "42", so what the row before left behind has to go first.
        second->clear();
        second->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), second);
        // Must come before open, which returns only when the dialog has been closed.
        answerNextModal([](QWidget& modal) { modal.close(); });
        row.open();
        // The window system hands activation back in its own time, so the test waits for it before
        // typing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_NE(QGuiApplication::focusWindow(), nullptr) << "the keys would reach no window";
        // typed at the keyboard: to whatever window and control have the keys now
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("42"));
        EXPECT_EQ(second->text(), QStringLiteral("42"));
        // The first field is the other place where the keys could land, so it must stay empty.
        EXPECT_TRUE(first->text().isEmpty());
    }
}

TEST(QtDialogService, ClipboardRoundTrip) {
    QtDialogService service;
    // The text ends in a carriage return and a line feed, and both must come back unchanged.
    service.setClipboardText(QStringLiteral("****** Mensagem Exibida ******\r\n"));
    EXPECT_EQ(service.clipboardText(), QStringLiteral("****** Mensagem Exibida ******\r\n"));
}

}  // namespace
}  // namespace korva::controls
