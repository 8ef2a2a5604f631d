/*
 * Hands the parent to SingleFormBase, which does the construction.
 */
#include "korva/framework/C_Form5.h"

namespace korva::framework {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : SingleFormBase(parent) {}

}  // namespace korva::framework
