// korva-db init: a new database file with the schema, the role, the users and optionally the
// demo data.
#pragma once

#include <optional>
#include <string>

#include "korva/database/demo.h"

namespace korva::database {

struct InitOptions {
    std::string path;        // the database file, which must not exist
    std::string admin_user;  // first user when there is no demo
    std::string admin_password;
    bool demo = false;
    DemoOptions demo_options;
    std::optional<std::string> role_password;  // KORVA_USER's password; generated when absent
};

// Where the module reads the role password for a database file: the file name plus ".conf".
std::string configPathFor(const std::string& database_path);

// Letters and digits, beginning with a letter: the password is a word of SET ROLE ... IDENTIFIED
// BY.
void checkRolePassword(const std::string& password);

// 29 random upper-case letters and digits, the first a letter (libsodium).
std::string generateRolePassword();

// Creates the file, the schema, the role KORVA_USER granted to every user, the demo when asked,
// and writes the role password to configPathFor(path) with mode 0600.
void initDatabase(const InitOptions& options);

}  // namespace korva::database
