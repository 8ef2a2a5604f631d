// How executa_requisicao shows its window: the clock check's strict three-hour bounds, the
// modal window shown or refused and freed, the modeless one freed when closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "korva/controls/modal_window.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/library/requisition_window.h"

namespace korva::library {
namespace {

using controls::MessageKind;
using controls::ModalWindow;

// Times are counted in days, so a second is 1/86400.
constexpr double kSecond = 1.0 / 86400;
constexpr double kLocal = 46000.5;  // a workstation clock, noon

// Counts its show events into a counter of the caller's, which can be read once the window is
// freed.
class CountedWindow : public ModalWindow {
  public:
    // Keeps a reference, so the counter must outlive the window; the tests declare it before they
    // make the window.
    explicit CountedWindow(int& shows) : shows_(shows) {
        setObjectName(QStringLiteral("F_Requisicao_Novo"));
    }

  protected:
    void showEvent(QShowEvent* event) override {
        ++shows_;
        ModalWindow::showEvent(event);
    }

  private:
    int& shows_;
};

// Counts how often the server's clock is asked, which shows whether the check ran at all.
struct ClockCall {
    int server_reads = 0;
};

// The server time is copied but calls is held by reference, so it must live as long as the
// returned clocks. Reads of the local clock are not counted.
Relogios clocksAt(double server, ClockCall& calls) {
    return {[server, &calls] {
                ++calls.server_reads;
                return server;
            },
            [] { return kLocal; }};
}

// Closes the modal window as soon as it is shown.
void closeWhenShown() {
    // The timer fires once an event loop runs, which is the modal window's own. It must be armed
    // before the window is shown, because that call does not return until the window closes.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

TEST(RequisitionWindow, TheClockCheckHasStrictThreeHourBounds) {
    struct Case {
        const char* name;
        double server;
        bool divergent;
    };
    // The bound itself is accepted: 46000.625 - 46000.5 is exactly 0.125, which a double holds
    // without rounding, so case 2 does not diverge. One second more, about 0.0000116, makes case 3
    // diverge.
    const Case cases[] = {
        {"1 same time", kLocal, false},
        {"2 server three hours ahead", kLocal + 0.125, false},
        {"3 server three hours and a second ahead", kLocal + 0.125 + kSecond, true},
        {"4 server three hours behind", kLocal - 0.125, false},
        {"5 server three hours and a second behind", kLocal - 0.125 - kSecond, true},
        {"6 server a day ahead", kLocal + 1, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RelogioDivergente(row.server, kLocal), row.divergent);

        // A new script for each case, so the number of messages starts at zero.
        controls::ScriptedDialogService dialogs;
        controls::ScopedDialogService scoped(dialogs);
        ClockCall calls;
        int shows = 0;
        // mostraJanelaRequisicao takes the window over and frees it, so the test deletes nothing
        // and watches it through a QPointer.
        auto* window = new CountedWindow(shows);
        const QPointer<CountedWindow> alive(window);
        // Without this an accepted window would stay open and the call below would not return.
        if (!row.divergent)
            closeWhenShown();
        mostraJanelaRequisicao(window, true, clocksAt(row.server, calls));
        if (row.divergent) {
            // Stops the test before the first message is read from a list that may be empty.
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].message, MessageKind::Warning);
            EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(kRelogioDivergente));
        } else {
            EXPECT_TRUE(dialogs.shown().empty());
        }
        EXPECT_TRUE(alive.isNull()) << "the modal window is freed, shown or not";
    }
}

TEST(RequisitionWindow, TheModalWindowIsShownOnlyWhenTheClocksAgree) {
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scoped(dialogs);
    for (const bool divergent : {false, true}) {
        SCOPED_TRACE(divergent ? "divergent" : "agreeing");
        ClockCall calls;
        int shows = 0;
        auto* window = new CountedWindow(shows);
        const QPointer<CountedWindow> alive(window);
        // Armed in both rounds, so a window shown by mistake is closed and counted instead of
        // blocking the test.
        closeWhenShown();
        mostraJanelaRequisicao(window, true, clocksAt(kLocal + (divergent ? 1 : 0), calls));
        // The server is asked once whether the window is shown or refused.
        EXPECT_EQ(calls.server_reads, 1);
        EXPECT_TRUE(alive.isNull()) << "the modal window is freed, shown or not";
        EXPECT_EQ(shows, divergent ? 0 : 1);
        QApplication::processEvents();  // the timer of a window never shown finds nothing
    }
}

TEST(RequisitionWindow, TheModelessWindowSkipsTheCheckAndIsFreedWhenClosed) {
    controls::ScriptedDialogService dialogs;
    controls::ScopedDialogService scoped(dialogs);
    ClockCall calls;
    int shows = 0;
    auto* first = new CountedWindow(shows);
    // The clocks are a day apart, which would be refused with modal, so an open window here proves
    // the check was skipped.
    mostraJanelaRequisicao(first, false, clocksAt(kLocal + 1, calls));
    EXPECT_TRUE(dialogs.shown().empty()) << "no clock warning without modal";
    EXPECT_EQ(calls.server_reads, 0);
    EXPECT_TRUE(first->isVisible());

    const QPointer<CountedWindow> alive(first);
    // Gives a deletion requested too early the chance to show itself before the window is closed.
    QApplication::processEvents();
    EXPECT_FALSE(alive.isNull()) << "an open modeless window stays";
    first->close();
    // The close leaves a deferred deletion behind, delivered here because the test runs no event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "a closed window is freed";
}

}  // namespace
}  // namespace korva::library
