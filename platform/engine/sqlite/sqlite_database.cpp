#include "sqlite_database.h"

#include <filesystem>

#include <sqlite3.h>

#include "access_control.h"
#include "connection_functions.h"
#include "core/backends.h"
#include "dictionary_schema.h"
#include "korva/engine/error.h"
#include "oracle_functions.h"
#include "sqlite_statement.h"
#include "temporary_tables.h"

namespace korva::engine::sqlite {

namespace {

// A missing file must not silently become a new, empty database.
std::string existingFile(const ConnectParams& params) {
    const std::string path = params.valueOr("SERVER NAME", "");
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        throw EngineError(12154,
                          "TNS:could not resolve the connect identifier specified (" + path + ")");
    }
    return path;
}

[[maybe_unused]] const bool registered = registerBackend("SQLITE", &openDatabase);

}  // namespace

std::unique_ptr<Database> openDatabase(const ConnectParams& params, Session& session) {
    return std::make_unique<SqliteDatabase>(params, session);
}

SqliteDatabase::SqliteDatabase(const ConnectParams& params, Session& session)
    : session_(session),
      params_(params),
      connection_(existingFile(params), false),
      sequences_(connection_) {
    readDictionaryVersion(connection_);  // refuses files that are no database of ours
    const Login login =
        authenticate(connection_, params.valueOr("USER NAME", ""), params.valueOr("PASSWORD", ""));
    user_name_ = login.user_name;
    user_id_ = login.user_id;
    registerOracleFunctions(connection_.raw());
    registerConnectionFunctions(*this);
    data_version_ = connection_.prepare("PRAGMA data_version");
    dictionary_version_ = connection_.prepare(R"(SELECT VERSION FROM "KORVA$DATABASE")");
    context();  // instances of temporary tables made now, outside any transaction to undo them
}

SqliteDatabase::~SqliteDatabase() {
    // Oracle rolls back what a session leaves uncommitted when it disconnects.
    connection_.rollbackQuietly();
}

const std::shared_ptr<const TranslationContext>& SqliteDatabase::context() {
    // While this connection holds the write lock no other one can commit a DDL.
    if (context_ && !dictionary_stale_ && temporary_tables_current_ && connection_.holdsWriteLock())
        return context_;
    data_version_.reset();
    const std::int64_t data_version = data_version_.step() ? data_version_.columnInteger(0) : -1;
    data_version_.reset();
    if (data_version != seen_data_version_) {
        // Another connection committed: maybe a DDL, which the dictionary version tells.
        seen_data_version_ = data_version;
        dictionary_stale_ = true;
    }
    if (dictionary_stale_ || !context_) {
        auto dictionary = Dictionary::load(connection_);
        if (!context_ || context_->catalog.dictionary().version() != dictionary->version()) {
            context_ = std::make_shared<TranslationContext>(std::move(dictionary), user_name_);
            temporary_tables_current_ = false;
        }
        dictionary_stale_ = false;
    }
    if (!temporary_tables_current_) {
        instantiateTemporaryTables(connection_, context_->catalog.dictionary());
        temporary_tables_current_ = true;
    }
    return context_;
}

PreparedStatement& SqliteDatabase::bound(PreparedStatement& statement,
                                         const sql::BackendSql& backend, const BindValues& values,
                                         std::optional<PreparedStatement>& checked) {
    statement.reset();
    if (bindParameters(statement, backend, values))
        return statement;
    // Rare (a text that is no number where Oracle wants one): prepared for this run only.
    checked = connection_.prepare(backend.convertingSql());
    bindParameters(*checked, backend.parameters, values);
    return *checked;
}

bool SqliteDatabase::runQuery(PreparedStatement& prepared, const sql::BackendSql& backend,
                              const BindValues& values, RowReader on_row) {
    std::optional<PreparedStatement> checked;
    PreparedStatement& statement = bound(prepared, backend, values, checked);
    const Sequences::StatementScope sequence_scope(sequences_, backend);
    bool row = false;
    try {
        row = statement.step(dictionary());
    } catch (const EngineError&) {
        // SQLite itself may refuse the old text once a DDL changed its tables.
        if (!dictionaryMoved(statement, false))
            throw;
        statement.reset();
        return false;
    }
    if (dictionaryMoved(statement, row)) {
        statement.reset();
        return false;
    }
    for (; row; row = statement.step(dictionary())) on_row(statement);
    return true;
}

bool SqliteDatabase::dictionaryMoved(PreparedStatement& statement, bool returned_row) {
    using FileRead = PreparedStatement::FileRead;
    if (statement.fileRead() == FileRead::Unknown && returned_row && !connection_.inTransaction()) {
        // Outside a transaction a snapshot held now is the one this statement opened.
        statement.setFileRead(connection_.holdsReadSnapshot() ? FileRead::Yes : FileRead::No);
    }
    // A statement that reads the file made the pager's data version that of its snapshot, and
    // so did a transaction holding one: a plain call, where PRAGMA data_version would cost as
    // much as the query. Else (temporary tables only, outside a transaction) another
    // connection's commits show only through the pragma.
    if (statement.fileRead() == FileRead::Yes || connection_.holdsFileTransaction()) {
        const unsigned file_version = connection_.fileDataVersion();
        if (file_version == seen_file_version_)
            return false;
        seen_file_version_ = file_version;
    } else {
        data_version_.reset();
        const std::int64_t data_version =
            data_version_.step() ? data_version_.columnInteger(0) : -1;
        data_version_.reset();
        if (data_version == seen_data_version_)
            return false;
        seen_data_version_ = data_version;
    }
    // Some commit came, ours or another connection's; a DDL only when the dictionary version
    // moved.
    dictionary_version_.reset();
    const std::int64_t version =
        dictionary_version_.step() ? dictionary_version_.columnInteger(0) : -1;
    dictionary_version_.reset();
    if (version == context_->catalog.dictionary().version())
        return false;
    dictionary_stale_ = true;
    return true;
}

const Dictionary* SqliteDatabase::dictionary() const {
    return context_ ? &context_->catalog.dictionary() : nullptr;
}

std::unique_ptr<Statement> SqliteDatabase::prepare(std::string_view sql) {
    return std::make_unique<SqliteStatement>(*this, sql);
}

std::int64_t SqliteDatabase::run(const sql::BackendSql& backend, const BindValues& values,
                                 RowReader on_row) {
    auto statement = connection_.prepare(backend.sql);
    return run(statement, backend, values, on_row);
}

std::int64_t SqliteDatabase::run(PreparedStatement& prepared, const sql::BackendSql& backend,
                                 const BindValues& values, RowReader on_row) {
    std::optional<PreparedStatement> checked;
    PreparedStatement& statement = bound(prepared, backend, values, checked);
    const Sequences::StatementScope sequence_scope(sequences_, backend);
    while (statement.step(dictionary())) {
        if (on_row)
            on_row(statement);
    }
    return sqlite3_changes64(connection_.raw());
}

void SqliteDatabase::startTransaction() {
    // IMMEDIATE takes the write lock now, so no other writer can slip in between our reads and
    // our writes (no lost updates, no deadlock on upgrade).
    if (!connection_.inTransaction())
        connection_.exec("BEGIN IMMEDIATE");
}

void SqliteDatabase::commit() {
    if (connection_.inTransaction())
        connection_.exec("COMMIT");
}

void SqliteDatabase::rollback() {
    if (connection_.inTransaction()) {
        connection_.exec("ROLLBACK");
        rolledBack();
    }
}

bool SqliteDatabase::inTransaction() const {
    return connection_.inTransaction();
}

}  // namespace korva::engine::sqlite
