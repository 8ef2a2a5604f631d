/*
 * Creates a database file with its dictionary and first user, or adds a user to an existing file.
 * Each operation opens its own connection and does its writes in one transaction, so the tables
 * never keep a partial result.
 */
#include "korva/engine/admin.h"

#include <filesystem>

#include "access_control.h"
#include "connection.h"
#include "core/ascii_text.h"
#include "dictionary_schema.h"
#include "korva/engine/error.h"

namespace korva::engine {

namespace {

constexpr int kCannotCreateFile = 1119;

// Runs body in one write transaction on connection; nothing of it stays when it fails.
template <class Body>
void inTransaction(const sqlite::Connection& connection, Body&& body) {
    // IMMEDIATE takes the write lock before body runs, so no other connection can write between
    // createUser's name check and its insert.
    connection.exec("BEGIN IMMEDIATE");
    try {
        body();
        // Inside the try, so a failed commit is rolled back too.
        connection.exec("COMMIT");
    } catch (...) {
        connection.rollbackQuietly();
        throw;
    }
}

std::string foldedName(std::string_view name) {
    const std::string folded = toUpperAscii(trimmed(name));
    if (folded.empty())
        throw EngineError(ora::invalid_identifier, "\"\": invalid identifier");
    return folded;
}

}  // namespace

void createDatabaseFile(const std::string& path, std::string_view admin_user,
                        std::string_view admin_password) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        throw EngineError(kCannotCreateFile, "error in creating database file '" + path +
                                                 "': the file already exists");
    }
    // Like the existence check, this stays ahead of the try: a failure here must not reach the
    // cleanup, which would delete a file this call did not make.
    const std::string user = foldedName(admin_user);
    try {
        // Declared inside the try so that it is destroyed before the handler removes the files.
        const sqlite::Connection connection(path, true);
        inTransaction(connection, [&] {
            sqlite::createDictionary(connection);
            sqlite::createUser(connection, user, admin_password);
        });
    } catch (...) {
        // A half-made file would pass for a database the next time; remove it and its journal.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix, error);
        throw;
    }
}

void addUser(const std::string& path, std::string_view user, std::string_view password) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw EngineError(12154,
                          "TNS:could not resolve the connect identifier specified (" + path + ")");
    }
    const sqlite::Connection connection(path, false);
    // Comes before the transaction, so an error here leaves nothing to roll back.
    sqlite::readDictionaryVersion(connection);
    const std::string name = foldedName(user);
    inTransaction(connection, [&] {
        sqlite::createUser(connection, name, password);
        // Commits together with the new user, so the version never moves without the change.
        sqlite::bumpDictionaryVersion(connection);
    });
}

}  // namespace korva::engine
