// The backends Database::open chooses from by DRIVER. Each backend registers itself when the
// engine library loads, so that core names none of them.
#pragma once

#include <memory>
#include <string_view>

#include "korva/engine/database.h"

namespace korva::engine {

using BackendOpener = std::unique_ptr<Database> (*)(const ConnectParams& params, Session& session);

// Returns true, so that a backend can register from a namespace-scope initialiser.
bool registerBackend(std::string_view driver, BackendOpener opener);

}  // namespace korva::engine
