// Writes the C++ declarations and registrations of one described unit, and the index that
// registers every unit.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "contract_description.h"

namespace korva::services::generator {

void emitHeader(const Description& description, std::ostream& out);
void emitSource(const Description& description, std::ostream& out);
// registerAll and unregisterAll over the units, registering in the order given.
void emitIndex(const std::vector<std::string>& units, std::ostream& out);

}  // namespace korva::services::generator
