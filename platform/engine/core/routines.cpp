/*
 * Keeps a process-wide table of routines under upper-cased names, so look-ups ignore ASCII case
 * and adding a name again replaces the earlier routine.
 */
#include "korva/engine/routines.h"

#include "ascii_text.h"

namespace korva::engine {

RoutineRegistry& RoutineRegistry::global() {
    static RoutineRegistry registry;
    return registry;
}

void RoutineRegistry::add(Routine routine) {
    routine.name = toUpperAscii(routine.name);
    // Copied because routine itself is moved from in the next call.
    std::string key = routine.name;
    routines_.insert_or_assign(std::move(key), std::move(routine));
}

const Routine* RoutineRegistry::find(std::string_view qualified_name) const {
    const auto found = routines_.find(toUpperAscii(qualified_name));
    return found == routines_.end() ? nullptr : &found->second;
}

}  // namespace korva::engine
