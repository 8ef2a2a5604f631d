// The C++ object behind a handle of the C interface, shared with the dataset databases that
// attach to the host's handle.
#pragma once

#include <memory>
#include <utility>

#include "korva/engine.h"
#include "korva/engine/database.h"
#include "korva/engine/error.h"

namespace korva::engine {

// A handle's database. The handle and every attached database hold it; korva_db_close closes
// it for all of them: what the handle left in a transaction is rolled back and every later use
// fails with ORA-03114. The connection itself goes with its last holder, so a caller still
// inside a statement never reaches freed memory.
class HandleDatabase {
  public:
    explicit HandleDatabase(std::unique_ptr<Database> database) : database_(std::move(database)) {}

    // Throws ORA-03114 once the handle was closed.
    Database& database() const {
        if (closed_)
            throw EngineError(ora::not_connected, "not connected to ORACLE");
        return *database_;
    }
    bool closed() const { return closed_; }

    void close() noexcept {
        if (closed_)
            return;
        closed_ = true;
        try {
            if (database_->inTransaction())
                database_->rollback();
        } catch (...) {
            // the host is letting go and cannot be told; SQLite rolls back what is left when
            // the connection closes with its last holder
        }
    }

  private:
    std::unique_ptr<Database> database_;
    bool closed_ = false;
};

// Null for a null handle. The handle keeps ownership.
Database* fromHandle(korva_db* handle);
// For a holder that may outlive the handle (an attached database); null for a null handle.
std::shared_ptr<HandleDatabase> shareHandle(korva_db* handle);

}  // namespace korva::engine
