// The C interface: no exception may cross it, so every entry point catches and reports in err.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "error_boundary.h"
#include "korva/engine.h"
#include "korva/engine/database.h"
#include "korva/engine/error.h"
#include "korva/engine/handle.h"

struct korva_db {
    std::shared_ptr<korva::engine::HandleDatabase> database;  // shared with attached databases
};

namespace {

using korva::engine::EngineError;

void report(char* err, size_t err_size, std::string_view message) noexcept {
    if (err == nullptr || err_size == 0)
        return;
    const size_t length = std::min(message.size(), err_size - 1);
    if (length > 0)
        std::memcpy(err, message.data(), length);
    err[length] = '\0';
}

// Runs body, turning any exception into its "ORA-nnnnn: ..." text in err.
template <class Body>
bool guarded(char* err, size_t err_size, Body&& body) noexcept {
    report(err, err_size, {});
    return korva::engine::guardBoundary(
        std::forward<Body>(body), [&](std::string_view text) { report(err, err_size, text); });
}

}  // namespace

namespace korva::engine {

Database* fromHandle(korva_db* handle) {
    return handle == nullptr ? nullptr : &handle->database->database();
}

std::shared_ptr<HandleDatabase> shareHandle(korva_db* handle) {
    return handle == nullptr ? nullptr : handle->database;
}

}  // namespace korva::engine

extern "C" {

korva_db* korva_db_open(const char* session, const char* params, char* err, size_t err_size) {
    korva_db* handle = nullptr;
    guarded(err, err_size, [&] {
        using namespace korva::engine;
        Session& owner = session == nullptr || *session == '\0' ? Session::defaultSession()
                                                                : Session::named(session);
        auto database =
            Database::open(ConnectParams::parse(params == nullptr ? "" : params), owner);
        handle = new korva_db{std::make_shared<HandleDatabase>(std::move(database))};
    });
    return handle;
}

int korva_db_execute(korva_db* db, const char* sql, char* err, size_t err_size) {
    const bool done = guarded(err, err_size, [&] {
        if (db == nullptr || sql == nullptr) {
            throw EngineError(korva::engine::ora::not_connected, "not connected to ORACLE");
        }
        db->database->database().execute(sql);
    });
    return done ? 0 : 1;
}

void korva_db_close(korva_db* db) {
    if (db != nullptr)
        db->database->close();  // attached databases fail from here on; never throws
    delete db;                  // destructors never throw (a database rolls back quietly)
}

}  // extern "C"
