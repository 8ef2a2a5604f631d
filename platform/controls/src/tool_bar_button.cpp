#include "korva/controls/tool_bar_button.h"

#include <QAction>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace korva::controls {

namespace {

QIcon blankGlyph(QSize size) {
    QPixmap blank(size);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

}  // namespace

QToolButton* addToolBarButton(QToolBar& bar, const ToolBarButtonSpec& spec) {
    auto* button = new QToolButton(&bar);
    button->setObjectName(spec.object_name);
    button->setText(spec.caption);  // QAbstractButton turns the '&' into the Alt shortcut
    button->setToolTip(spec.hint);
    button->setAutoRaise(true);
    button->setMinimumSize(spec.size);
    // Every button of a bar takes the bar's height, whatever its glyph asks for: one row, one
    // height.
    button->setSizePolicy(button->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    button->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus from an edit
    if (spec.glyph_above_caption) {
        button->setIcon(spec.glyph.isNull() ? blankGlyph(button->iconSize()) : spec.glyph);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else if (spec.glyph.isNull()) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button->setIcon(spec.glyph);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    bar.addWidget(button);
    return button;
}

QAction* addToolBarDivider(QToolBar& bar, const QString& object_name) {
    QAction* divider = bar.addSeparator();
    divider->setObjectName(object_name);
    return divider;
}

}  // namespace korva::controls
