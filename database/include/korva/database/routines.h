// The suite's stored functions and procedures, written in C++ and called from SQL by name.
#pragma once

namespace korva::database {

// Adds every routine to RoutineRegistry::global(); call before opening connections. Calling it
// again is harmless (routines are replaced by name).
void registerRoutines();

}  // namespace korva::database
