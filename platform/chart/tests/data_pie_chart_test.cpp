// The pie follows its data set: slices and legend from the rows, refreshed as the data set
// opens, closes, changes rows or posts, without ever moving its current row.
#include "korva/chart/data_pie_chart.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

#include "korva/chart/chart_error.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/update_sql.h"
#include "support/store_stock.h"

namespace korva::chart {
namespace {

// Names as std::string, so a failure prints them readably.
using Slices = std::vector<std::pair<std::string, double>>;
using Names = std::vector<std::string>;

// Keeps the order of the series, which is the order of the rows, so comparing the result checks
// order as well as names and sizes.
Slices slicesOf(const DataPieChart& chart) {
    Slices slices;
    for (const QPieSlice* slice : chart.series().slices())
        slices.emplace_back(slice->label().toStdString(), slice->value());
    return slices;
}

// Takes the markers of the chart's own series, one for each slice, so a slice missing from the
// legend shows up as a shorter list.
Names legendOf(DataPieChart& chart) {
    Names labels;
    for (const QLegendMarker* marker : chart.chart()->legend()->markers(&chart.series()))
        labels.push_back(marker->label().toStdString());
    return labels;
}

const Slices kCompany1 = {
    {"Almoxarifado Central", 120}, {"Manutenção", 45.5}, {"Obras", 30}, {"Expedição", 12}};
// sliceValue turns null and negative numbers into 0, so such rows stay in the list with size 0
// instead of dropping out.
const Slices kCompany2 = {{"Filial Sul", 80}, {"Filial Norte", 0}, {"Devoluções", 0}};

class DataPieChartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Edits stay in the query: the chart only reads what is posted there.
        updates.setModifySql({"/* em memória */"});
        updates.setInsertSql({"/* em memória */"});
        updates.setDeleteSql({"/* em memória */"});
        // Posted changes stay in the query's cache, which is what lets cancelUpdates undo steps 5
        // to 7 of FollowsTheDataSetThroughEachChange in one go.
        stores.query.setCachedUpdates(true);
        stores.query.setUpdateObject(&updates);
        testing::bindStockChart(*chart, source);
    }

    testing::StoreStock stores;
    dataset::UpdateSql updates;
    dataset::DataSource source{&stores.query};
    // Held by pointer so that a test can destroy the chart early, while the data set lives on.
    std::unique_ptr<DataPieChart> chart = std::make_unique<DataPieChart>();
};

TEST_F(DataPieChartTest, OneSlicePerRowNamedInTheLegendWithItsMarksHidden) {
    stores.openFor(1);
    EXPECT_EQ(slicesOf(*chart), kCompany1);
    EXPECT_EQ(legendOf(*chart),
              Names({"Almoxarifado Central", "Manutenção", "Obras", "Expedição"}));
    // This flag concerns the text drawn at the slice only; the legend shows the same label either
    // way.
    for (const QPieSlice* slice : chart->series().slices())
        EXPECT_FALSE(slice->isLabelVisible()) << slice->label().toStdString();
    EXPECT_TRUE(chart->chart()->legend()->isVisible());
    EXPECT_TRUE(chart->chart()->axes().isEmpty());
    // The title and both object names come from bindStockChart in SetUp; DataPieChart's
    // constructor sets none of them.
    EXPECT_EQ(chart->title(), QStringLiteral("Estoque"));
    EXPECT_EQ(chart->objectName(), QStringLiteral("DBChart1"));
    EXPECT_EQ(chart->series().objectName(), QStringLiteral("Series1"));
}

// One operation on the data set and the slices it must leave. No step calls refresh, so a match
// shows that the data set's own events reached the chart.
struct FollowCase {
    const char* name;
    std::function<void(testing::StoreStock&)> operation;
    Slices expected;
};

TEST_F(DataPieChartTest, FollowsTheDataSetThroughEachChange) {
    // The steps run in order, each on what the one before left.
    const FollowCase steps[] = {
        {"1 opened for company 1", [](auto& s) { s.openFor(1); }, kCompany1},
        {"2 reopened for company 2: null and negative stock keep a slice of 0",
         [](auto& s) { s.openFor(2); }, kCompany2},
        {"3 closed", [](auto& s) { s.query.close(); }, {}},
        {"4 reopened for company 1", [](auto& s) { s.openFor(1); }, kCompany1},
        {"5 a value edited and posted",
         [](auto& s) {
             // The move makes the second row, Manutenção, the one that goes from 45.5 to 50. The
             // chart ignores the events of moving and typing; the slices follow the post.
             s.query.next();
             s.query.edit();
             s.query.fieldByName("Estoque").setAsFloat(50);
             s.query.post();
         },
         {{"Almoxarifado Central", 120}, {"Manutenção", 50}, {"Obras", 30}, {"Expedição", 12}}},
        {"6 a row deleted",
         [](auto& s) {
             s.query.first();
             s.query.deleteRecord();
         },
         {{"Manutenção", 50}, {"Obras", 30}, {"Expedição", 12}}},
        {"7 a row appended and posted",
         [](auto& s) {
             s.query.append();
             s.query.fieldByName("NOME").setAsString("Pátio");
             s.query.fieldByName("Estoque").setAsFloat(8);
             s.query.post();
         },
         {{"Manutenção", 50}, {"Obras", 30}, {"Expedição", 12}, {"Pátio", 8}}},
        {"8 the cached changes put back", [](auto& s) { s.query.cancelUpdates(); }, kCompany1},
    };
    for (const auto& step : steps) {
        step.operation(stores);
        EXPECT_EQ(slicesOf(*chart), step.expected) << step.name;
        // A closed query counts as 0 rows, without asking it for recordCount, as in step 3.
        EXPECT_EQ(chart->series().count(), stores.query.active() ? stores.query.recordCount() : 0)
            << step.name;
    }
}

TEST_F(DataPieChartTest, ReadingTheRowsLeavesTheCurrentRowAndFiresNoScroll) {
    stores.openFor(1);
    stores.query.moveBy(2);
    int scrolls = 0;
    // Hooked up after moveBy, so that its scroll is not counted. A refresh that walked the rows by
    // moving the current one would raise these events.
    stores.query.events.before_scroll = [&scrolls](dataset::Query&) { ++scrolls; };
    stores.query.events.after_scroll = [&scrolls](dataset::Query&) { ++scrolls; };

    stores.query.edit();
    stores.query.fieldByName("Estoque").setAsFloat(31);
    stores.query.post();
    // The rows are read by three routes here: the event of the post above, this direct call, and
    // the event that enableControls raises.
    chart->refresh();
    stores.query.disableControls();
    stores.query.enableControls();  // announces a changed data set

    // recNo counts from 1, so the first row moved by 2 gives 3, while the slice of that same row
    // has index 2.
    EXPECT_EQ(stores.query.recNo(), 3);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(stores.query.fieldByName("NOME").asString(), "Obras");
    EXPECT_DOUBLE_EQ(chart->series().slices().at(2)->value(), 31);
}

TEST_F(DataPieChartTest, AnUnknownFieldOnAnOpenDataSetIsRefusedAtOnce) {
    stores.openFor(1);
    try {
        // The setter calls refresh directly, not through runReported, so the exception reaches the
        // caller.
        chart->setValueFieldName(QStringLiteral("ESTOQUE_ATUAL"));
        FAIL() << "no error";
    } catch (const ChartError& error) {
        EXPECT_STREQ(error.what(),
                     "Gráfico: campo 'ESTOQUE_ATUAL' não encontrado no conjunto de dados");
    }
    // refresh clears the series before it looks up the fields, so the throw leaves it empty.
    EXPECT_EQ(chart->series().count(), 0);  // nothing stale is left on show

    // The refused name stays set after the throw, so the chart recovers only once a valid one
    // replaces it.
    chart->setValueFieldName(QStringLiteral("ESTOQUE"));  // names match in any case
    EXPECT_EQ(slicesOf(*chart), kCompany1);
}

TEST_F(DataPieChartTest, AnUnknownFieldIsShownWithoutFailingTheOpening) {
    // Stands in for the dialog service while `installed` is in scope, so the message can be read
    // back from shown().
    controls::ScriptedDialogService scripted;
    controls::ScopedDialogService installed(scripted);
    bool after_open_ran = false;
    stores.query.events.after_open = [&](dataset::Query&) { after_open_ran = true; };
    chart->setLabelFieldName(QStringLiteral("NOME_LOJA"));  // closed: nothing to check yet

    // Here refresh runs from the Opened event, inside runReported, so the ChartError ends up as a
    // dialog instead of leaving openFor.
    EXPECT_NO_THROW(stores.openFor(1));

    EXPECT_TRUE(stores.query.active());
    EXPECT_TRUE(after_open_ran);
    EXPECT_EQ(chart->series().count(), 0);
    ASSERT_EQ(scripted.shown().size(), 1u);
    EXPECT_EQ(scripted.shown()[0].message, controls::MessageKind::Error);
    EXPECT_EQ(scripted.shown()[0].text.toStdString(),
              "Gráfico: campo 'NOME_LOJA' não encontrado no conjunto de dados");
}

TEST_F(DataPieChartTest, OutlivesItsSource) {
    // A source of the test's own, since the fixture's is a member and cannot be destroyed midway.
    auto doomed = std::make_unique<dataset::DataSource>(&stores.query);
    chart->setDataSource(doomed.get());
    stores.openFor(1);
    ASSERT_EQ(chart->series().count(), 4);
    doomed.reset();  // a window's source member dies before its chart
    EXPECT_EQ(chart->dataSource(), nullptr);
    stores.openFor(2);  // reaches nothing
    // Losing the source does not trigger a refresh, so the slices last read, those of company 1,
    // stay on show.
    EXPECT_EQ(slicesOf(*chart), kCompany1);
    // The chart goes after its source here; ADestroyedChartStopsListening has the chart go first.
    chart.reset();
}

TEST_F(DataPieChartTest, AnUnboundChartShowsNothing) {
    const struct {
        const char* name;
        std::function<void(DataPieChart&)> unbind;
    } cases[] = {
        {"1 no value field", [](DataPieChart& c) { c.setValueFieldName({}); }},
        {"2 no label field", [](DataPieChart& c) { c.setLabelFieldName({}); }},
        {"3 no data source", [](DataPieChart& c) { c.setDataSource(nullptr); }},
    };
    for (const auto& row : cases) {
        stores.openFor(1);
        ASSERT_EQ(chart->series().count(), 4) << row.name;
        row.unbind(*chart);
        EXPECT_EQ(chart->series().count(), 0) << row.name;
        // Reopening raises a new event, and the binding that is still missing has to keep the pie
        // empty.
        stores.openFor(2);
        EXPECT_EQ(chart->series().count(), 0) << row.name;
        // Restores the full binding for the next round. setDataSource returns early when the
        // source is unchanged, so this line has an effect after case 3 only.
        chart->setDataSource(&source);
        chart->setValueFieldName(QStringLiteral("Estoque"));
        chart->setLabelFieldName(QStringLiteral("NOME"));
    }
}

TEST_F(DataPieChartTest, NeighbouringSlicesNeverShareAColour) {
    stores.openFor(1);
    // 4 to 13 stores: every count around one and two turns of the palette
    for (int count = 4; count <= 13; ++count) {
        // Company 1 opens with 4 rows, so the first round needs no new one; each later round adds
        // one row to those already there.
        if (count > 4) {
            stores.query.append();
            stores.query.fieldByName("NOME").setAsString("Loja " + std::to_string(count));
            stores.query.fieldByName("Estoque").setAsFloat(count);
            stores.query.post();
        }
        const auto slices = chart->series().slices();
        ASSERT_EQ(slices.size(), count);
        // The modulo pairs the last slice with the first. With 11 slices, slice 10 would take
        // colour 10 % 10 = 0, the same as slice 0, so refresh gives it colour 5; with 12, slice 11
        // has colour 1 and needs no swap.
        for (int slice_idx = 0; slice_idx < count; ++slice_idx) {
            EXPECT_NE(slices[slice_idx]->color(), slices[(slice_idx + 1) % count]->color())
                << count << " slices, slice " << slice_idx;
        }
    }
}

TEST_F(DataPieChartTest, ADestroyedChartStopsListening) {
    stores.openFor(1);
    chart.reset();
    stores.openFor(2);  // would reach a dead chart if its listener stayed behind
    // The row count shows that the opening ran to its end without the chart.
    EXPECT_EQ(stores.query.recordCount(), 3);
}

TEST_F(DataPieChartTest, APieWithoutAnyStockIsStillDrawn) {
    stores.openFor(2);
    // Filial Sul's 80 is company 2's only stock above 0. Setting it to 0 makes the sizes add up to
    // 0, so no slice has a share of the whole to be drawn by.
    stores.query.first();
    stores.query.edit();
    stores.query.fieldByName("Estoque").setAsFloat(0);
    stores.query.post();
    ASSERT_EQ(slicesOf(*chart),
              Slices({{"Filial Sul", 0}, {"Filial Norte", 0}, {"Devoluções", 0}}));
    chart->resize(400, 300);
    // grab paints the widget without a window on screen, which puts the zero-sum pie through Qt
    // Charts' drawing code.
    const QImage image = chart->grab().toImage();
    EXPECT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(legendOf(*chart).size(), 3);
}

}  // namespace
}  // namespace korva::chart
