#include <stdexcept>

#include "korva/library/module_lifecycle.h"
#include "korva/library/requisition_window.h"

namespace korva::library {

void executaRequisicao(bool) {
    throw std::runtime_error("Janela ainda não disponível.");
}

}  // namespace korva::library
