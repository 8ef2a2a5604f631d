// The C interface as a host program uses it: handles from parameter lines, errors as text.
#include "korva/engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/handle.h"

namespace korva::engine {
namespace {

namespace fs = std::filesystem;

// The file is created once for the whole suite, so whatever one test commits, such as TESTE.T, is
// still there for later tests. A new test must not reuse such a name.
class CApiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps two test runs on one machine from sharing a file.
        path_ =
            (fs::temp_directory_path() / ("korva_c_api_test_" + std::to_string(::getpid()) + ".db"))
                .string();
        createDatabaseFile(path_, "ADMIN", "segredo");
    }
    static void TearDownTestSuite() {
        // SQLite may leave its write-ahead log and shared-memory files beside the database.
        // fs::remove just returns false for a file that is not there.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }
    static std::string params(const char* password = "segredo") {
        return "SERVER NAME=" + path_ + "\r\nUSER NAME=admin\r\nPASSWORD=" + password + "\r\n";
    }
    static std::string path_;
};

std::string CApiTest::path_;

TEST_F(CApiTest, OpensExecutesAndCloses) {
    // Starts with junk so that the empty string expected after a successful open proves that the
    // call cleared the buffer.
    char err[256] = "lixo";
    korva_db* db = korva_db_open(nullptr, params().c_str(), err, sizeof err);
    ASSERT_NE(db, nullptr) << err;
    EXPECT_STREQ(err, "");
    EXPECT_EQ(korva_db_execute(db, "CREATE TABLE TESTE.T (A NUMBER)", err, sizeof err), 0) << err;
    EXPECT_EQ(korva_db_execute(db, "INSERT INTO TESTE.T VALUES (1)", err, sizeof err), 0) << err;
    EXPECT_EQ(korva_db_execute(db, "BEGIN NULL; END;", err, sizeof err), 0) << err;

    Database* database = fromHandle(db);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->userName(), "ADMIN");
    EXPECT_TRUE(database->session().isDefault());
    korva_db_close(db);
    EXPECT_EQ(fromHandle(nullptr), nullptr);
    // Closing a null handle must be harmless, so a host can close without checking first.
    korva_db_close(nullptr);
}

TEST_F(CApiTest, FailuresComeBackAsOracleText) {
    char err[256];
    EXPECT_EQ(korva_db_open("Default", params("errada").c_str(), err, sizeof err), nullptr);
    EXPECT_STREQ(err, "ORA-01017: invalid username/password; logon denied");

    korva_db* db = korva_db_open("Default", params().c_str(), err, sizeof err);
    ASSERT_NE(db, nullptr) << err;
    EXPECT_NE(korva_db_execute(db, "SELECT * FROM TESTE.NAO_EXISTE", err, sizeof err), 0);
    EXPECT_EQ(std::string(err).rfind("ORA-00942", 0), 0u) << err;
    // Null SQL must come back as an ordinary failure with text, and the handle stays usable for
    // the close below.
    EXPECT_NE(korva_db_execute(db, nullptr, err, sizeof err), 0);
    EXPECT_EQ(std::string(err).rfind("ORA-", 0), 0u) << err;
    EXPECT_NE(korva_db_execute(nullptr, "SELECT 1 FROM DUAL", err, sizeof err), 0);
    korva_db_close(db);
}

TEST_F(CApiTest, ErrorTextIsTruncatedAndTerminated) {
    char err[8];
    // With no zero byte in the buffer beforehand, the terminator found below must have been
    // written by the call.
    std::memset(err, 'x', sizeof err);
    EXPECT_EQ(korva_db_open(nullptr, params("errada").c_str(), err, sizeof err), nullptr);
    // Eight bytes hold seven characters of "ORA-01017..." and the terminator.
    EXPECT_STREQ(err, "ORA-010");
    // No buffer at all is allowed too.
    EXPECT_EQ(korva_db_open(nullptr, params("errada").c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(korva_db_open(nullptr, nullptr, err, sizeof err), nullptr);
}

TEST_F(CApiTest, NamedSessionOwnsItsHandles) {
    char err[256];
    korva_db* db = korva_db_open("Relatorios", params().c_str(), err, sizeof err);
    ASSERT_NE(db, nullptr) << err;
    EXPECT_FALSE(fromHandle(db)->session().isDefault());
    EXPECT_EQ(fromHandle(db)->session().name(), "Relatorios");
    korva_db_close(db);
}

}  // namespace
}  // namespace korva::engine
