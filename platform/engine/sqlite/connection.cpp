/*
 * Wraps an SQLite connection and its statements in owning objects and turns failures to open,
 * prepare, bind or step into EngineError. A Connection opens the file and sets it up; prepare
 * hands out a PreparedStatement, which is bound, stepped while it returns true, read column by
 * column and reset before it is bound again. Both keep the raw connection handle, from which error
 * details are taken. The file is opened without SQLite's mutexes, so only one thread at a time may
 * use a connection and its statements.
 */
#include "connection.h"

#include <cmath>
#include <utility>

#include <sqlite3.h>

#include "error_mapping.h"

namespace korva::engine::sqlite {

namespace {
constexpr int kBusyTimeoutMs = 10000;
}

// The source is left with a null statement, so its destructor's finalize does nothing and the
// handle is freed once.
PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : db_(other.db_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      file_read_(std::exchange(other.file_read_, FileRead::Unknown)) {}

PreparedStatement& PreparedStatement::operator=(PreparedStatement&& other) noexcept {
    // Without this test a self-move would finalize the statement and then keep the dead handle.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        file_read_ = std::exchange(other.file_read_, FileRead::Unknown);
    }
    return *this;
}

PreparedStatement::~PreparedStatement() {
    sqlite3_finalize(stmt_);
}

void PreparedStatement::bind(int index, const Value& value) {
    int rc = SQLITE_OK;
    switch (value.type()) {
        case ValueType::Null:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case ValueType::Integer:
            return bindInteger(index, value.toInteger());
        case ValueType::Float:
        case ValueType::DateTime: {
            // Whole numbers go in as integers so that a text column stores "12", not "12.0".
            const double number = value.toDouble();
            // 9e15 lies below 2^53, so whole doubles under it convert exactly: 12.0 binds as 12,
            // while 12.5, 1e16 and infinity stay real. A DateTime stays real even when its day
            // count is whole.
            if (value.type() == ValueType::Float && std::trunc(number) == number &&
                std::fabs(number) < 9e15) {
                rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(number));
            } else {
                rc = sqlite3_bind_double(stmt_, index, number);
            }
            break;
        }
        case ValueType::Text: {
            const std::string_view text = value.textView();
            // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the value may die
            // before the statement runs.
            rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case ValueType::Blob: {
            const auto& bytes = value.blobBytes();
            rc = sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
    }
    if (rc != SQLITE_OK)
        throw mapSqliteError(db_, rc, nullptr);
}

void PreparedStatement::bindText(int index, std::string_view text) {
    bind(index, Value::text(std::string(text)));
}

void PreparedStatement::bindInteger(int index, std::int64_t number) {
    const int rc = sqlite3_bind_int64(stmt_, index, number);
    if (rc != SQLITE_OK)
        throw mapSqliteError(db_, rc, nullptr);
}

void PreparedStatement::bindReal(int index, double number) {
    const int rc = sqlite3_bind_double(stmt_, index, number);
    if (rc != SQLITE_OK)
        throw mapSqliteError(db_, rc, nullptr);
}

// After false the statement still needs a reset before new values are bound; after an error
// throwStepError has already reset it.
bool PreparedStatement::step(const Dictionary* dictionary) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwStepError(dictionary);
}

void PreparedStatement::throwStepError(const Dictionary* dictionary) {
    // The statement's error is reported by reset; take it before resetting.
    EngineError error = mapSqliteError(db_, sqlite3_extended_errcode(db_), dictionary);
    sqlite3_reset(stmt_);
    throw error;
}

void PreparedStatement::reset() {
    sqlite3_reset(stmt_);
}

void PreparedStatement::clearBindings() {
    sqlite3_clear_bindings(stmt_);
}

int PreparedStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

bool PreparedStatement::columnIsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// NULL reads as 0 here. Only columnIsNull tells the two apart, and it has to be asked first,
// before a read converts the column.
std::int64_t PreparedStatement::columnInteger(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string PreparedStatement::columnText(int column) const {
    // The text is fetched before its length, because fetching may convert the column and the byte
    // count must be that of the converted text.
    const auto* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Value PreparedStatement::columnValue(int column) const {
    // One look-up of the column instead of one per call below. The value is unprotected, which
    // only matters to connections shared between threads: ours have no mutex at all.
    sqlite3_value* const value = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return Value::integer(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return Value::real(sqlite3_value_double(value));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return Value::text(
                std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value))));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
            const int size = sqlite3_value_bytes(value);
            return Value::blob(std::vector<std::uint8_t>(bytes, bytes + size));
        }
        default:
            return Value();
    }
}

Connection::Connection(const std::string& path, bool create) : path_(path) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The error is built while the handle is open, since SQLite keeps the details there. A
        // failed open can still leave a handle, and the destructor does not run when a constructor
        // throws, so it is closed here.
        EngineError error = mapSqliteError(db_, rc, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw error;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        exec(
            "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; "
            "PRAGMA case_sensitive_like = ON; PRAGMA recursive_triggers = OFF");
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

Connection::~Connection() {
    // Statements are owned by their PreparedStatement objects; close_v2 waits for them.
    sqlite3_close_v2(db_);
}

PreparedStatement Connection::prepare(std::string_view sql) const {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement of the text is compiled; scripts go through exec. The persistent
    // flag tells SQLite that the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw mapSqliteError(db_, rc, nullptr);
    return PreparedStatement(db_, stmt);
}

void Connection::exec(const std::string& sql, const Dictionary* dictionary) const {
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw mapSqliteError(db_, sqlite3_extended_errcode(db_), dictionary);
}

bool Connection::holdsWriteLock() const {
    return sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
}

bool Connection::holdsReadSnapshot() const {
    return sqlite3_txn_state(db_, "main") == SQLITE_TXN_READ;
}

// A plain BEGIN takes no lock on the file: until the first read or write, inTransaction is already
// true while this is false.
bool Connection::holdsFileTransaction() const {
    return sqlite3_txn_state(db_, "main") != SQLITE_TXN_NONE;
}

unsigned Connection::fileDataVersion() const {
    unsigned version = 0;
    // A null schema name is the main file, without a look-up by name.
    sqlite3_file_control(db_, nullptr, SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

bool Connection::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

void Connection::rollbackQuietly() const noexcept {
    // SQLite ends the transaction itself on some errors, and a ROLLBACK would then fail.
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// For example, a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char ch : name) {
        quoted += ch;
        if (ch == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// For example, it's becomes 'it''s'.
std::string quoteLiteral(std::string_view text) {
    std::string quoted = "'";
    for (const char ch : text) {
        quoted += ch;
        if (ch == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

}  // namespace korva::engine::sqlite
