#include "sequences.h"

#include <optional>

#include "connection.h"
#include "korva/engine/error.h"

namespace korva::engine::sqlite {

namespace {

constexpr std::string_view kIncrement =
    R"(UPDATE "KORVA$SEQUENCES" SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY
       WHERE OWNER = ?1 AND SEQUENCE_NAME = ?2 RETURNING NEXT_VALUE - INCREMENT_BY)";

// Runs the increment on connection, inside whatever transaction it has.
std::optional<std::int64_t> increment(const Connection& connection, std::string_view owner,
                                      std::string_view name) {
    auto statement = connection.prepare(kIncrement);
    statement.bindText(1, owner);
    statement.bindText(2, name);
    if (!statement.step()) return std::nullopt;
    const std::int64_t value = statement.columnInteger(0);
    while (statement.step()) {
    }
    return value;
}

}  // namespace

Sequences::~Sequences() = default;

std::int64_t Sequences::next(std::string_view qualified_name) {
    const std::size_t dot = qualified_name.find('.');
    const std::string_view owner = qualified_name.substr(0, dot);
    const std::string_view name =
        dot == std::string_view::npos ? std::string_view() : qualified_name.substr(dot + 1);
    std::optional<std::int64_t> value;
    if (connection_.holdsWriteLock()) {
        // Waiting for another connection here would deadlock on our own lock.
        value = increment(connection_, owner, name);
    } else {
        if (!autonomous_) autonomous_ = std::make_unique<Connection>(connection_.path(), false);
        autonomous_->exec("BEGIN IMMEDIATE");
        try {
            value = increment(*autonomous_, owner, name);
            autonomous_->exec("COMMIT");
        } catch (...) {
            autonomous_->exec("ROLLBACK");
            throw;
        }
    }
    if (!value) throw EngineError(ora::sequence_not_found, "sequence does not exist");
    current_.insert_or_assign(std::string(qualified_name), *value);
    return *value;
}

std::int64_t Sequences::current(std::string_view qualified_name) const {
    const auto found = current_.find(qualified_name);
    if (found == current_.end()) {
        throw EngineError(ora::sequence_currval_undefined, "sequence " +
                                                               std::string(qualified_name) +
                                                               ".CURRVAL is not yet defined in this session");
    }
    return found->second;
}

}  // namespace korva::engine::sqlite
