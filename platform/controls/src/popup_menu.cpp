/*
 * Builds a window's context menu whose items also work as keyboard shortcuts. The menu opens on
 * the window's context-menu request, and each item is added both to the menu and to the window. An
 * item can be tied to a button, in which case it only clicks that button and has no action of its
 * own.
 */
#include "korva/controls/popup_menu.h"

#include <QAbstractButton>
#include <QAction>

namespace korva::controls {

QList<QKeySequence> keySequences(ShortcutKey key) {
    switch (key) {
        case ShortcutKey::None:
            return {};
        case ShortcutKey::Ins:
            return {QKeySequence(Qt::Key_Insert)};
        case ShortcutKey::AltEnter:
            // The main Enter key and the one on the numeric keypad have different key codes, so
            // both are listed.
            return {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)};
        case ShortcutKey::CtrlDel:
            return {QKeySequence(Qt::CTRL | Qt::Key_Delete)};
        case ShortcutKey::CtrlF:
            return {QKeySequence(Qt::CTRL | Qt::Key_F)};
        case ShortcutKey::CtrlP:
            return {QKeySequence(Qt::CTRL | Qt::Key_P)};
        case ShortcutKey::CtrlS:
            return {QKeySequence(Qt::CTRL | Qt::Key_S)};
        case ShortcutKey::CtrlL:
            return {QKeySequence(Qt::CTRL | Qt::Key_L)};
        case ShortcutKey::AltF4:
            return {QKeySequence(Qt::ALT | Qt::Key_F4)};
        case ShortcutKey::Esc:
            return {QKeySequence(Qt::Key_Escape)};
        case ShortcutKey::F3:
            return {QKeySequence(Qt::Key_F3)};
        case ShortcutKey::Enter:
            return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    }
    return {};
}

PopupMenu::PopupMenu(QWidget& window, const QString& object_name)
    : QMenu(&window), window_(window) {
    setObjectName(object_name);
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&window, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { popup(window_.mapToGlobal(position)); });
}

QAction* PopupMenu::addItem(const QString& object_name, const QString& caption,
                            ShortcutKey shortcut) {
    QAction* item = addAction(caption);
    item->setObjectName(object_name);
    item->setShortcuts(keySequences(shortcut));
    // The shortcut works wherever the focus is inside the window.
    item->setShortcutContext(Qt::WindowShortcut);
    window_.addAction(item);  // a hidden menu's actions have no shortcuts of their own
    return item;
}

QAction* PopupMenu::addItem(const QString& object_name, const QString& caption,
                            ShortcutKey shortcut, QAbstractButton& button) {
    QAction* item = addItem(object_name, caption, shortcut);
    // click() does nothing on a disabled button, so the item and its shortcut respect the button's
    // state. With the button as context object, the connection ends when the button is destroyed.
    connect(item, &QAction::triggered, &button, [&button] { button.click(); });
    return item;
}

QAction* PopupMenu::addDivider(const QString& object_name) {
    QAction* divider = addSeparator();
    divider->setObjectName(object_name);
    return divider;
}

}  // namespace korva::controls
