// The order in which a query runs its events, and a silent abort from any of them stopping the
// operation with the row as it was.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_database.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"

namespace korva::dataset {
namespace {

using Log = std::vector<std::string>;

// Every event handler set here appends its own name to one log, so the log shows the order across
// different events. Tests that need handlers of their own first replace query.events with an empty
// DataSetEvents.
class QueryEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // All three statements are only comments, so applying a cached change leaves ITEM as it
        // was and each reopening reads the same three rows.
        updates.setModifySql({"/* em memória */"});
        updates.setInsertSql({"/* em memória */"});
        updates.setDeleteSql({"/* em memória */"});
        query.setSql({"select codigo, nome from item order by codigo"});
        query.setCachedUpdates(true);
        query.setUpdateObject(&updates);
        DataSetEvents& events = query.events;
        // Returns a handler that keeps a copy of the name pointer. That is enough because the
        // names passed below are string literals, which last as long as the program.
        auto record = [this](const char* name) {
            return [this, name](Query&) { log.push_back(name); };
        };
        events.before_open = record("before_open");
        events.after_open = record("after_open");
        events.before_close = record("before_close");
        events.after_close = record("after_close");
        events.before_insert = record("before_insert");
        events.after_insert = record("after_insert");
        events.on_new_record = record("on_new_record");
        events.before_edit = record("before_edit");
        events.after_edit = record("after_edit");
        events.before_post = record("before_post");
        events.after_post = record("after_post");
        events.before_cancel = record("before_cancel");
        events.after_cancel = record("after_cancel");
        events.before_delete = record("before_delete");
        events.after_delete = record("after_delete");
        events.before_scroll = record("before_scroll");
        events.after_scroll = record("after_scroll");
    }

    testing::FixtureDatabase fixture;
    UpdateSql updates;
    Query query;
    Log log;
};

struct EventCase {
    const char* name;
    std::function<void(Query&)> operation;
    Log expected;
};

void setName(Query& query) {
    query.fieldByName("NOME").setAsString("Novo");
}

// Cases start in Browse on the first row, with an empty log. For insert and delete the scroll
// events nest inside the operation's own pair: before_scroll follows the operation's before event,
// and after_scroll comes last.
const EventCase kEventCases[] = {
    {"close", [](Query& q) { q.close(); }, {"before_close", "after_close"}},
    {"reopen",
     [](Query& q) {
         q.close();
         q.open();
     },
     {"before_close", "after_close", "before_open", "after_open", "after_scroll"}},
    {"next", [](Query& q) { q.next(); }, {"before_scroll", "after_scroll"}},
    {"next at the end",
     [](Query& q) {
         q.last();
         // The query is already on the last row, so this adds nothing; the one pair of scroll
         // events comes from last.
         q.next();
     },
     {"before_scroll", "after_scroll"}},
    {"locate",
     [](Query& q) { q.locate("NOME", engine::Value::text("Porca")); },
     {"before_scroll", "after_scroll"}},
    {"insert",
     [](Query& q) { q.insert(); },
     {"before_insert", "before_scroll", "on_new_record", "after_insert", "after_scroll"}},
    {"edit", [](Query& q) { q.edit(); }, {"before_edit", "after_edit"}},
    {"edit and post",
     [](Query& q) {
         q.edit();
         setName(q);
         q.post();
     },
     {"before_edit", "after_edit", "before_post", "after_post"}},
    {"edit and cancel",
     [](Query& q) {
         q.edit();
         setName(q);
         q.cancel();
     },
     {"before_edit", "after_edit", "before_cancel", "after_cancel"}},
    {"changed row posted by a scroll",
     [](Query& q) {
         q.edit();
         setName(q);
         // The row has been written to, so moving off it posts it first. The post pair is complete
         // before before_scroll runs.
         q.next();
     },
     {"before_edit", "after_edit", "before_post", "after_post", "before_scroll", "after_scroll"}},
    {"untouched row cancelled by a scroll",
     [](Query& q) {
         q.edit();
         // Nothing was written since edit, so moving off the row cancels the edit instead of
         // posting it.
         q.next();
     },
     {"before_edit", "after_edit", "before_cancel", "after_cancel", "before_scroll",
      "after_scroll"}},
    {"delete",
     [](Query& q) { q.deleteRecord(); },
     {"before_delete", "before_scroll", "after_delete", "after_scroll"}},
    {"delete of a row being inserted cancels it",
     [](Query& q) {
         q.insert();
         // The row exists only as an insert in progress, so there is nothing to delete: the cancel
         // events run and the delete events do not.
         q.deleteRecord();
     },
     {"before_insert", "before_scroll", "on_new_record", "after_insert", "after_scroll",
      "before_cancel", "after_cancel"}},
    {"apply updates posts first",
     [](Query& q) {
         q.edit();
         setName(q);
         // The open edit is posted on the way, which accounts for the post pair; applying the
         // changes adds no event of its own to the log.
         q.applyUpdates();
     },
     {"before_edit", "after_edit", "before_post", "after_post"}},
};

TEST_F(QueryEventsTest, EachOperationRunsItsEventsInOrder) {
    for (const EventCase& item : kEventCases) {
        query.close();
        query.open();
        // Cleared after the reopening, so that the events of close and open do not count towards
        // the case.
        log.clear();
        item.operation(query);
        EXPECT_EQ(log, item.expected) << item.name;
    }
}

// One operation stopped by one handler, with the state expected afterwards. The handler is given
// as a pointer to a member of DataSetEvents, so a single loop can arm any of the events.
struct AbortCase {
    const char* name;
    DataSetEvents::Handler DataSetEvents::*handler;
    std::function<void(Query&)> prepare;    // runs before the handler is armed
    std::function<void(Query&)> operation;  // must stop with Abort
    DataSetState state;                     // afterwards
    const char* nome;                       // NOME of the active row afterwards
    int record_count;
    int rec_no;
};

// For cases whose operation starts straight from the freshly opened query.
void nothing(Query&) {}

void typeName(Query& query) {
    query.edit();
    setName(query);
}

// Types a whole new row without posting it. The code 9 is not used by the three rows of the
// fixture.
void insertTyped(Query& query) {
    query.insert();
    query.fieldByName("CODIGO").setAsFloat(9);
    setName(query);
}

// An Abort before a post or cancel leaves the row in its editing state with the typed "Novo"; one
// before an edit, insert, delete or scroll leaves the query in Browse on "Parafuso". The count
// stays 3 even during an insert, as the new row is not counted until it is posted. In the
// on_new_record case the append has already begun and is taken back.
const AbortCase kAbortCases[] = {
    {"before_post on an insert", &DataSetEvents::before_post, insertTyped,
     [](Query& q) { q.post(); }, DataSetState::Insert, "Novo", 3, 1},
    {"before_post on an edit", &DataSetEvents::before_post, typeName, [](Query& q) { q.post(); },
     DataSetState::Edit, "Novo", 3, 1},
    {"before_post reached by a scroll", &DataSetEvents::before_post, typeName,
     [](Query& q) { q.next(); }, DataSetState::Edit, "Novo", 3, 1},
    {"before_cancel", &DataSetEvents::before_cancel, typeName, [](Query& q) { q.cancel(); },
     DataSetState::Edit, "Novo", 3, 1},
    {"before_edit", &DataSetEvents::before_edit, nothing, [](Query& q) { q.edit(); },
     DataSetState::Browse, "Parafuso", 3, 1},
    {"before_insert", &DataSetEvents::before_insert, nothing, [](Query& q) { q.insert(); },
     DataSetState::Browse, "Parafuso", 3, 1},
    {"on_new_record", &DataSetEvents::on_new_record, nothing, [](Query& q) { q.append(); },
     DataSetState::Browse, "Parafuso", 3, 1},
    {"before_delete", &DataSetEvents::before_delete, nothing, [](Query& q) { q.deleteRecord(); },
     DataSetState::Browse, "Parafuso", 3, 1},
    {"before_scroll", &DataSetEvents::before_scroll, nothing, [](Query& q) { q.last(); },
     DataSetState::Browse, "Parafuso", 3, 1},
};

TEST_F(QueryEventsTest, AbortStopsTheOperationAndKeepsTheRow) {
    for (const AbortCase& item : kAbortCases) {
        // Drops the recording handlers of SetUp, so the armed handler is the only one that runs.
        query.events = DataSetEvents{};
        query.close();
        query.open();
        item.prepare(query);
        // Armed only after prepare, because edit and insert run events themselves and must get
        // through to set up the case.
        query.events.*item.handler = [](Query&) { throw Abort(); };
        EXPECT_THROW(item.operation(query), Abort) << item.name;
        query.events.*item.handler = nullptr;
        EXPECT_EQ(query.state(), item.state) << item.name;
        EXPECT_EQ(query.fieldByName("NOME").asString(), item.nome) << item.name;
        EXPECT_EQ(query.recordCount(), item.record_count) << item.name;
        EXPECT_EQ(query.recNo(), item.rec_no) << item.name;
        // No case completes a post or delete, so nothing may have entered the cache of changes.
        EXPECT_FALSE(query.updatesPending()) << item.name;
    }
}

TEST_F(QueryEventsTest, AbortedPostKeepsTypedValuesForTheNextTry) {
    query.events = DataSetEvents{};
    query.open();
    insertTyped(query);
    // Replaces the 9 with a value that has a fraction. CODIGO is declared without decimals, so the
    // checks below would notice if the typed value were rounded on the way.
    query.fieldByName("CODIGO").setAsFloat(9.5);
    bool refuse = true;
    // The handler captures the flag by reference, so clearing it later lets the same post go
    // through without changing the handler or typing the row again.
    query.events.before_post = [&](Query&) {
        if (refuse)
            throw Abort();
    };
    EXPECT_THROW(query.post(), Abort);
    EXPECT_EQ(query.state(), DataSetState::Insert);
    EXPECT_DOUBLE_EQ(query.fieldByName("CODIGO").asFloat(), 9.5);
    EXPECT_TRUE(query.modified());
    refuse = false;
    query.post();
    EXPECT_EQ(query.state(), DataSetState::Browse);
    // Three rows from the table and the one just posted.
    EXPECT_EQ(query.recordCount(), 4);
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Novo");
    EXPECT_DOUBLE_EQ(query.fieldByName("CODIGO").asFloat(), 9.5);
}

TEST_F(QueryEventsTest, BeforePostThatCancelsTheRowPostsNothing) {
    query.events = DataSetEvents{};
    query.open();
    insertTyped(query);
    // The handler ends the insert from inside post. After it returns, post must see that there is
    // no row left to store and finish without an error.
    query.events.before_post = [](Query& q) { q.cancel(); };
    query.post();
    EXPECT_EQ(query.state(), DataSetState::Browse);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_FALSE(query.updatesPending());
}

TEST_F(QueryEventsTest, AbortWhileOpeningLeavesTheQueryClosed) {
    query.events = DataSetEvents{};
    query.events.before_open = [](Query&) { throw Abort(); };
    EXPECT_THROW(query.open(), Abort);
    EXPECT_FALSE(query.active());
}

TEST_F(QueryEventsTest, AbortWhileCalculatingStopsTheOpen) {
    query.events = DataSetEvents{};
    query.addField("CODIGO", FieldClass::Float);
    query.addCalculatedField("ROTULO", FieldClass::String, 20);
    // The Abort for row 3 comes out of open, so the calculation has reached that row before open
    // returns. Rows 1 and 2 have their labels by then, but the query is still left closed.
    query.events.on_calc_fields = [](Query& q) {
        if (q.fieldByName("CODIGO").asInteger() == 3)
            throw Abort();
        q.fieldByName("ROTULO").setAsString("Item " + q.fieldByName("CODIGO").asString());
    };
    EXPECT_THROW(query.open(), Abort);
    EXPECT_FALSE(query.active());
    // The handler stays in place; this SQL gives only codes 1 and 2, so the Abort is not reached
    // and the last label is "Item 2".
    query.setSql({"select codigo from item where codigo < 3 order by codigo"});
    query.open();
    query.last();
    EXPECT_EQ(query.fieldByName("ROTULO").asString(), "Item 2");
}

TEST_F(QueryEventsTest, DefaultsOfANewRowDoNotMakeItWorthKeeping) {
    query.events = DataSetEvents{};
    // A value written by this handler counts as a default, not as typing: it is visible in the new
    // row but does not set modified.
    query.events.on_new_record = [](Query& q) { q.fieldByName("NOME").setAsString("Padrão"); };
    query.open();
    query.append();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Padrão");
    EXPECT_FALSE(query.modified());
    query.first();  // an untouched new row is dropped, not posted
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_FALSE(query.updatesPending());
}

}  // namespace
}  // namespace korva::dataset
