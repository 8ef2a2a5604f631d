/*
 * Builds a new database file from nothing to ready for use, or leaves none behind. The role
 * password and administrator are settled before anything touches the disk; then the file is
 * created, the schema, demo users, role and grants are added over one connection, and the role
 * password is written beside the database last. A failure after the file exists removes both files
 * and passes the original exception on.
 */
#include "korva/database/init.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "korva/database/demo.h"
#include "korva/database/role_password.h"
#include "korva/database/schema.h"
#include "korva/engine/admin.h"
#include "korva/engine/connect_params.h"
#include "korva/engine/database.h"

namespace korva::database {

namespace {

std::unique_ptr<engine::Database> openAs(const std::string& path, std::string_view user,
                                         std::string_view password) {
    engine::ConnectParams params;
    params.set("DRIVER", "SQLITE");
    params.set("SERVER NAME", path);
    params.set("USER NAME", std::string(user));
    params.set("PASSWORD", std::string(password));
    return engine::Database::open(params);
}

}  // namespace

void initDatabase(const InitOptions& options) {
    const std::string role_password =
        options.role_password ? *options.role_password : generateRolePassword();
    // Checked before the file is created, because the password is later joined unquoted into
    // CREATE ROLE; a bad one stops here with nothing to undo.
    checkRolePassword(role_password);

    std::vector<std::string> users;
    std::string admin_user = options.admin_user;
    std::string admin_password = options.admin_password;
    // Demo mode replaces any administrator given in the options with the first demo user.
    if (options.demo) {
        const auto demo_users = demoUsers();
        admin_user = demo_users.front().name;
        admin_password = demo_users.front().password;
    }
    if (admin_user.empty() || admin_password.empty()) {
        throw std::invalid_argument("informe o usuário administrador e sua senha");
    }
    // Kept outside the try: if creation throws because the path is already taken, the cleanup
    // below does not run and the existing database survives.
    engine::createDatabaseFile(options.path, admin_user, admin_password);
    try {
        auto db = openAs(options.path, admin_user, admin_password);
        createSchema(*db);
        users.push_back(db->userName());
        if (options.demo) {
            // Skips the first demo user, who was created with the file as its administrator.
            for (const DemoUser& user : demoUsers().subspan(1)) {
                // Names and passwords are fixed words of the demo, never user input.
                db->execute("CREATE USER " + std::string(user.name) + " IDENTIFIED BY " +
                            std::string(user.password));
                users.emplace_back(user.name);
            }
        }
        // checkRolePassword keeps the DDL word to letters and digits.
        db->execute("CREATE ROLE KORVA_USER IDENTIFIED BY " + role_password);
        // Runs after CREATE ROLE, since the role must exist to be granted.
        for (const std::string& user : users) db->execute("GRANT KORVA_USER TO " + user);
        if (options.demo)
            loadDemo(*db, options.demo_options);
        db.reset();
        writeRolePassword(options.path, role_password);
    } catch (...) {
        // A half-built file would make the next init fail with "file exists"; remove it and
        // report the cause.
        std::error_code ignored;
        // The error_code overloads do not throw on a failed removal, so the exception being
        // handled is the one rethrown.
        std::filesystem::remove(options.path, ignored);
        std::filesystem::remove(configPathFor(options.path), ignored);
        throw;
    }
}

}  // namespace korva::database
