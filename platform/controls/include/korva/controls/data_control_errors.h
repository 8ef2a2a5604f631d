// What a data-aware control does with an error raised by something the user started in it
// (typing, leaving, clicking): a silent abort shows nothing, any other error goes to the
// application's exception handler (exception_guard.h), so a window's handler never escapes
// into Qt's event loop.
#pragma once

#include <functional>

#include "korva/controls/exception_guard.h"

class QFocusEvent;
class QString;
class QWidget;

namespace korva::controls {

// Runs `write` when the user leaves `control`; on failure the focus goes back to the control,
// so the typed text stays there to be corrected.
bool writeOrKeepFocus(QWidget& control, const std::function<void()>& write);

// A field name the control's data set does not have, told when the data set opens.
void reportUnknownField(const QWidget& control, const QString& field_name);

// A focus change that ends the entry in a control: not the window losing the activation to
// another window (a message box), nor a popup menu opening over the control.
bool leavesControl(const QFocusEvent& event);

}  // namespace korva::controls
