// The plain base window of the first family: a white tool bar across the top and a fixed border.
#pragma once

#include "korva/framework/tool_bar_window.h"

namespace korva::framework {

class TF_Global_Form : public ToolBarWindow {
    Q_OBJECT
  public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

    // Closes the window; a modal one ends with Cancel.
    virtual void B_SairClick();
};

}  // namespace korva::framework
