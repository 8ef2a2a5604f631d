// Failures at the engine's edges: whatever a routine called from SQL throws comes back as one
// Oracle error (never unwinding through SQLite), function registrations that SQLite refuses
// fail loudly, and a file that cannot be read as a database says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

#include "korva/engine.h"
#include "korva/engine/admin.h"
#include "korva/engine/database.h"
#include "korva/engine/error.h"
#include "korva/engine/routines.h"
#include "sqlite/connection.h"
#include "sqlite/dictionary_schema.h"
#include "sqlite/oracle_function_support.h"

namespace korva::engine {
namespace {

namespace fs = std::filesystem;

// Each row serves twice: SetUpTestSuite registers routine and body, and the tests build their SQL
// from the same name, so a new row is covered without further code.
struct ThrownCase {
    int row;
    const char* routine;
    std::function<Value(RoutineCall&)> body;
    const char* expected;  // the error text the caller sees
};

// An EngineError keeps its own code and text, another standard exception lends its what() to
// ORA-00600, and a value that is no exception object has no text to lend. std::bad_alloc also
// derives from std::exception, so row 4 holds only while the boundary tells it apart from the
// general case of row 2.
const ThrownCase kThrown[] = {
    {1, "TESTE.LANCA_ORACLE",
     [](RoutineCall&) -> Value { throw EngineError(20001, "saldo insuficiente"); },
     "ORA-20001: saldo insuficiente"},
    {2, "TESTE.LANCA_PADRAO",
     [](RoutineCall&) -> Value { throw std::out_of_range("posição fora do texto"); },
     "ORA-00600: internal error code, arguments: [posição fora do texto]"},
    {3, "TESTE.LANCA_OUTRO", [](RoutineCall&) -> Value { throw 42; },
     "ORA-00600: internal error code, arguments: [unknown exception]"},
    {4, "TESTE.LANCA_MEMORIA", [](RoutineCall&) -> Value { throw std::bad_alloc(); },
     "ORA-04030: out of process memory"},
};

class ErrorBoundaryTest : public ::testing::Test {
  protected:
    // The registry is shared by the whole process, so the routines go in once for the suite and
    // before any test opens a database. Both argument counts are 0, matching the empty parentheses
    // in the SQL below.
    static void SetUpTestSuite() {
        for (const ThrownCase& c : kThrown) {
            RoutineRegistry::global().add(
                Routine{c.routine, 0, 0, false, ColumnType::Number, c.body});
        }
    }
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        // Process ids are reused, so a folder left by a killed run is removed before the new one
        // is made.
        directory_ = fs::temp_directory_path() /
                     ("korva_error_boundary_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "base.db").string();
        createDatabaseFile(path_, "ADMIN", "segredo");
    }
    void TearDown() override { fs::remove_all(directory_); }

    // User and password must match those SetUp gives to createDatabaseFile, otherwise every open
    // would fail on the login instead of on the file under test.
    std::string params(const std::string& path) const {
        return "SERVER NAME=" + path + "\nUSER NAME=ADMIN\nPASSWORD=segredo";
    }
    // The error text opening path gives, or "" when it opens.
    std::string openError(const std::string& path) const {
        // Only EngineError is turned into text. Any other exception escapes and fails the test,
        // which is wanted, since opening must report its failures in that one type.
        try {
            Database::open(ConnectParams::parse(params(path)));
        } catch (const EngineError& error) {
            return error.what();
        }
        return "";
    }

    fs::path directory_;
    std::string path_;
};

TEST_F(ErrorBoundaryTest, WhateverARoutineThrowsReachesTheCallerAsOneOracleError) {
    auto db = Database::open(ConnectParams::parse(params(path_)));
    db->execute("CREATE TABLE TESTE.T (N NUMBER)");
    for (const ThrownCase& c : kThrown) {
        for (const std::string& sql :
             {std::string("SELECT ") + c.routine + "() FROM DUAL",
              std::string("INSERT INTO TESTE.T VALUES (") + c.routine + "())"}) {
            try {
                auto statement = db->prepare(sql);
                statement->execute();
                // The error may surface while preparing, executing or fetching, so all three stay
                // inside the try and the rows are read to the end. ADD_FAILURE is reached only if
                // none of them threw.
                while (statement->next()) {
                }
                ADD_FAILURE() << "row " << c.row << " did not fail: " << sql;
            } catch (const EngineError& error) {
                EXPECT_STREQ(error.what(), c.expected) << "row " << c.row << ": " << sql;
            }
        }
    }
    // The same through the C interface a host program uses.
    char err[256];
    // The C++ connection db is still open on the same file, but its statements were destroyed as
    // each try block ended, so none of them is left running against the inserts below.
    korva_db* handle = korva_db_open(nullptr, params(path_).c_str(), err, sizeof err);
    ASSERT_NE(handle, nullptr) << err;
    for (const ThrownCase& c : kThrown) {
        const std::string sql = std::string("INSERT INTO TESTE.T VALUES (") + c.routine + "())";
        // A failure returns 1 and fills err with the same text the C++ interface throws. The one
        // handle serves all rows, so it must also stay usable after each failure.
        EXPECT_EQ(korva_db_execute(handle, sql.c_str(), err, sizeof err), 1) << c.row;
        EXPECT_STREQ(err, c.expected) << "row " << c.row;
    }
    korva_db_close(handle);
}

TEST_F(ErrorBoundaryTest, RegistrationThatSQLiteRefusesIsAnError) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const auto noop = [](sqlite3_context* context, int, sqlite3_value**) {
        sqlite3_result_null(context);
    };
    const std::string too_long(300, 'F');  // SQLite takes names of at most 255 bytes
    // Static, because the cleanup lambda must convert to a plain function pointer and so cannot
    // capture a local. The count tells a leak (0) from a double delete (2).
    static int destroyed = 0;
    // Ownership passes to SQLite with the call, refused or not, so the test never deletes this
    // itself.
    auto* user_data = new int(7);
    try {
        sqlite::registerFunction(db, too_long.c_str(), 1, SQLITE_UTF8, user_data, noop,
                                 [](void* data) {
                                     delete static_cast<int*>(data);
                                     ++destroyed;
                                 });
        ADD_FAILURE() << "a refused registration passed";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), ora::internal);
        // The full name of 300 letters must appear in the message, and the search leaves room for
        // whatever text surrounds it.
        EXPECT_NE(std::string(error.what()).find("cannot register function " + too_long),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(destroyed, 1);  // SQLite frees what it was handed, even when refusing
    // The name is short and valid here, so the arity is the only ground for refusal.
    const sqlite::FunctionEntry entries[] = {{"ora_teste", 0, 200, noop}};  // arity beyond 127
    EXPECT_THROW(sqlite::registerFunctions(db, entries), EngineError);
    sqlite3_close(db);
}

TEST_F(ErrorBoundaryTest, AFileThatCannotBeReadSaysWhy) {
    const std::string garbage = (directory_ / "lixo.db").string();
    // The temporary stream closes at the end of the statement, so all 4096 bytes are in the file
    // before anything opens it.
    std::ofstream(garbage) << std::string(4096, 'x');
    const std::string foreign = (directory_ / "outro.db").string();
    {
        // A healthy SQLite file without the engine's own tables. Row 3 expects the same error as
        // for a file that does not exist.
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE X (A)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The write-ahead log cannot be made where a folder stands in its place.
    const std::string unwritable = (directory_ / "sem_log.db").string();
    // A copy of the good database leaves the blocked log as the only thing that can go wrong in
    // row 4.
    fs::copy_file(path_, unwritable);
    fs::create_directory(unwritable + "-wal");

    const struct {
        int row;
        std::string path;
        std::string expected;
    } cases[] = {
        {1, garbage,
         "ORA-01122: database file failed verification check (" + garbage +
             "): not a database file"},
        {2, (directory_ / "nao_existe.db").string(),
         "ORA-12154: TNS:could not resolve the connect identifier specified (" +
             (directory_ / "nao_existe.db").string() + ")"},
        {3, foreign,
         "ORA-12154: TNS:could not resolve the connect identifier specified (" + foreign + ")"},
        {4, unwritable, "ORA-01116: error in opening database file (" + unwritable + ")"},
    };
    for (const auto& c : cases) EXPECT_EQ(openError(c.path), c.expected) << "row " << c.row;
    // The control: the untouched file opens with the same parameters, so the failures above come
    // from the files and not from the login.
    EXPECT_EQ(openError(path_), "");
}

// The dictionary's own page damaged: the file opens, reading the version finds the damage.
TEST_F(ErrorBoundaryTest, ADamagedDictionaryIsReportedAsDamage) {
    int root_page = 0;
    int page_size = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // The root page is where the table's b-tree starts, and the page size turns that number
        // into a file offset. A failed prepare would leave stmt null, and the step below would
        // then not return a row.
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                           "FROM sqlite_schema WHERE name = 'KORVA$DATABASE'",
                           -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        root_page = sqlite3_column_int(stmt, 0);
        page_size = sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    // Page 1 holds the file header and the schema table. Overwriting it would spoil the opening
    // itself, not just the reading of one table.
    ASSERT_GT(root_page, 1);
    {
        // Opening for both reading and writing keeps the existing content, where writing alone
        // would truncate the file. The block ends before the connection is made, so the damage is
        // flushed by then.
        std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers pages from 1: with pages of 4096 bytes, page 3 starts at 2 * 4096 = 8192.
        // The cast comes first so that the product is computed in the wide offset type.
        file.seekp(static_cast<std::streamoff>(root_page - 1) * page_size);
        const std::string garbage(static_cast<std::size_t>(page_size), '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // Opened outside the try on purpose: opening has to succeed, and only the read of the version
    // may report the damage.
    const sqlite::Connection connection(path_, false);
    try {
        sqlite::readDictionaryVersion(connection);
        ADD_FAILURE() << "read a damaged dictionary";
    } catch (const EngineError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "ORA-01578: ORACLE data block corrupted (" + path_ + ")");
    }
}

}  // namespace
}  // namespace korva::engine
