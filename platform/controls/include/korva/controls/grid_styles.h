// The styles a grid takes from a style sheet of the style repository: rows, selection, footer,
// column titles and band titles.
#pragma once

#include <optional>

#include <QString>

#include "korva/i18n/style_repository.h"

namespace korva::controls {

struct GridStyles {
    std::optional<i18n::GridStyle> content;             // every row, unless even/odd say more
    std::optional<i18n::GridStyle> content_even;        // rows 0, 2, 4...
    std::optional<i18n::GridStyle> content_odd;         // rows 1, 3, 5...
    std::optional<i18n::GridStyle> selection;           // the selected row of the focused grid
    std::optional<i18n::GridStyle> inactive_selection;  // the selected row otherwise
    std::optional<i18n::GridStyle> footer;
    std::optional<i18n::GridStyle> header;       // column titles
    std::optional<i18n::GridStyle> band_header;  // band titles
};

// Throws std::out_of_range for a sheet the repository lacks.
GridStyles gridStyles(const i18n::StyleRepository& repository, const QString& sheet_name);

}  // namespace korva::controls
