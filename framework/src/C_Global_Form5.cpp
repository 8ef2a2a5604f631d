/*
 * Sets up a tool bar window with its own strip height, white as the colour of its face, a
 * placeholder title and a fixed size.
 */
#include "korva/framework/C_Global_Form5.h"

#include <QFrame>
#include <QToolBar>

#include "base_form_parts.h"

namespace korva::framework {

// The family's buttons carry their glyph above the caption.
TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : ToolBarWindow(parent, 6, kGlyphAboveStripHeight) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    detail::applyFormFace(*this, Qt::white);
    // Added to the bar that ToolBarWindow's constructor has already made.
    auto* separator = new QFrame(ToolBar1());
    separator->setObjectName(QStringLiteral("Panel_Separator_1"));
    separator->setFixedWidth(1);
    ToolBar1()->addWidget(separator);
    setFixedSize(398, 210);
}

}  // namespace korva::framework
