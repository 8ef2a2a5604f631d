// The module's life inside a host: the set-up when the host loads it, the hand-over of the
// host's session, and the release of everything before the host unloads it.
#pragma once

#include "korva/engine.h"
#include "korva/library/requisition_window.h"

class QWidget;

namespace korva::library {

// The library's application object: a hidden window that owns every window the module creates
// (pass it as parent), so LibExit frees windows left open too. Null before the set-up.
QWidget* Application();

// The set-up when the host loads the module. Without a QApplication it does nothing and DBSync
// runs it later.
void loadModule();
// Throws what the hand-over meets (see requisicao_exports.h).
void syncSession(korva_db* handle);
// Creates the requisition window, kept in F_Requisicao_Novo, and shows it (see
// requisicao_exports.h).
void executaRequisicao(bool modal, const Relogios& relogios = relogiosDoSistema());
// Frees what the module created; harmless when there is nothing left.
void exitModule();

}  // namespace korva::library
