// korva-db init: a new database file with the schema, the role, the users and optionally the
// demo data.
#pragma once

#include <optional>
#include <string>

#include "korva/database/demo.h"
#include "korva/database/role_password.h"

namespace korva::database {

struct InitOptions {
    std::string path;        // the database file, which must not exist
    std::string admin_user;  // first user when there is no demo
    std::string admin_password;
    bool demo = false;
    DemoOptions demo_options;
    std::optional<std::string> role_password;  // KORVA_USER's password; generated when absent
};

// Creates the file, the schema, the role KORVA_USER granted to every user, the demo when asked,
// and writes the role password to configPathFor(path) with mode 0600.
void initDatabase(const InitOptions& options);

}  // namespace korva::database
