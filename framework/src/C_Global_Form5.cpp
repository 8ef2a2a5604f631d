#include "korva/framework/C_Global_Form5.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

#include "base_form_parts.h"

namespace korva::framework {

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : controls::ModalWindow(parent),
      main_layout_(new QVBoxLayout(this)),
      client_layout_(new QVBoxLayout) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    detail::applyFormFace(*this, Qt::white);
    main_layout_->setContentsMargins(0, 0, 0, 0);
    main_layout_->setSpacing(0);
    tool_bar_ = addToolBarPanel(*this, *main_layout_);
    auto* separator = new QFrame(tool_bar_.bar);
    separator->setObjectName(QStringLiteral("Panel_Separator_1"));
    separator->setFixedWidth(1);
    tool_bar_.bar->addWidget(separator);
    client_layout_->setContentsMargins(6, 6, 6, 6);
    main_layout_->addLayout(client_layout_, 1);
    setFixedSize(398, 210);
}

}  // namespace korva::framework
