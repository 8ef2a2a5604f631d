// Query: SQL, parameters, fields, opening and closing, and field values of the active row.
#include "korva/dataset/query.h"

#include <algorithm>
#include <atomic>

#include "field_value.h"
#include "korva/dataset/database.h"
#include "korva/dataset/dataset_error.h"
#include "sql_text.h"
#include "text_case.h"

namespace korva::dataset {

using engine::Value;

namespace {

// Automatic fields come only in the four classes returned here. Whole numbers arrive as Float too,
// so an Integer, Date or Memo field exists only where it was declared.
FieldClass classOfColumn(engine::ColumnType type) {
    switch (type) {
        case engine::ColumnType::Number:
            return FieldClass::Float;
        case engine::ColumnType::Date:
            return FieldClass::DateTime;
        case engine::ColumnType::Blob:
            return FieldClass::Blob;
        case engine::ColumnType::Text:
            break;
    }
    return FieldClass::String;
}

}  // namespace

Query::Query(std::string database_name) : database_name_(std::move(database_name)) {
    fieldsReplaced();  // a query made where a freed one was must not match its fields
}

Query::~Query() {
    // handlers may abort, and a destructor cannot stop: leave without events
    if (database_ != nullptr)
        database_->unregisterDataSet(this);
    // A source's destructor reaches into its query's sources_ list, so each one has to drop its
    // pointer before this query is gone.
    for (DataSource* source : sources_) source->forgetDataSet();
}

void Query::setDatabaseName(std::string database_name) {
    // Closing comes first because the rows belong to the old database; if a before_close handler
    // throws, the name stays unchanged.
    close();
    database_name_ = std::move(database_name);
}

std::string Query::sqlText() const {
    return joinLines(sql_);
}

void Query::setSql(std::vector<std::string> lines) {
    close();
    sql_ = std::move(lines);
    // Has to follow the assignment of sql_, from which the names are read. Parameters that the new
    // text still names keep their values.
    params_.rebuild(parameterNames(sqlText()));
}

void Query::setSqlText(std::string_view text) {
    setSql(splitLines(text));
}

void Query::addSql(std::string line) {
    // setSql takes the whole text, so each added line also closes the query and rebuilds the
    // parameters.
    std::vector<std::string> lines = sql_;
    lines.push_back(std::move(line));
    setSql(std::move(lines));
}

void Query::clearSql() {
    setSql({});
}

Field& Query::addField(std::string field_name, FieldClass field_class, int size) {
    return addDeclaredField(std::move(field_name), field_class, size, false);
}

Field& Query::addCalculatedField(std::string field_name, FieldClass field_class, int size) {
    return addDeclaredField(std::move(field_name), field_class, size, true);
}

Field& Query::addDeclaredField(std::string field_name, FieldClass field_class, int size,
                               bool calculated) {
    if (active()) {
        throw DatasetError("Não é possível declarar o campo '" + field_name +
                           "' com o conjunto de dados aberto");
    }
    // While closed, fields_ holds only declared fields, since clearBuffers drops the automatic
    // ones; a clash here is therefore between two declarations.
    if (findField(field_name) != nullptr) {
        throw DatasetError("Campo '" + field_name + "' declarado duas vezes");
    }
    // From now on bindColumns matches these fields to the result by name instead of making one per
    // column, and clearBuffers keeps them on closing.
    persistent_fields_ = true;
    auto field =
        std::make_unique<Field>(*this, std::move(field_name), field_class, size, calculated);
    // The index is the field's place in fields_ and also the place of its value in each row, so
    // the order of fields_ must not change while rows exist.
    field->index_ = fields_.size();
    fields_.push_back(std::move(field));
    fieldsReplaced();  // a control that did not find this name may find it now
    return *fields_.back();
}

Field* Query::findField(std::string_view field_name) const {
    for (const auto& field : fields_) {
        if (equalsNoCase(field->fieldName(), field_name))
            return field.get();
    }
    return nullptr;
}

Field& Query::fieldByName(std::string_view field_name) const {
    Field* field = findField(field_name);
    if (field == nullptr) {
        throw DatasetError("Campo '" + std::string(field_name) + "' não encontrado");
    }
    return *field;
}

Database& Query::resolveDatabase() {
    // The name is looked up at each use, so the Database may be created after the query, and it is
    // connected on demand.
    Database* database = Database::find(database_name_);
    if (database == nullptr) {
        throw DatasetError("Banco de dados '" + database_name_ + "' não encontrado");
    }
    if (!database->connected())
        database->open();
    return *database;
}

void Query::bindParams(engine::Statement& statement) const {
    for (std::size_t index = 0; index < params_.count(); ++index) {
        const Param& param = params_.at(index);
        if (!param.assigned()) {
            throw DatasetError("Parâmetro '" + param.name() + "' sem valor");
        }
        statement.bind(param.name(), param.value());
    }
}

void Query::bindColumns(const std::vector<engine::ColumnInfo>& columns) {
    // Maps a field's index to its result column; -1 marks a calculated field, which has none.
    // Declared fields NOME and ID on "select ID, NOME" give {1, 0}.
    columns_.assign(fields_.size(), -1);
    if (persistent_fields_) {
        for (const auto& field : fields_) {
            if (field->calculated())
                continue;
            const auto column = std::find_if(columns.begin(), columns.end(), [&](const auto& info) {
                return equalsNoCase(info.name, field->fieldName());
            });
            if (column == columns.end()) {
                throw DatasetError("Campo '" + field->fieldName() + "' não encontrado");
            }
            columns_[field->index()] = static_cast<int>(column - columns.begin());
        }
        // Declared fields are the same objects as before the opening, so their generation stays.
        // Result columns that no field names are left out of the rows.
        return;
    }
    for (std::size_t column = 0; column < columns.size(); ++column) {
        // a join may return two columns of one name: the second becomes NAME_1
        std::string name = columns[column].name;
        // The suffix grows until the name is free: with three columns named ID, the third finds ID
        // and ID_1 taken and becomes ID_2.
        for (int suffix = 1; findField(name) != nullptr; ++suffix) {
            name = columns[column].name + "_" + std::to_string(suffix);
        }
        auto field =
            std::make_unique<Field>(*this, std::move(name), classOfColumn(columns[column].type),
                                    columns[column].size, false);
        field->index_ = fields_.size();
        fields_.push_back(std::move(field));
        columns_.push_back(static_cast<int>(column));
    }
    fieldsReplaced();
}

// Runs the query and keeps its rows, each converted to its fields' classes as the engine hands
// it over, while it is fresh in memory. When the fields are the result's columns in order, the
// engine's row becomes the query's as it is; otherwise each value moves once.
void Query::readRows(engine::Statement& statement) {
    bool bound = false;
    bool same_layout = false;
    // the columns are final when the first row comes, or after the last
    const auto bindOnce = [&] {
        if (bound)
            return;
        bindColumns(statement.columns());
        // A calculated field rules the shortcut out: it adds a field without a column, and its -1
        // matches no index.
        same_layout = fields_.size() == statement.columns().size();
        for (std::size_t index = 0; index < fields_.size() && same_layout; ++index)
            same_layout = columns_[index] == static_cast<int>(index);
        bound = true;
    };
    statement.executeQuery([&](std::vector<Value>&& values) {
        bindOnce();
        const std::size_t width = fields_.size();
        // clearBuffers does not reset the id counter, so a row read after reopening does not get
        // the id of an earlier one.
        Row& row = rows_.emplace_back(Row{next_row_id_++, {}, false});
        if (same_layout) {
            row.values = std::move(values);
        } else {
            // Entries start as null, and those of calculated fields stay so until calculateFields
            // runs.
            row.values.resize(width);
            for (std::size_t index = 0; index < width; ++index) {
                // Moving is possible because declared names are unique, so no two fields take the
                // same column.
                if (columns_[index] >= 0)
                    row.values[index] =
                        std::move(values[static_cast<std::size_t>(columns_[index])]);
            }
        }
        storeRow(fields_, row.values);
    });
    // With no rows the callback never ran, yet the fields must still be made or checked against
    // the columns.
    bindOnce();
    // Runs once reading is over, when rows_ no longer grows and calc_row_ can point into it. The
    // state is still Inactive here, but activeRow looks at calc_row_ first, so the handler can
    // read the row.
    if (hasCalculatedFields()) {
        for (Row& row : rows_) calculateFields(row);
    }
}

void Query::open() {
    if (active())
        return;
    if (events.before_open)
        events.before_open(*this);
    Database& database = resolveDatabase();
    try {
        const auto statement = database.engine().prepare(sqlText());
        if (!statement->isQuery()) {
            throw DatasetError("O comando não devolve registros; use execSQL");
        }
        bindParams(*statement);
        readRows(*statement);
    } catch (...) {
        // A failure at any step drops the rows read so far and the automatic fields. The state has
        // not left Inactive and the database does not know the query yet, so nothing else needs
        // undoing.
        clearBuffers();
        throw;
    }
    database_ = &database;
    database.registerDataSet(this);
    state_ = DataSetState::Browse;
    rebuildVisible();
    // The cursor is set before anyone is told, so that listeners and handlers already find the
    // first row.
    current_ = 0;
    bof_ = true;
    // Both ends are true at once only for an empty result.
    eof_ = isEmpty();
    notify(DataEventKind::StateChanged);
    notify(DataEventKind::Opened);
    if (events.after_open)
        events.after_open(*this);
    // Emptiness is asked after after_open has run, since that handler may have changed or closed
    // the set.
    if (!isEmpty() && events.after_scroll)
        events.after_scroll(*this);
}

void Query::close() {
    if (!active())
        return;
    // Nothing has changed yet at this point, so a handler that throws leaves the query open and
    // whole.
    if (events.before_close)
        events.before_close(*this);
    if (database_ != nullptr)
        database_->unregisterDataSet(this);
    database_ = nullptr;
    // Rows go before the events, so a listener that reads a field during them gets null, not old
    // data.
    clearBuffers();
    state_ = DataSetState::Inactive;
    notify(DataEventKind::StateChanged);
    notify(DataEventKind::Closed);
    if (events.after_close)
        events.after_close(*this);
}

void Query::releaseDatabase() {
    if (!active())
        return;
    // Closes without calling the query's handlers, which could throw into the Database destructor;
    // the sources still get Closed. open() sets database_ before the state leaves Inactive, so the
    // pointer is not null here.
    database_->unregisterDataSet(this);
    database_ = nullptr;
    clearBuffers();
    state_ = DataSetState::Inactive;
    notify(DataEventKind::Closed);
}

void Query::clearBuffers() {
    // released, not only emptied: a closed query keeps no memory for rows
    rows_ = std::vector<Row>();
    visible_ = std::vector<std::size_t>();
    clearPending();
    edit_row_ = Row{};
    calc_row_ = nullptr;
    modified_ = false;
    current_ = 0;
    bof_ = eof_ = true;
    columns_.clear();
    // Pointers to automatic fields end here; the new generation is how their holders can tell.
    // Declared fields stay for the next opening.
    if (!persistent_fields_ && !fields_.empty()) {
        fields_.clear();
        fieldsReplaced();
    }
}

void Query::fieldsReplaced() {
    // one counter for every query, so no two sets of fields share a generation
    static std::atomic<std::uint64_t> last_generation{0};
    // The counter is raised before it is read, so the first generation is 1 and 0 belongs to no
    // set of fields.
    fields_generation_ = ++last_generation;
}

void Query::execSQL() {
    // Rows, cursor and state are not touched, so a command can also run while the query is open.
    Database& database = resolveDatabase();
    const auto statement = database.engine().prepare(sqlText());
    bindParams(*statement);
    statement->execute();
    rows_affected_ = statement->rowsAffected();
}

const Query::Row* Query::activeRow() const {
    // The order matters: during a calculation the handler must see the row being calculated, which
    // may be any row of the set, even while another one is being edited.
    if (calc_row_ != nullptr)
        return calc_row_;
    // Edits go to this separate row, so the stored one in rows_ keeps its values meanwhile.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return &edit_row_;
    if (state_ == DataSetState::Browse && !visible_.empty())
        return &rows_[visible_[current_]];
    return nullptr;
}

Value Query::fieldValue(const Field& field) const {
    const Row* row = activeRow();
    // A closed or empty set reads as null instead of failing.
    if (row == nullptr || field.index() >= row->values.size())
        return Value();
    return row->values[field.index()];
}

void Query::setFieldValue(Field& field, Value value) {
    if (calc_row_ != nullptr || field.calculated()) {
        // Passes only a calculated field inside a calculation. Writing a stored field from
        // on_calc_fields throws, and so does writing a calculated field outside it.
        if (calc_row_ == nullptr || !field.calculated()) {
            throw DatasetError("Campo '" + field.fieldName() + "' não pode ser modificado");
        }
        // A calculated value is not a user's change: modified_ stays as it is and no event goes
        // out.
        calc_row_->values[field.index()] = std::move(value);
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
        throw DatasetError("Conjunto de dados não está em modo de edição ou inserção");
    }
    if (field.readOnly()) {
        throw DatasetError("Campo '" + field.fieldName() + "' não pode ser modificado");
    }
    edit_row_.values[field.index()] = std::move(value);
    modified_ = true;
    // Recalculated before the event, so listeners see calculated values that already match the new
    // one.
    calculateFields(edit_row_);
    notify(DataEventKind::FieldChanged, &field);
}

Value Query::oldFieldValue(const Field& field) const {
    const Row* row = activeRow();
    // A row being inserted has no earlier state, so its old values are null.
    if (row == nullptr || (state_ == DataSetState::Insert && row == &edit_row_))
        return Value();
    if (const PendingChange* change = pendingFor(row->id)) {
        // A cached change keeps the values from before it. A row whose cached change is an insert
        // was never in the database, so it has none.
        return change->kind == UpdateKind::Insert ? Value() : change->old_values.at(field.index());
    }
    // Without a cached change the stored row is the old state: while NOME is edited from A to B in
    // edit_row_, this still gives A.
    return rows_.at(physicalIndex(row->id)).values.at(field.index());
}

bool Query::hasCalculatedFields() const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [](const auto& field) { return field->calculated(); });
}

void Query::calculateFields(Row& row) {
    if (!hasCalculatedFields())
        return;
    // Cleared first, so a field that the handler leaves unset, or a set without a handler, shows
    // null and not the result of an earlier run.
    for (const auto& field : fields_) {
        if (field->calculated())
            row.values[field->index()] = Value();
    }
    if (!events.on_calc_fields)
        return;
    // Sends the handler's reads and writes to this row. It must be reset on both ways out, or
    // later reads would still go to this row and writes to stored fields would be refused.
    calc_row_ = &row;
    try {
        events.on_calc_fields(*this);
    } catch (...) {
        calc_row_ = nullptr;
        throw;
    }
    calc_row_ = nullptr;
}

Value Query::valueAt(std::size_t row, const Field& field) const {
    // Rows count from 0 here but from 1 in the message: row 3 of a set of three is reported as
    // record 4.
    if (row >= visible_.size()) {
        throw DatasetError("Registro " + std::to_string(row + 1) + " fora do conjunto de dados");
    }
    // The edited row is shown with its unsaved values; the others come from rows_.
    if (state_ == DataSetState::Edit && row == current_)
        return edit_row_.values[field.index()];
    return rows_[visible_[row]].values[field.index()];
}

void Query::requireActive() const {
    if (!active())
        throw DatasetError("Operação não permitida com o conjunto de dados fechado");
}

void Query::notify(DataEventKind kind, const Field* field) {
    // Events raised while controls are disabled are dropped, not queued; enableControls makes up
    // for them with one DataSetChanged.
    if (controls_disabled_ > 0 || sources_.empty())
        return;
    // a listener may detach a source while we walk
    const std::vector<DataSource*> sources = sources_;
    for (DataSource* source : sources) source->notify(DataEvent{kind, field});
}

void Query::enableControls() {
    if (controls_disabled_ == 0)
        return;
    // Disabling nests: after two disables only the second enable notifies. An enable without a
    // disable has already returned above, so the counter does not go below zero.
    if (--controls_disabled_ == 0)
        notify(DataEventKind::DataSetChanged);
}

}  // namespace korva::dataset
