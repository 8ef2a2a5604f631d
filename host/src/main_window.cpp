/*
 * Gives the user a window from which to open the requisition module's own windows. startModule
 * loads the module and attaches it to the host's open session; MainWindow then takes ownership of
 * both, and its Materiais menu reaches the module through abreRequisicoes and
 * abreSolicitacoesCompra. What these calls throw ends in an error box through reportingErrors. The
 * module works on the session's handle, so it has to be released before the session.
 */
#include "korva/host/main_window.h"

#include <functional>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "korva/controls/dialog_service.h"

namespace korva::host {

// A throw from DBSync destroys the local module on the way out, which runs its LibExit and unloads
// it; the caller only ever receives a module that is attached.
std::unique_ptr<RequisitionModule> startModule(HostSession& session, const std::string& path) {
    auto module = std::make_unique<RequisitionModule>(path);
    module->DBSync(session.handle());
    return module;
}

MainWindow::MainWindow(std::unique_ptr<HostSession> session,
                       std::unique_ptr<RequisitionModule> module)
    : session_(std::move(session)), module_(std::move(module)) {
    setObjectName(QStringLiteral("F_Principal"));
    setWindowTitle(QStringLiteral("Korva - Sistemas Corporativos"));

    QMenu* materiais = menuBar()->addMenu(QStringLiteral("&Materiais"));
    materiais->setObjectName(QStringLiteral("mnuMateriais"));
    actRequisicoes = materiais->addAction(QStringLiteral("Manutenção de &Requisições"));
    actRequisicoes->setObjectName(QStringLiteral("actRequisicoes"));
    actRequisicoesNaoModal =
        materiais->addAction(QStringLiteral("Manutenção de Requisições (janela &livre)"));
    actRequisicoesNaoModal->setObjectName(QStringLiteral("actRequisicoesNaoModal"));
    actSolicitacoesCompra = materiais->addAction(QStringLiteral("Solicitações de &Compra"));
    actSolicitacoesCompra->setObjectName(QStringLiteral("actSolicitacoesCompra"));
    materiais->addSeparator();
    actSair = materiais->addAction(QStringLiteral("&Sair"));
    actSair->setObjectName(QStringLiteral("actSair"));
    // Both requisition actions share one method: true waits until the list is closed, false leaves
    // it open beside this window.
    connect(actRequisicoes, &QAction::triggered, this, [this] { abreRequisicoes(true); });
    connect(actRequisicoesNaoModal, &QAction::triggered, this, [this] { abreRequisicoes(false); });
    connect(actSolicitacoesCompra, &QAction::triggered, this, &MainWindow::abreSolicitacoesCompra);
    connect(actSair, &QAction::triggered, this, &QMainWindow::close);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(QStringLiteral("Korva - Sistemas Corporativos"), central);
    QFont title_font = title->font();
    title_font.setPointSize(18);
    title_font.setBold(true);
    title->setFont(title_font);
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(QStringLiteral("Abra a manutenção de requisições pelo menu Materiais."),
                            central);
    hint->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addStretch();
    setCentralWidget(central);
    // Reads the member session_: the parameter session is null since the move in the initializer
    // list.
    statusBar()->showMessage(QStringLiteral("Usuário %1 - banco de dados %2")
                                 .arg(session_->user(), session_->databaseFile()));
    resize(760, 420);
}

// The resets are written out so that the order does not depend on how the members are declared.
MainWindow::~MainWindow() {
    module_.reset();  // LibExit and unload while the session it is attached to is still open
    session_.reset();
}

namespace {

// Qt does not support exceptions that leave a slot, so calls into the module are wrapped here and
// a std::exception becomes a message.
void reportingErrors(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        controls::dialogs().error(QString::fromUtf8(error.what()));
    }
}

}  // namespace

void MainWindow::abreRequisicoes(bool modal) {
    reportingErrors([this, modal] { module_->executa_requisicao(modal); });
}

void MainWindow::abreSolicitacoesCompra() {
    reportingErrors([this] { module_->executa_solicitacao_compra(); });
}

}  // namespace korva::host
