// Driving framework windows from a test as a person would: answer the next modal window,
// wait for a window to be active, grab a screenshot into the build's artifacts and check its
// layout.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "layout_checks.h"

namespace korva::framework::testing {

namespace detail {

// Answers registered and not yet handed their window.
inline int& pendingAnswers() {
    static int pending = 0;
    return pending;
}

// Every answer's poll, until it is handed its window or dropped.
inline std::vector<QPointer<QTimer>>& polls() {
    static std::vector<QPointer<QTimer>> registered;
    return registered;
}

// Windows whose answer is running now.
inline std::vector<QPointer<QWidget>>& beingAnswered() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// Ends a modal window's loop without asking it: its own close may ask a question nobody
// answers.
inline void forceClose(QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->done(QDialog::Rejected);
    else
        modal.close();
}

inline std::string describe(const QWidget& window) {
    return window.objectName().toStdString() + " \"" + window.windowTitle().toStdString() + "\"";
}

}  // namespace detail

// A modal window that no answer waits for, or whose answer has ended, would hold the test in
// its loop until the test program is killed: the running test fails and the window is closed.
inline void guardUnansweredModals() {
    static QPointer<QTimer> watchdog;
    if (watchdog)
        return;
    watchdog = new QTimer(qApp);
    watchdog->setInterval(50);
    QObject::connect(watchdog, &QTimer::timeout, watchdog, [waited = 0]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        const auto& answering = detail::beingAnswered();
        if (!modal || !modal->isVisible() || detail::pendingAnswers() > 0 ||
            std::find(answering.begin(), answering.end(), modal) != answering.end()) {
            waited = 0;
            return;
        }
        if (++waited < 100)  // a few seconds of the loop turning with nobody to answer
            return;
        waited = 0;
        ADD_FAILURE() << "modal window " << detail::describe(*modal)
                      << " was left waiting with no answer; closed";
        detail::forceClose(*modal);
    });
    watchdog->start();
}

// Waits for the next modal window to appear and become active, then hands it to `answer`.
// Registered inside another window's answer, it waits for a window opened over that one, even
// when the loop turns before the new window shows. The answer must close the window; one left
// open fails the test and is closed, so a failed expectation never leaves its loop waiting.
inline void answerNextModal(std::function<void(QWidget&)> answer) {
    guardUnansweredModals();
    ++detail::pendingAnswers();
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    detail::polls().push_back(poll);
    QPointer<QWidget> covered = QApplication::activeModalWidget();
    QObject::connect(
        poll, &QTimer::timeout, poll, [poll, covered, answer = std::move(answer)]() mutable {
            if (covered && !covered->isVisible())
                covered = nullptr;  // closed: when shown again, it is a window of its own
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == covered)
                return;
            if (!modal->isActiveWindow()) {
                modal->activateWindow();
                return;
            }
            poll->stop();
            poll->deleteLater();
            --detail::pendingAnswers();
            QPointer<QWidget> window = modal;
            detail::beingAnswered().push_back(window);
            // An exception must not cross Qt's event loop: it fails the test instead.
            try {
                answer(*modal);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "answering "
                              << (window ? detail::describe(*window) : "a window now gone") << ": "
                              << error.what();
            }
            auto& answering = detail::beingAnswered();
            answering.erase(std::find(answering.begin(), answering.end(), window));
            if (window && window->isVisible() && QApplication::activeModalWidget() == window) {
                ADD_FAILURE() << "the answer left " << detail::describe(*window) << " open; closed";
                detail::forceClose(*window);
            }
        });
    poll->start();
}

// Answers registered and never handed a window: the checks inside them never ran. Each fails
// the running test and is dropped, so that it cannot answer a window of a later test.
inline void dropUnusedAnswers() {
    for (const QPointer<QTimer>& poll : detail::polls()) {
        if (!poll || !poll->isActive())
            continue;
        ADD_FAILURE() << "an answer was registered but no modal window came for it";
        poll->stop();
        poll->deleteLater();
        --detail::pendingAnswers();
    }
    detail::polls().clear();
}

inline bool activate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Saves `window` as <artifacts>/<name>.png and checks it for what a person looking at the picture
// would call untidy (layout_checks.h); returns the path.
inline QString saveScreenshot(QWidget& window, const QString& name) {
    QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR));
    const QString path = QStringLiteral(KORVA_ARTIFACTS_DIR "/") + name + QStringLiteral(".png");
    QApplication::processEvents();
    window.grab().save(path);
    EXPECT_EQ(layoutFaults(window), std::vector<std::string>{}) << name.toStdString();
    return path;
}

}  // namespace korva::framework::testing
