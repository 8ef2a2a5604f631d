/*
 * Builds the fixed styles and sheets and looks them up by name. A sheet maps a role to a style
 * name, not to a style, so finding the style for a role takes two steps: the role in the sheet,
 * then the name among the styles. The shared repository is built once and is read-only after that.
 */
#include "korva/i18n/style_repository.h"

#include <algorithm>
#include <stdexcept>

namespace korva::i18n {
namespace {

// Works for any type with a name member. The result refers into the given vector, so it is valid
// only while that vector lives unchanged. `what` opens the error text, as in "Estilo inexistente:
// cxStyle99".
template <typename T>
const T& findNamed(const std::vector<T>& items, const QString& name, const char* what) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&name](const T& item) { return item.name == name; });
    if (found == items.end()) {
        throw std::out_of_range(
            QStringLiteral("%1 inexistente: %2").arg(QString::fromUtf8(what), name).toStdString());
    }
    return *found;
}

QFont styleFont(const char* family, int pixel_size, bool bold) {
    QFont font(QString::fromUtf8(family));
    // A size in pixels, unlike one in points, does not follow the screen's resolution setting.
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

std::vector<GridStyle> mainStyles() {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor face(0xD4, 0xD0, 0xC8);
    const QColor grey(0x80, 0x80, 0x80);
    const QColor desktop_blue(0x3A, 0x6E, 0xA5);
    const QColor navy(0x0A, 0x24, 0x6A);
    struct Row {
        int number;
        QColor background;
        QColor text;
        bool bold;
    };
    // The number becomes part of the style name that mainSheets() uses, so renumbering a row
    // changes what a sheet finds. The default QColor() in row 7 is invalid on purpose: it stands
    // for the palette's text colour.
    const Row rows[] = {
        {1, white, black, false},
        {2, QColor(0xF1, 0xF0, 0xED), black, false},
        {3, white, black, false},
        {4, face, black, false},
        {5, grey, face, false},
        {6, desktop_blue, white, false},
        {7, QColor(0xDE, 0xDE, 0xBC), QColor(), false},
        {8, navy, white, false},
        {9, face, black, false},
        {10, white, navy, false},
        {11, navy, white, false},
        {12, face, black, false},
        {13, white, black, false},
        {14, face, black, false},
        {15, white, black, false},
        {16, face, black, false},
        {17, grey, face, false},
        {18, desktop_blue, white, true},
        {19, face, black, true},
        {20, navy, white, false},
        {21, face, black, true},
        {22, white, navy, false},
        {23, navy, white, false},
    };
    std::vector<GridStyle> styles;
    for (const Row& row : rows) {
        std::optional<QFont> font;
        // Styles 1 to 11 get Verdana and the later ones Tahoma, except 14 and 15, whose font stays
        // empty so that the grid's own applies.
        if (row.number <= 11) {
            font = styleFont("Verdana", 11, row.bold);
        } else if (row.number != 14 && row.number != 15) {
            font = styleFont("Tahoma", 13, row.bold);
        }
        styles.push_back(
            {QStringLiteral("cxStyle%1").arg(row.number), row.background, row.text, font});
    }
    return styles;
}

std::vector<StyleSheet> mainSheets() {
    const QHash<StyleRole, QString> table_view = {
        {StyleRole::Content, "cxStyle1"},    {StyleRole::ContentEven, "cxStyle2"},
        {StyleRole::ContentOdd, "cxStyle3"}, {StyleRole::InactiveSelection, "cxStyle8"},
        {StyleRole::Selection, "cxStyle11"}, {StyleRole::Footer, "cxStyle4"},
        {StyleRole::Group, "cxStyle5"},      {StyleRole::GroupByBox, "cxStyle6"},
        {StyleRole::Header, "cxStyle7"},     {StyleRole::Indicator, "cxStyle9"},
        {StyleRole::Preview, "cxStyle10"}};
    // A copy, so adding the band header role leaves the table view's map without it.
    QHash<StyleRole, QString> banded_view = table_view;
    banded_view.insert(StyleRole::BandHeader, QStringLiteral("cxStyle12"));
    return {{QStringLiteral("Default"), QStringLiteral("Windows Standard"), table_view},
            {QStringLiteral("Default2"), QStringLiteral("Windows Standard"), banded_view}};
}

}  // namespace

StyleRepository::StyleRepository(std::vector<GridStyle> styles, std::vector<StyleSheet> sheets)
    : styles_(std::move(styles)), sheets_(std::move(sheets)) {}

const GridStyle& StyleRepository::style(const QString& name) const {
    return findNamed(styles_, name, "Estilo");
}

const StyleSheet& StyleRepository::sheet(const QString& name) const {
    return findNamed(sheets_, name, "Folha de estilos");
}

const GridStyle* StyleRepository::styleFor(const QString& sheet_name, StyleRole role) const {
    // An unknown sheet throws here, whereas a role the sheet lacks gives nullptr.
    const StyleSheet& found = sheet(sheet_name);
    const auto style_name = found.styles.constFind(role);
    // The constructor does not compare sheets with styles, so a sheet that names a style the
    // repository lacks throws only here, when that role is asked for. The pointer refers into
    // styles_ and lives as long as the repository.
    return style_name == found.styles.constEnd() ? nullptr : &style(*style_name);
}

const StyleRepository& mainStyleRepository() {
    // Built on the first call, so no fonts are created during static initialisation, and C++ makes
    // that first call run only once even with several threads.
    static const StyleRepository repository(mainStyles(), mainSheets());
    return repository;
}

}  // namespace korva::i18n
