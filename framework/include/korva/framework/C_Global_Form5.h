// The plain base window of the second family: as the first family's, with a white spacer as the
// tool bar's first item.
#pragma once

#include "korva/framework/tool_bar_window.h"

namespace korva::framework {

class TF_Global_Form5 : public ToolBarWindow {
    Q_OBJECT
  public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
};

}  // namespace korva::framework
