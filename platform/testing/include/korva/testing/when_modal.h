// Answering a modal window a test expects from code that shows it and waits: the answer is
// registered before the call, polls until the window is up and must close it.
#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace korva::testing {

// Polls every 10 ms until a modal window is active, then hands it to `answer`, which closes it.
// After `tries` polls without one it gives up quietly: a test that expects no window arms it
// too, so that a window shown in error is answered and named instead of hanging the test.
inline void whenModal(std::function<void(QWidget&)> answer, int tries = 500) {
    QTimer::singleShot(10, [answer = std::move(answer), tries]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible())
            answer(*modal);
        else if (tries > 0)
            whenModal(std::move(answer), tries - 1);
    });
}

}  // namespace korva::testing
