// The plain base window of the second family: as the first family's, with a white spacer as the
// tool bar's first item.
#pragma once

#include "korva/controls/modal_window.h"
#include "korva/framework/tool_bar_panel.h"

class QVBoxLayout;

namespace korva::framework {

class TF_Global_Form5 : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar() const { return tool_bar_.panel; }
    QToolBar* ToolBar1() const { return tool_bar_.bar; }

  protected:
    // Below the tool bar, taking the rest of the window: derived windows put their controls here.
    QVBoxLayout& clientLayout() const { return *client_layout_; }

  private:
    QVBoxLayout* main_layout_;
    QVBoxLayout* client_layout_;
    ToolBarPanel tool_bar_;
};

}  // namespace korva::framework
