// What the two families of base windows share: the face, the exit button with its Esc item, and
// the processing of pending messages at creation.
#pragma once

#include <utility>

#include <QColor>
#include <QShowEvent>
#include <QSize>
#include <QString>

#include "korva/controls/exception_guard.h"

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

namespace korva::controls {
class ModalWindow;
class PopupMenu;
}  // namespace korva::controls

namespace korva::framework::detail {

// Font "MS Sans Serif" 8 pt in `text_color`, on the face colour.
void applyFormFace(QWidget& window, const QColor& text_color);

// A new control of `parent` carrying its design name.
template <class Control>
Control* named(QWidget* parent, const char* object_name) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(object_name));
    return control;
}

struct OkCancelButtons {
    QToolButton* ok = nullptr;      // B_OK
    QToolButton* cancel = nullptr;  // B_Cancela
};

struct OkCancelSpec {
    bool glyphs = false;  // the style's OK and Cancel icons
    bool glyph_above_caption = false;
    QSize size{67, 26};
};

// B_OK "&OK" and B_Cancela "&Cancela" on `bar`; the caller connects them.
OkCancelButtons addOkCancelButtons(QWidget& window, QToolBar& bar, const OkCancelSpec& spec);

// B_OK ends `window` with Ok, B_Cancela with Cancel.
void closeOnOkCancel(controls::ModalWindow& window, const OkCancelButtons& buttons);

// B_Pesquisa of a lookup's search panel: "&Pesquisar" beside its glyph, flat, never taking the
// focus; the caller connects it.
QToolButton* addSearchButton(QWidget& panel);

struct ExitParts {
    QToolButton* button = nullptr;
    controls::PopupMenu* menu = nullptr;
    QAction* item = nullptr;
};

struct ExitSpec {
    QString hint;
    QString item_caption;
    QSize size;
    bool glyph_above_caption = false;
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

// Runs a window's FormShow inside the guard when the program shows the window; a show the window
// system repeats (a minimised window restored) is no new show.
template <class Handler>
void runOnShow(const QShowEvent& event, Handler handler) {
    if (!event.spontaneous())
        controls::runReported(handler);
}

// The window's context-menu item of that design name (Novo1, Grava1...); null when none.
QAction* menuItemOf(const QWidget& window, const char* object_name);

}  // namespace korva::framework::detail
