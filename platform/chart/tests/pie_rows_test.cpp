// What a pie takes from each row: the slice size rule and the fields it needs.
#include "korva/chart/pie_rows.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "korva/chart/chart_error.h"
#include "support/store_stock.h"

namespace korva::chart {
namespace {

using engine::Value;

struct SliceValueCase {
    const char* name;
    Value value;
    double expected;
};

TEST(SliceValue, NullNegativeAndNonNumbersCountAsZero) {
    // Case 9 holds the rule that the value's type decides: the text "12" counts as zero although
    // it reads as a number.
    const SliceValueCase cases[] = {
        {"1 positive float", Value::real(45.5), 45.5},
        {"2 positive integer", Value::integer(12), 12},
        {"3 zero", Value::real(0), 0},
        {"4 null", Value(), 0},
        {"5 negative", Value::real(-5), 0},
        {"6 negative integer", Value::integer(-1), 0},
        {"7 infinity", Value::real(std::numeric_limits<double>::infinity()), 0},
        {"8 not a number", Value::real(std::nan("")), 0},
        {"9 text", Value::text("12"), 0},
    };
    for (const auto& row : cases) {
        // EXPECT lets the remaining cases run after a mismatch, and the streamed name tells which
        // one failed.
        EXPECT_DOUBLE_EQ(sliceValue(row.value), row.expected) << row.name;
    }
}

// GoogleTest builds a new fixture for each test, so every test starts with a filled table and a
// closed query.
class PieRowsTest : public ::testing::Test {
  protected:
    testing::StoreStock stores;
};

TEST_F(PieRowsTest, OneRowPerStoreInOrderWithItsNameAndStock) {
    // Company 2 has stocks of 80, NULL and -5, so the last two rows must stay in the result with a
    // value of 0 instead of being dropped.
    stores.openFor(2);
    const auto rows = readPieRows(stores.query, "Estoque", "NOME");
    // ASSERT stops the test here on a wrong count, since indexing a shorter vector below would be
    // undefined.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "Filial Sul");
    EXPECT_DOUBLE_EQ(rows[0].value, 80);
    EXPECT_EQ(rows[1].label, "Filial Norte");
    EXPECT_DOUBLE_EQ(rows[1].value, 0);
    EXPECT_EQ(rows[2].label, "Devoluções");
    EXPECT_DOUBLE_EQ(rows[2].value, 0);
}

TEST_F(PieRowsTest, ANumberLabelIsShownThroughItsDisplayFormat) {
    // The fields are added while the query is still closed; the format "000" then turns code 10
    // into "010".
    stores.query.addField("CODIGO_ALMOXARIFADO", dataset::FieldClass::Float)
        .setDisplayFormat("000");
    stores.query.addField("NOME", dataset::FieldClass::String, 40);
    stores.query.addField("Estoque", dataset::FieldClass::Float);
    stores.openFor(1);
    // The value field was added as "Estoque" and is asked for in capitals, so the lookup must
    // ignore case.
    const auto rows = readPieRows(stores.query, "ESTOQUE", "CODIGO_ALMOXARIFADO");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, "010");
    EXPECT_EQ(rows[3].label, "040");
}

TEST_F(PieRowsTest, AClosedDataSetHasNoRowsWhateverTheFields) {
    EXPECT_TRUE(readPieRows(stores.query, "Estoque", "NOME").empty());
    // The same kind of unknown name throws once the query is open; closed, it must give an empty
    // result.
    EXPECT_TRUE(readPieRows(stores.query, "SEM_CAMPO", "NOME").empty());
}

struct BadFieldsCase {
    const char* name;
    const char* value_field;
    const char* label_field;
    const char* message;
};

TEST_F(PieRowsTest, MissingOrTextValueFieldsAreRefusedByName) {
    const BadFieldsCase cases[] = {
        {"1 unknown value field", "ESTOQUE_ATUAL", "NOME",
         "Gráfico: campo 'ESTOQUE_ATUAL' não encontrado no conjunto de dados"},
        {"2 unknown label field", "Estoque", "NOME_LOJA",
         "Gráfico: campo 'NOME_LOJA' não encontrado no conjunto de dados"},
        {"3 fields swapped", "NOME", "Estoque",
         "Gráfico: o campo 'NOME' dos valores não é numérico"},
    };
    // One opening serves all the cases, as a refused read leaves the query open for the next.
    stores.openFor(1);
    for (const auto& row : cases) {
        try {
            readPieRows(stores.query, row.value_field, row.label_field);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const ChartError& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.name;
        }
    }
}

}  // namespace
}  // namespace korva::chart
