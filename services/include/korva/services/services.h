// Registration of every outside service's contracts with the SOAP registries, in unit order.
// The library registers them when it is loaded and removes them in LibExit.
#pragma once

#include "korva/services/settings.h"

namespace korva::services {

// On failure nothing stays registered and the error goes on to the caller.
void registerAll(const Settings& settings);
// The same with the settings file the environment names (Settings::fromEnvironment).
void registerAll();
// Leaves no registration of any unit; harmless when some are missing.
void unregisterAll();

}  // namespace korva::services
