#include "korva/controls/activation_return.h"

#include <QApplication>

namespace korva::controls {

ActivationReturn::ActivationReturn()
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

ActivationReturn::~ActivationReturn() {
    if (!window_ || !window_->isVisible())
        return;
    // a window the dialog opened and left shown keeps the keys
    const QWidget* active = QApplication::activeWindow();
    if (active && active != window_ && active->isVisible())
        return;
    // Set before the activation arrives, so that the activation focuses it.
    if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    window_->activateWindow();
}

}  // namespace korva::controls
