// executa_requisicao in process on the demo database: the requisition window made and kept in
// F_Requisicao_Novo, shown modally after the clock check or without waiting, and the reference
// cleared when the window goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "demo_database.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/engine/date_time.h"
#include "korva/library/module_lifecycle.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/testing/when_modal.h"

namespace korva::library {
namespace {

using korva::testing::whenModal;
using requisitions::F_Requisicao_Novo;
using requisitions::TF_Requisicao_Novo;
using testing::DemoDatabase;

// The server `offset` days away from the workstation.
Relogios clocksApart(double offset) {
    // Read once and copied into both functions, so the two clocks stand still and stay exactly
    // offset apart however long the test takes.
    const double local = engine::localNow();
    return {[=] { return local + offset; }, [=] { return local; }};
}

class ExecutaRequisicao : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = DemoDatabase::instance().open();
        loadModule();
        syncSession(host_.get());
    }
    // Runs even when the test has called exitModule itself, so a second call has to do no harm.
    void TearDown() override { exitModule(); }

    // Declared before scoped_, which refers to it and must be destroyed first.
    controls::ScriptedDialogService dialogs_;
    controls::ScopedDialogService scoped_{dialogs_};
    testing::Handle host_;
};

TEST_F(ExecutaRequisicao, TheModalWindowIsShownWithinTheBoundsAndTheReferenceClearedAfter) {
    struct Case {
        const char* name;
        double offset;
        bool shown;
    };
    // Offsets are in days: 0.125 is 3/24, exactly on the bound and still accepted. One minute is
    // 1/1440, so the second case is 181 minutes behind and refused.
    const Case cases[] = {
        {"1 server exactly three hours ahead", 0.125, true},
        {"2 server three hours and a minute behind", -0.125 - 1.0 / 1440, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The script is shared by both cases, so boxes are counted from here and not from zero.
        const std::size_t boxes_before = dialogs_.shown().size();
        QString shown_window;
        TF_Requisicao_Novo* referenced = nullptr;
        // armed in both cases: a window shown when it must not be is closed and named
        const auto answer = whenModal([&](QWidget& modal) {
            shown_window = modal.objectName();
            // Noted while the window is open, as the reference is null again once the call
            // returns. The window is freed by then, so the pointer is compared later but not
            // followed.
            referenced = F_Requisicao_Novo;
            modal.close();
        });
        // Blocks while the window is open; the callback armed above closes it.
        executaRequisicao(true, clocksApart(row.offset));
        EXPECT_EQ(shown_window, row.shown ? QStringLiteral("F_Requisicao_Novo") : QString());
        if (row.shown) {
            EXPECT_NE(referenced, nullptr) << "F_Requisicao_Novo is the window while it is open";
            EXPECT_EQ(dialogs_.shown().size(), boxes_before);
        } else {
            ASSERT_EQ(dialogs_.shown().size(), boxes_before + 1);
            EXPECT_EQ(
                dialogs_.shown().back().text,
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        }
        EXPECT_EQ(F_Requisicao_Novo, nullptr) << "the freed window leaves no reference behind";
        QApplication::processEvents();
    }
}

TEST_F(ExecutaRequisicao, ModelessWindowsAreFreshEachTimeAndTheReferenceFollowsTheNewest) {
    // A whole day apart would be refused with modal; here the window must open without a message.
    executaRequisicao(false, clocksApart(1));  // no clock check without modal
    EXPECT_TRUE(dialogs_.shown().empty());
    // A QPointer becomes null when its object is deleted, so it can be asked after the window is
    // gone.
    const QPointer<TF_Requisicao_Novo> first(F_Requisicao_Novo);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());

    executaRequisicao(false, clocksApart(0));
    const QPointer<TF_Requisicao_Novo> second(F_Requisicao_Novo);
    ASSERT_FALSE(second.isNull());
    // Both windows are still alive here, so different addresses prove that the second call made a
    // new one.
    EXPECT_NE(first.data(), second.data());

    first->close();
    // Closing only schedules the deletion. No event loop runs here to carry it out, so the pending
    // deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a closed window is freed";
    // Closing the older window must leave the reference alone, because it already belongs to the
    // newer one.
    EXPECT_EQ(F_Requisicao_Novo, second.data());

    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_Requisicao_Novo, nullptr);
}

TEST_F(ExecutaRequisicao, LibExitFreesAnOpenWindowAndItsReference) {
    executaRequisicao(false, clocksApart(0));
    ASSERT_NE(F_Requisicao_Novo, nullptr);
    // Called with the window still open: the module must free it and clear the reference without a
    // close by the user.
    exitModule();
    EXPECT_EQ(F_Requisicao_Novo, nullptr);
}

}  // namespace
}  // namespace korva::library
