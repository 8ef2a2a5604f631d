// The plain base window of the first family: a white tool bar across the top and a fixed border.
#pragma once

#include "korva/controls/modal_window.h"
#include "korva/framework/tool_bar_panel.h"

class QVBoxLayout;

namespace korva::framework {

class TF_Global_Form : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar() const { return tool_bar_.panel; }
    QToolBar* ToolBar1() const { return tool_bar_.bar; }

    // Closes the window; a modal one ends with Cancel.
    virtual void B_SairClick();

  protected:
    // Below the tool bar, taking the rest of the window: derived windows put their controls here.
    QVBoxLayout& clientLayout() const { return *client_layout_; }

  private:
    QVBoxLayout* main_layout_;
    QVBoxLayout* client_layout_;
    ToolBarPanel tool_bar_;
};

}  // namespace korva::framework
