// The routines are part of the engine's shared library and register while it loads, before any
// host can open a handle, so that every connection to a suite database runs them.
#include "routines/routine_groups.h"

namespace korva::database::routines {
namespace {

bool registerAll() {
    registerStockRoutines();
    registerQuotaRoutines();
    registerPurchaseRoutines();
    registerSessionRoutines();
    registerErrorRoutines();
    registerAccountingRoutines();
    registerFleetRoutines();
    return true;
}

[[maybe_unused]] const bool registered = registerAll();

}  // namespace
}  // namespace korva::database::routines
