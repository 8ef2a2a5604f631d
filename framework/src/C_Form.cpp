/*
 * Leaves all of the form's construction to SingleFormBase.
 */
#include "korva/framework/C_Form.h"

namespace korva::framework {

TF_Single_Form::TF_Single_Form(QWidget* parent) : SingleFormBase(parent) {}

}  // namespace korva::framework
