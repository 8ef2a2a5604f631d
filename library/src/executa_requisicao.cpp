#include <stdexcept>

#include "korva/library/module_lifecycle.h"
#include "korva/requisitions/U_Requisicao_Novo.h"

namespace korva::library {

void executaRequisicao(bool modal, const Relogios& relogios) {
    if (Application() == nullptr)
        throw std::runtime_error("executa_requisicao foi chamada antes de DBSync");
    // the window's destructor clears the reference, however the window goes
    requisitions::F_Requisicao_Novo = new requisitions::TF_Requisicao_Novo(Application());
    mostraJanelaRequisicao(requisitions::F_Requisicao_Novo, modal, relogios);
}

}  // namespace korva::library
