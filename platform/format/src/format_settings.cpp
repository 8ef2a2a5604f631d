/*
 * Holds one shared FormatSettings, built on first call.
 */
#include "korva/format/format_settings.h"

namespace korva::format {

FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}

}  // namespace korva::format
