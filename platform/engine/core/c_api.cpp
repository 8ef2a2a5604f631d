// The C interface: no exception may cross it, so every entry point catches and reports in err.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "korva/engine.h"
#include "korva/engine/database.h"
#include "korva/engine/error.h"
#include "korva/engine/handle.h"
#include "sqlite/error_mapping.h"

struct korva_db {
    std::unique_ptr<korva::engine::Database> database;
};

namespace {

using korva::engine::EngineError;

void report(char* err, size_t err_size, const std::string& message) {
    if (err == nullptr || err_size == 0)
        return;
    const size_t length = std::min(message.size(), err_size - 1);
    std::memcpy(err, message.data(), length);
    err[length] = '\0';
}

// Runs body, turning any exception into its "ORA-nnnnn: ..." text in err.
template <class Body>
bool guarded(char* err, size_t err_size, Body&& body) {
    report(err, err_size, std::string());
    try {
        body();
        return true;
    } catch (const EngineError& error) {
        report(err, err_size, error.what());
    } catch (const std::bad_alloc&) {
        report(err, err_size, EngineError::format(4030, "out of process memory"));
    } catch (const std::exception& error) {
        report(err, err_size,
               korva::engine::sqlite::internalError(std::string("[") + error.what() + "]").what());
    } catch (...) {
        report(err, err_size, korva::engine::sqlite::internalError("[unknown]").what());
    }
    return false;
}

}  // namespace

namespace korva::engine {

Database* fromHandle(korva_db* handle) {
    return handle == nullptr ? nullptr : handle->database.get();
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
        handle = new korva_db{std::move(database)};
    });
    return handle;
}

int korva_db_execute(korva_db* db, const char* sql, char* err, size_t err_size) {
    const bool done = guarded(err, err_size, [&] {
        if (db == nullptr || sql == nullptr) {
            throw EngineError(korva::engine::ora::not_connected, "not connected to ORACLE");
        }
        db->database->execute(sql);
    });
    return done ? 0 : 1;
}

void korva_db_close(korva_db* db) {
    delete db;
}

}  // extern "C"
