// Reading the role password setting back: what korva-db init writes is what the module and the
// host read, the environment comes first, and a value that could not be the role's word is
// refused without showing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "korva/database/role_password.h"
#include "tests/test_database.h"

namespace korva::database::testing {
namespace {

// Reads the role password through rolePassword from its two sources, the KORVA_ROLE_PASSWORD
// variable and the file at configPathFor, and checks which one wins and what is refused. The
// environment belongs to the whole process, so the variable is cleared before and after each test.
// A refusal arrives as a std::runtime_error whose text is checked too.
class RolePasswordSetting : public ::testing::Test {
  protected:
    void SetUp() override { unsetenv("KORVA_ROLE_PASSWORD"); }
    void TearDown() override {
        unsetenv("KORVA_ROLE_PASSWORD");
        // Removing a file that does not exist is no error, so a test that left no file behind ends
        // normally.
        std::filesystem::remove(configPathFor(path_));
    }
    // GoogleTest builds a new fixture object for each test, so each one gets its own path.
    const std::string path_ = uniqueDatabasePath();
};

TEST_F(RolePasswordSetting, WhatIsWrittenIsRead) {
    const std::string password = generateRolePassword();
    writeRolePassword(path_, password);
    EXPECT_EQ(rolePassword(path_), password);
}

TEST_F(RolePasswordSetting, SourcesAndRefusals) {
    struct Case {
        const char* name;
        std::optional<std::string> environment;  // KORVA_ROLE_PASSWORD, unset when absent
        std::optional<std::string> config;       // the .conf file's content, none when absent
        std::optional<std::string> expected;     // refused when absent
        const char* message_part;                // what a refusal says
    };
    // Case 2 needs the whole key to match, since KORVA_ROLE_PASSWORDX comes first, and needs the
    // carriage return cut from the value. In case 6 the empty variable is refused although the
    // file holds a good word: empty is not the same as unset.
    const Case cases[] = {
        {"1 file", std::nullopt, "KORVA_ROLE_PASSWORD=Arquivo29\n", "Arquivo29", ""},
        {"2 file with CRLF and other lines", std::nullopt,
         "OUTRA=1\r\nKORVA_ROLE_PASSWORDX=Nao\r\nKORVA_ROLE_PASSWORD=Arquivo29\r\n", "Arquivo29",
         ""},
        {"3 environment before file", "Ambiente7", "KORVA_ROLE_PASSWORD=Arquivo29\n", "Ambiente7",
         ""},
        {"4 nowhere", std::nullopt, std::nullopt, std::nullopt, "não está configurada"},
        {"5 not in the file", std::nullopt, "OUTRA=1\n", std::nullopt, "não está configurada"},
        {"6 empty environment", "", "KORVA_ROLE_PASSWORD=Arquivo29\n", std::nullopt, "vazia"},
        {"7 not a word", "x; DROP", std::nullopt, std::nullopt, "letras e dígitos"},
        {"8 begins with a digit", std::nullopt, "KORVA_ROLE_PASSWORD=29Senha\n", std::nullopt,
         "começar com uma letra"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // An optional holding "" is still true, so case 6 sets an empty variable instead of
        // clearing it.
        if (row.environment)
            setenv("KORVA_ROLE_PASSWORD", row.environment->c_str(), 1);
        else
            unsetenv("KORVA_ROLE_PASSWORD");
        // Clears what the previous case wrote; otherwise case 4 would find a file.
        std::filesystem::remove(configPathFor(path_));
        // Binary mode writes the line ends as given, so the CRLF of case 2 reaches the reader on
        // any platform.
        if (row.config)
            std::ofstream(configPathFor(path_), std::ios::binary) << *row.config;

        if (row.expected) {
            EXPECT_EQ(rolePassword(path_), *row.expected);
            continue;
        }
        try {
            rolePassword(path_);
            ADD_FAILURE() << "refusal expected";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(row.message_part), std::string::npos) << message;
            // find("") succeeds at position 0 of any text, so the check that the value is not
            // shown would fail for the empty variable of case 6.
            if (row.environment && !row.environment->empty()) {
                EXPECT_EQ(message.find(*row.environment), std::string::npos) << message;
            }
        }
    }
}

}  // namespace
}  // namespace korva::database::testing
