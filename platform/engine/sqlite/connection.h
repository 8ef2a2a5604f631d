// Thin owners of sqlite3 and sqlite3_stmt handles. Failures throw EngineError through the error
// mapping, so no SQLite text reaches a caller untranslated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "korva/engine/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace korva::engine::sqlite {

class Dictionary;

class PreparedStatement {
  public:
    // Whether running the statement reads the main file, not only temporary tables: a property
    // of its SQL, learnt from a run.
    enum class FileRead : std::uint8_t { Unknown, Yes, No };

    PreparedStatement() = default;
    PreparedStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    PreparedStatement(PreparedStatement&& other) noexcept;
    PreparedStatement& operator=(PreparedStatement&& other) noexcept;
    ~PreparedStatement();

    // Placeholders are numbered from 1.
    void bind(int index, const Value& value);
    void bindText(int index, std::string_view text);
    void bindInteger(int index, std::int64_t number);
    // A real as it is, whole or not (bind() binds whole numbers as integers).
    void bindReal(int index, double number);
    // Steps once; true while a row is available. dictionary, when given, names constraints in
    // error messages.
    bool step(const Dictionary* dictionary = nullptr);
    void reset();
    void clearBindings();

    int columnCount() const;
    bool columnIsNull(int column) const;
    std::int64_t columnInteger(int column) const;
    std::string columnText(int column) const;
    // The column as stored: integer, real, text or blob.
    Value columnValue(int column) const;

    sqlite3_stmt* raw() const { return stmt_; }

    FileRead fileRead() const { return file_read_; }
    void setFileRead(FileRead file_read) { file_read_ = file_read; }

  private:
    // Apart and cold, so that a step's usual path is a few lines of code.
    [[noreturn, gnu::cold]] void throwStepError(const Dictionary* dictionary);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    FileRead file_read_ = FileRead::Unknown;
};

class Connection {
  public:
    // Opens an existing file (create = false) or creates one. WAL, busy timeout, foreign keys
    // and case-sensitive LIKE are set here, so every connection to a file behaves alike.
    Connection(const std::string& path, bool create);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    sqlite3* raw() const { return db_; }
    const std::string& path() const { return path_; }

    PreparedStatement prepare(std::string_view sql) const;
    // Runs statements without results; dictionary as in PreparedStatement::step.
    void exec(const std::string& sql, const Dictionary* dictionary = nullptr) const;
    // Whether this connection holds the file's write lock.
    bool holdsWriteLock() const;
    // Whether this connection reads from a snapshot of the file (and holds no write lock).
    bool holdsReadSnapshot() const;
    // Whether this connection holds a read snapshot or the write lock of the file.
    bool holdsFileTransaction() const;
    // The file's data version as this connection's last read of it saw it: moves with every
    // commit to the file, this connection's or another's. A plain call, no statement.
    unsigned fileDataVersion() const;
    bool inTransaction() const;
    // Undoes the open transaction, if any, without throwing: used on paths that are already
    // reporting another error, which is the one the caller must see.
    void rollbackQuietly() const noexcept;

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

// "name" with inner quotes doubled: an SQLite identifier.
std::string quoteIdentifier(std::string_view name);
// 'text' with inner quotes doubled: an SQLite string literal.
std::string quoteLiteral(std::string_view text);

}  // namespace korva::engine::sqlite
