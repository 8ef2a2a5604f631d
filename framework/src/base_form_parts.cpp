/*
 * Builds the font, toolbar buttons and exit menu that base windows share. The functions that
 * create buttons hand back plain pointers and connect nothing, so the caller decides what a click
 * does. For the OK and Cancel pair, closeOnOkCancel does that job: it takes the result of
 * addOkCancelButtons and ties both clicks to the window's modal result.
 */
#include "base_form_parts.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "korva/controls/modal_window.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"

namespace korva::framework::detail {

void applyFormFace(QWidget& window, const QColor& text_color) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    window.setFont(font);
    // The palette is copied, changed in one role and set back, so the window keeps its other
    // colours.
    QPalette palette = window.palette();
    palette.setColor(QPalette::WindowText, text_color);
    window.setPalette(palette);
}

OkCancelButtons addOkCancelButtons(QWidget& window, QToolBar& bar, const OkCancelSpec& spec) {
    // Without glyphs the icon is a null QIcon, and the button shows its caption alone.
    const auto glyph = [&](QStyle::StandardPixmap pixmap) {
        return spec.glyphs ? window.style()->standardIcon(pixmap) : QIcon();
    };
    return {controls::addToolBarButton(
                bar, {QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(),
                      glyph(QStyle::SP_DialogOkButton), spec.glyph_above_caption, spec.size}),
            controls::addToolBarButton(
                bar, {QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(),
                      glyph(QStyle::SP_DialogCancelButton), spec.glyph_above_caption, spec.size})};
}

void closeOnOkCancel(controls::ModalWindow& window, const OkCancelButtons& buttons) {
    // `window` is also the connection's context object: Qt drops the connection when the window
    // goes, so the captured reference is not used after that.
    QObject::connect(buttons.ok, &QToolButton::clicked, &window,
                     [&window] { window.closeWith(controls::ModalResult::Ok); });
    QObject::connect(buttons.cancel, &QToolButton::clicked, &window,
                     [&window] { window.closeWith(controls::ModalResult::Cancel); });
}

QToolButton* addSearchButton(QWidget& panel) {
    auto* button = named<QToolButton>(&panel, "B_Pesquisa");
    button->setText(QStringLiteral("&Pesquisar"));
    button->setIcon(panel.style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // A click leaves the focus where it was, for instance in the edit being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

ExitParts addExitParts(QWidget& window, QToolBar& bar, const ExitSpec& spec) {
    ExitParts parts;
    parts.button = controls::addToolBarButton(
        bar, {QStringLiteral("B_Sair"), QStringLiteral("&Sair"), spec.hint,
              window.style()->standardIcon(QStyle::SP_DialogCloseButton), spec.glyph_above_caption,
              spec.size});
    if (!spec.glyph_above_caption)
        parts.button->setIconSize({16, 16});  // beside the caption, in the design's 26 pixels
    parts.menu = new controls::PopupMenu(window, QStringLiteral("PopupMenu3"));
    parts.item =
        parts.menu->addItem(QStringLiteral("Sair1"), spec.item_caption, controls::ShortcutKey::Esc);
    return parts;
}

void processPendingMessages() {
    // Clicks and keys stay queued, so the user cannot start another action in a half-built window.
    // Other events, such as timers and repaints, are delivered here, so their handlers may run
    // before this call returns.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QAction* menuItemOf(const QWidget& window, const char* object_name) {
    // The search goes through children at every depth, so an item nested under one of the window's
    // menus is found too.
    return window.findChild<QAction*>(QString::fromLatin1(object_name));
}

}  // namespace korva::framework::detail
