/*
 * Checks how field values turn into text and how an in-memory row table moves and reports errors.
 * The first part is a table in which each row runs as its own test through valueText; the second
 * walks a two-row table past its end.
 */
#include "korva/report/value_text.h"

#include <gtest/gtest.h>

#include "korva/engine/date_time.h"
#include "korva/report/table_row_source.h"

namespace korva::report {
namespace {

struct MaskRow {
    // Becomes the test's name suffix, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    const char* mask;
    FieldKind kind;
    QVariant value;
    const char* expected;
};

class ValueText : public ::testing::TestWithParam<MaskRow> {};

TEST_P(ValueText, WritesThroughTheMask) {
    const MaskRow& row = GetParam();
    EXPECT_EQ(valueText(QString::fromUtf8(row.mask), row.kind, row.value),
              QString::fromUtf8(row.expected));
}

// One moment serves both date rows: the mask drops 14:30:00, and without a mask the time is kept.
const double kDecember15 = engine::encodeDateTime({2026, 12, 15, 14, 30, 0, 0});

// The mask's comma and point mark grouping and decimals, while the output writes them the other
// way round: 1234.5 gives "1.234,50". Without a mask there is no grouping or padding, hence
// "1234,5". Null values give empty text whatever the mask.
INSTANTIATE_TEST_SUITE_P(
    Rows, ValueText,
    ::testing::Values(MaskRow{"thousands_two_decimals", "#,##0.00", FieldKind::Float,
                              QVariant(1234.5), "1.234,50"},
                      MaskRow{"integer_mask", "0", FieldKind::Integer, QVariant(42.0), "42"},
                      MaskRow{"no_mask_number", "", FieldKind::Float, QVariant(1234.5), "1234,5"},
                      MaskRow{"negative", "#,##0.00", FieldKind::Float, QVariant(-2.5), "-2,50"},
                      MaskRow{"date_mask", "dd/mm/yyyy", FieldKind::DateTime, QVariant(kDecember15),
                              "15/12/2026"},
                      MaskRow{"no_mask_date", "", FieldKind::DateTime, QVariant(kDecember15),
                              "15/12/2026 14:30:00"},
                      MaskRow{"text_ignores_mask", "#,##0", FieldKind::Text,
                              QVariant(QStringLiteral("ABC")), "ABC"},
                      MaskRow{"null_number", "#,##0.00", FieldKind::Float, QVariant(), ""},
                      MaskRow{"null_date", "dd/mm/yyyy", FieldKind::DateTime, QVariant(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableRowSource, CursorFieldsAndErrors) {
    TableRowSource rows(
        {{"CODIGO", FieldKind::Integer}, {"NOME", FieldKind::Text}},
        {{QVariant(1.0), QVariant(QStringLiteral("A"))}, {QVariant(2.0), QVariant()}});
    EXPECT_EQ(rows.recordCount(), 2);
    rows.first();
    // The lower-case name finds CODIGO, and the stored 1.0 shows without decimals because the
    // column is an Integer.
    EXPECT_EQ(rows.displayText("codigo"), QStringLiteral("1"));
    rows.next();
    EXPECT_TRUE(rows.value("NOME").isNull());
    EXPECT_EQ(rows.displayText("NOME"), QString());
    rows.next();
    EXPECT_TRUE(rows.eof());
    rows.next();  // past the end stays at the end
    EXPECT_TRUE(rows.eof());
    // CODIGO exists, but past the end there is no current row to read it from.
    EXPECT_THROW(rows.value("CODIGO"), std::out_of_range);
    EXPECT_FALSE(rows.hasField("OUTRO"));
    EXPECT_THROW(rows.fieldKind("OUTRO"), std::out_of_range);
    // Two values for one column: a row of the wrong width is refused at construction.
    EXPECT_THROW(TableRowSource({{"A", FieldKind::Text}}, {{QVariant(), QVariant()}}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace korva::report
