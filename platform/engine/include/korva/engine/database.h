// The engine's C++ interface: sessions, database handles, statements and transactions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korva/engine/connect_params.h"
#include "korva/engine/value.h"

namespace korva::engine {

class Database;
class Backend;

// A named group of database handles, as the host's database layer has them: the process-wide
// "Default" session and any named ones. A handle belongs to exactly one session.
class Session {
  public:
    static Session& defaultSession();
    // The session with this name, created on first use; "Default" (any case) is the default one.
    static Session& named(std::string_view name);

    const std::string& name() const { return name_; }
    bool isDefault() const;

  private:
    explicit Session(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

enum class ColumnType { Number, Text, Date, Blob };

struct ColumnInfo {
    std::string name;  // as Oracle reports it: unquoted names in upper case
    ColumnType type = ColumnType::Text;
    int size = 0;  // declared length of text columns, 0 when unknown
};

// One prepared statement or block. Prepare once, bind and execute many times.
class Statement {
  public:
    virtual ~Statement() = default;

    // Distinct parameter names in order of first appearance, upper-cased, without the colon.
    virtual const std::vector<std::string>& parameterNames() const = 0;
    // Unknown names are ignored; a name used several times in the text takes this one value.
    virtual void bind(std::string_view name, const Value& value) = 0;
    virtual void clearBindings() = 0;

    virtual bool isQuery() const = 0;
    virtual const std::vector<ColumnInfo>& columns() const = 0;

    // Runs the statement with the current bindings. A query is left before its first row.
    virtual void execute() = 0;
    // Moves to the next row of a query; false at the end.
    virtual bool next() = 0;
    virtual Value value(std::size_t column) const = 0;
    // Moves the value out of the current row, for readers that copy each row once; reading
    // the same column again gives a null value.
    virtual Value takeValue(std::size_t column) { return value(column); }

    using RowHandler = std::function<void(std::vector<Value>&& row)>;
    // Runs a query and hands each row of its result to `each_row`, in order, as it is read: a
    // reader that keeps the rows in its own form converts each while it is fresh in memory, and
    // the statement keeps none (next() is false afterwards). columns() is final when the first
    // row comes. A statement that is not a query only runs.
    virtual void executeQuery(const RowHandler& each_row) {
        execute();
        while (next()) {
            std::vector<Value> row;
            row.reserve(columns().size());
            for (std::size_t column = 0; column < columns().size(); ++column)
                row.push_back(takeValue(column));
            each_row(std::move(row));
        }
    }
    // Rows changed by the last DML statement executed.
    virtual std::int64_t rowsAffected() const = 0;
};

// Per-connection state of stored packages (the current company and the like), as Oracle keeps
// package variables per database session.
using PackageState = std::map<std::string, Value, std::less<>>;

// A database handle: one connection to one database, owned by one session.
class Database {
  public:
    // Opens from parameter lines: DRIVER (SQLITE), SERVER NAME (the file), USER NAME, PASSWORD.
    // Throws EngineError (ORA-01017 for a wrong user or password).
    static std::unique_ptr<Database> open(const ConnectParams& params,
                                          Session& session = Session::defaultSession());
    virtual ~Database() = default;

    virtual Session& session() const = 0;
    virtual const ConnectParams& params() const = 0;
    virtual const std::string& userName() const = 0;  // upper case
    virtual std::int64_t userId() const = 0;

    virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;
    // Prepares, binds by name and executes one statement or block without a result set.
    void execute(std::string_view sql,
                 const std::vector<std::pair<std::string, Value>>& bindings = {});

    // Takes the write lock when it starts (checks read inside see a state no other session can
    // change before the commit); a second session's start waits, then fails with ORA-00054.
    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    virtual PackageState& packageState() = 0;
};

}  // namespace korva::engine
