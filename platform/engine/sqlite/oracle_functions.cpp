/*
 * Registers the three function groups on one connection; an exception from one skips the rest.
 */
#include "sqlite/oracle_functions.h"

#include "sqlite/oracle_function_support.h"

namespace korva::engine::sqlite {

void registerOracleFunctions(sqlite3* db) {
    registerTextFunctions(db);
    registerNumberFunctions(db);
    registerDateFunctions(db);
}

}  // namespace korva::engine::sqlite
