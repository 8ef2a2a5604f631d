#include "base_form_parts.h"

#include <QApplication>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"

namespace korva::framework::detail {

void applyFormFace(QWidget& window, const QColor& text_color) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    window.setFont(font);
    QPalette palette = window.palette();
    palette.setColor(QPalette::WindowText, text_color);
    window.setPalette(palette);
}

ExitParts addExitParts(QWidget& window, QToolBar& bar, const ExitSpec& spec) {
    ExitParts parts;
    parts.button = controls::addToolBarButton(
        bar, {QStringLiteral("B_Sair"), QStringLiteral("&Sair"), spec.hint,
              window.style()->standardIcon(QStyle::SP_DialogCloseButton), false, spec.size});
    parts.button->setIconSize({16, 16});
    parts.menu = new controls::PopupMenu(window, QStringLiteral("PopupMenu3"));
    parts.item =
        parts.menu->addItem(QStringLiteral("Sair1"), spec.item_caption, controls::ShortcutKey::Esc);
    return parts;
}

void processPendingMessages() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace korva::framework::detail
