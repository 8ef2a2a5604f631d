// Answering a modal window a test expects from code that shows it and waits: the answer is
// registered before the call, polls until the window is up and must close it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace korva::testing {

// A registered answer; destroying it stops the polling, so an answer that captured a test's
// locals never runs after the test (a later test's window would meet a stale answer).
class [[nodiscard]] ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(QWidget&)> answer, int tries)
        : answer_(std::move(answer)) {
        poll(tries);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

  private:
    void poll(int tries) {
        // Timers tied to the context die with it.
        QTimer::singleShot(10, context_.get(), [this, tries] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->isVisible())
                answer_(*modal);
            else if (tries > 0)
                poll(tries - 1);
        });
    }

    std::function<void(QWidget&)> answer_;
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

// Polls every 10 ms until a modal window is active, then hands it to `answer`, which closes it.
// After `tries` polls without one it gives up quietly: a test that expects no window arms it
// too, so that a window shown in error is answered and named instead of hanging the test. Keep
// the result alive for as long as the answer may run.
inline ModalAnswer whenModal(std::function<void(QWidget&)> answer, int tries = 500) {
    return ModalAnswer(std::move(answer), tries);
}

}  // namespace korva::testing
