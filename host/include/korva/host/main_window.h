// The host's main window after the login: its menu opens the requisition module's windows. It
// owns the session and the loaded module, and lets the module go (LibExit, unload) before it
// closes the session.
#pragma once

#include <memory>

#include <QMainWindow>

#include "korva/host/host_session.h"
#include "korva/host/requisition_module.h"

class QAction;

namespace korva::host {

// Loads the module and hands it the session (DBSync). Throws what either step meets.
std::unique_ptr<RequisitionModule> startModule(HostSession& session, const std::string& path);

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(std::unique_ptr<HostSession> session, std::unique_ptr<RequisitionModule> module);
    ~MainWindow() override;

    QAction* actRequisicoes = nullptr;          // modal: the host waits for the window
    QAction* actRequisicoesNaoModal = nullptr;  // the host goes on beside the window
    QAction* actSolicitacoesCompra = nullptr;   // the purchase request list, modal
    QAction* actSair = nullptr;

    HostSession& session() const { return *session_; }
    RequisitionModule& module() const { return *module_; }

    // The module's windows; the exports' errors go to a message box.
    void abreRequisicoes(bool modal);
    void abreSolicitacoesCompra();

  private:
    std::unique_ptr<HostSession> session_;
    std::unique_ptr<RequisitionModule> module_;  // declared after the session: goes first
};

}  // namespace korva::host
