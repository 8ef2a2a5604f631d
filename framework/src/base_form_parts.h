// What the two families of base windows share: the face, the exit button with its Esc item, and
// the processing of pending messages at creation.
#pragma once

#include <utility>

#include <QColor>
#include <QSize>
#include <QString>

#include "korva/controls/exception_guard.h"

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

namespace korva::controls {
class PopupMenu;
}

namespace korva::framework::detail {

// Font "MS Sans Serif" 8 pt in `text_color`, on the face colour.
void applyFormFace(QWidget& window, const QColor& text_color);

struct ExitParts {
    QToolButton* button = nullptr;
    controls::PopupMenu* menu = nullptr;
    QAction* item = nullptr;
};

struct ExitSpec {
    QString hint;
    QString item_caption;
    QSize size;
};

// B_Sair on `bar` and PopupMenu3 with Sair1 (Esc); the caller connects both.
ExitParts addExitParts(QWidget& window, QToolBar& bar, const ExitSpec& spec);

// A slot running `handler` inside the guard that takes none of the signal's arguments, for
// clicked(bool) and triggered(bool).
template <class Handler>
auto guarded(Handler handler) {
    return [handler = std::move(handler)] { controls::runReported(handler); };
}

// Lets the screen repaint before a long creation.
void processPendingMessages();

}  // namespace korva::framework::detail
