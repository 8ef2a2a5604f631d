// Users, roles and role grants of a database file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korva::engine::sqlite {

class Connection;

struct Login {
    std::int64_t user_id = 0;
    std::string user_name;  // upper case
};

// ORA-01017 for an unknown user or a wrong password; the user name ignores letter case.
Login authenticate(const Connection& connection, std::string_view user, std::string_view password);

// Names arrive folded (upper case unless quoted). ORA-01920/ORA-01921 when the name is taken.
void createUser(const Connection& connection, const std::string& user, std::string_view password);
void createRole(const Connection& connection, const std::string& role,
                const std::optional<std::string>& password);
bool userExists(const Connection& connection, const std::string& user);
bool roleExists(const Connection& connection, const std::string& role);
// GRANT role TO grantee, grantee being a user, a role or PUBLIC.
void grantRole(const Connection& connection, const std::string& role, const std::string& grantee);
// SET ROLE role [IDENTIFIED BY password] for user: ORA-01919, ORA-01924 or ORA-01979.
void setRole(const Connection& connection, const std::string& user, const std::string& role,
             const std::optional<std::string>& password);
void dropUser(const Connection& connection, const std::string& user);
void dropRole(const Connection& connection, const std::string& role);

}  // namespace korva::engine::sqlite
