// The first family's dialog and consultation window: the exit button, Esc from anywhere through
// the context menu's Sair1, and Enter as Tab (in a grid: the next column, wrapping to the first).
#pragma once

#include "korva/framework/single_form_base.h"

namespace korva::framework {

class TF_Single_Form : public SingleFormBase<TF_Global_Form> {
    Q_OBJECT
  public:
    explicit TF_Single_Form(QWidget* parent = nullptr);
};

}  // namespace korva::framework
