// SQLite failures as Oracle errors, straight from SQLite connections: the cases that the end to
// end tests cannot provoke cheaply (a busy file) and the texts that must never leak.
#include "sqlite/error_mapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

namespace korva::engine::sqlite {
namespace {

namespace fs = std::filesystem;

// Two connections to one file, so that one can hold a lock while the other runs into it. The file
// name carries only the process id, so the tests of one process share it in turn and rely on
// TearDown removing it.
class ErrorMappingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() /
                 ("korva_error_mapping_" + std::to_string(::getpid()) + ".db"))
                    .string();
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // connection that did not open.
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &first_,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        // Opened without the create flag, so it can only succeed after first_ has made the file.
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &second_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // "S.T" is a single SQLite identifier holding schema and table, which the mapper has to
        // split for ORA-01400. One check has a whole Oracle message as its name, since SQLite
        // repeats the name of a failed check in its error text. The row with A = 1 is there to be
        // duplicated, updated and deleted.
        exec(first_, R"(CREATE TABLE "S.T"("A" NUMERIC NOT NULL UNIQUE,
                        "B" TEXT CONSTRAINT "ORA-01722: invalid number" CHECK ("B" <> 'x'),
                        "C" TEXT CONSTRAINT "S.CK_C" CHECK ("C" <> 'y'));
                        INSERT INTO "S.T"("A") VALUES (1))");
    }
    void TearDown() override {
        // sqlite3_close_v2 accepts null, so this also works after a SetUp that stopped halfway.
        sqlite3_close_v2(first_);
        sqlite3_close_v2(second_);
        fs::remove(path_);
    }
    static int exec(sqlite3* db, const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    // The Oracle text of the failure of sql on db.
    static std::string failure(sqlite3* db, const char* sql) {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The error code belongs to the latest call on db, so nothing else may run on that
        // connection before it is mapped.
        EXPECT_NE(exec(db, sql), SQLITE_OK) << sql;
        return mapSqliteError(db, sqlite3_extended_errcode(db), nullptr).what();
    }

    std::string path_;
    sqlite3* first_ = nullptr;
    sqlite3* second_ = nullptr;
};

// The cases run in order on one table. Each failing statement is undone, so the first row survives
// until case 5, whose trigger needs a row to fire on.
TEST_F(ErrorMappingTest, ConstraintFailures) {
    const struct {
        const char* row;
        const char* sql;
        const char* expected;
    } cases[] = {
        {"1 unique without a dictionary names the table", R"(INSERT INTO "S.T"("A") VALUES (1))",
         "ORA-00001: unique constraint (S.T) violated"},
        {"2 not null", R"(INSERT INTO "S.T"("A") VALUES (NULL))",
         "ORA-01400: cannot insert NULL into (\"S\".\"T\".\"A\")"},
        {"3 named check carrying its code", R"(UPDATE "S.T" SET "B" = 'x')",
         "ORA-01722: invalid number"},
        {"4 plain named check", R"(UPDATE "S.T" SET "C" = 'y')",
         "ORA-02290: check constraint (S.CK_C) violated"},
        {"5 raise in a trigger",
         R"(CREATE TRIGGER tg BEFORE DELETE ON "S.T" BEGIN
              SELECT RAISE(ABORT, 'ORA-02292: integrity constraint (S.FK) violated - child record found');
            END; DELETE FROM "S.T")",
         "ORA-02292: integrity constraint (S.FK) violated - child record found"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(first_, c.sql), c.expected) << c.row;
}

TEST_F(ErrorMappingTest, BusyFileIsResourceBusy) {
    // IMMEDIATE takes the write lock at once, without writing anything. second_ has no busy
    // timeout, so its insert fails straight away instead of waiting.
    ASSERT_EQ(exec(first_, "BEGIN IMMEDIATE"), SQLITE_OK);
    const std::string text = failure(second_, R"(INSERT INTO "S.T"("A") VALUES (2))");
    // rfind with position 0 matches only at the start, so this compares the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(text.rfind("ORA-00054: resource busy", 0), 0u) << text;
    exec(first_, "ROLLBACK");
}

// Failures of the file itself, which the end to end tests cannot all provoke (a full disk, a
// read error), are named as what they are.
TEST(FileErrorTest, FileFailuresHaveTheirOwnCodes) {
    // Rows 2 and 3 use extended codes, which keep the primary code in the low byte:
    // SQLITE_IOERR_READ is 266 = 256 + 10 and SQLITE_IOERR_FSYNC is 1034 = 1024 + 10, both
    // SQLITE_IOERR (10).
    const struct {
        int row;
        int sqlite_code;
        const char* expected;
    } cases[] = {
        {1, SQLITE_BUSY,
         "ORA-00054: resource busy and acquire with NOWAIT specified or timeout "
         "expired"},
        {2, SQLITE_IOERR_READ, "ORA-01115: IO error on database file"},
        {3, SQLITE_IOERR_FSYNC, "ORA-01115: IO error on database file"},
        {4, SQLITE_CANTOPEN, "ORA-01116: error in opening database file"},
        {5, SQLITE_PERM, "ORA-01116: error in opening database file"},
        {6, SQLITE_FULL, "ORA-01114: IO error writing to database file: disk full"},
        {7, SQLITE_NOTADB,
         "ORA-01122: database file failed verification check: not a database file"},
        {8, SQLITE_CORRUPT, "ORA-01578: ORACLE data block corrupted"},
        {9, SQLITE_READONLY, "ORA-16000: database open for read-only access"},
        {10, SQLITE_NOMEM, "ORA-04030: out of process memory"},
    };
    for (const auto& c : cases) {
        // There is no connection to ask for a message or a file name, so the text must come from
        // the code alone.
        EXPECT_STREQ(mapSqliteError(nullptr, c.sqlite_code, nullptr).what(), c.expected)
            << "row " << c.row;
    }
}

// A missing table gives SQLite's generic error code, which says nothing specific, so SQLite's own
// message is kept as an argument of ORA-00600 for diagnosis.
TEST_F(ErrorMappingTest, AnythingElseIsInternalWithSqlitesText) {
    const std::string text = failure(first_, "SELECT * FROM nao_existe");
    EXPECT_EQ(text,
              "ORA-00600: internal error code, arguments: [sqlite], [no such table: nao_existe]");
}

TEST(OracleMessageTest, FindsTheCodeInsideOtherText) {
    // Leading zeros vanish in the number, so 00054 gives 54. Four digits or a missing colon do not
    // count as a code, and row 5 shows that the search goes on after a false start.
    const struct {
        const char* row;
        const char* text;
        bool found;
        int code;
        const char* message;
    } cases[] = {
        {"1 plain", "ORA-20001: falha", true, 20001, "falha"},
        {"2 behind a prefix", "CHECK constraint failed: ORA-01722: invalid number", true, 1722,
         "invalid number"},
        {"3 short code", "ORA-1722: x", false, 0, ""},
        {"4 no colon", "ORA-01722 x", false, 0, ""},
        {"5 second try", "ORA-x ORA-00054: busy", true, 54, "busy"},
        {"6 nothing", "disk I/O error", false, 0, ""},
    };
    for (const auto& c : cases) {
        int code = 0;
        std::string message;
        EXPECT_EQ(parseOracleMessage(c.text, code, message), c.found) << c.row;
        // Without a match only the return value counts; the parser is not held to any particular
        // content of code and message.
        if (c.found) {
            EXPECT_EQ(code, c.code) << c.row;
            EXPECT_EQ(message, c.message) << c.row;
        }
    }
}

}  // namespace
}  // namespace korva::engine::sqlite
