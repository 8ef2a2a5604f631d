// The legend of the purchase request list's colours: one coloured square per situation.
#pragma once

#include "korva/framework/C_Form.h"

namespace korva::requisitions {

class TF_Solicitacao_Compra2_Novo_Legenda : public framework::TF_Single_Form {
    Q_OBJECT
  public:
    explicit TF_Solicitacao_Compra2_Novo_Legenda(QWidget* parent = nullptr);
};

}  // namespace korva::requisitions
