// Stock balance, availability, average cost, issues and unit conversion on the hand-made fixture.
#include <gtest/gtest.h>

#include "tests/routine_expectations.h"
#include "tests/routine_fixture.h"

namespace korva::database::testing {
namespace {

// The suite builds one database and all its tests share it, which works because they only issue
// SELECT statements. A test that wrote rows could change the figures the others expect. The
// expected numbers also depend on each other across tests: a changed entry or issue in the fixture
// moves balances, availability and consumption or cost together.
class StockRoutinesTest : public ::testing::Test {
  protected:
    // release() hands the database to the raw static pointer, so the delete in TearDownTestSuite
    // is what closes the connection and removes the file.
    static void SetUpTestSuite() { fixture_ = routineFixture().release(); }
    static void TearDownTestSuite() { delete fixture_; }
    static TestDatabase* fixture_;
};
TestDatabase* StockRoutinesTest::fixture_ = nullptr;

// The rows follow one ledger: 100 in on 10 January, 50 more by 14 February, 30 out on the 15th and
// 20 out on 1 March, so 100, 150, 120 and 100. A further net 11 leave store 10 by 31 December,
// giving 89. day2025 takes the month first, then the day.
TEST_F(StockRoutinesTest, BalanceCountsEntriesLessIssuesUpToTheEndOfTheDay) {
    struct Case {
        const char* name;
        Value material, store, day;
        // Empty for a row that must give null: a null date has no balance, while a material
        // without ledger rows has a balance of 0.
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1 before the first entry", Value::integer(1), Value::integer(10), day2025(1, 9), 0},
        {"2 entry day counts whole", Value::integer(1), Value::integer(10), day2025(1, 10), 100},
        {"3 after second entry", Value::integer(1), Value::integer(10), day2025(2, 14), 150},
        {"4 issue of the day", Value::integer(1), Value::integer(10), day2025(2, 15), 120},
        {"5 issue at 10:00, asked at midnight", Value::integer(1), Value::integer(10),
         day2025(3, 1), 100},
        {"6 end of year, store 10", Value::integer(1), Value::integer(10), day2025(12, 31), 89},
        {"7 end of year, store 11", Value::integer(1), Value::integer(11), day2025(12, 31), 8},
        {"8 other company's store", Value::integer(1), Value::integer(20), day2025(3, 1), 35},
        {"9 material without ledger", Value::integer(2), Value::integer(10), day2025(3, 1), 0},
        {"10 null date", Value::integer(1), Value::integer(10), Value(), std::nullopt},
    };
    for (const Case& row : cases) {
        expectNumber(
            fixture_->value("SELECT KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(:M, :A, :D) FROM DUAL",
                            {{"M", row.material}, {"A", row.store}, {"D", row.day}}),
            row.expected, row.name);
    }
}

// Naming a requisition adds its own open reservation back: 100 - 36 = 64, plus 15 for requisition
// 1 gives 79, plus 6 for requisition 2 gives 70. Year and number identify it together, so naming
// 2024/1 leaves 2025/1 counted and the result at 64.
TEST_F(StockRoutinesTest, AvailableIsBalanceLessOpenReservationsExceptTheNamedRequisition) {
    // Store 10 on 01/03: balance 100; open reservations 15 (1), 6 (2: 10 less 4 withdrawn),
    // 8 (10), 4 (11), 3 (13) = 36; the attended (3) and cancelled (4) ones hold nothing.
    struct Case {
        const char* name;
        Value store, year, number;
        double expected;
    };
    const Case cases[] = {
        {"1 no requisition left out", Value::integer(10), Value(), Value(), 64},
        {"2 leaving out requisition 1", Value::integer(10), Value::integer(2025), Value::integer(1),
         79},
        {"3 leaving out the partly withdrawn one", Value::integer(10), Value::integer(2025),
         Value::integer(2), 70},
        {"4 a requisition that does not exist", Value::integer(10), Value::integer(2024),
         Value::integer(1), 64},
        {"5 leaving out the attended one changes nothing", Value::integer(10), Value::integer(2025),
         Value::integer(3), 64},
        {"6 store 11: 10 less 5 of requisition 12", Value::integer(11), Value(), Value(), 5},
    };
    for (const Case& row : cases) {
        expectNumber(fixture_->value("SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL("
                                     ":M, :A, :D, :ANO, :NUMERO) FROM DUAL",
                                     {{"M", Value::integer(1)},
                                      {"A", row.store},
                                      {"D", day2025(3, 1)},
                                      {"ANO", row.year},
                                      {"NUMERO", row.number}}),
                     row.expected, row.name);
    }
    // The three-argument form of the stock query window.
    expectNumber(fixture_->value("SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(1, 10,"
                                 " TO_DATE('01/03/2025', 'DD/MM/YYYY')) FROM DUAL"),
                 64, "three arguments");
}

// Requisitions 3 and 4 must be absent, and 2 shows only its remaining 6. The rows of store 10 add
// up to 36, the amount the availability test takes off the balance of 100.
TEST_F(StockRoutinesTest, ReservationViewHoldsOnlyOpenItemsAndTheirRemainder) {
    const Rows rows = fixture_->rows(
        "SELECT NUMERO_REQUISICAO, CODIGO_ALMOXARIFADO, QUANTIDADE FROM "
        "KORVA_MAT.REQUISICAO_RESERVADO"
        " ORDER BY NUMERO_REQUISICAO");
    // Requisition, store and remaining quantity, in the column order of the query. Rows are
    // compared by position, so this list must stay sorted by requisition number, as the ORDER BY
    // does.
    const double expected[][3] = {{1, 10, 15}, {2, 10, 6},  {10, 10, 8},
                                  {11, 10, 4}, {12, 11, 5}, {13, 10, 3}};
    // This check has to be fatal: the loop runs over the rows returned, and an extra one would
    // read past the end of the expected array.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t index = 0; index < rows.size(); ++index) {
        for (std::size_t column = 0; column < 3; ++column) {
            EXPECT_EQ(rows[index][column].toDouble(), expected[index][column])
                << "row " << index << " column " << column;
        }
    }
}

TEST_F(StockRoutinesTest, NegativeStockSwitch) {
    EXPECT_EQ(fixture_->value("SELECT KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(1) FROM DUAL").toInteger(),
              0);
    EXPECT_EQ(fixture_->value("SELECT KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(2) FROM DUAL").toInteger(),
              1);
    EXPECT_EQ(
        fixture_->value("SELECT KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(999) FROM DUAL").toInteger(), 0);
}

// The cost is total value over total quantity, with stores 10 and 11 taken together: 100 units for
// 200 give 2, 10 more for 80 give 280 / 110, and 50 more for 250 give 530 / 160 = 3.3125. Issues
// lower the balance but not these sums, so December still gives 3.3125. With no entries to weigh,
// the result is 0, not null.
TEST_F(StockRoutinesTest, AverageCostWeighsTheCompanysEntriesUpToTheDay) {
    struct Case {
        const char* name;
        int material;
        Value day;
        int company;
        double expected;
    };
    const Case cases[] = {
        {"1 before any entry", 1, day2025(1, 9), 1, 0},
        {"2 first entry only", 1, day2025(1, 15), 1, 2},
        {"3 with store 11: 280 / 110", 1, day2025(1, 20), 1, 280.0 / 110},
        {"4 three entries: 530 / 160", 1, day2025(2, 1), 1, 3.3125},
        {"5 issues do not move it", 1, day2025(12, 31), 1, 3.3125},
        {"6 company 2's own entries", 1, day2025(2, 1), 2, 1},
        {"7 company without entries", 1, day2025(2, 1), 3, 0},
        {"8 material never bought", 2, day2025(2, 1), 1, 0},
    };
    for (const Case& row : cases) {
        expectNumber(fixture_->value("SELECT KORVA_MAT.CUSTO_MEDIO(:M, :D, :E) FROM DUAL",
                                     {{"M", Value::integer(row.material)},
                                      {"D", row.day},
                                      {"E", Value::integer(row.company)}}),
                     row.expected, row.name);
    }
}

// The last day of a period counts whole: February has 30 issued, and ending on 1 March adds that
// day's 20, although the bound passed is midnight. The weekly average takes both companies, 30 +
// 20 + 5 = 55 over 12 weeks, while the quarter's average keeps them apart.
TEST_F(StockRoutinesTest, IssuesAndAverageConsumption) {
    struct Case {
        const char* name;
        const char* sql;
        // The quotients below need a double operand, since 55 / 12 in integers would be 4.
        double expected;
    };
    const Case cases[] = {
        {"1 February, company 1",
         "SELECT KORVA_MAT.SAIDAS(1, TO_DATE('01/02/2025', 'DD/MM/YYYY'),"
         " TO_DATE('28/02/2025', 'DD/MM/YYYY'), 1) FROM DUAL",
         30},
        {"2 last day included",
         "SELECT KORVA_MAT.SAIDAS(1, TO_DATE('01/02/2025', 'DD/MM/YYYY'),"
         " TO_DATE('01/03/2025', 'DD/MM/YYYY'), 1) FROM DUAL",
         50},
        {"3 company 2",
         "SELECT KORVA_MAT.SAIDAS(1, TO_DATE('01/02/2025', 'DD/MM/YYYY'),"
         " TO_DATE('28/02/2025', 'DD/MM/YYYY'), 2) FROM DUAL",
         5},
        {"4 weekly average, 12 weeks, every store: 55 / 12",
         "SELECT KORVA_MAT.CONSUMO_MEDIO(1, TO_DATE('01/03/2025', 'DD/MM/YYYY')) FROM DUAL",
         55.0 / 12},
        {"5 quarter's monthly average, company 1: 50 / 3",
         "SELECT KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE(1,"
         " TO_DATE('01/03/2025', 'DD/MM/YYYY'), 1) FROM DUAL",
         50.0 / 3},
        {"6 quarter's monthly average, company 2: 5 / 3",
         "SELECT KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE(1,"
         " TO_DATE('01/03/2025', 'DD/MM/YYYY'), 2) FROM DUAL",
         5.0 / 3},
    };
    for (const Case& row : cases) expectNumber(fixture_->value(row.sql), row.expected, row.name);
}

// Quantities come back in the stock unit: a CX holds 12, so 3 give 36, and a PCT holds 5, so 2
// give 10. A unit counts only for its own material: KG works for material 2 but gives null for
// material 1, as an unknown material does, rather than the quantity unconverted.
TEST_F(StockRoutinesTest, ConvertsThroughTheUnitsTheMaterialAccepts) {
    struct Case {
        const char* name;
        int material;
        double quantity;
        const char* unit;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1 stock unit", 1, 3, "UN", 3},
        {"2 sales packing, lower case typed", 1, 3, "cx", 36},
        {"3 equivalent unit", 1, 2, "PCT", 10},
        {"4 unit of another material", 1, 2, "KG", std::nullopt},
        {"5 unknown material", 999, 1, "UN", std::nullopt},
        {"6 second material's own unit", 2, 4, "KG", 4},
    };
    for (const Case& row : cases) {
        // The material code is bound as a real here, not as an integer as in the other tests, so
        // the routine has to accept it in that type.
        expectNumber(fixture_->value("select /*PRG# 2055*/ korva_mat.pkg_conta_corrente_estoque."
                                     "quantidade_convertida(:codigo_material,:quantidade,"
                                     ":codigo_unidade_medida) quantidade_convertida from dual",
                                     {{"codigo_material", Value::real(row.material)},
                                      {"quantidade", Value::real(row.quantity)},
                                      {"codigo_unidade_medida", Value::text(row.unit)}}),
                     row.expected, row.name);
    }
}

}  // namespace
}  // namespace korva::database::testing
