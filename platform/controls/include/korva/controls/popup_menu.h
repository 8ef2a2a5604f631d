// A window's popup menu whose items' shortcut keys work anywhere in the window that owns it,
// as a form's context menu does: each item is also an action of the window.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>

class QAbstractButton;

namespace korva::controls {

// The shortcut keys the module's menus use.
enum class ShortcutKey {
    None,
    Ins,
    AltEnter,
    CtrlDel,
    CtrlF,
    CtrlP,
    CtrlS,
    CtrlL,
    AltF4,
    Esc,
    F3,
    Enter
};

// Enter means the main Enter key and the keypad's alike.
QList<QKeySequence> keySequences(ShortcutKey key);

class PopupMenu : public QMenu {
    Q_OBJECT
  public:
    // Becomes `window`'s context menu.
    PopupMenu(QWidget& window, const QString& object_name);

    QAction* addItem(const QString& object_name, const QString& caption,
                     ShortcutKey shortcut = ShortcutKey::None);
    // An item that performs a click on `button` (a disabled button ignores it).
    QAction* addItem(const QString& object_name, const QString& caption, ShortcutKey shortcut,
                     QAbstractButton& button);
    QAction* addDivider(const QString& object_name);

  private:
    QWidget& window_;  // owner; its shortcuts reach the items
};

}  // namespace korva::controls
