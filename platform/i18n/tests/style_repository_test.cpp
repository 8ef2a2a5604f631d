/*
 * Pins the grid styles and the two style sheets that mainStyleRepository() hands out. A
 * parameterised test compares colours and fonts, style by style, with a table of literals. Two
 * plain tests then check the number of styles, which style a sheet gives to each listed role, and
 * how unknown names fail. The tests keep no state between them, so they can run in any order.
 */
#include "korva/i18n/style_repository.h"

#include <gtest/gtest.h>

namespace korva::i18n {
namespace {

// With an empty family, bold and pixel_size are not read: row 14 carries 0 for the size, and only
// the absence of a font is checked.
struct StyleRow {
    int number;
    const char* background;
    const char* text;  // empty: the palette's window text
    bool bold;
    const char* family;  // empty: no font of its own
    int pixel_size;
};

class MainStyles : public ::testing::TestWithParam<StyleRow> {};

TEST_P(MainStyles, MatchTheRepository) {
    const StyleRow& row = GetParam();
    // The number becomes the lookup name, so 7 asks for "cxStyle7". A name the repository lacks
    // throws, which fails that row.
    const GridStyle& style =
        mainStyleRepository().style(QStringLiteral("cxStyle%1").arg(row.number));
    EXPECT_EQ(style.background, QColor(QString::fromUtf8(row.background)));
    // Looks at the first character, so a row must use "" and not a null pointer. Row 7 has "", and
    // its text colour must then be an invalid QColor.
    if (*row.text) {
        EXPECT_EQ(style.text, QColor(QString::fromUtf8(row.text)));
    } else {
        EXPECT_FALSE(style.text.isValid());
    }
    if (*row.family) {
        // ASSERT leaves the test here when there is no font, before the lines below dereference
        // the optional.
        ASSERT_TRUE(style.font.has_value());
        EXPECT_EQ(style.font->family(), QString::fromUtf8(row.family));
        EXPECT_EQ(style.font->pixelSize(), row.pixel_size);
        EXPECT_EQ(style.font->bold(), row.bold);
    } else {
        EXPECT_FALSE(style.font.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MainStyles,
                         ::testing::Values(StyleRow{1, "#FFFFFF", "#000000", false, "Verdana", 11},
                                           StyleRow{2, "#F1F0ED", "#000000", false, "Verdana", 11},
                                           StyleRow{5, "#808080", "#D4D0C8", false, "Verdana", 11},
                                           StyleRow{6, "#3A6EA5", "#FFFFFF", false, "Verdana", 11},
                                           StyleRow{7, "#DEDEBC", "", false, "Verdana", 11},
                                           StyleRow{10, "#FFFFFF", "#0A246A", false, "Verdana", 11},
                                           StyleRow{11, "#0A246A", "#FFFFFF", false, "Verdana", 11},
                                           StyleRow{12, "#D4D0C8", "#000000", false, "Tahoma", 13},
                                           StyleRow{14, "#D4D0C8", "#000000", false, "", 0},
                                           StyleRow{15, "#FFFFFF", "#000000", false, "", 0},
                                           StyleRow{17, "#808080", "#D4D0C8", false, "Tahoma", 13},
                                           StyleRow{18, "#3A6EA5", "#FFFFFF", true, "Tahoma", 13},
                                           StyleRow{19, "#D4D0C8", "#000000", true, "Tahoma", 13},
                                           StyleRow{21, "#D4D0C8", "#000000", true, "Tahoma", 13},
                                           StyleRow{22, "#FFFFFF", "#0A246A", false, "Tahoma", 13},
                                           StyleRow{23, "#0A246A", "#FFFFFF", false, "Tahoma", 13}),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores, so a style number may appear in only one row.
                             return "cxStyle" + std::to_string(info.param.number);
                         });

TEST(StyleRepository, HasTwentyThreeStyles) {
    EXPECT_EQ(mainStyleRepository().styles().size(), 23u);
    // 24 is the first number after the 23 styles; an unknown name throws and gives no default
    // style.
    EXPECT_THROW(mainStyleRepository().style(QStringLiteral("cxStyle24")), std::out_of_range);
}

TEST(StyleRepository, SheetsGiveEachRoleItsStyle) {
    struct Row {
        StyleRole role;
        const char* style;
    };
    const Row rows[] = {
        {StyleRole::Content, "cxStyle1"},    {StyleRole::ContentEven, "cxStyle2"},
        {StyleRole::ContentOdd, "cxStyle3"}, {StyleRole::InactiveSelection, "cxStyle8"},
        {StyleRole::Selection, "cxStyle11"}, {StyleRole::Footer, "cxStyle4"},
        {StyleRole::Group, "cxStyle5"},      {StyleRole::GroupByBox, "cxStyle6"},
        {StyleRole::Header, "cxStyle7"},     {StyleRole::Indicator, "cxStyle9"},
        {StyleRole::Preview, "cxStyle10"}};
    const StyleRepository& repository = mainStyleRepository();
    // Both sheets must agree on the eleven roles in the table; the trace names the sheet and style
    // of a failing pass.
    for (const char* sheet : {"Default", "Default2"}) {
        EXPECT_EQ(repository.sheet(QString::fromUtf8(sheet)).caption,
                  QStringLiteral("Windows Standard"));
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(sheet) + " " + row.style);
            const GridStyle* style = repository.styleFor(QString::fromUtf8(sheet), row.role);
            ASSERT_NE(style, nullptr);
            EXPECT_EQ(style->name, QString::fromUtf8(row.style));
        }
    }
    // BandHeader is where the sheets differ. A role without a style gives null, whereas an unknown
    // sheet name throws.
    EXPECT_EQ(repository.styleFor("Default", StyleRole::BandHeader), nullptr);
    ASSERT_NE(repository.styleFor("Default2", StyleRole::BandHeader), nullptr);
    EXPECT_EQ(repository.styleFor("Default2", StyleRole::BandHeader)->name,
              QStringLiteral("cxStyle12"));
    EXPECT_THROW(repository.sheet(QStringLiteral("Default3")), std::out_of_range);
}

}  // namespace
}  // namespace korva::i18n
