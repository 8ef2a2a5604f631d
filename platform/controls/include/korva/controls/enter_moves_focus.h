// The "Enter moves to the next control" key preview of the module's windows: the window sees
// Enter before the focused control does.
#pragma once

#include <QObject>

class QWidget;

namespace korva::controls {

enum class EnterInGrid {
    NextColumn,   // the grid selects its next column, wrapping to the first; the grid still
                  // receives the key
    NextControl,  // as in any other control
};

struct EnterKeyRules {
    EnterInGrid in_grid = EnterInGrid::NextColumn;
    bool multi_line_keeps_enter = false;  // a memo starts a new line instead
};

// Lives as long as `window` (its parent).
class EnterMovesFocus : public QObject {
    Q_OBJECT
  public:
    explicit EnterMovesFocus(QWidget& window, EnterKeyRules rules = {});

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
    EnterKeyRules rules_;
};

// Gives the focus to the control after `from` in `window`'s tab order, wrapping to the first.
void focusNextControl(QWidget& window, QWidget& from);

}  // namespace korva::controls
