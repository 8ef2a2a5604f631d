// Test fixtures: a fresh database file (schema only, or the whole demo) that is removed when the
// fixture goes, and small helpers to read query results.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korva/engine/database.h"
#include "korva/engine/value.h"

namespace korva::database::testing {

using engine::Value;
using Bindings = std::vector<std::pair<std::string, Value>>;
using Rows = std::vector<std::vector<Value>>;

class TestDatabase {
  public:
    // An empty database with the schema and the routines, logged in as ADMIN.
    static std::unique_ptr<TestDatabase> withSchema();
    // The demo at scale 1 with the given creation day (0: today), logged in as DEMO.
    static std::unique_ptr<TestDatabase> withDemo(double today = 0);
    ~TestDatabase();

    engine::Database& db() { return *db_; }
    const std::string& path() const { return path_; }
    // Another connection to the same file as user / password.
    std::unique_ptr<engine::Database> connect(std::string_view user,
                                              std::string_view password) const;

    Rows rows(std::string_view sql, const Bindings& bindings = {});
    Value value(std::string_view sql, const Bindings& bindings = {});  // first column, first row

  private:
    explicit TestDatabase(std::string path) : path_(std::move(path)) {}
    std::string path_;
    std::unique_ptr<engine::Database> db_;
};

std::string uniqueDatabasePath();
Value date(int year, int month, int day, int hour = 0);

}  // namespace korva::database::testing
