// Consumption quotas, pending purchase requests and orders, last purchase price, on the
// hand-made fixture; and the quota periods themselves.
#include <gtest/gtest.h>

#include "routines/quota_period.h"
#include "tests/routine_expectations.h"
#include "tests/routine_fixture.h"

namespace korva::database::testing {
namespace {

// Checks quotaPeriod directly, then the quota and purchase packages through SQL on hand-made rows.
// The SQL tests share one database for the whole suite, so an UPDATE made by one is still there
// for the next; the tests of quota figures and of pending requests therefore set the quota kind or
// the write-off setting they need before they query. Most figures pass through expectNumber, where
// an absent expectation means NULL and numbers may differ by 1e-6.
TEST(QuotaPeriodTest, FirstMonthFollowsTheKindOfQuota) {
    struct Case {
        const char* kind;
        int month;
        int first;  // 0: no period
    };
    const Case cases[] = {
        {"M", 5, 5},  {"B", 1, 1}, {"B", 2, 1},   {"B", 9, 9},   {"B", 12, 11}, {"T", 1, 1},
        {"T", 3, 1},  {"T", 9, 7}, {"T", 11, 10}, {"T", 12, 10}, {"S", 6, 1},   {"S", 7, 7},
        {"S", 12, 7}, {"A", 1, 1}, {"A", 12, 1},  {"X", 5, 0},   {"M", 0, 0},   {"T", 13, 0},
    };
    // The cases fit blocks of 1, 2, 3, 6 or 12 months counted from January. For "T" and month 11
    // the blocks start at 1, 4, 7 and 10, so the first month is 10; for "B" and month 12 it is 11.
    // An unknown kind, or a month outside 1 to 12, has no period.
    for (const Case& row : cases) {
        const auto period = routines::quotaPeriod(row.kind, row.month);
        const std::string name = std::string(row.kind) + " " + std::to_string(row.month);
        if (row.first == 0) {
            EXPECT_FALSE(period) << name;
            continue;
        }
        // Ends the test on an empty period, because the next lines dereference it.
        ASSERT_TRUE(period) << name;
        EXPECT_EQ(period->first_month, row.first) << name;
        // The period stops at the month asked for, not at the end of its block: "T" with month 11
        // covers 10 to 11 and leaves December out.
        EXPECT_EQ(period->last_month, row.month) << name;
    }
}

class QuotaAndPurchaseTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. release() gives the database up to the raw
    // static pointer, so the delete in TearDownTestSuite is what frees it.
    static void SetUpTestSuite() { fixture_ = routineFixture().release(); }
    static void TearDownTestSuite() { delete fixture_; }
    static TestDatabase* fixture_;
};
TestDatabase* QuotaAndPurchaseTest::fixture_ = nullptr;

TEST_F(QuotaAndPurchaseTest, QuotaFiguresOverThePeriodOfEachKind) {
    // Quota 30 of material 1 for cost object 5 in company 1, 2025. Approved and not withdrawn:
    // 8 on 05/07, 5 on 20/06, 3 on 02/09 (4 on 10/08 awaits approval). Requisition issues: 30 on
    // 15/02, 6 on 15/07, 2 on 01/08 (a transfer, another company and another cost object do
    // not count).
    struct Case {
        const char* name;
        const char* kind;
        int month;
        double requisitioned, consumed;
    };
    // Worked from the rows above: the quarter up to August starts in July, so it has 8
    // requisitioned and 6 + 2 = 8 consumed. Up to July the 2 of August fall out and 6 remain.
    // September adds the approved 3, giving 11, while the 4 still awaiting approval stay out. The
    // year up to August has 5 + 8 = 13 requisitioned and 30 + 6 + 2 = 38 consumed.
    const Case cases[] = {
        {"1 quarter, August", "T", 8, 8, 8},    {"2 quarter, September", "T", 9, 11, 8},
        {"3 quarter, July", "T", 7, 8, 6},      {"4 quarter, February", "T", 2, 0, 30},
        {"5 month, August", "M", 8, 0, 2},      {"6 month, June", "M", 6, 5, 0},
        {"7 two months, August", "B", 8, 8, 8}, {"8 two months, June", "B", 6, 5, 0},
        {"9 half-year, August", "S", 8, 8, 8},  {"10 half-year, March", "S", 3, 0, 30},
        {"11 year, August", "A", 8, 13, 38},
    };
    // The keys and the year come from the quota row itself; the month is the one argument bound
    // from outside, and one value of :mes serves all four calls. The checks below read the columns
    // by position, from 1 for cota to 5 for tipo_cota, so a change in this list must be carried
    // over to them.
    const char* const kQuery =
        "select c.codigo_material,"
        " korva_mat.pkg_cota_consumo.cota(c.codigo_empresa, c.codigo_objeto_custo, "
        "c.codigo_material, c.ano, :mes) cota,"
        " korva_mat.pkg_cota_consumo.requisitado(c.codigo_empresa, c.codigo_objeto_custo, "
        "c.codigo_material, c.ano, :mes) requisitado,"
        " korva_mat.pkg_cota_consumo.consumido(c.codigo_empresa, c.codigo_objeto_custo, "
        "c.codigo_material, c.ano, :mes) consumido,"
        " korva_mat.pkg_cota_consumo.saldo_disponivel(c.codigo_empresa, c.codigo_objeto_custo, "
        "c.codigo_material, c.ano, :mes) saldo,"
        " c.tipo_cota"
        " from korva_mat.cota_consumo c"
        " where c.codigo_empresa = :codigo_empresa AND c.ano = :ano"
        " AND c.codigo_objeto_custo = :codigo_objeto_custo AND c.codigo_material = "
        ":codigo_material";
    for (const Case& row : cases) {
        // There is no WHERE, so every quota row takes the kind of this case. The last kind, "A",
        // stays in the shared database after the loop.
        fixture_->db().execute("UPDATE KORVA_MAT.COTA_CONSUMO SET TIPO_COTA = :TIPO",
                               {{"TIPO", Value::text(row.kind)}});
        const Rows rows = fixture_->rows(kQuery, {{"mes", Value::real(row.month)},
                                                  {"codigo_empresa", Value::real(1)},
                                                  {"ano", Value::real(2025)},
                                                  {"codigo_objeto_custo", Value::real(5)},
                                                  {"codigo_material", Value::real(1)}});
        // The checks below index rows[0], so a missing row has to end the test here.
        ASSERT_EQ(rows.size(), 1u) << row.name;
        expectNumber(rows[0][1], 30, std::string(row.name) + " cota");
        expectNumber(rows[0][2], row.requisitioned, std::string(row.name) + " requisitado");
        expectNumber(rows[0][3], row.consumed, std::string(row.name) + " consumido");
        // The balance may go below zero: for the year up to August it is 30 - 13 - 38 = -21.
        expectNumber(rows[0][4], 30 - row.requisitioned - row.consumed,
                     std::string(row.name) + " saldo");
        // Reading the kind back shows that the figures were computed under the kind this case set.
        EXPECT_EQ(rows[0][5].toText(), row.kind) << row.name;
    }
}

TEST_F(QuotaAndPurchaseTest, QuotaFiguresAreNullWithoutAQuota) {
    struct Case {
        const char* name;
        int company, cost_object, material, year, month;
    };
    // The quota has the key company 1, cost object 5, material 1, year 2025. The first four cases
    // change one part of that key each; the last keeps the key but asks for month 13, for which
    // quotaPeriod gives no period.
    const Case cases[] = {
        {"1 other company", 2, 5, 1, 2025, 8},       {"2 other cost object", 1, 6, 1, 2025, 8},
        {"3 other material", 1, 5, 2, 2025, 8},      {"4 other year", 1, 5, 1, 2024, 8},
        {"5 month out of range", 1, 5, 1, 2025, 13},
    };
    for (const Case& row : cases) {
        // A routine name cannot be a bind variable, so it is joined into the text while the
        // arguments are bound.
        for (const char* routine : {"COTA", "REQUISITADO", "CONSUMIDO", "SALDO_DISPONIVEL"}) {
            const Value result = fixture_->value(std::string("SELECT KORVA_MAT.PKG_COTA_CONSUMO.") +
                                                     routine + "(:E, :O, :M, :A, :MES) FROM DUAL",
                                                 {{"E", Value::integer(row.company)},
                                                  {"O", Value::integer(row.cost_object)},
                                                  {"M", Value::integer(row.material)},
                                                  {"A", Value::integer(row.year)},
                                                  {"MES", Value::integer(row.month)}});
            // NULL is kept apart from 0: a quota that is used up has a balance of 0, as in the
            // February case above, while here there is no figure at all. Even COTA, which is the
            // same 30 in the months tested above, is NULL for month 13.
            EXPECT_TRUE(result.isNull()) << row.name << " " << routine;
        }
    }
}

TEST_F(QuotaAndPurchaseTest, PendingRequestsWithoutWriteOffs) {
    // Requests of material 1 (quantity): 1 (10), 2 awaiting (20), 3 other store (5), 4 refused,
    // 5 bought, 6 company 2 (4), 7 written off on 20/03 (6), 8 dated 01/04 (100), 9 in a
    // process without order (2).
    struct Case {
        const char* name;
        int store, company;
        Value day;
        int year, number;
        double expected;
    };
    // Store 10 at the end of March has requests 1, 2, 7 and 9: 10 + 20 + 6 + 2 = 38. Store 0
    // stands for any store and adds 5, company 0 for any company and adds 4 more. Naming request 2
    // of 2025 takes its 20 out, leaving 18. On 01/04 the 100 dated that very day already count.
    const Case cases[] = {
        {"1 store 10, end of March", 10, 1, day2025(3, 31), 0, 0, 38},
        {"2 any store", 0, 1, day2025(3, 31), 0, 0, 43},
        {"3 any store and company", 0, 0, day2025(3, 31), 0, 0, 47},
        {"4 leaving out request 2", 10, 1, day2025(3, 31), 2025, 2, 18},
        {"5 first of April", 10, 1, day2025(4, 1), 0, 0, 138},
        {"6 fifth of March", 10, 1, day2025(3, 5), 0, 0, 30},
    };
    // With the setting at 0 the write-off of request 7 is ignored, so its 6 stay in the totals.
    fixture_->db().execute("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 0");
    for (const Case& row : cases) {
        expectNumber(
            fixture_->value("SELECT KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO("
                            ":M, :A, :E, :D, :ANO, :NUMERO) FROM DUAL",
                            {{"M", Value::integer(1)},
                             {"A", Value::integer(row.store)},
                             {"E", Value::integer(row.company)},
                             {"D", row.day},
                             {"ANO", Value::integer(row.year)},
                             {"NUMERO", Value::integer(row.number)}}),
            row.expected, row.name);
    }
}

TEST_F(QuotaAndPurchaseTest, PendingRequestsWithWriteOffs) {
    struct Case {
        const char* name;
        Value day;
        int year, number;
        double expected;
    };
    // Request 7 was written off on 20/03, so its 6 still count on 15/03 and are gone on 31/03: 38
    // - 6 = 32. In this mode the year and number have no effect; leaving out request 2 would have
    // given 12.
    const Case cases[] = {
        {"1 before the write-off", day2025(3, 15), 0, 0, 38},
        {"2 after the write-off of request 7", day2025(3, 31), 0, 0, 32},
        {"3 the named request is not left out", day2025(3, 31), 2025, 2, 32},
    };
    fixture_->db().execute("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 1");
    for (const Case& row : cases) {
        expectNumber(
            fixture_->value("SELECT KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO("
                            "1, 10, 1, :D, :ANO, :NUMERO) FROM DUAL",
                            {{"D", row.day},
                             {"ANO", Value::integer(row.year)},
                             {"NUMERO", Value::integer(row.number)}}),
            row.expected, row.name);
    }
    // The database is shared, so the setting goes back to 0 for the tests that follow.
    fixture_->db().execute("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = 0");
}

TEST_F(QuotaAndPurchaseTest, LastPurchasePriceAndPendingOrders) {
    // Orders of material 1: 03/01 open (100, 40 received, 2.50), 10/04 closed (3.00), 01/05
    // cancelled (9.90), and 01/04 in company 2 (7 open, 1.10).
    struct Case {
        const char* name;
        Value day;
        int company;
        std::optional<double> expected;
    };
    // The price is that of the latest order up to the given day, the day included: 09/04 still
    // gives 2.50, 10/04 gives 3.00. A closed order counts, a cancelled one does not, so 9.90 does
    // not show up in June. With no order to go by, the result is NULL and not 0.
    const Case prices[] = {
        {"1 before the second order", day2025(4, 9), 1, 2.5},
        {"2 on the second order's day", day2025(4, 10), 1, 3},
        {"3 the cancelled order is skipped", day2025(6, 1), 1, 3},
        {"4 before any order", day2025(2, 1), 1, std::nullopt},
        {"5 company 2", day2025(6, 1), 2, 1.1},
    };
    for (const Case& row : prices) {
        expectNumber(
            fixture_->value(
                "SELECT KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA(1, :D, :E) FROM DUAL",
                {{"D", row.day}, {"E", Value::integer(row.company)}}),
            row.expected, row.name);
    }
    // The open order has 100 - 40 = 60 still to come; the closed and the cancelled order add
    // nothing.
    expectNumber(
        fixture_->value("SELECT korva_mat.pkg_ordem_compra.quantidade_pendente(1, 1) FROM DUAL"),
        60, "pending, company 1");
    expectNumber(
        fixture_->value("SELECT korva_mat.pkg_ordem_compra.quantidade_pendente(1, 2) FROM DUAL"), 7,
        "pending, company 2");
    // Without orders the pending quantity is 0, unlike the last price, which is NULL.
    expectNumber(
        fixture_->value("SELECT korva_mat.pkg_ordem_compra.quantidade_pendente(2, 1) FROM DUAL"), 0,
        "pending, material never ordered");
}

}  // namespace
}  // namespace korva::database::testing
