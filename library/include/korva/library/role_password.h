// The password of the database role KORVA_USER is a setting of the deployment, never part of the
// program: the environment variable KORVA_ROLE_PASSWORD, else the line KORVA_ROLE_PASSWORD=... of
// "<database file>.conf" that `korva-db init` writes.
#pragma once

#include <string>

namespace korva::library {

// Throws std::runtime_error (without the password) when no setting holds one, or when it is not
// a plain word of letters and digits: it is written into SET ROLE ... IDENTIFIED BY.
std::string rolePassword(const std::string& database_file);

}  // namespace korva::library
