// Sequence numbers as Oracle hands them out: NEXTVAL is unique across connections and processes
// and is not undone by a rollback; CURRVAL is the last NEXTVAL of this connection.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace korva::engine::sqlite {

class Connection;

class Sequences {
public:
    explicit Sequences(const Connection& connection) : connection_(connection) {}
    ~Sequences();

    // qualified_name is "SCHEMA.SEQUENCE". ORA-02289 when there is no such sequence.
    std::int64_t next(std::string_view qualified_name);
    // ORA-08002 before the first next() of this connection.
    std::int64_t current(std::string_view qualified_name) const;

private:
    const Connection& connection_;
    // Commits increments on its own while the main connection holds no write lock, so that
    // they survive a rollback and other connections never wait for our transaction.
    std::unique_ptr<Connection> autonomous_;
    std::map<std::string, std::int64_t, std::less<>> current_;
};

}  // namespace korva::engine::sqlite
