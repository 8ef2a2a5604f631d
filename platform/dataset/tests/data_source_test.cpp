// Data sources tell their listeners what happened to the data set.
#include "korva/dataset/data_source.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_database.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"

namespace korva::dataset {
namespace {

using Kinds = std::vector<DataEventKind>;
using K = DataEventKind;

// Members are built in declaration order: the fixture connects the database before the query
// exists, and the source binds to a query that is already built.
class DataSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The statement is only a comment, and cached updates keep posted rows inside the query,
        // so the cases can post without altering ITEM.
        updates.setModifySql({"/* em memória */"});
        query.setSql({"select codigo, nome from item order by codigo"});
        query.setCachedUpdates(true);
        query.setUpdateObject(&updates);
        source.addListener([this](const DataEvent& event) {
            kinds.push_back(event.kind);
            // The pointer is null for events that do not concern a single field, so it must be
            // tested before use.
            if (event.field != nullptr)
                changed.push_back(event.field->fieldName());
        });
    }

    testing::FixtureDatabase fixture;
    UpdateSql updates;
    Query query;
    DataSource source{&query};
    Kinds kinds;
    std::vector<std::string> changed;
};

struct NotificationCase {
    const char* name;
    std::function<void(Query&)> operation;
    Kinds expected;
};

// Each case opens the query itself, so the expected lists start with StateChanged and Opened. In
// the edit case the rest splits into StateChanged from edit, FieldChanged from the write, then
// UpdateRecord, StateChanged and RecordChanged from post.
const NotificationCase kCases[] = {
    {"open", [](Query& q) { q.open(); }, {K::StateChanged, K::Opened}},
    {"next",
     [](Query& q) {
         q.open();
         q.next();
     },
     {K::StateChanged, K::Opened, K::Scrolled}},
    {"edit, write a field and post",
     [](Query& q) {
         q.open();
         q.edit();
         q.fieldByName("NOME").setAsString("X");
         q.post();
     },
     {K::StateChanged, K::Opened, K::StateChanged, K::FieldChanged, K::UpdateRecord,
      K::StateChanged, K::RecordChanged}},
    {"append and post",
     [](Query& q) {
         q.open();
         q.append();
         q.fieldByName("NOME").setAsString("Y");
         // A new row alters the set of rows, so this post ends with DataSetChanged where the post
         // of an edited row ends with RecordChanged.
         q.post();
     },
     {K::StateChanged, K::Opened, K::StateChanged, K::DataSetChanged, K::FieldChanged,
      K::UpdateRecord, K::StateChanged, K::DataSetChanged}},
    {"close",
     [](Query& q) {
         q.open();
         q.close();
     },
     {K::StateChanged, K::Opened, K::StateChanged, K::Closed}},
    {"a display format given on the open data set, then the same again",
     [](Query& q) {
         q.open();
         q.fieldByName("CODIGO").setDisplayFormat("000");
         q.fieldByName("CODIGO").setDisplayFormat("000");
     },
     {K::StateChanged, K::Opened, K::DataSetChanged}},
    {"a display label given on the open data set, then the same again",
     [](Query& q) {
         q.open();
         q.fieldByName("NOME").setDisplayLabel("Nome");
         q.fieldByName("NOME").setDisplayLabel("Nome");
     },
     {K::StateChanged, K::Opened, K::DataSetChanged}},
    {"a field hidden on the open data set, hidden again, then shown",
     [](Query& q) {
         q.open();
         q.fieldByName("NOME").setVisible(false);
         // Hiding a hidden field changes nothing, so the three calls give two events.
         q.fieldByName("NOME").setVisible(false);
         q.fieldByName("NOME").setVisible(true);
     },
     {K::StateChanged, K::Opened, K::DataSetChanged, K::DataSetChanged}},
    {"controls disabled while looping",
     [](Query& q) {
         q.open();
         q.disableControls();
         // The moves made while controls are disabled send no Scrolled; enableControls makes up
         // for them with a single DataSetChanged.
         for (q.first(); !q.eof(); q.next()) {
         }
         q.enableControls();
     },
     {K::StateChanged, K::Opened, K::DataSetChanged}},
};

TEST_F(DataSourceTest, ListenersHearWhatHappens) {
    for (const NotificationCase& item : kCases) {
        // Closing comes before the clear, so that the events of closing the previous case's data
        // set stay out of this case's list.
        query.close();
        kinds.clear();
        item.operation(query);
        EXPECT_EQ(kinds, item.expected) << item.name;
    }
    // The list of names is not cleared between cases, so it covers the whole table: one write in
    // the edit case, one in the append case.
    EXPECT_EQ(changed, (std::vector<std::string>{"NOME", "NOME"}));
}

TEST_F(DataSourceTest, EditFollowsAutoEdit) {
    query.open();
    source.setAutoEdit(false);
    source.edit();
    EXPECT_EQ(query.state(), DataSetState::Browse);
    source.setAutoEdit(true);
    source.edit();
    EXPECT_EQ(query.state(), DataSetState::Edit);
}

TEST_F(DataSourceTest, RemovedListenerHearsNothing) {
    int heard = 0;
    const int id = source.addListener([&](const DataEvent&) { ++heard; });
    query.open();
    const int after_open = heard;
    source.removeListener(id);
    query.next();
    // Without this check a listener that was not called at all would pass too, with 0 equal to 0.
    EXPECT_GT(after_open, 0);
    EXPECT_EQ(heard, after_open);
}

TEST_F(DataSourceTest, EitherSideMayGoFirst) {
    auto temporary = std::make_unique<Query>();
    DataSource follower(temporary.get());
    // Here the query dies first and the source must be left with a null pointer, not a dangling
    // one; the inner block below takes the other order.
    temporary.reset();
    EXPECT_EQ(follower.dataSet(), nullptr);
    { DataSource short_lived(&query); }
    query.open();  // notifies only the sources still alive
    EXPECT_TRUE(query.active());
}

}  // namespace
}  // namespace korva::dataset
