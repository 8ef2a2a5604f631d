#include "korva/library/requisition_window.h"

#include <memory>

#include "korva/controls/dialog_service.h"
#include "korva/controls/modal_window.h"
#include "korva/engine/date_time.h"
#include "korva/library/global_routines.h"

namespace korva::library {

namespace {

// Three hours as a fraction of a day.
constexpr double kDiferencaMaxima = 0.125;

}  // namespace

bool RelogioDivergente(double servidor, double local) {
    return servidor - kDiferencaMaxima > local || servidor + kDiferencaMaxima < local;
}

Relogios relogiosDoSistema() {
    return {[] { return DataServidor(); }, [] { return engine::localNow(); }};
}

void mostraJanelaRequisicao(controls::ModalWindow* window, bool modal, const Relogios& relogios) {
    if (!modal) {
        // each call makes a fresh window: a closed one would only wait for LibExit
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    const std::unique_ptr<controls::ModalWindow> owned(window);
    const double servidor = relogios.servidor();
    const double local = relogios.local();
    if (RelogioDivergente(servidor, local)) {
        controls::dialogs().warning(QString::fromUtf8(kRelogioDivergente));
        return;
    }
    owned->showModal();
}

}  // namespace korva::library
