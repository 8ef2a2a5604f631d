/*
 * Tests the footer summaries of a grid, first through summaryText, which works out one count or
 * sum from a query, and then through DatasetTableModel, which keeps such texts for its columns.
 * The fixture opens a query on three items, one of them without a price, so the starting sum is
 * 1.75. Changes are posted to the query with cached updates on, and the expected texts follow what
 * has been posted, not what is being edited. The texts use a decimal comma and a dot between
 * thousands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixture_database.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_summary.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"

namespace korva::controls {
namespace {

// ITEM: (1 Parafuso 1,50) (2 Porca 0,25) (3 Arruela, no price).
class FooterSummaries : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the query is opened, so that it covers the edits, appends and deletes of the
        // tests.
        query.setCachedUpdates(true);  // posts stay in the query
        query.setSqlText("SELECT CODIGO, NOME, PRECO FROM ITEM ORDER BY CODIGO");
        query.open();
    }

    dataset::testing::FixtureDatabase fixture;
    dataset::Query query;
};

TEST_F(FooterSummaries, CountAndSumAreWrittenThroughTheirFormats) {
    // In a format with two parts, the first serves positive values and the second negative ones:
    // 1.50 + 0.25 comes out as " 1,75" with the leading space of the first part. A fourth value in
    // the summary names the field to add up when it is not the column's own, so NOME can show 1 +
    // 2 + 3 = 6. The format "0.0" rounds 1.75 to "1,8".
    const struct {
        const char* name;
        FooterSummary summary;
        const char* expected;
    } cases[] = {
        {"count with a caption", {"NOME", SummaryKind::Count, "Total:,0"}, "Total:3"},
        {"count without format", {"NOME", SummaryKind::Count, ""}, "3"},
        {"sum, nulls add nothing", {"PRECO", SummaryKind::Sum, " ,0.00;- ,0.00"}, " 1,75"},
        {"sum without format", {"PRECO", SummaryKind::Sum, ""}, "1,75"},
        {"sum of another field", {"NOME", SummaryKind::Sum, "0", "CODIGO"}, "6"},
        {"field names in any case", {"preco", SummaryKind::Sum, "0.0"}, "1,8"},
        {"a missing field shows nothing", {"QUANTIDADE", SummaryKind::Sum, "0"}, ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(summaryText(&query, item.summary).toStdString(), item.expected);
    }
}

TEST_F(FooterSummaries, GroupsThousandsAndSignsNegatives) {
    const FooterSummary sum{"PRECO", SummaryKind::Sum, " ,0.00;- ,0.00"};
    const struct {
        // Put in place of the missing price and added to the 1.75 of the other two: 1236.25, then
        // -8.25, then exactly 0, which takes the positive part of the format.
        double third_price;
        const char* expected;
    } cases[] = {{1234.5, " 1.236,25"}, {-10.0, "- 8,25"}, {-1.75, " 0,00"}};
    // Moves to the third item, the one without a price. Posting stays on it, so each case
    // overwrites the value of the one before.
    query.last();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.third_price);
        query.edit();
        query.fieldByName("PRECO").setAsFloat(item.third_price);
        query.post();
        EXPECT_EQ(summaryText(&query, sum).toStdString(), item.expected);
    }
}

TEST_F(FooterSummaries, AClosedQueryShowsNothingAndAnEmptyOneZero) {
    const FooterSummary count{"NOME", SummaryKind::Count, "Total:,0"};
    const FooterSummary sum{"PRECO", SummaryKind::Sum, " ,0.00;- ,0.00"};
    // No query and a closed query both give an empty text, while an open query without rows gives
    // a formatted zero.
    EXPECT_EQ(summaryText(nullptr, count), QString());
    query.close();
    EXPECT_EQ(summaryText(&query, count), QString());
    query.setSqlText("SELECT CODIGO, NOME, PRECO FROM ITEM WHERE 1 = 0");
    query.open();
    EXPECT_EQ(summaryText(&query, count).toStdString(), "Total:0");
    EXPECT_EQ(summaryText(&query, sum).toStdString(), " 0,00");
}

// The footer under the model's columns follows the data set through its life.
TEST_F(FooterSummaries, TheModelRecomputesWhenTheDataSetOpensChangesOrPosts) {
    // Closed before the model is attached, so that the first step sees a model without data.
    query.close();
    dataset::DataSource source(&query);
    DatasetTableModel model(source);
    model.setColumns({{"CODIGO"}, {"NOME"}, {"PRECO"}});
    model.setFooterSummaries(
        {{"NOME", SummaryKind::Count, "Total:,0"}, {"PRECO", SummaryKind::Sum, " ,0.00;- ,0.00"}});
    // Joins the three column texts with bars. CODIGO has no summary, so each expected text starts
    // with a bar.
    const auto footer = [&] {
        return model.footerText(0).toStdString() + "|" + model.footerText(1).toStdString() + "|" +
               model.footerText(2).toStdString();
    };
    // Set by the "opened" step and used by later ones, so the steps depend on their order and
    // cannot be run alone.
    dataset::Field* price = nullptr;
    const struct {
        const char* step;
        std::function<void()> action;
        const char* expected;
    } steps[] = {
        {"closed", [] {}, "||"},
        {"opened",
         [&] {
             query.open();
             price = &query.fieldByName("PRECO");
         },
         "|Total:3| 1,75"},
        {"editing does not count yet",
         [&] {
             // The current record is the first item, so posting 10 over its 1.50 gives 10 + 0.25 =
             // 10.25.
             query.edit();
             price->setAsFloat(10);
         },
         "|Total:3| 1,75"},
        {"posted", [&] { query.post(); }, "|Total:3| 10,25"},
        {"appended, not posted",
         [&] {
             query.append();
             price->setAsFloat(5);
         },
         "|Total:3| 10,25"},
        {"appended and posted", [&] { query.post(); }, "|Total:4| 15,25"},
        {"edit cancelled",
         [&] {
             query.edit();
             price->setAsFloat(100);
             query.cancel();
         },
         "|Total:4| 15,25"},
        {"deleted", [&] { query.deleteRecord(); }, "|Total:3| 10,25"},
        {"emptied",
         [&] {
             query.close();
             query.setSqlText("SELECT CODIGO, NOME, PRECO FROM ITEM WHERE 1 = 0");
             query.open();
         },
         "|Total:0| 0,00"},
    };
    for (const auto& item : steps) {
        SCOPED_TRACE(item.step);
        item.action();
        EXPECT_EQ(footer(), item.expected);
    }
}

TEST_F(FooterSummaries, ASummaryFollowsItsColumnWhenColumnsChange) {
    dataset::DataSource source(&query);
    DatasetTableModel model(source);
    model.setFooterSummaries({{"PRECO", SummaryKind::Sum, "0.00"}});
    // No columns are set yet, so the model shows the fields of the query in their order, with
    // PRECO at index 2.
    EXPECT_EQ(model.footerText(2).toStdString(), "1,75");
    GridColumn hidden_code{"CODIGO"};
    hidden_code.visible = false;
    model.setColumns({hidden_code, {"PRECO"}, {"NOME"}});
    // Footer texts are numbered by shown column: with CODIGO hidden, PRECO moves to 0 and NOME to
    // 1. Index 2 is then past the end and gives an empty text.
    EXPECT_EQ(model.footerText(0).toStdString(), "1,75");
    EXPECT_EQ(model.footerText(1), QString());
    EXPECT_EQ(model.footerText(2), QString());
}

}  // namespace
}  // namespace korva::controls
