// The grid styles of the library's style repository and its two style sheets, as data the
// grids read.
#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

namespace korva::i18n {

struct GridStyle {
    QString name;  // cxStyle1...
    QColor background;
    QColor text;                // invalid: the palette's window text
    std::optional<QFont> font;  // empty: the grid's own font
};

// What a style sheet gives a style to.
enum class StyleRole {
    Content,
    ContentEven,
    ContentOdd,
    InactiveSelection,
    Selection,
    Footer,
    Group,
    GroupByBox,
    Header,
    Indicator,
    Preview,
    BandHeader
};

struct StyleSheet {
    QString name;                      // Default, Default2
    QString caption;                   // "Windows Standard"
    QHash<StyleRole, QString> styles;  // role -> style name; a role it lacks has no style
};

class StyleRepository {
  public:
    StyleRepository(std::vector<GridStyle> styles, std::vector<StyleSheet> sheets);

    // Throw std::out_of_range for an unknown name.
    const GridStyle& style(const QString& name) const;
    const StyleSheet& sheet(const QString& name) const;
    // The style a sheet gives to a role, or nullptr when it gives none.
    const GridStyle* styleFor(const QString& sheet_name, StyleRole role) const;

    const std::vector<GridStyle>& styles() const { return styles_; }

  private:
    std::vector<GridStyle> styles_;
    std::vector<StyleSheet> sheets_;
};

// Main_StyleRepository: cxStyle1 to cxStyle23, sheets Default (table views) and Default2
// (banded views).
const StyleRepository& mainStyleRepository();

}  // namespace korva::i18n
