// Sequence numbers as Oracle hands them out: NEXTVAL is unique across connections and processes
// and is not undone by a rollback; CURRVAL is the last NEXTVAL of this connection. Within one
// row of a statement NEXTVAL advances once, and CURRVAL there gives that same new value.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sql/translator.h"

namespace korva::engine::sqlite {

class Connection;

class Sequences {
  public:
    explicit Sequences(const Connection& connection) : connection_(connection) {}
    ~Sequences();

    // Marks the backend statement whose rows are being produced while it lives; statements run
    // by routines inside it stack on top.
    // Inline, and a plain counter for the statements that name no sequence (most of them): a
    // scope is made on every run.
    class StatementScope {
      public:
        StatementScope(Sequences& sequences, const sql::BackendSql& backend)
            : sequences_(sequences), names_sequences_(backend.names_sequences) {
            if (names_sequences_)
                sequences_.enter(backend.sql);
            else
                ++sequences_.plain_statements_;
        }
        ~StatementScope() {
            if (names_sequences_)
                sequences_.statements_.pop_back();
            else
                --sequences_.plain_statements_;
        }
        StatementScope(const StatementScope&) = delete;
        StatementScope& operator=(const StatementScope&) = delete;

      private:
        Sequences& sequences_;
        bool names_sequences_;
    };

    // qualified_name is "SCHEMA.SEQUENCE". ORA-02289 when there is no such sequence.
    std::int64_t next(std::string_view qualified_name);
    // ORA-08002 before the first NEXTVAL of this connection.
    std::int64_t current(std::string_view qualified_name);

  private:
    // How often a statement names each sequence; SQLite evaluates every reference once per
    // row, so the calls come in groups of nextval_refs + currval_refs, one group per row.
    struct Use {
        int nextval_refs = 0;
        int currval_refs = 0;
        int calls = 0;               // calls so far in this statement
        std::int64_t row_value = 0;  // the value of the current row
    };
    using Uses = std::map<std::string, Use, std::less<>>;
    static Uses usesIn(std::string_view backend_sql);

    // A running statement that names sequences, over plain_below plain statements: a plain
    // statement started since (a routine's, inside one of its rows) hides its row values.
    struct Running {
        Uses uses;
        int plain_below = 0;
    };
    void enter(std::string_view backend_sql);
    std::vector<Running> statements_;  // innermost statement last
    int plain_statements_ = 0;         // running statements that name no sequence
    // The row's value when the current statement takes NEXTVAL of the sequence, else null.
    std::optional<std::int64_t> rowValue(std::string_view qualified_name);
    std::int64_t increment(std::string_view qualified_name);

    const Connection& connection_;
    // Commits increments on its own while the main connection holds no write lock, so that
    // they survive a rollback and other connections never wait for our transaction.
    std::unique_ptr<Connection> autonomous_;
    std::map<std::string, std::int64_t, std::less<>> current_;
};

}  // namespace korva::engine::sqlite
