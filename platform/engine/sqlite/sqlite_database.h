// The SQLite backend's database handle: one connection to one file, logged in as one user.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "connection.h"
#include "korva/engine/database.h"
#include "parameter_binding.h"
#include "sequences.h"
#include "translation_cache.h"

namespace korva::engine::sqlite {

// A row handler lent for the length of a run: two pointers, no allocation, a plain call per
// row (a std::function costs more on a statement run thousands of times).
class RowReader {
  public:
    RowReader() = default;
    template <class Reader>
    requires std::invocable<const Reader&, const PreparedStatement&> RowReader(
        const Reader& reader)  // implicit: lent like a reference
        : reader_(&reader), read_([](const void* reader, const PreparedStatement& row) {
              (*static_cast<const Reader*>(reader))(row);
          }) {}

    explicit operator bool() const { return read_ != nullptr; }
    void operator()(const PreparedStatement& row) const { read_(reader_, row); }

  private:
    const void* reader_ = nullptr;
    void (*read_)(const void*, const PreparedStatement&) = nullptr;
};

// Opens the file named by SERVER NAME and logs in with USER NAME and PASSWORD.
std::unique_ptr<Database> openDatabase(const ConnectParams& params, Session& session);

class SqliteDatabase final : public Database {
  public:
    SqliteDatabase(const ConnectParams& params, Session& session);
    ~SqliteDatabase() override;

    Session& session() const override { return session_; }
    const ConnectParams& params() const override { return params_; }
    const std::string& userName() const override { return user_name_; }
    std::int64_t userId() const override { return user_id_; }

    std::unique_ptr<Statement> prepare(std::string_view sql) override;

    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    PackageState& packageState() override { return package_state_; }

    // For the backend's own parts.
    const Connection& connection() const { return connection_; }
    Sequences& sequences() { return sequences_; }
    // The catalogue and translator of the file's current dictionary version: looks at the file
    // for a DDL of another connection first, which costs a statement of its own.
    const std::shared_ptr<const TranslationContext>& context();
    // The context last known, without looking at the file: for queries, which confirm it inside
    // their own snapshot (runQuery). Inline, as every run of every query asks for it.
    const std::shared_ptr<const TranslationContext>& lastContext() {
        if (!context_ || dictionary_stale_ || !temporary_tables_current_)
            return context();
        return context_;
    }
    // The translation of sql in context, from the cache when it has one.
    TranslatedStatement translate(std::string_view sql,
                                  const std::shared_ptr<const TranslationContext>& context) {
        return cache_.translate(sql, context);
    }
    // Called after this connection changed the dictionary.
    void dictionaryChanged() { dictionary_stale_ = true; }
    // Called after a rollback, which may have taken back instances of temporary tables made
    // inside the transaction.
    void rolledBack() { temporary_tables_current_ = false; }
    // Runs backend SQL with these values; rows of a query are handed to on_row. Returns the
    // rows a DML changed.
    std::int64_t run(const sql::BackendSql& backend, const BindValues& values,
                     RowReader on_row = {});
    // The same on a statement prepared from backend before, for statements run many times.
    std::int64_t run(PreparedStatement& statement, const sql::BackendSql& backend,
                     const BindValues& values, RowReader on_row = {});
    // Runs a query translated in lastContext(). False, before any row reaches on_row, when the
    // query's own snapshot shows a dictionary newer than the one it was translated against.
    bool runQuery(PreparedStatement& statement, const sql::BackendSql& backend,
                  const BindValues& values, RowReader on_row);
    const Dictionary* dictionary() const;

  private:
    // statement reset and bound to values; or, when a value must be converted in SQL, the
    // checked form of backend prepared into `checked` and bound.
    PreparedStatement& bound(PreparedStatement& statement, const sql::BackendSql& backend,
                             const BindValues& values, std::optional<PreparedStatement>& checked);
    // Whether the dictionary moved past context_, asked right after a query's first step;
    // returned_row: that step gave a row.
    bool dictionaryMoved(PreparedStatement& statement, bool returned_row);

    Session& session_;
    ConnectParams params_;
    Connection connection_;
    std::string user_name_;
    std::int64_t user_id_ = 0;
    Sequences sequences_;
    PackageState package_state_;
    TranslationCache cache_;  // after connection_: its kept statements go before the connection
    std::shared_ptr<const TranslationContext> context_;
    PreparedStatement data_version_;  // PRAGMA data_version: moves when others commit
    std::int64_t seen_data_version_ = -1;
    unsigned seen_file_version_ = 0;  // the pager's data version: moves on any commit to the file
    PreparedStatement dictionary_version_;  // the VERSION of "KORVA$DATABASE"
    bool dictionary_stale_ = true;
    bool temporary_tables_current_ = false;  // this connection holds the instances context_ lists
};

}  // namespace korva::engine::sqlite
