/*
 * Stacks the tool bar panel over an initially empty client layout that takes the remaining height;
 * the margin applies to that layout alone, so the strip still reaches the window's edges.
 */
#include "korva/framework/tool_bar_window.h"

#include <QVBoxLayout>

namespace korva::framework {

ToolBarWindow::ToolBarWindow(QWidget* parent, int client_margin, int strip_height)
    : controls::ModalWindow(parent), client_layout_(new QVBoxLayout) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tool_bar_ = addToolBarPanel(*this, *layout, strip_height);
    client_layout_->setContentsMargins(client_margin, client_margin, client_margin, client_margin);
    layout->addLayout(client_layout_, 1);
}

}  // namespace korva::framework
