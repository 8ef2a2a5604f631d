// Deterministic demo data of an industrial company group, laid around the creation day.
#pragma once

#include <span>
#include <string_view>

namespace korva::engine {
class Database;
}

namespace korva::database {

struct DemoOptions {
    int scale = 1;          // multiplies the transactional volume (ledger, requisitions, requests)
    bool workflow = false;  // leaves the approval workflow trigger enabled
    double today = 0;       // the creation day as a day count; 0 takes today's date
};

struct DemoUser {
    std::string_view name;      // database user, upper case
    std::string_view password;  // lower case: the login confirmation lowers what is typed
    std::string_view rights;    // what the user shows, as README.md lists it
};

// The demo's database users, the first one being DEMO.
std::span<const DemoUser> demoUsers();

// Fills a database that holds the schema (and whose users exist) with the demo rows, in one
// transaction.
void loadDemo(engine::Database& db, const DemoOptions& options);

}  // namespace korva::database
