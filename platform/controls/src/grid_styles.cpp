/*
 * Gathers the styles that a sheet defines for each part of a grid into one GridStyles value. A
 * role the repository has no style for stays empty, and the grid classes then keep their own
 * colours and fonts for it.
 */
#include "korva/controls/grid_styles.h"

namespace korva::controls {
namespace {

std::optional<i18n::GridStyle> styleOf(const i18n::StyleRepository& repository,
                                       const QString& sheet_name, i18n::StyleRole role) {
    // The style is copied, so the result does not hold on to the repository's pointer.
    if (const i18n::GridStyle* style = repository.styleFor(sheet_name, role))
        return *style;
    return std::nullopt;
}

}  // namespace

GridStyles gridStyles(const i18n::StyleRepository& repository, const QString& sheet_name) {
    using i18n::StyleRole;
    GridStyles styles;
    styles.content = styleOf(repository, sheet_name, StyleRole::Content);
    styles.content_even = styleOf(repository, sheet_name, StyleRole::ContentEven);
    styles.content_odd = styleOf(repository, sheet_name, StyleRole::ContentOdd);
    styles.selection = styleOf(repository, sheet_name, StyleRole::Selection);
    styles.inactive_selection = styleOf(repository, sheet_name, StyleRole::InactiveSelection);
    styles.footer = styleOf(repository, sheet_name, StyleRole::Footer);
    styles.header = styleOf(repository, sheet_name, StyleRole::Header);
    styles.band_header = styleOf(repository, sheet_name, StyleRole::BandHeader);
    return styles;
}

}  // namespace korva::controls
