#include "korva/framework/C_Global_Form.h"

#include <QVBoxLayout>

#include "base_form_parts.h"

namespace korva::framework {

TF_Global_Form::TF_Global_Form(QWidget* parent)
    : controls::ModalWindow(parent),
      main_layout_(new QVBoxLayout(this)),
      client_layout_(new QVBoxLayout) {
    setObjectName(QStringLiteral("F_Global_Form"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    detail::applyFormFace(*this, palette().color(QPalette::WindowText));
    main_layout_->setContentsMargins(0, 0, 0, 0);
    main_layout_->setSpacing(0);
    tool_bar_ = addToolBarPanel(*this, *main_layout_);
    client_layout_->setContentsMargins(6, 6, 6, 6);
    main_layout_->addLayout(client_layout_, 1);
    setFixedSize(400, 212);  // single fixed border
}

void TF_Global_Form::B_SairClick() {
    close();
}

}  // namespace korva::framework
