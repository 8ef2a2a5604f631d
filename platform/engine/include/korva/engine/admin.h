// Administration of database files, for korva-db and test fixtures: no login is needed, since
// whoever can write the file owns it.
#pragma once

#include <string>
#include <string_view>

namespace korva::engine {

// Creates a new database file holding the dictionary (DUAL, ALL_USERS, ALL_TRIGGERS...) and its
// first user. Fails when the file already exists.
void createDatabaseFile(const std::string& path, std::string_view admin_user,
                        std::string_view admin_password);

// Adds a user (name folded to upper case, password hashed). ORA-01920 when the name is taken.
void addUser(const std::string& path, std::string_view user, std::string_view password);

}  // namespace korva::engine
