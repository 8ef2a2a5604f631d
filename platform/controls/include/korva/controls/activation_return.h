// Gives the keys back, when a modal dialog closes, to the window and control that had them when
// it opened. A window manager activates the covered window itself; without one (offscreen)
// nothing does, and the next keys would reach no window. Asking again where a manager did is
// harmless.
#pragma once

#include <QPointer>
#include <QWidget>

namespace korva::controls {

class ActivationReturn {
  public:
    ActivationReturn();  // records the active window and its focused control
    ~ActivationReturn();
    ActivationReturn(const ActivationReturn&) = delete;
    ActivationReturn& operator=(const ActivationReturn&) = delete;

  private:
    QPointer<QWidget> window_;  // active when the dialog opened; null when none was
    QPointer<QWidget> focus_;   // its control with the focus, if any
};

}  // namespace korva::controls
