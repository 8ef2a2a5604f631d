/*
 * Loads the requisition module at run time and offers its exported functions as methods. The
 * constructor looks them all up at once, so a finished object has no missing entry. DBSync hands
 * over the database handle and comes before the executa_ calls; LibExit takes the module's set-up
 * back and must run before the library is unloaded.
 */
#include "korva/host/requisition_module.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "korva/host/host_error.h"

namespace korva::host {

namespace {

constexpr const char* kModuleFile = "libkorva_requisicao.so";

template <typename Function>
Function exported(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        throw HostError(std::string("O módulo de requisições não exporta ") + name + ".");
    }
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

std::string RequisitionModule::locate() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModuleFile);
    // A module next to the program wins over the one at the build path.
    if (QFileInfo::exists(beside))
        return beside.toStdString();
    return KORVA_MODULE_BUILD_PATH;
}

RequisitionModule::RequisitionModule(const std::string& path) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from serving libraries loaded afterwards.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        throw HostError("Não foi possível carregar o módulo de requisições: " +
                        std::string(dlerror()));
    }
    // Without LibExit nothing can take back the set-up that ran at load: it stays loaded.
    lib_exit_ = exported<decltype(lib_exit_)>(library_, "LibExit");
    // The destructor does not run when a constructor throws, so the catch has to undo the load
    // itself.
    try {
        db_sync_ = exported<decltype(db_sync_)>(library_, "DBSync");
        executa_requisicao_ =
            exported<decltype(executa_requisicao_)>(library_, "executa_requisicao");
        executa_solicitacao_compra_ =
            exported<decltype(executa_solicitacao_compra_)>(library_, "executa_solicitacao_compra");
    } catch (...) {
        lib_exit_();
        dlclose(library_);
        throw;
    }
}

RequisitionModule::~RequisitionModule() {
    LibExit();
    dlclose(library_);
}

void RequisitionModule::DBSync(korva_db* handle) {
    db_sync_(nullptr, handle, nullptr);
}

void RequisitionModule::executa_requisicao(bool modal) {
    executa_requisicao_(nullptr, modal ? 1 : 0);
}

void RequisitionModule::executa_solicitacao_compra() {
    executa_solicitacao_compra_();
}

void RequisitionModule::LibExit() {
    if (exited_)
        return;
    // Set before the call, so the destructor does not run it twice after an explicit LibExit.
    exited_ = true;
    lib_exit_();
}

}  // namespace korva::host
