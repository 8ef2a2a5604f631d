// A connection keeps each statement text's translation and SQLite statement: what a kept
// statement must never carry over (another live user, old bindings, an old dictionary).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/database.h"
#include "korva/engine/error.h"

namespace korva::engine {
namespace {

namespace fs = std::filesystem;

class StatementCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() /
                 ("korva_statement_cache_test_" + std::to_string(::getpid()) + ".db"))
                    .string();
        removeFiles();
        createDatabaseFile(path_, "ADMIN", "segredo");
        db_ = open();
        db_->execute("CREATE TABLE ITEM (CODIGO NUMBER(4), NOME VARCHAR2(20))");
        for (int code = 1; code <= 3; ++code) {
            db_->execute(
                "INSERT INTO ITEM VALUES (:C, :N)",
                {{"C", Value::integer(code)}, {"N", Value::text("item " + std::to_string(code))}});
        }
    }
    void TearDown() override {
        db_.reset();
        removeFiles();
    }

    std::unique_ptr<Database> open() const {
        ConnectParams params;
        params.set("SERVER NAME", path_);
        params.set("USER NAME", "ADMIN");
        params.set("PASSWORD", "segredo");
        return Database::open(params);
    }
    void removeFiles() const {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }

    static std::vector<std::string> names(Statement& statement) {
        std::vector<std::string> read;
        statement.execute();
        while (statement.next()) read.push_back(statement.value(0).toText());
        return read;
    }

    std::string path_;
    std::unique_ptr<Database> db_;
};

constexpr const char* kByCode = "SELECT NOME FROM ITEM WHERE CODIGO >= :C ORDER BY CODIGO";

TEST_F(StatementCacheTest, TwoLiveStatementsOfOneTextNeverShareTheirSqliteStatement) {
    auto outer = db_->prepare(kByCode);
    outer->bind("C", Value::integer(1));
    std::vector<std::string> outer_rows;
    std::vector<std::string> inner_rows;
    // While the outer query still reads, the same text runs again: sharing one SQLite statement
    // would reset the outer read under its feet.
    outer->executeQuery([&](std::vector<Value>&& row) {
        outer_rows.push_back(row[0].toText());
        auto inner = db_->prepare(kByCode);
        inner->bind("C", Value::integer(3));
        for (const auto& name : names(*inner)) inner_rows.push_back(name);
    });
    EXPECT_EQ(outer_rows, (std::vector<std::string>{"item 1", "item 2", "item 3"}));
    EXPECT_EQ(inner_rows, (std::vector<std::string>{"item 3", "item 3", "item 3"}));
}

TEST_F(StatementCacheTest, AKeptStatementForgetsTheBindingsOfItsLastUser) {
    {
        auto first = db_->prepare(kByCode);
        first->bind("C", Value::integer(2));
        EXPECT_EQ(names(*first).size(), 2u);
    }
    auto second = db_->prepare(kByCode);
    try {
        second->execute();
        FAIL() << "ran with the bindings of the statement before";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), ora::not_all_bound) << error.what();
    }
}

TEST_F(StatementCacheTest, AFailedRunLeavesTheKeptStatementSound) {
    // A row handler that gives up after the first row, and a DML that violates a constraint.
    struct Stop {};
    {
        auto stopped = db_->prepare(kByCode);
        stopped->bind("C", Value::integer(1));
        EXPECT_THROW(stopped->executeQuery([](std::vector<Value>&&) { throw Stop{}; }), Stop);
        // The same statement runs again from the first row.
        EXPECT_EQ(names(*stopped), (std::vector<std::string>{"item 1", "item 2", "item 3"}));
        EXPECT_THROW(stopped->executeQuery([](std::vector<Value>&&) { throw Stop{}; }), Stop);
    }
    // The next statement of the text gets its SQLite statement back, reset.
    auto next = db_->prepare(kByCode);
    next->bind("C", Value::integer(2));
    EXPECT_EQ(names(*next), (std::vector<std::string>{"item 2", "item 3"}));

    db_->execute("CREATE UNIQUE INDEX ITEM_CODIGO ON ITEM (CODIGO)");
    const char* const insert = "INSERT INTO ITEM VALUES (:C, 'novo')";
    EXPECT_THROW(db_->execute(insert, {{"C", Value::integer(3)}}), EngineError);
    db_->execute(insert, {{"C", Value::integer(4)}});
    auto all = db_->prepare(kByCode);
    all->bind("C", Value::integer(3));
    EXPECT_EQ(names(*all), (std::vector<std::string>{"item 3", "novo"}));
}

TEST_F(StatementCacheTest, AStatementMayOutliveItsConnection) {
    auto first = db_->prepare(kByCode);
    auto second = db_->prepare(kByCode);
    first->bind("C", Value::integer(1));
    second->bind("C", Value::integer(2));
    EXPECT_EQ(names(*first).size(), 3u);
    EXPECT_EQ(names(*second).size(), 2u);
    first.reset();  // its SQLite statement is now the connection's kept one
    db_.reset();
    // Gives its SQLite statement back to nothing: the connection and its cache are gone.
    second.reset();
}

TEST_F(StatementCacheTest, ADdlOfThisOrAnotherConnectionRetranslatesKeptStatements) {
    const char* const all = "SELECT * FROM ITEM ORDER BY 1";
    auto kept = db_->prepare(all);
    kept->execute();
    ASSERT_EQ(kept->columns().size(), 2u);

    // Another connection changes the table under the kept statement and the kept text.
    auto other = open();
    other->execute("DROP TABLE ITEM");
    other->execute("CREATE TABLE ITEM (SIGLA VARCHAR2(2), CODIGO NUMBER(4), PESO NUMBER)");
    other->execute("INSERT INTO ITEM VALUES ('AB', 7, 1.5)");

    kept->execute();
    ASSERT_EQ(kept->columns().size(), 3u);
    EXPECT_EQ(kept->columns()[0].name, "SIGLA");
    ASSERT_TRUE(kept->next());
    EXPECT_EQ(kept->value(0).toText(), "AB");

    auto again = db_->prepare(all);
    EXPECT_EQ(again->columns().size(), 3u);

    // A table another connection created is found by a text that failed before it existed.
    const char* const created = "SELECT COUNT(*) FROM NOVA";
    EXPECT_THROW(db_->prepare(created), EngineError);
    other->execute("CREATE TABLE NOVA (A NUMBER)");
    auto found = db_->prepare(created);
    found->execute();
    ASSERT_TRUE(found->next());
    EXPECT_EQ(found->value(0).toDouble(), 0);

    // And this connection's own DDL.
    db_->execute("DROP TABLE NOVA");
    EXPECT_THROW(found->execute(), EngineError);
}

TEST_F(StatementCacheTest, AQueryThatFindsNoRowSeesAnotherConnectionsDdlToo) {
    auto kept = db_->prepare("SELECT * FROM ITEM WHERE CODIGO >= :C");
    kept->bind("C", Value::integer(1));
    EXPECT_EQ(names(*kept).size(), 3u);  // a run with rows: the statement is known to read the file
    auto other = open();
    // Twice: with the SQLite statement that has shown it reads the file, then with a new one.
    const struct {
        const char* columns;
        const char* last;
    } layouts[] = {{"CODIGO NUMBER(4), SIGLA VARCHAR2(2), PESO NUMBER", "PESO"},
                   {"CODIGO NUMBER(4), PESO NUMBER, SIGLA VARCHAR2(2)", "SIGLA"}};
    for (const auto& layout : layouts) {
        other->execute("DROP TABLE ITEM");
        other->execute(std::string("CREATE TABLE ITEM (") + layout.columns + ")");
        kept->bind("C", Value::integer(100));
        kept->execute();
        EXPECT_FALSE(kept->next());
        ASSERT_EQ(kept->columns().size(), 3u) << layout.last;
        EXPECT_EQ(kept->columns()[2].name, layout.last);
    }
}

}  // namespace
}  // namespace korva::engine
