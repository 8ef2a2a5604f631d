#include "korva/database/routines.h"

#include "routines/routine_groups.h"

namespace korva::database {

void registerRoutines() {
    routines::registerStockRoutines();
    routines::registerQuotaRoutines();
    routines::registerPurchaseRoutines();
    routines::registerSessionRoutines();
    routines::registerErrorRoutines();
    routines::registerAccountingRoutines();
    routines::registerFleetRoutines();
}

}  // namespace korva::database
