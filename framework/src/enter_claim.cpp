/*
 * An event filter makes plain Enter in a control trigger a given action. Qt offers the key first
 * as a ShortcutOverride; accepting that makes it arrive as an ordinary KeyPress, which runs the
 * action.
 */
#include "enter_claim.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace korva::framework::detail {

namespace {

// The cast holds only for key events, so callers test the event type first. The keypad modifier is
// ignored because the keypad's Enter carries it; Shift+Enter or Ctrl+Enter is not claimed.
bool isEnter(const QEvent& event) {
    const auto& key = static_cast<const QKeyEvent&>(event);
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterClaim : public QObject {
  public:
    // The control owns the filter as its parent. The action is held by reference and must stay
    // alive while the control can receive keys.
    EnterClaim(QWidget& control, QAction& action) : QObject(&control), action_(action) {
        control.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && isEnter(*event)) {
            event->accept();  // no window item takes it: the key press comes here
            return true;
        }
        if (event->type() == QEvent::KeyPress && isEnter(*event)) {
            action_.trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QAction& action_;
};

}  // namespace

void claimEnter(QWidget& control, QAction& action) {
    new EnterClaim(control, action);
}

}  // namespace korva::framework::detail
