// Enter in a control that runs its own item (a search box's "Localizar") instead of the window's
// Enter item (OK): the control claims the key before the window's shortcuts see it.
#pragma once

class QAction;
class QWidget;

namespace korva::framework::detail {

// Lives as long as `control`.
void claimEnter(QWidget& control, QAction& action);

}  // namespace korva::framework::detail
