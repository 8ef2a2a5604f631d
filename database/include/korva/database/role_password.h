// The password of the database role KORVA_USER is a setting of the deployment, never part of the
// program: `korva-db init` writes it to "<database file>.conf" as KORVA_ROLE_PASSWORD=...; the
// module and the host read it from the environment variable KORVA_ROLE_PASSWORD, else from there.
#pragma once

#include <string>

namespace korva::database {

// Where the setting lives for a database file: the file name plus ".conf".
std::string configPathFor(const std::string& database_path);

// Letters and digits, beginning with a letter: the password is a word of SET ROLE ... IDENTIFIED
// BY. Throws std::invalid_argument saying what is wrong (never the password).
void checkRolePassword(const std::string& password);

// 29 random upper-case letters and digits, the first a letter (libsodium).
std::string generateRolePassword();

// Writes the setting to configPathFor(database_path), created with mode 0600.
void writeRolePassword(const std::string& database_path, const std::string& password);

// The configured password. Throws std::runtime_error (without the password) when no setting holds
// one, or when it could not be the word of SET ROLE ... IDENTIFIED BY.
std::string rolePassword(const std::string& database_file);

}  // namespace korva::database
