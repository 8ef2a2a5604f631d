// The update object of a query: the statements that write a row's change, binding :FIELD to the
// row's value and :OLD_FIELD to its value before the change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "korva/dataset/field.h"
#include "korva/dataset/pending_change.h"
#include "korva/engine/database.h"

namespace korva::dataset {

class UpdateSql {
  public:
    const std::vector<std::string>& sql(UpdateKind kind) const;
    void setSql(UpdateKind kind, std::vector<std::string> lines);

    const std::vector<std::string>& modifySql() const { return sql(UpdateKind::Modify); }
    const std::vector<std::string>& insertSql() const { return sql(UpdateKind::Insert); }
    const std::vector<std::string>& deleteSql() const { return sql(UpdateKind::Delete); }
    void setModifySql(std::vector<std::string> lines) {
        setSql(UpdateKind::Modify, std::move(lines));
    }
    void setInsertSql(std::vector<std::string> lines) {
        setSql(UpdateKind::Insert, std::move(lines));
    }
    void setDeleteSql(std::vector<std::string> lines) {
        setSql(UpdateKind::Delete, std::move(lines));
    }

    // Writes one change. A statement holding only comments is not sent; a DML statement that
    // does not change exactly one row fails, since the row was changed or removed meanwhile.
    void apply(engine::Database& database, const PendingChange& change,
               const std::vector<std::unique_ptr<Field>>& fields) const;

  private:
    std::vector<std::string> statements_[3];  // by UpdateKind
};

// One run of writes through an update object on one database: each statement is prepared, and
// its parameters matched to the fields, once for the whole run, so applying many cached changes
// compiles and resolves it only once. The fields are those of one query for the whole run.
class UpdateRun {
  public:
    UpdateRun(const UpdateSql& update_sql, engine::Database& database)
        : update_sql_(update_sql), database_(database) {}
    void apply(const PendingChange& change, const std::vector<std::unique_ptr<Field>>& fields);

  private:
    struct Binding {
        std::string name;         // the parameter as the statement names it
        std::size_t field_index;  // the field whose value it takes
        bool old_value;           // :OLD_FIELD, the value before the change
    };
    struct Prepared {
        bool ready = false;                            // text looked at already
        std::string keyword;                           // leading keyword; empty: comments only
        std::unique_ptr<engine::Statement> statement;  // null when nothing is sent
        std::vector<Binding> bindings;                 // parameters naming no field stay unbound
    };
    Prepared& prepared(UpdateKind kind, const std::vector<std::unique_ptr<Field>>& fields);

    const UpdateSql& update_sql_;
    engine::Database& database_;
    Prepared prepared_[3];  // by UpdateKind
};

}  // namespace korva::dataset
