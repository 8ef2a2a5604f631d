// The C exports and the module's begin and end blocks.
#include "korva/library/requisicao_exports.h"

#include <exception>
#include <stdexcept>

#include <QCoreApplication>

#include "korva/controls/exception_guard.h"
#include "korva/library/module_lifecycle.h"
#include "korva/requisitions/U_Solicitacao_Compra_Usuario.h"

namespace {

// Runs when the host loads the module: nothing may leave it, so a failure goes to the standard
// error box.
__attribute__((constructor)) void beginBlock() {
    try {
        korva::library::loadModule();
    } catch (...) {
        korva::controls::handleException(std::current_exception());
    }
}

// A host that unloads without LibExit: free what is left while Qt can still take it. Without a
// QApplication the objects are left alone; deleting widgets then would crash.
__attribute__((destructor)) void endBlock() {
    if (korva::library::Application() != nullptr && QCoreApplication::instance() != nullptr)
        korva::library::exitModule();
}

}  // namespace

extern "C" {

void KORVA_REGISTER_CALL DBSync(void*, korva_db* handle, void*) {
    try {
        korva::library::syncSession(handle);
    } catch (const std::exception&) {
        throw;
    } catch (...) {
        throw std::runtime_error("Erro inesperado em DBSync");
    }
}

void KORVA_REGISTER_CALL executa_requisicao(void*, unsigned char modal) {
    try {
        korva::library::executaRequisicao(modal != 0);
    } catch (const std::exception&) {
        throw;
    } catch (...) {
        throw std::runtime_error("Erro inesperado em executa_requisicao");
    }
}

void KORVA_REGISTER_CALL executa_solicitacao_compra(void) {
    korva::controls::runReported([] {
        korva::requisitions::TF_Solicitacao_Compra_Usuario window;
        window.showModal();
    });
}

void KORVA_REGISTER_CALL LibExit(void) {
    korva::library::exitModule();
}

}  // extern "C"
