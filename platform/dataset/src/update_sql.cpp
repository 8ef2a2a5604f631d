/*
 * Writes a pending change to the database by running the SQL text configured for its kind.
 * UpdateRun prepares a kind's statement on first use, ties its parameters to field indexes, and
 * then rebinds and executes it for later changes of that kind. UpdateSql::apply wraps a single
 * change in a run of its own, so it prepares afresh on each call. Kinds whose text is empty or all
 * comments write nothing.
 */
#include "korva/dataset/update_sql.h"

#include "korva/dataset/dataset_error.h"
#include "sql_text.h"
#include "text_case.h"

namespace korva::dataset {

namespace {

const Field* findField(const std::vector<std::unique_ptr<Field>>& fields, std::string_view name) {
    for (const auto& field : fields) {
        if (equalsNoCase(field->fieldName(), name))
            return field.get();
    }
    return nullptr;
}

// Returns a reference, hence the static null. An insert carries no old values, so its :OLD_
// parameters bind null through here.
const engine::Value& valueAt(const std::vector<engine::Value>& values, std::size_t index) {
    static const engine::Value null;
    return index < values.size() ? values[index] : null;
}

// Expects leadingKeyword's upper case. Statements opening with another word, such as BEGIN, are
// not held to the one-row rule.
bool changesRows(const std::string& keyword) {
    return keyword == "UPDATE" || keyword == "INSERT" || keyword == "DELETE" || keyword == "MERGE";
}

}  // namespace

// The enum's numeric value is the array index here and in prepared_, so new or reordered kinds
// must fit both.
const std::vector<std::string>& UpdateSql::sql(UpdateKind kind) const {
    return statements_[static_cast<int>(kind)];
}

void UpdateSql::setSql(UpdateKind kind, std::vector<std::string> lines) {
    statements_[static_cast<int>(kind)] = std::move(lines);
}

void UpdateSql::apply(engine::Database& database, const PendingChange& change,
                      const std::vector<std::unique_ptr<Field>>& fields) const {
    UpdateRun(*this, database).apply(change, fields);
}

UpdateRun::Prepared& UpdateRun::prepared(UpdateKind kind,
                                         const std::vector<std::unique_ptr<Field>>& fields) {
    Prepared& entry = prepared_[static_cast<int>(kind)];
    if (entry.ready)
        return entry;
    const std::string text = joinLines(update_sql_.sql(kind));
    entry.keyword = leadingKeyword(text);
    if (!entry.keyword.empty()) {
        entry.statement = database_.prepare(text);
        for (const std::string& name : entry.statement->parameterNames()) {
            // "OLD_CODIGO" takes CODIGO's old value. Without a field CODIGO, the full name is
            // tried as a field of its own; a parameter matching neither gets no binding.
            if (name.size() > 4 && equalsNoCase(name.substr(0, 4), "OLD_")) {
                if (const Field* field = findField(fields, name.substr(4))) {
                    entry.bindings.push_back(Binding{name, field->index(), true});
                    continue;
                }
            }
            if (const Field* field = findField(fields, name))
                entry.bindings.push_back(Binding{name, field->index(), false});
        }
    }
    // Set last, so a prepare that throws is tried again on the next call.
    entry.ready = true;
    return entry;
}

void UpdateRun::apply(const PendingChange& change,
                      const std::vector<std::unique_ptr<Field>>& fields) {
    Prepared& entry = prepared(change.kind, fields);
    if (!entry.statement)
        return;  // only comments: the row lives in memory only

    engine::Statement& statement = *entry.statement;
    // a deleted row has no new values: its own names mean the values it had
    const std::vector<engine::Value>& current =
        change.kind == UpdateKind::Delete ? change.old_values : change.new_values;
    // every change binds the same names, so each binding replaces the last change's
    for (const Binding& binding : entry.bindings) {
        statement.bind(binding.name, valueAt(binding.old_value ? change.old_values : current,
                                             binding.field_index));
    }
    statement.execute();
    // Zero rows means the row is no longer there as read; more than one means the condition is too
    // wide. The statement has already run, so undoing it is up to the caller's transaction.
    if (changesRows(entry.keyword) && statement.rowsAffected() != 1) {
        throw DatasetError("Falha na atualização: o comando alterou " +
                           std::to_string(statement.rowsAffected()) + " registros em vez de 1");
    }
}

}  // namespace korva::dataset
