// libkorva_requisicao.so loaded into the host: its exports, called in the order the module
// expects (DBSync first, executa_requisicao any number of times, LibExit last, then unload).
#pragma once

#include <string>

#include "korva/engine.h"

namespace korva::host {

class RequisitionModule {
  public:
    // Loads the module and finds its exports; throws HostError saying what is missing.
    explicit RequisitionModule(const std::string& path);
    // LibExit when it was not called yet, then the module is unloaded.
    ~RequisitionModule();
    RequisitionModule(const RequisitionModule&) = delete;
    RequisitionModule& operator=(const RequisitionModule&) = delete;

    // The module beside the executable, else the one the build made.
    static std::string locate();

    // The exports' own errors reach the caller as std::exception (see requisicao_exports.h).
    void DBSync(korva_db* handle);
    void executa_requisicao(bool modal);
    void executa_solicitacao_compra();
    void LibExit();

  private:
    void* library_;
    void (*db_sync_)(void*, korva_db*, void*);
    void (*executa_requisicao_)(void*, unsigned char);
    void (*executa_solicitacao_compra_)();
    void (*lib_exit_)();
    bool exited_ = false;
};

}  // namespace korva::host
