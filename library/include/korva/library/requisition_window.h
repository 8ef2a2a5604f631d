// How executa_requisicao shows the requisition window: modally after the check of the server's
// clock against the workstation's, or without waiting.
#pragma once

#include <functional>

namespace korva::controls {
class ModalWindow;
}

namespace korva::library {

// The warning shown instead of the modal window when the clocks differ too much.
inline constexpr const char* kRelogioDivergente =
    "Data/hora do servidor é muito diferente do computador local.";

// The server's clock is more than three hours (0.125 day) ahead of or behind the local one;
// exactly three hours still passes. Both are day counts.
bool RelogioDivergente(double servidor, double local);

// Where the two clocks are read; tests put their own.
struct Relogios {
    std::function<double()> servidor;  // DataServidor
    std::function<double()> local;     // the workstation's date and time
};
Relogios relogiosDoSistema();

// Modal: the clock check, then the window shown modally (or the warning instead); freed in both
// cases. Modeless: shown at once without a check, freed when the user closes it.
void mostraJanelaRequisicao(controls::ModalWindow* window, bool modal, const Relogios& relogios);

}  // namespace korva::library
