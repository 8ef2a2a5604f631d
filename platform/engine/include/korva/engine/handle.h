// The C++ object behind a handle of the C interface, for the dataset layer that attaches to the
// host's handle.
#pragma once

#include "korva/engine.h"
#include "korva/engine/database.h"

namespace korva::engine {

// Null for a null handle. The handle keeps ownership.
Database* fromHandle(korva_db* handle);

}  // namespace korva::engine
