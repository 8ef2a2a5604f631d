/*
 * Holds a named database connection, either opened here from params_ or shared through a host's
 * handle, and the queries open on it. The constructor enters the name in a process-wide registry,
 * where queries look it up without regard to case, and the destructor takes it out. Statements and
 * transactions reach the connection through engine(). Queries register themselves while open, so
 * that closing the connection can close them first.
 */
#include "korva/dataset/database.h"

#include <algorithm>
#include <map>

#include "korva/dataset/dataset_error.h"
#include "korva/dataset/query.h"
#include "korva/engine/handle.h"
#include "text_case.h"

namespace korva::dataset {

namespace {

// Every live Database by upper-cased name; the module runs on one thread.
std::map<std::string, Database*>& registry() {
    // Built on first use, at the latest inside the first Database constructor, so it outlives a
    // Database of static storage.
    static std::map<std::string, Database*> databases;
    return databases;
}

}  // namespace

Database::Database(std::string database_name) : database_name_(std::move(database_name)) {
    auto [entry, added] = registry().emplace(upperAscii(database_name_), this);
    // emplace leaves the first holder's entry in place, and since a throwing constructor runs no
    // destructor, that entry also survives the failure.
    if (!added) {
        throw DatasetError("Nome de banco de dados duplicado: '" + database_name_ + "'");
    }
}

Database::~Database() {
    // a before-close handler may abort, but a destructor cannot stop: release the queries
    const std::vector<Query*> open_sets = data_sets_;
    for (Query* query : open_sets) query->releaseDatabase();
    attached_.reset();
    owned_.reset();
    registry().erase(upperAscii(database_name_));
}

Database* Database::find(std::string_view database_name) {
    const auto entry = registry().find(upperAscii(database_name));
    return entry == registry().end() ? nullptr : entry->second;
}

void Database::open() {
    if (connected())
        return;
    owned_ = engine::Database::open(params_);
    if (!after_connect)
        return;
    try {
        after_connect(*this);
    } catch (...) {
        // A failed after_connect undoes the connection, so the next open() connects and runs it
        // again.
        close();
        throw;
    }
}

void Database::attach(korva_db* handle) {
    std::shared_ptr<engine::HandleDatabase> attached = engine::shareHandle(handle);
    if (attached == nullptr)
        throw DatasetError("Handle de banco de dados inválido");
    if (!attached->database().session().isDefault()) {
        throw DatasetError("Database handle owned by a different session");
    }
    // Both checks come before this, so a refused handle leaves the present connection and its
    // queries as they were.
    close();
    attached_ = std::move(attached);
}

void Database::close() {
    // A before_close handler may throw here; the connection is then still up for the queries left
    // open.
    closeDataSets();
    attached_.reset();
    owned_.reset();
}

engine::Database& Database::engine() {
    if (owned_ != nullptr)
        return *owned_;
    if (attached_ != nullptr)
        return attached_->database();  // ORA-03114 once the host closed its handle
    throw DatasetError("Banco de dados '" + database_name_ + "' não está conectado");
}

void Database::startTransaction() {
    engine().startTransaction();
}
void Database::commit() {
    engine().commit();
}
void Database::rollback() {
    engine().rollback();
}
bool Database::inTransaction() const {
    if (owned_ != nullptr)
        return owned_->inTransaction();
    // closed() is asked first because database() fails once the host has closed its handle.
    return attached_ != nullptr && !attached_->closed() && attached_->database().inTransaction();
}

void Database::closeDataSets() {
    // closing unregisters, so walk a copy
    const std::vector<Query*> open_sets = data_sets_;
    for (Query* query : open_sets) query->close();
}

void Database::registerDataSet(Query* query) {
    data_sets_.push_back(query);
}

void Database::unregisterDataSet(Query* query) {
    data_sets_.erase(std::remove(data_sets_.begin(), data_sets_.end(), query), data_sets_.end());
}

}  // namespace korva::dataset
