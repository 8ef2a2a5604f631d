/*
 * Turns the KORVA$ tables of a database file into an in-memory Dictionary and answers name lookups
 * from it. load compares the version stored in the file with the copy cached for that database id
 * and, when they differ, has read fill a new object, which is handed out as const and so needs no
 * lock for lookups. The cache behind loaded() is shared between callers and guarded by its mutex.
 * SchemaCatalog adds one user's view on top: the own schema first, then public synonyms for
 * relations. splitNames unpacks the comma-separated column lists that read meets.
 */
#include "dictionary.h"

#include <mutex>

#include "column_types.h"
#include "connection.h"
#include "dictionary_schema.h"
#include "korva/engine/routines.h"

namespace korva::engine::sqlite {

namespace {

std::string databaseIdOf(const Connection& connection) {
    auto query = connection.prepare(R"(SELECT DATABASE_ID FROM "KORVA$DATABASE")");
    return query.step() ? query.columnText(0) : std::string();
}

// Loaded dictionaries by database id; a newer version replaces the older one.
struct LoadedDictionaries {
    // Guards by_database. load takes it for the lookup and again for the store, but not while it
    // runs its queries, so a slow load does not hold up connections to other files.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Dictionary>, std::less<>> by_database;
};

LoadedDictionaries& loaded() {
    static LoadedDictionaries instance;
    return instance;
}

}  // namespace

std::shared_ptr<const Dictionary> Dictionary::load(const Connection& connection) {
    // Must come before databaseIdOf: it throws unknown_database when the file has no
    // KORVA$DATABASE, whereas preparing a query on the absent table would fail with a plain SQL
    // error.
    const std::int64_t version = readDictionaryVersion(connection);
    const std::string database_id = databaseIdOf(connection);
    auto& cache = loaded();
    {
        const std::lock_guard lock(cache.mutex);
        const auto found = cache.by_database.find(database_id);
        // Equality, not "at least": a connection whose snapshot still shows version 6 while the
        // cache holds 7 must load the dictionary that matches what it can see.
        if (found != cache.by_database.end() && found->second->version() == version) {
            return found->second;
        }
    }
    // No transaction of our own: this may run inside a routine while a statement is writing.
    // Every DDL bumps the version in its own transaction, so an unchanged version after the
    // reads means that no DDL tore them.
    std::shared_ptr<Dictionary> dictionary;
    // Each pass compares the version after its reads with the one before them. With 4 before and 5
    // after, the pass is discarded and the next one starts from 5; it ends once both are 5. A new
    // object is needed each time because read appends to the vectors and would otherwise double
    // their entries.
    for (std::int64_t before = version;; before = dictionary->version_) {
        dictionary = std::make_shared<Dictionary>();
        dictionary->read(connection);
        dictionary->version_ = readDictionaryVersion(connection);
        if (dictionary->version_ == before)
            break;
    }
    const std::lock_guard lock(cache.mutex);
    auto& slot = cache.by_database[database_id];
    // Another thread may have stored its result in the meantime. A load of version 7 that finishes
    // late leaves a cached 8 in place, and an equal version keeps the first copy; the caller still
    // gets the dictionary it loaded itself.
    if (!slot || slot->version() < dictionary->version())
        slot = dictionary;
    return dictionary;
}

// Fills an empty Dictionary table by table. Objects come first because the columns are attached to
// the relations they create, and the temporary tables come last because that step may return
// early.
void Dictionary::read(const Connection& connection) {
    auto objects =
        connection.prepare(R"(SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM "KORVA$OBJECTS")");
    while (objects.step()) {
        Key key{objects.columnText(0), objects.columnText(1)};
        const std::string type = objects.columnText(2);
        object_types_[key] = type;
        // Sequences get a map of their own, so relation() does not find them. Every other type
        // becomes a relation, still without columns here; object_types_ records both sorts.
        if (type == "SEQUENCE") {
            sequences_[key] = sql::CatalogSequence{key.first, key.second};
        } else {
            auto& relation = relations_[key];
            relation.schema = key.first;
            relation.name = key.second;
            relation.view = type == "VIEW";
        }
    }
    // COLUMN_ID decides the order within a table, so push_back below leaves the columns in their
    // declared positions.
    auto columns = connection.prepare(
        R"(SELECT OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, NULLABLE, DATA_DEFAULT
           FROM "KORVA$COLUMNS" ORDER BY OWNER, TABLE_NAME, COLUMN_ID)");
    while (columns.step()) {
        const auto found = relations_.find(Key{columns.columnText(0), columns.columnText(1)});
        if (found == relations_.end())
            continue;  // columns of a dropped object never linger
        sql::CatalogColumn column;
        column.name = columns.columnText(2);
        column.type = dataTypeOf(columns.columnText(3));
        column.length = static_cast<int>(columns.columnInteger(4));
        column.not_null = columns.columnText(5) == "N";
        column.default_sql = columns.columnText(6);
        found->second.columns.push_back(std::move(column));
    }
    auto constraints = connection.prepare(
        R"(SELECT OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, COLUMNS, R_OWNER,
                  R_TABLE_NAME, R_COLUMNS FROM "KORVA$CONSTRAINTS")");
    while (constraints.step()) {
        ConstraintInfo info;
        info.owner = constraints.columnText(0);
        info.name = constraints.columnText(1);
        const std::string kind = constraints.columnText(2);
        // Only the first letter of the stored type is kept; an empty type counts as a check
        // constraint.
        info.kind = kind.empty() ? 'C' : kind[0];
        info.table = constraints.columnText(3);
        info.columns = splitNames(constraints.columnText(4));
        info.ref_owner = constraints.columnText(5);
        info.ref_table = constraints.columnText(6);
        info.ref_columns = splitNames(constraints.columnText(7));
        constraints_.push_back(std::move(info));
    }
    auto indexes = connection.prepare(
        R"(SELECT OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, UNIQUENESS, COLUMNS
           FROM "KORVA$INDEXES")");
    while (indexes.step()) {
        indexes_.push_back(IndexInfo{indexes.columnText(0), indexes.columnText(1),
                                     indexes.columnText(2), indexes.columnText(3),
                                     indexes.columnText(4) == "UNIQUE",
                                     splitNames(indexes.columnText(5))});
    }
    auto synonyms =
        connection.prepare(R"(SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME FROM "KORVA$SYNONYMS")");
    while (synonyms.step()) {
        synonyms_[synonyms.columnText(0)] = Key{synonyms.columnText(1), synonyms.columnText(2)};
    }
    // A file made before KORVA$TEMPORARY_TABLES existed is still readable: preparing the query
    // below would fail there, so the table is looked up first and the list stays empty.
    auto has_temporary = connection.prepare(
        R"(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'KORVA$TEMPORARY_TABLES')");
    if (!has_temporary.step())
        return;
    // The owner and name are joined with a dot here so that isTemporary can compare against the
    // same "S.T" form.
    auto temporary = connection.prepare(
        R"(SELECT OWNER || '.' || TABLE_NAME, DEFINITION FROM "KORVA$TEMPORARY_TABLES")");
    while (temporary.step())
        temporary_tables_.push_back({temporary.columnText(0), temporary.columnText(1)});
}

bool Dictionary::isTemporary(std::string_view schema, std::string_view name) const {
    const std::string backend_name = std::string(schema) + "." + std::string(name);
    for (const auto& table : temporary_tables_) {
        if (table.backend_name == backend_name)
            return true;
    }
    return false;
}

// The pointer leads into this Dictionary's own map and is valid only as long as the Dictionary
// lives, so callers must keep their shared_ptr. Null means there is no such table or view.
const sql::CatalogRelation* Dictionary::relation(std::string_view schema,
                                                 std::string_view name) const {
    const auto found = relations_.find(Key{std::string(schema), std::string(name)});
    return found == relations_.end() ? nullptr : &found->second;
}

// Follows one step only: the target is looked up as a relation, not as another synonym, and a
// target that is absent gives null.
const sql::CatalogRelation* Dictionary::publicSynonym(std::string_view name) const {
    const auto found = synonyms_.find(name);
    if (found == synonyms_.end())
        return nullptr;
    return relation(found->second.first, found->second.second);
}

const sql::CatalogSequence* Dictionary::sequence(std::string_view schema,
                                                 std::string_view name) const {
    const auto found = sequences_.find(Key{std::string(schema), std::string(name)});
    return found == sequences_.end() ? nullptr : &found->second;
}

std::string Dictionary::objectType(std::string_view schema, std::string_view name) const {
    const auto found = object_types_.find(Key{std::string(schema), std::string(name)});
    return found == object_types_.end() ? std::string() : found->second;
}

// Constraints are searched before indexes, so a key declared both ways is reported by its
// constraint name. The column lists must agree in order as well: {"A","B"} does not match a key
// over B, A. An index can belong to another owner than its table, hence table_owner for the match
// and owner for the result.
std::string Dictionary::uniqueKeyName(std::string_view backend_table,
                                      const std::vector<std::string>& columns) const {
    for (const auto& constraint : constraints_) {
        if ((constraint.kind == 'P' || constraint.kind == 'U') &&
            constraint.owner + "." + constraint.table == backend_table &&
            constraint.columns == columns) {
            return constraint.owner + "." + constraint.name;
        }
    }
    for (const auto& index : indexes_) {
        if (index.unique && index.table_owner + "." + index.table == backend_table &&
            index.columns == columns) {
            return index.owner + "." + index.name;
        }
    }
    return {};
}

const sql::CatalogRelation* SchemaCatalog::findRelation(std::optional<std::string_view> schema,
                                                        std::string_view name) const {
    // An explicit schema is final: S.T that is absent from S gives null and is not retried as a
    // public synonym.
    if (schema)
        return dictionary_->relation(*schema, name);
    if (const auto* own = dictionary_->relation(schema_, name))
        return own;
    return dictionary_->publicSynonym(name);
}

// Sequences have no synonym step; without a schema only the user's own one is searched.
const sql::CatalogSequence* SchemaCatalog::findSequence(std::optional<std::string_view> schema,
                                                        std::string_view name) const {
    return dictionary_->sequence(schema ? *schema : std::string_view(schema_), name);
}

// Routines come from the global registry and not from the file, so neither the dictionary version
// nor schema_ affects the result.
const Routine* SchemaCatalog::findRoutine(std::string_view qualified_name) const {
    return RoutineRegistry::global().find(qualified_name);
}

// The comma is the only separator and is not escaped, so a name must not contain one if splitNames
// is to give the same list back.
std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

std::vector<std::string> splitNames(const std::string& joined) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // "A,B" yields "A" from position 0, then start becomes 2 and the rest, "B", ends the loop. An
    // empty string gives an empty list rather than one empty name, and a trailing comma adds
    // nothing.
    while (start < joined.size()) {
        const std::size_t comma = joined.find(',', start);
        names.push_back(joined.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

}  // namespace korva::engine::sqlite
