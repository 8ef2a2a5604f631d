// Driving framework windows from a test as a person would: answer the next modal window,
// wait for a window to be active, grab a screenshot into the build's artifacts.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace korva::framework::testing {

// Waits for the next modal window to appear and become active, then hands it to `answer`.
inline void answerNextModal(std::function<void(QWidget&)> answer) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!modal->isActiveWindow()) {
            modal->activateWindow();
            return;
        }
        poll->stop();
        poll->deleteLater();
        // An exception must not cross Qt's event loop: it fails the test instead.
        try {
            answer(*modal);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "answering " << modal->objectName().toStdString() << ": "
                          << error.what();
            modal->close();
        }
    });
    poll->start();
}

inline bool activate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Saves `window` as <artifacts>/<name>.png; returns the path.
inline QString saveScreenshot(QWidget& window, const QString& name) {
    QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR));
    const QString path = QStringLiteral(KORVA_ARTIFACTS_DIR "/") + name + QStringLiteral(".png");
    QApplication::processEvents();
    window.grab().save(path);
    return path;
}

}  // namespace korva::framework::testing
