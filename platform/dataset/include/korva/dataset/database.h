// The connection that queries name: "Data_Base" for every query of the module. A process-wide
// registry finds a database by name, ignoring letter case.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korva/engine.h"
#include "korva/engine/connect_params.h"
#include "korva/engine/database.h"
#include "korva/engine/handle.h"

namespace korva::dataset {

class Query;

class Database {
  public:
    explicit Database(std::string database_name);
    ~Database();  // closes its data sets (without their events) and its own connection
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The database of this name, or null.
    static Database* find(std::string_view database_name);

    const std::string& databaseName() const { return database_name_; }
    // NAME=value lines; replaced as a whole by the host's parameters.
    engine::ConnectParams& params() { return params_; }
    const engine::ConnectParams& params() const { return params_; }
    void setParams(engine::ConnectParams params) { params_ = std::move(params); }

    // Runs each time the database opens a connection of its own, never when attaching.
    std::function<void(Database&)> after_connect;

    // Opens a connection from params(); a failing after_connect closes it again and throws.
    void open();
    // Uses the host's handle of the default session; the handle stays the host's. Once the host
    // closes it, every use fails with ORA-03114 until this database closes or attaches again.
    void attach(korva_db* handle);
    // Closes the data sets, then closes its own connection or lets go of an attached one.
    void close();
    bool connected() const { return owned_ != nullptr || attached_ != nullptr; }
    engine::Database& engine();  // throws when not connected

    // A transaction holds the database's write lock from its start, not from its first write:
    // what a save checks inside it no other session can change before the commit. Another
    // session starting one waits for the commit (ORA-00054 when the wait runs out).
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    void closeDataSets();

  private:
    friend class Query;
    void registerDataSet(Query* query);
    void unregisterDataSet(Query* query);

    std::string database_name_;
    engine::ConnectParams params_;
    std::unique_ptr<engine::Database> owned_;           // set when opened from params
    std::shared_ptr<engine::HandleDatabase> attached_;  // set when attached to a host's handle
    std::vector<Query*> data_sets_;                     // open queries on this database
};

}  // namespace korva::dataset
