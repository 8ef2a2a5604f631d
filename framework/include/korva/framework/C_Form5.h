// The second family's dialog and consultation window: as TF_Single_Form, except that Enter in a
// memo starts a new line and Enter in a cell editor of a grid stays with the grid.
#pragma once

#include "korva/framework/single_form_base.h"

namespace korva::framework {

class TF_Single_Form5 : public SingleFormBase<TF_Global_Form5> {
    Q_OBJECT
  public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
};

}  // namespace korva::framework
