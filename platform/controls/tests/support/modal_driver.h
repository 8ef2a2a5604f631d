// Answers the next modal dialog from outside, as a person or a test robot would: waits for it
// to appear, then hands it to `answer`.
#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace korva::controls::testing {

inline void answerNextModal(std::function<void(QWidget&)> answer) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(*modal);
    });
    poll->start();
}

}  // namespace korva::controls::testing
