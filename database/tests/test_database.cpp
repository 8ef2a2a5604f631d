/*
 * Builds throwaway databases in the temporary directory and runs queries on them. Each factory
 * takes a fresh path, creates the file there and only then opens the fixture's own connection,
 * which the query helpers use. The destructor closes that connection and removes the file together
 * with its configuration file.
 */
#include "tests/test_database.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "korva/database/init.h"
#include "korva/database/schema.h"
#include "korva/engine/admin.h"
#include "korva/engine/connect_params.h"
#include "korva/engine/date_time.h"

namespace korva::database::testing {

std::string uniqueDatabasePath() {
    // The process id keeps test programs running side by side apart, and the atomic counter does
    // the same for databases within one process.
    static std::atomic<int> counter{0};
    const auto name = "korva_database_test_" + std::to_string(::getpid()) + "_" +
                      std::to_string(counter++) + ".db";
    return (std::filesystem::temp_directory_path() / name).string();
}

Value date(int year, int month, int day, int hour) {
    // Whole days plus the fraction of the day: hour 12 adds 0.5. An integer division by 24 would
    // lose it.
    return Value::dateTime(static_cast<double>(engine::daysFromCivil(year, month, day)) +
                           hour / 24.0);
}

std::unique_ptr<TestDatabase> TestDatabase::withSchema() {
    // The fixture holds the path before the file exists, so its destructor removes the file even
    // when a later step throws.
    std::unique_ptr<TestDatabase> fixture(new TestDatabase(uniqueDatabasePath()));
    engine::createDatabaseFile(fixture->path_, "ADMIN", "admin");
    fixture->db_ = fixture->connect("ADMIN", "admin");
    createSchema(*fixture->db_);
    return fixture;
}

std::unique_ptr<TestDatabase> TestDatabase::withDemo(double today) {
    std::unique_ptr<TestDatabase> fixture(new TestDatabase(uniqueDatabasePath()));
    InitOptions options;
    options.path = fixture->path_;
    options.demo = true;
    options.demo_options.today = today;
    options.role_password = "SenhaDeTeste29";
    initDatabase(options);
    fixture->db_ = fixture->connect("DEMO", "demo");
    return fixture;
}

TestDatabase::~TestDatabase() {
    // The connection has to close before its file is removed. Those from connect() belong to their
    // callers and are not closed here.
    db_.reset();
    std::error_code ignored;  // a leftover temporary file is no reason to fail a test
    std::filesystem::remove(path_, ignored);
    std::filesystem::remove(configPathFor(path_), ignored);
}

std::unique_ptr<engine::Database> TestDatabase::connect(std::string_view user,
                                                        std::string_view password) const {
    engine::ConnectParams params;
    params.set("DRIVER", "SQLITE");
    params.set("SERVER NAME", path_);
    params.set("USER NAME", std::string(user));
    params.set("PASSWORD", std::string(password));
    return engine::Database::open(params);
}

Rows TestDatabase::rows(std::string_view sql, const Bindings& bindings) {
    const auto statement = db_->prepare(sql);
    for (const auto& [name, value] : bindings) statement->bind(name, value);
    statement->execute();
    Rows result;
    while (statement->next()) {
        std::vector<Value> row;
        for (std::size_t column = 0; column < statement->columns().size(); ++column) {
            row.push_back(statement->value(column));
        }
        result.push_back(std::move(row));
    }
    return result;
}

Value TestDatabase::value(std::string_view sql, const Bindings& bindings) {
    const Rows result = rows(sql, bindings);
    // No row gives the same null as a null first column; a test that must tell them apart needs
    // rows().
    return result.empty() || result.front().empty() ? Value() : result.front().front();
}

}  // namespace korva::database::testing
