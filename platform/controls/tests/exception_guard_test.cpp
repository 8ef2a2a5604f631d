// The guard every window entry point runs in: what reaches the user for each kind of failure,
// with and without an installed handler, and a click that throws inside Qt's event delivery.
#include "korva/controls/exception_guard.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/abort.h"

namespace korva::controls {
namespace {

// Every test runs with the scripted service installed, so error boxes are recorded instead of
// blocking the run. The scope is declared after the script it refers to and is therefore destroyed
// first.
class ExceptionGuardTest : public ::testing::Test {
  protected:
    // The handler outlives a single test. The ones set here capture locals by reference, so
    // leaving one installed would let a later test call into variables that are gone.
    void TearDown() override { setExceptionHandler({}); }

    ScriptedDialogService dialogs_;
    ScopedDialogService scope_{dialogs_};
};

// runReported returns true only if the body ran to its end. A thrown int has no message to show,
// so the user gets a fixed text instead; the successful call adds no box, which leaves two.
TEST_F(ExceptionGuardTest, WithoutHandlerErrorsGoToTheStandardErrorBox) {
    EXPECT_TRUE(runReported([] {}));
    EXPECT_FALSE(runReported([] { throw std::runtime_error("ORA-00942: table missing"); }));
    EXPECT_FALSE(runReported([] { throw 42; }));
    ASSERT_EQ(dialogs_.shown().size(), 2u);
    EXPECT_EQ(dialogs_.shown()[0].message, MessageKind::Error);
    EXPECT_EQ(dialogs_.shown()[0].text, "ORA-00942: table missing");
    EXPECT_EQ(dialogs_.shown()[1].text, "Erro inesperado");
}

TEST_F(ExceptionGuardTest, SilentAbortShowsNothingAndCallsNoHandler) {
    int handled = 0;
    setExceptionHandler([&](const std::exception&) { ++handled; });
    // An Abort still makes the call return false, so the caller knows that the body did not
    // finish.
    EXPECT_FALSE(runReported([] { throw dataset::Abort(); }));
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(dialogs_.shown().empty());
}

TEST_F(ExceptionGuardTest, InstalledHandlerReceivesTheErrorInsteadOfTheBox) {
    std::vector<std::string> handled;
    setExceptionHandler([&](const std::exception& error) { handled.push_back(error.what()); });
    runReported([] { throw std::logic_error("primeiro"); });
    // handleException takes an exception that was already caught and sends it the same way as
    // runReported does.
    handleException(std::make_exception_ptr(std::runtime_error("segundo")));
    EXPECT_EQ(handled, (std::vector<std::string>{"primeiro", "segundo"}));
    EXPECT_TRUE(dialogs_.shown().empty());

    // An empty function removes the handler, and errors go to the box again.
    setExceptionHandler({});
    runReported([] { throw std::runtime_error("terceiro"); });
    ASSERT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_EQ(dialogs_.shown()[0].text, "terceiro");
}

TEST_F(ExceptionGuardTest, AFailingHandlerStillTellsTheUserWhy) {
    setExceptionHandler(
        [](const std::exception&) { throw std::runtime_error("ORA-03114: not connected"); });
    // The box shows the error of the handler, not the "original" one that it was called for.
    EXPECT_FALSE(runReported([] { throw std::runtime_error("original"); }));
    ASSERT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_EQ(dialogs_.shown()[0].text, "ORA-03114: not connected");
}

TEST_F(ExceptionGuardTest, AGuardedClickThrowsNothingIntoQt) {
    std::vector<std::string> handled;
    setExceptionHandler([&](const std::exception& error) { handled.push_back(error.what()); });
    QPushButton button;
    int clicks = 0;
    // The wrapper catches the exception before it can leave the slot, because Qt does not support
    // exceptions passing through its event delivery. The second click shows that the button still
    // works after the first failure.
    QObject::connect(&button, &QPushButton::clicked, guardedSlot([&](bool) {
        ++clicks;
        throw std::runtime_error("falhou no clique");
    }));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(handled, (std::vector<std::string>{"falhou no clique", "falhou no clique"}));
}

}  // namespace
}  // namespace korva::controls
