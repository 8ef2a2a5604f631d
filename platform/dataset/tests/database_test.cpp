// Named databases: the registry, opening by parameters with the after-connect event, attaching
// to a host handle, closing the data sets, transactions.
#include "korva/dataset/database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "fixture_database.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/dataset_error.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/engine.h"
#include "korva/engine/error.h"

namespace korva::dataset {
namespace {

// Each test gets its own fixture, so it may close the database, attach it elsewhere or change ITEM
// without affecting the next one.
class DatabaseTest : public ::testing::Test {
  protected:
    testing::FixtureDatabase fixture;  // "Data_Base", connected
};

TEST_F(DatabaseTest, RegistryFindsByNameIgnoringCase) {
    EXPECT_EQ(Database::find("DATA_BASE"), &fixture.database());
    EXPECT_EQ(Database::find("data_base"), &fixture.database());
    // Names that differ only in case collide, and the constructor is what refuses the second
    // database.
    EXPECT_THROW(Database("Data_base"), DatasetError) << "one database per name";
    {
        Database other("Outra");
        EXPECT_EQ(Database::find("OUTRA"), &other);
    }
    // Destroying a database takes its name out of the registry, so find gives null instead of a
    // stale pointer.
    EXPECT_EQ(Database::find("Outra"), nullptr);
}

TEST_F(DatabaseTest, OpeningByParametersRunsAfterConnect) {
    Database& database = fixture.database();
    // The fixture has already connected, so the database is closed first; otherwise the handler
    // set below would have no connect to run on.
    database.close();
    int connects = 0;
    database.after_connect = [&](Database& sender) {
        ++connects;
        // The handler creates the table that the query counts. The query can open only if the
        // event has finished before its statement is run.
        sender.engine().execute("create table conectado (n number)");
    };
    Query query;
    query.setSql({"select count(*) from conectado"});
    query.open();  // a query on a closed database opens it
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(query.field(0).asInteger(), 0);
    database.open();
    EXPECT_EQ(connects, 1) << "already open";
}

TEST_F(DatabaseTest, FailingAfterConnectLeavesTheDatabaseClosed) {
    Database& database = fixture.database();
    database.close();
    // The statement in the handler fails, and its error travels out through query.open. A session
    // whose setup did not complete is not kept, so the database ends up closed, as does the query.
    database.after_connect = [](Database& sender) {
        sender.engine().execute("BEGIN KORVA.NAO_EXISTE; END;");
    };
    Query query;
    query.setSql({"select 1 from dual"});
    EXPECT_THROW(query.open(), engine::EngineError);
    EXPECT_FALSE(database.connected());
    EXPECT_FALSE(query.active());
}

TEST_F(DatabaseTest, AttachedHandleStaysTheHosts) {
    Database& database = fixture.database();
    database.close();
    bool connected_event = false;
    // The handler is set before attach so that the flag would show a call. Unlike opening by
    // parameters, attaching does not run the event.
    database.after_connect = [&](Database&) { connected_event = true; };
    char error[256];
    korva_db* handle =
        korva_db_open(nullptr, fixture.params().toLines().c_str(), error, sizeof error);
    ASSERT_NE(handle, nullptr) << error;
    database.attach(handle);
    EXPECT_FALSE(connected_event) << "the host has set up its own session";
    Query query;
    query.setSql({"select count(*) from item"});
    query.open();
    EXPECT_EQ(query.field(0).asInteger(), 3);
    // Closing ends the open query and detaches from the handle, but the handle still belongs to
    // whoever opened it. That is why the update below can still run on it and the test closes it
    // itself.
    database.close();
    EXPECT_FALSE(query.active());
    EXPECT_EQ(korva_db_execute(handle, "update item set nome = nome", error, sizeof error), 0)
        << "closing let go of the handle without closing it: " << error;
    korva_db_close(handle);
}

// The host may close its handle while the module's database is still attached to it: from then
// on every use of the database and its queries fails with ORA-03114, the rows already read stay
// readable, and a transaction left open on the handle is rolled back.
TEST_F(DatabaseTest, UsingADatabaseWhoseHandleTheHostClosedFailsClearly) {
    Database& database = fixture.database();
    char error[256];
    korva_db* handle =
        korva_db_open(nullptr, fixture.params().toLines().c_str(), error, sizeof error);
    ASSERT_NE(handle, nullptr) << error;
    database.attach(handle);
    UpdateSql names;
    names.setModifySql({"update item set nome = :nome where codigo = :old_codigo"});
    Query items;
    items.setSql({"select codigo, nome from item order by codigo"});
    items.setCachedUpdates(true);
    items.setUpdateObject(&names);
    items.open();
    // The edit is posted into the query's cache while the handle is still open, which gives
    // applyUpdates something to send once it is gone.
    items.edit();
    items.fieldByName("NOME").setAsString("Trocado");
    items.post();
    Query count;
    count.setSql({"select count(*) from item"});
    Query insert;
    insert.setSql({"insert into item (codigo, nome) values (5, 'Rebite')"});
    database.startTransaction();
    // This row belongs to the open transaction and is not committed, so it must be missing from
    // the final read.
    database.engine().execute("insert into item (codigo, nome) values (4, 'Prego')");

    korva_db_close(handle);

    EXPECT_FALSE(database.inTransaction());
    // The value comes from the query's own cached row, so reading it needs no connection.
    EXPECT_EQ(items.fieldByName("NOME").asString(), "Trocado");
    const struct {
        const char* use;
        std::function<void()> run;
    } uses[] = {
        {"open", [&] { count.open(); }},
        {"applyUpdates", [&] { items.applyUpdates(); }},
        {"execSQL", [&] { insert.execSQL(); }},
        {"startTransaction", [&] { database.startTransaction(); }},
        {"commit", [&] { database.commit(); }},
        {"engine", [&] { database.engine(); }},
    };
    // Each use must throw by itself. An earlier failure does not excuse a later one, and the trace
    // names the use that went wrong.
    for (const auto& use : uses) {
        SCOPED_TRACE(use.use);
        try {
            use.run();
            ADD_FAILURE() << "no error";
        } catch (const engine::EngineError& refused) {
            EXPECT_STREQ(refused.what(), "ORA-03114: not connected to ORACLE");
        }
    }
    EXPECT_FALSE(count.active());
    EXPECT_TRUE(items.updatesPending()) << "the change waits for another try";

    database.close();  // lets go of what the handle left
    // Opening goes back to the fixture's parameters, since the handle no longer exists. The three
    // original rows show that the cached name was not written, row 4 was rolled back and the
    // insert of row 5 did not run.
    database.open();
    EXPECT_EQ(fixture.rows("select codigo, nome from item order by codigo"),
              (std::vector<std::string>{"1|Parafuso", "2|Porca", "3|Arruela"}));
}

TEST_F(DatabaseTest, HandleOfAnotherSessionIsRefused) {
    char error[256];
    // The first argument differs from the null used by the other tests; it puts the handle in
    // another session, although the database file is the same.
    korva_db* handle =
        korva_db_open("Outra", fixture.params().toLines().c_str(), error, sizeof error);
    ASSERT_NE(handle, nullptr) << error;
    // Caught by hand because the exact text matters here, not just the type of the error.
    try {
        fixture.database().attach(handle);
        ADD_FAILURE() << "a handle of another session was attached";
    } catch (const DatasetError& refused) {
        EXPECT_STREQ(refused.what(), "Database handle owned by a different session");
    }
    EXPECT_TRUE(fixture.database().connected()) << "the connection in use is kept";
    // A refused attach does not take over the handle, so the test still has to close it.
    korva_db_close(handle);
    EXPECT_THROW(fixture.database().attach(nullptr), DatasetError);
}

TEST_F(DatabaseTest, CloseDataSetsClosesEveryOpenQuery) {
    Query first;
    Query second;
    Query never_opened;
    // One query gets its SQL but is not opened, so closeDataSets also runs with a query around
    // that has nothing to close.
    for (Query* query : {&first, &second, &never_opened}) query->setSql({"select * from item"});
    first.open();
    second.open();
    fixture.database().closeDataSets();
    EXPECT_FALSE(first.active());
    EXPECT_FALSE(second.active());
    EXPECT_TRUE(fixture.database().connected());
    // The connection was left alone, so a query that was closed this way can simply be opened
    // again.
    first.open();
    EXPECT_EQ(first.recordCount(), 3);
}

TEST_F(DatabaseTest, DestroyingTheDatabaseReleasesItsQueries) {
    auto database = std::make_unique<Database>("Temporaria");
    database->setParams(fixture.params());
    Query query("temporaria");
    query.setSql({"select * from item"});
    // The handler objects to closing. closeDataSets lets the Abort through, while destroying the
    // database closes the query all the same, because the query outlives it and must not stay
    // active on a connection that is gone.
    query.events.before_close = [](Query&) { throw Abort(); };
    query.open();
    EXPECT_THROW(database->closeDataSets(), Abort);
    database.reset();
    EXPECT_FALSE(query.active());
}

TEST_F(DatabaseTest, TransactionsRollBackWritesOfTheQueries) {
    Database& database = fixture.database();
    EXPECT_FALSE(database.inTransaction());
    database.startTransaction();
    EXPECT_TRUE(database.inTransaction());
    Query update;
    update.setSql({"update item set nome = :nome where codigo = :codigo"});
    update.paramByName("nome").setAsString("Na transação");
    update.paramByName("codigo").setAsFloat(1);
    // The statement runs on the database's own connection, so it falls inside the transaction
    // started above and is undone by the rollback.
    update.execSQL();
    EXPECT_EQ(update.rowsAffected(), 1);
    database.rollback();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(fixture.rows("select nome from item where codigo = 1"),
              std::vector<std::string>{"Parafuso"});
}

// Two sessions take the last unit of a stock. The check reads the balance and the write follows
// it; because a transaction holds the write lock from its start, the second session's check
// waits for the first one's commit and sees the unit gone, so only one of them takes it.
TEST_F(DatabaseTest, TransactionHoldsTheWriteLockFromItsStart) {
    // The price of item 3 stands for its stock balance: one unit left.
    fixture.engine().execute("update item set preco = 1 where codigo = 3");
    Database other("Outra_Sessao");
    other.setParams(fixture.params());
    other.open();
    // Checks the balance and takes a unit if there is one. It leaves the transaction open, so the
    // caller has to commit; until then the other session stays locked out.
    const auto takeLastUnit = [](Database& database) {
        database.startTransaction();
        auto balance = database.engine().prepare("select preco from item where codigo = 3");
        balance->execute();
        // With no row there is no value to read, so next is tested first. With a balance of 1 the
        // test holds and the update leaves 0; the other session then reads 0 and gets false.
        const bool available = balance->next() && balance->value(0).toDouble() >= 1;
        if (available)
            database.engine().execute("update item set preco = preco - 1 where codigo = 3");
        return available;
    };

    Database& first = fixture.database();
    first.startTransaction();
    // The flag is atomic because this thread reads it while the other may be writing. second_took
    // is read only after join, so a plain bool is enough; it starts as true so that a thread that
    // did not set it fails the check.
    std::atomic<bool> second_done = false;
    bool second_took = true;
    // The checks between here and join must be of the EXPECT kind: an ASSERT would return early
    // and destroy a joinable thread, which ends the program.
    std::thread second([&] {
        second_took = takeLastUnit(other);
        other.commit();
        second_done = true;
    });
    // Give the second session time to reach its check; it must still be waiting for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(second_done) << "the second session read while the first held its transaction";
    EXPECT_TRUE(takeLastUnit(first));
    // The commit releases the lock the second thread is waiting for, so it has to come before
    // join; the other way round both would wait on each other.
    first.commit();
    second.join();
    EXPECT_FALSE(second_took) << "both sessions took the last unit";
    EXPECT_EQ(fixture.rows("select preco from item where codigo = 3"),
              std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace korva::dataset
