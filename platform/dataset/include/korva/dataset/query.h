// A query on a named database: SQL lines with named parameters, fields, a current row, a state,
// events that may abort (throw Abort), and cached updates written through an update object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korva/dataset/data_source.h"
#include "korva/dataset/field.h"
#include "korva/dataset/param.h"
#include "korva/dataset/pending_change.h"
#include "korva/engine/database.h"
#include "korva/engine/value.h"

namespace korva::dataset {

class Database;
class UpdateSql;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Handlers run inside the operation; one that throws (Abort or any error) stops it.
struct DataSetEvents {
    using Handler = std::function<void(Query&)>;
    Handler before_open, after_open;
    Handler before_close, after_close;
    Handler before_insert, after_insert;
    Handler on_new_record;  // fills a new row's defaults; leaves the row unmodified
    Handler before_edit, after_edit;
    Handler before_post, after_post;
    Handler before_cancel, after_cancel;
    Handler before_delete, after_delete;
    Handler before_scroll, after_scroll;
    Handler on_calc_fields;  // writes the calculated fields of the row being calculated
};

struct LocateOptions {
    bool case_insensitive = false;
    bool partial_key = false;  // a text value matches the start of the field's text
};

class Query {
  public:
    explicit Query(std::string database_name = "Data_Base");
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    DataSetEvents events;

    const std::string& databaseName() const { return database_name_; }
    void setDatabaseName(std::string database_name);
    Database* database() const { return database_; }  // set while open

    // Changing the SQL closes the query and re-reads the parameters (keeping known values).
    const std::vector<std::string>& sql() const { return sql_; }
    std::string sqlText() const;
    void setSql(std::vector<std::string> lines);
    void setSqlText(std::string_view text);  // split into lines
    void addSql(std::string line);
    void clearSql();

    Params& params() { return params_; }
    Param& paramByName(std::string_view name) { return params_.byName(name); }

    // Persistent fields, declared while closed: they replace the fields made from the columns,
    // so a query keeps its labels and formats across opens. A declared data field whose column
    // is missing makes open fail.
    Field& addField(std::string field_name, FieldClass field_class, int size = 0);
    Field& addCalculatedField(std::string field_name, FieldClass field_class, int size = 0);
    std::size_t fieldCount() const { return fields_.size(); }
    Field& field(std::size_t index) const { return *fields_.at(index); }
    Field* findField(std::string_view field_name) const;
    Field& fieldByName(std::string_view field_name) const;  // throws when there is none
    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
    // Identifies the query's current set of fields, unique in the process: it changes whenever
    // fields are freed, made or declared (closing frees the fields made from the columns). A
    // control keeping a field compares it before using the field again, whether or not it was
    // told of the closing.
    std::uint64_t fieldsGeneration() const { return fields_generation_; }

    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    void execSQL();  // a statement without result set
    std::int64_t rowsAffected() const { return rows_affected_; }

    DataSetState state() const { return state_; }
    bool isEmpty() const { return visible_.empty(); }
    int recordCount() const { return static_cast<int>(visible_.size()); }
    int recNo() const;  // 1-based, 0 when empty
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance);  // rows actually moved
    bool locate(std::string_view field_name, const engine::Value& value,
                LocateOptions options = {});
    // Several fields separated by ';', one value each.
    bool locate(std::string_view field_names, const std::vector<engine::Value>& values,
                LocateOptions options = {});
    std::uint64_t bookmark() const;  // identifies the current row until the query closes
    bool gotoBookmark(std::uint64_t bookmark);

    // A row's value without moving to it, for grids; row is 0-based.
    engine::Value valueAt(std::size_t row, const Field& field) const;

    void edit();    // on an empty query, inserts
    void insert();  // a new row before the current one
    void append();  // a new row after the last one
    void post();
    void cancel();
    void deleteRecord();
    bool modified() const { return modified_; }
    // Posts a modified row, cancels an untouched one.
    void checkBrowseMode();

    // Cached updates: post and delete keep the change until applyUpdates writes it.
    bool cachedUpdates() const { return cached_updates_; }
    void setCachedUpdates(bool cached);
    UpdateSql* updateObject() const { return update_object_; }
    void setUpdateObject(UpdateSql* update_object) { update_object_ = update_object; }
    bool updatesPending() const { return !pending_.empty(); }
    const std::vector<PendingChange>& pendingChanges() const { return pending_; }
    // Writes every pending change in order; on error nothing in the query changes.
    void applyUpdates();
    void commitUpdates();  // forgets the written changes
    void cancelUpdates();  // puts every row back as it was read

    // Suspends data-source notifications; the last enableControls announces a changed data set.
    void disableControls() { ++controls_disabled_; }
    void enableControls();
    bool controlsDisabled() const { return controls_disabled_ > 0; }

  private:
    friend class Field;
    friend class Database;
    friend class DataSource;

    struct Row {
        std::uint64_t id = 0;               // stable identity for bookmarks and pending changes
        std::vector<engine::Value> values;  // by field index, calculated fields included
        bool deleted = false;               // a cached delete hides the row until committed
    };

    // fields and values
    engine::Value fieldValue(const Field& field) const;
    void setFieldValue(Field& field, engine::Value value);
    engine::Value oldFieldValue(const Field& field) const;
    const Row* activeRow() const;
    bool hasCalculatedFields() const;
    void calculateFields(Row& row);
    Field& addDeclaredField(std::string field_name, FieldClass field_class, int size,
                            bool calculated);

    void beginInsert(bool at_end);

    // opening
    Database& resolveDatabase();
    void bindParams(engine::Statement& statement) const;
    void bindColumns(const std::vector<engine::ColumnInfo>& columns);
    void readRows(engine::Statement& statement);
    void clearBuffers();
    void fieldsReplaced();   // a new fields generation
    void releaseDatabase();  // the database is going away: close without events

    // rows
    void rebuildVisible();
    Row& currentRow();
    std::size_t physicalIndex(std::uint64_t row_id) const;
    void scrollTo(std::size_t position);

    // changes
    PendingChange* pendingFor(std::uint64_t row_id);
    const PendingChange* pendingFor(std::uint64_t row_id) const;
    void addPending(PendingChange change);
    void erasePending(const PendingChange& change);
    void clearPending();
    void writeThrough(const PendingChange& change);
    void requireActive() const;

    void notify(DataEventKind kind, const Field* field = nullptr);

    std::string database_name_;
    Database* database_ = nullptr;
    std::vector<std::string> sql_;
    Params params_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::uint64_t fields_generation_ = 0;  // see fieldsGeneration()
    std::vector<int> columns_;             // result column of each field, -1 when calculated
    bool persistent_fields_ = false;       // fields were declared, not made from columns
    DataSetState state_ = DataSetState::Inactive;
    std::vector<Row> rows_;             // as read, in order, deleted ones included
    std::vector<std::size_t> visible_;  // indices into rows_ of the rows not deleted
    std::size_t current_ = 0;           // index into visible_
    bool bof_ = true;
    bool eof_ = true;
    Row edit_row_;               // the row being edited or inserted
    std::size_t insert_at_ = 0;  // index into rows_ where an inserted row goes
    Row* calc_row_ = nullptr;    // the row whose calculated fields are being written
    bool modified_ = false;
    std::uint64_t next_row_id_ = 1;
    std::int64_t rows_affected_ = 0;
    bool cached_updates_ = false;
    UpdateSql* update_object_ = nullptr;
    std::vector<PendingChange> pending_;
    // where each row's change is in pending_: a post finds its row's change without a search
    std::unordered_map<std::uint64_t, std::size_t> pending_at_;
    std::vector<DataSource*> sources_;
    int controls_disabled_ = 0;
};

}  // namespace korva::dataset
