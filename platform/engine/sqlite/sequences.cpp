/*
 * Sequence values come from a row of KORVA$SEQUENCES that is read and advanced in one UPDATE.
 * enter() parses the generated SQL when a statement starts and stacks its reference counts; next()
 * and current() first ask rowValue(), which uses those counts to tell where one row ends and the
 * next begins. Outside such a statement, next() increments directly and current() reads the value
 * that increment() last stored for this connection. The row grouping relies on the stack and the
 * plain-statement counter being balanced by StatementScope.
 */
#include "sequences.h"

#include <optional>

#include "connection.h"
#include "korva/engine/error.h"

namespace korva::engine::sqlite {

namespace {

// RETURNING sees the updated row, so subtracting the step gives back the old value: with
// NEXT_VALUE 10 and INCREMENT_BY 5, the row becomes 15 and the caller gets 10.
constexpr std::string_view kIncrement =
    R"(UPDATE "KORVA$SEQUENCES" SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY
       WHERE OWNER = ?1 AND SEQUENCE_NAME = ?2 RETURNING NEXT_VALUE - INCREMENT_BY)";

// Runs the increment on connection, inside whatever transaction it has.
std::optional<std::int64_t> incrementOn(const Connection& connection, std::string_view owner,
                                        std::string_view name) {
    auto statement = connection.prepare(kIncrement);
    statement.bindText(1, owner);
    statement.bindText(2, name);
    if (!statement.step())
        return std::nullopt;
    const std::int64_t value = statement.columnInteger(0);
    // Runs the UPDATE to completion; the column is read beforehand because another step discards
    // the row.
    while (statement.step()) {
    }
    return value;
}

}  // namespace

// Counts the ora_nextval('S.Q') and ora_currval('S.Q') calls the generator wrote into sql.
Sequences::Uses Sequences::usesIn(std::string_view backend_sql) {
    Uses uses;
    for (const bool nextval : {true, false}) {
        const std::string_view call = nextval ? "ora_nextval('" : "ora_currval('";
        for (std::size_t found = backend_sql.find(call); found != std::string_view::npos;
             found = backend_sql.find(call, found + call.size())) {
            const std::size_t start = found + call.size();
            const std::size_t end = backend_sql.find('\'', start);
            if (end == std::string_view::npos)
                break;
            Use& use = uses[std::string(backend_sql.substr(start, end - start))];
            ++(nextval ? use.nextval_refs : use.currval_refs);
        }
    }
    return uses;
}

void Sequences::enter(std::string_view backend_sql) {
    statements_.push_back(Running{usesIn(backend_sql), plain_statements_});
}

// Defined here because unique_ptr needs the complete Connection type to destroy it, and the header
// only declares it.
Sequences::~Sequences() = default;

std::optional<std::int64_t> Sequences::rowValue(std::string_view qualified_name) {
    // If a routine's plain statement is running inside a row, the counter is 1 against a saved 0,
    // so its calls don't disturb the outer row's count.
    if (statements_.empty() || statements_.back().plain_below != plain_statements_)
        return std::nullopt;
    Uses& uses = statements_.back().uses;
    const auto found = uses.find(qualified_name);
    if (found == uses.end() || found->second.nextval_refs == 0)
        return std::nullopt;
    Use& use = found->second;
    // With one NEXTVAL and one CURRVAL reference, calls 0 and 2 increment, while 1 and 3 reuse the
    // row's value, whichever reference is evaluated first.
    if (use.calls++ % (use.nextval_refs + use.currval_refs) == 0) {
        use.row_value = increment(qualified_name);
    }
    return use.row_value;
}

std::int64_t Sequences::next(std::string_view qualified_name) {
    if (const auto value = rowValue(qualified_name))
        return *value;
    return increment(qualified_name);
}

std::int64_t Sequences::current(std::string_view qualified_name) {
    if (const auto value = rowValue(qualified_name))
        return *value;
    const auto found = current_.find(qualified_name);
    if (found == current_.end()) {
        throw EngineError(ora::sequence_currval_undefined,
                          "sequence " + std::string(qualified_name) +
                              ".CURRVAL is not yet defined in this session");
    }
    return found->second;
}

std::int64_t Sequences::increment(std::string_view qualified_name) {
    // Without a dot, the whole string becomes the owner and the name stays empty.
    const std::size_t dot = qualified_name.find('.');
    const std::string_view owner = qualified_name.substr(0, dot);
    const std::string_view name =
        dot == std::string_view::npos ? std::string_view() : qualified_name.substr(dot + 1);
    std::optional<std::int64_t> value;
    // With the write lock, waiting for another connection would deadlock on our own lock. In
    // a transaction that has read, a commit elsewhere would leave its snapshot stale and its
    // next write refused; so both increment here (and a rollback takes the number back).
    if (connection_.holdsWriteLock() ||
        (connection_.inTransaction() && connection_.holdsReadSnapshot())) {
        value = incrementOn(connection_, owner, name);
    } else {
        if (!autonomous_)
            autonomous_ = std::make_unique<Connection>(connection_.path(), false);
        autonomous_->exec("BEGIN IMMEDIATE");
        try {
            value = incrementOn(*autonomous_, owner, name);
            autonomous_->exec("COMMIT");
        } catch (...) {
            autonomous_->rollbackQuietly();
            throw;
        }
    }
    if (!value)
        throw EngineError(ora::sequence_not_found, "sequence does not exist");
    // Reached only once a number was obtained, so a failed increment leaves CURRVAL unchanged.
    current_.insert_or_assign(std::string(qualified_name), *value);
    return *value;
}

}  // namespace korva::engine::sqlite
