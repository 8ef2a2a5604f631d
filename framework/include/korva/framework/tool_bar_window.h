// The framework's windows under the white tool bar strip: Panel_ToolBar with ToolBar1 across the
// top and, below it taking the rest, the client layout where derived windows put their controls.
#pragma once

#include "korva/controls/modal_window.h"
#include "korva/framework/tool_bar_panel.h"

class QVBoxLayout;

namespace korva::framework {

class ToolBarWindow : public controls::ModalWindow {
    Q_OBJECT
  public:
    QFrame* Panel_ToolBar() const { return tool_bar_.panel; }
    QToolBar* ToolBar1() const { return tool_bar_.bar; }

  protected:
    // `client_margin` pixels around the client layout on every side; the strip `strip_height`
    // pixels high.
    ToolBarWindow(QWidget* parent, int client_margin, int strip_height = 37);

    QVBoxLayout& clientLayout() const { return *client_layout_; }

  private:
    ToolBarPanel tool_bar_;
    QVBoxLayout* client_layout_;
};

}  // namespace korva::framework
