/*
 * Keeps users, roles and role grants in three dictionary tables and checks logins and role
 * activation against them. Users and roles share one set of names, so creation first looks in both
 * tables; a grant ties a role to a grantee by name, so dropping either side also deletes the
 * grants that mention it. Nothing here opens a transaction: a caller that needs the lookups and
 * writes of one call to stand or fall together must open it around the call.
 */
#include "access_control.h"

#include "connection.h"
#include "core/ascii_text.h"
#include "dictionary_schema.h"
#include "korva/engine/error.h"
#include "password_hash.h"

namespace korva::engine::sqlite {

namespace {

constexpr int kUserConflict = 1920;
constexpr int kRoleConflict = 1921;
constexpr int kUserNotFound = 1918;
constexpr int kRoleNotFound = 1919;
constexpr int kGranteeNotFound = 1917;

bool exists(const Connection& connection, std::string_view sql, const std::string& name) {
    auto query = connection.prepare(sql);
    query.bindText(1, name);
    return query.step();
}

// The code follows what is being created, not what it collides with: a new user named like an
// existing role gets 1920. PUBLIC is refused because grantRole and setRole treat it as the grantee
// that stands for everyone.
void requireFreeName(const Connection& connection, const std::string& name, int code,
                     std::string_view what) {
    if (userExists(connection, name) || roleExists(connection, name) || name == "PUBLIC") {
        throw EngineError(
            code, std::string(what) + " '" + name + "' conflicts with another user or role name");
    }
}

}  // namespace

Login authenticate(const Connection& connection, std::string_view user, std::string_view password) {
    const std::string name = toUpperAscii(trimmed(user));
    auto query = connection.prepare(
        R"(SELECT USER_ID, PASSWORD_HASH FROM "KORVA$USERS" WHERE USERNAME = ?1)");
    query.bindText(1, name);
    // The order matters: step must have found a row before columnText reads the hash. An empty
    // name, an unknown user and a wrong password end in the same error, so the caller cannot tell
    // which it was.
    if (name.empty() || !query.step() || !verifyPassword(query.columnText(1), password)) {
        throw EngineError(ora::logon_denied, "invalid username/password; logon denied");
    }
    return Login{query.columnInteger(0), name};
}

bool userExists(const Connection& connection, const std::string& user) {
    return exists(connection, R"(SELECT 1 FROM "KORVA$USERS" WHERE USERNAME = ?1)", user);
}

bool roleExists(const Connection& connection, const std::string& role) {
    return exists(connection, R"(SELECT 1 FROM "KORVA$ROLES" WHERE ROLE = ?1)", role);
}

void createUser(const Connection& connection, const std::string& user, std::string_view password) {
    requireFreeName(connection, user, kUserConflict, "user name");
    // The new id is one above the highest present, or 101 when the table is empty: COALESCE turns
    // the missing maximum into 100.
    auto insert = connection.prepare(
        R"(INSERT INTO "KORVA$USERS"(USER_ID, USERNAME, PASSWORD_HASH, CREATED)
           VALUES ((SELECT COALESCE(MAX(USER_ID), 100) + 1 FROM "KORVA$USERS"), ?1, ?2, ?3))");
    insert.bindText(1, user);
    insert.bindText(2, hashPassword(password));
    insert.bind(3, Value::dateTime(creationTime()));
    insert.step();
}

void createRole(const Connection& connection, const std::string& role,
                const std::optional<std::string>& password) {
    requireFreeName(connection, role, kRoleConflict, "role name");
    auto insert =
        connection.prepare(R"(INSERT INTO "KORVA$ROLES"(ROLE, PASSWORD_HASH) VALUES (?1, ?2))");
    insert.bindText(1, role);
    // A role without a password stores null, which setRole reads as needing none; an empty
    // password is still hashed and so still has to be given.
    insert.bind(2, password ? Value::text(hashPassword(*password)) : Value());
    insert.step();
}

void grantRole(const Connection& connection, const std::string& role, const std::string& grantee) {
    if (!roleExists(connection, role)) {
        throw EngineError(kRoleNotFound, "role '" + role + "' does not exist");
    }
    // PUBLIC is tested first because it has no row in either table.
    if (grantee != "PUBLIC" && !userExists(connection, grantee) &&
        !roleExists(connection, grantee)) {
        throw EngineError(kGranteeNotFound, "user or role '" + grantee + "' does not exist");
    }
    // OR IGNORE lets a grant that would break a uniqueness constraint pass without an error.
    auto insert = connection.prepare(
        R"(INSERT OR IGNORE INTO "KORVA$ROLE_GRANTS"(ROLE, GRANTEE) VALUES (?1, ?2))");
    insert.bindText(1, role);
    insert.bindText(2, grantee);
    insert.step();
}

// Only checks and stores nothing: returning normally means the role may be enabled. The checks run
// from existence to grant to password, so a user without the grant gets the same answer whatever
// password is supplied.
void setRole(const Connection& connection, const std::string& user, const std::string& role,
             const std::optional<std::string>& password) {
    auto query = connection.prepare(R"(SELECT PASSWORD_HASH FROM "KORVA$ROLES" WHERE ROLE = ?1)");
    query.bindText(1, role);
    if (!query.step())
        throw EngineError(kRoleNotFound, "role '" + role + "' does not exist");
    // The null test decides whether a password is required; the hash text is used only when it is
    // true.
    const bool has_password = !query.columnIsNull(0);
    const std::string hash = query.columnText(0);

    // A grant counts when it names the user directly or PUBLIC.
    auto granted = connection.prepare(
        R"(SELECT 1 FROM "KORVA$ROLE_GRANTS" WHERE ROLE = ?1 AND GRANTEE IN (?2, 'PUBLIC'))");
    granted.bindText(1, role);
    granted.bindText(2, user);
    if (!granted.step()) {
        throw EngineError(ora::role_not_granted,
                          "role '" + role + "' not granted or does not exist");
    }
    // A password supplied for a role that has none is ignored.
    if (has_password && (!password || !verifyPassword(hash, *password))) {
        throw EngineError(ora::role_password_wrong,
                          "missing or invalid password for role '" + role + "'");
    }
}

void dropUser(const Connection& connection, const std::string& user) {
    if (!userExists(connection, user)) {
        throw EngineError(kUserNotFound, "user '" + user + "' does not exist");
    }
    auto drop = connection.prepare(R"(DELETE FROM "KORVA$USERS" WHERE USERNAME = ?1)");
    drop.bindText(1, user);
    drop.step();
    // Grants hold the name, not the user id, so rows left behind would pass to a later user of the
    // same name.
    auto grants = connection.prepare(R"(DELETE FROM "KORVA$ROLE_GRANTS" WHERE GRANTEE = ?1)");
    grants.bindText(1, user);
    grants.step();
}

void dropRole(const Connection& connection, const std::string& role) {
    if (!roleExists(connection, role)) {
        throw EngineError(kRoleNotFound, "role '" + role + "' does not exist");
    }
    auto drop = connection.prepare(R"(DELETE FROM "KORVA$ROLES" WHERE ROLE = ?1)");
    drop.bindText(1, role);
    drop.step();
    // A role can stand on both sides of a grant: dropping R removes R granted to a user as well as
    // another role granted to R.
    auto grants =
        connection.prepare(R"(DELETE FROM "KORVA$ROLE_GRANTS" WHERE ROLE = ?1 OR GRANTEE = ?1)");
    grants.bindText(1, role);
    grants.step();
}

}  // namespace korva::engine::sqlite
