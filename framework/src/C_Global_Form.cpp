/*
 * Gives a tool bar window its placeholder title, the palette's text colour and a fixed size; the
 * B_SairClick handler closes it.
 */
#include "korva/framework/C_Global_Form.h"

#include "base_form_parts.h"

namespace korva::framework {

TF_Global_Form::TF_Global_Form(QWidget* parent) : ToolBarWindow(parent, 6) {
    setObjectName(QStringLiteral("F_Global_Form"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    detail::applyFormFace(*this, palette().color(QPalette::WindowText));
    setFixedSize(400, 212);  // single fixed border
}

void TF_Global_Form::B_SairClick() {
    close();
}

}  // namespace korva::framework
