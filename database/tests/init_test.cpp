// korva-db init without the demo: the role password setting, its file, and a failed init
// leaving nothing behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "korva/database/init.h"
#include "tests/test_database.h"

namespace korva::database::testing {
namespace {

// Puts role passwords and whole runs of initDatabase to the test on real files. The password tests
// check checkRolePassword and generateRolePassword against each other; the init tests then use
// checkRolePassword on the word that init wrote itself. Each init test takes its own path from
// uniqueDatabasePath, and configPathFor derives the settings file from that path, so the tests do
// not meet on disk.
TEST(RolePasswordTest, AcceptsWordsOfLettersAndDigitsOnly) {
    struct Case {
        const char* password;
        bool accepted;
    };
    const Case cases[] = {
        {"Senha29", true},     {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", true},
        {"x", true},           {"", false},
        {"29Senha", false},    {"Senha 29", false},
        {"Senha;DROP", false}, {"senha_29", false},
        {"ção", false},
    };
    for (const Case& row : cases) {
        if (row.accepted) {
            EXPECT_NO_THROW(checkRolePassword(row.password)) << row.password;
        } else {
            EXPECT_THROW(checkRolePassword(row.password), std::invalid_argument) << row.password;
        }
    }
}

TEST(RolePasswordTest, GeneratedPasswordsAreValidAndDiffer) {
    const std::string first = generateRolePassword();
    const std::string second = generateRolePassword();
    EXPECT_EQ(first.size(), 29u);
    EXPECT_NO_THROW(checkRolePassword(first));
    // The generator stays within upper-case letters and digits, narrower than checkRolePassword,
    // which also takes lower case as in "Senha29".
    for (const char c : first)
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << first;
    EXPECT_NE(first, second);
}

TEST(InitTest, SchemaOnlyDatabaseWithAdministratorAndRoleFile) {
    InitOptions options;
    options.path = uniqueDatabasePath();
    options.admin_user = "gestor";
    options.admin_password = "segredo";
    initDatabase(options);
    const std::string config = configPathFor(options.path);

    struct stat info {};
    ASSERT_EQ(::stat(config.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode; 0600 leaves reading and writing to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream file(config);
    std::string line;
    std::getline(file, line);
    // rfind with position 0 can match at the start only, so this is a prefix test. It must hold
    // before substr cuts the prefix off by length.
    ASSERT_EQ(line.rfind("KORVA_ROLE_PASSWORD=", 0), 0u);
    const std::string password = line.substr(std::string("KORVA_ROLE_PASSWORD=").size());
    EXPECT_NO_THROW(checkRolePassword(password));

    {
        engine::ConnectParams params;
        params.set("SERVER NAME", options.path);
        // The user was created as "gestor" and logs in as "GESTOR": the name is matched without
        // regard to case.
        params.set("USER NAME", "GESTOR");
        params.set("PASSWORD", "segredo");
        auto db = engine::Database::open(params);
        // The word goes into the statement unquoted, which is why it has to be a plain word of
        // letters and digits.
        EXPECT_NO_THROW(db->execute("SET ROLE KORVA_USER IDENTIFIED BY " + password));
        const auto statement = db->prepare("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO");
        statement->execute();
        ASSERT_TRUE(statement->next());
        EXPECT_EQ(statement->value(0).toInteger(), 0) << "no demo rows";
    }
    // The block above has ended, so the statement and the connection are released before their
    // files are removed.
    std::filesystem::remove(options.path);
    std::filesystem::remove(config);
}

TEST(InitTest, RefusesABadRolePasswordBeforeCreatingAnything) {
    InitOptions options;
    options.path = uniqueDatabasePath();
    options.admin_user = "gestor";
    options.admin_password = "segredo";
    // Begins with a digit, the same fault as "29Senha" above.
    options.role_password = "1abc";
    EXPECT_THROW(initDatabase(options), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(options.path));
    EXPECT_FALSE(std::filesystem::exists(configPathFor(options.path)));
}

TEST(InitTest, AnExistingFileIsNeverOverwritten) {
    const std::string path = uniqueDatabasePath();
    { std::ofstream(path) << "not a database"; }
    InitOptions options;
    options.path = path;
    options.admin_user = "gestor";
    options.admin_password = "segredo";
    // The kind of exception is left open; what counts is the content read back below.
    EXPECT_ANY_THROW(initDatabase(options));
    std::ifstream kept(path);
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "not a database");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace korva::database::testing
