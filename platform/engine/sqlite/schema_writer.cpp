/*
 * Carries out CREATE, ALTER TRIGGER and DROP statements by running SQLite DDL and keeping matching
 * rows in the KORVA$ dictionary tables. A create method resolves the name to owner and object,
 * checks it against the dictionary, and then changes the database and records what it made.
 * Sequences and Oracle triggers exist as dictionary rows alone, without an SQLite object. For a
 * table, the keys are first gathered as plans, from which the SQL, the foreign key triggers and
 * the constraint rows are built. The code here opens no transaction of its own, so keeping DDL and
 * rows together on failure is up to the caller.
 */
#include "schema_writer.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include <sqlite3.h>

#include "access_control.h"
#include "column_types.h"
#include "connection.h"
#include "dictionary_schema.h"
#include "korva/engine/error.h"
#include "translation_cache.h"

namespace korva::engine::sqlite {

namespace {

// Numbers of Oracle errors raised in this code; others come from the ora namespace.
constexpr int kInvalidDatatype = 902;
constexpr int kDuplicateColumn = 957;
constexpr int kConstraintNameInUse = 2264;
constexpr int kNoMatchingKey = 2270;
constexpr int kNoPrimaryKey = 2268;
constexpr int kKeyColumnCount = 2256;
constexpr int kReferencedByForeignKeys = 2449;
constexpr int kIndexNotFound = 1418;
constexpr int kTriggerNotFound = 4080;
constexpr int kTriggerExists = 4081;
constexpr int kCascadeRequired = 1922;
constexpr int kViewColumnCount = 1730;
constexpr int kBindInDdl = 1027;
constexpr int kTemporaryReference = 14455;

// Owner and name become one SQLite identifier with a dot inside: SCOTT and EMP give SCOTT.EMP. It
// has to pass through quoteIdentifier before it enters SQL, or SQLite would read the part before
// the dot as the name of a database.
std::string backendName(const std::pair<std::string, std::string>& name) {
    return name.first + "." + name.second;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + quoteIdentifier(name);
    return list;
}

std::vector<std::string> namesOf(const std::vector<sql::Identifier>& identifiers) {
    std::vector<std::string> names;
    for (const auto& identifier : identifiers) names.push_back(identifier.name);
    return names;
}

// Serves view columns, whose types come from the translated query and not from a declaration.
// Whatever is not a number, date or blob is recorded as VARCHAR2, an unknown type included.
std::string typeNameOf(sql::DataType type) {
    switch (type) {
        case sql::DataType::Number:
            return "NUMBER";
        case sql::DataType::Date:
            return "DATE";
        case sql::DataType::Blob:
            return "BLOB";
        default:
            return "VARCHAR2";
    }
}

// A key of the table being created, with everything the SQL and the dictionary need.
struct KeyPlan {
    std::string name;
    // P is a primary key, U a unique key, R a foreign key and C a check. The same letter is stored
    // in KORVA$CONSTRAINTS, where dropTable and the search for parent keys compare it.
    char kind = 'C';
    // For a foreign key, position matters: columns[i] refers to parent_columns[i].
    std::vector<std::string> columns;
    std::pair<std::string, std::string> parent;  // R
    // Empty when REFERENCES names no columns, until createTable fills in the parent's primary key.
    // foreignKeyTriggers indexes it by the child's columns, so it must have its final size by
    // then.
    std::vector<std::string> parent_columns;     // R
    bool cascade = false;
    // Borrowed from the parsed statement, which has to outlive the plan.
    const sql::Expr* check = nullptr;  // C
};

// Oracle checks foreign keys with the constraint's name in the message, which SQLite's own
// check cannot give; these triggers raise Oracle's errors before SQLite's check would fire.
std::vector<std::string> foreignKeyTriggers(const std::string& owner, const KeyPlan& key,
                                            const std::string& child) {
    const std::string parent = backendName(key.parent);
    // dropParentTriggers puts the same prefix together from the dictionary row; change one and the
    // other no longer finds its triggers.
    const std::string prefix = owner + "." + key.name + "$FK_";
    const std::string name = owner + "." + key.name;
    // Four conditions grow by one column pair per turn. For child column A and parent column X
    // they are: NEW.A is not null; the parent's X equals NEW.A; the child's A equals OLD.X; and
    // OLD.X differs from NEW.X. Further pairs are joined with AND, except in the last, where OR
    // makes a single changed column enough.
    std::string new_not_null, parent_match, child_match_old, parent_changed;
    for (std::size_t idx = 0; idx < key.columns.size(); ++idx) {
        const std::string column = quoteIdentifier(key.columns[idx]);
        const std::string parent_column = quoteIdentifier(key.parent_columns[idx]);
        const std::string glue = idx == 0 ? "" : " AND ";
        // A key with a null in one of its columns refers to no parent, so the search for a parent
        // row waits until every column has a value.
        new_not_null += glue + "NEW." + column + " IS NOT NULL";
        parent_match += glue + quoteIdentifier(parent) + "." + parent_column + " = NEW." + column;
        child_match_old += glue + quoteIdentifier(child) + "." + column + " = OLD." + parent_column;
        // IS NOT gives true or false even when one side is null; <> would give null there and the
        // trigger would stay silent.
        parent_changed += (idx == 0 ? "" : " OR ") + std::string("OLD.") + parent_column +
                          " IS NOT NEW." + parent_column;
    }
    const std::string parent_missing = "SELECT RAISE(ABORT, " +
                                       quoteLiteral("ORA-02291: integrity constraint (" + name +
                                                    ") violated - parent key not found") +
                                       ")";
    const std::string child_found = "SELECT RAISE(ABORT, " +
                                    quoteLiteral("ORA-02292: integrity constraint (" + name +
                                                 ") violated - child record found") +
                                    ")";
    const std::string child_condition = new_not_null + " AND NOT EXISTS (SELECT 1 FROM " +
                                        quoteIdentifier(parent) + " WHERE " + parent_match + ")";
    const std::string children_exist =
        "EXISTS (SELECT 1 FROM " + quoteIdentifier(child) + " WHERE " + child_match_old + ")";
    std::vector<std::string> triggers = {
        "CREATE TRIGGER " + quoteIdentifier(prefix + "INSERT") + " BEFORE INSERT ON " +
            quoteIdentifier(child) + " FOR EACH ROW WHEN " + child_condition + " BEGIN " +
            parent_missing + "; END",
        "CREATE TRIGGER " + quoteIdentifier(prefix + "UPDATE") + " BEFORE UPDATE OF " +
            quotedList(key.columns) + " ON " + quoteIdentifier(child) + " FOR EACH ROW WHEN " +
            child_condition + " BEGIN " + parent_missing + "; END",
        "CREATE TRIGGER " + quoteIdentifier(prefix + "PARENT_UPDATE") + " BEFORE UPDATE OF " +
            quotedList(key.parent_columns) + " ON " + quoteIdentifier(parent) +
            " FOR EACH ROW WHEN (" + parent_changed + ") AND " + children_exist + " BEGIN " +
            child_found + "; END",
    };
    // With ON DELETE CASCADE the FOREIGN KEY clause removes the child rows, so a trigger that
    // refuses the parent's delete must not exist.
    if (!key.cascade) {
        triggers.push_back("CREATE TRIGGER " + quoteIdentifier(prefix + "PARENT_DELETE") +
                           " BEFORE DELETE ON " + quoteIdentifier(parent) + " FOR EACH ROW WHEN " +
                           children_exist + " BEGIN " + child_found + "; END");
    }
    return triggers;
}

// The parent-side triggers of a foreign key live on the parent table and must go with the key.
void dropParentTriggers(const Connection& connection, const ConstraintInfo& key) {
    // The INSERT and UPDATE triggers sit on the child table, and SQLite drops them together with
    // it. IF EXISTS covers a cascading key, which has no PARENT_DELETE trigger.
    const std::string prefix = key.owner + "." + key.name + "$FK_";
    for (const char* suffix : {"PARENT_UPDATE", "PARENT_DELETE"}) {
        connection.exec("DROP TRIGGER IF EXISTS " + quoteIdentifier(prefix + suffix));
    }
}

// Oracle's rules for what it stores, which SQLite cannot apply in a CHECK: a value is rounded to
// its column's scale (2.555 in NUMBER(12,2) is 2.56, 1.5 in NUMBER(4) is 2) and an empty text
// is NULL, however it was computed. These triggers set the stored row right after each write.
std::vector<std::string> storingRuleTriggers(const std::string& table,
                                             const std::vector<sql::ColumnDef>& columns,
                                             bool temporary) {
    // For N NUMBER(4) and T VARCHAR2(10) the trigger fires when NEW.N <> round(NEW.N, 0) OR NEW.T
    // = '', and sets N = round(N, 0) and T = NULLIF(T, ''). One column in need rewrites the whole
    // list, which leaves the values of the others as they are.
    std::string needs_change, assignments, column_list;
    for (const auto& column : columns) {
        const std::string quoted = quoteIdentifier(column.name.name);
        std::string condition, stored;
        // A NUMBER declared without a precision is stored as given. With a precision but no scale,
        // the scale counts as 0, so the value becomes a whole number.
        if (isDecimalNumber(column.type.name) && column.type.length) {
            const std::string scale = std::to_string(column.type.scale.value_or(0));
            condition = "NEW." + quoted + " <> round(NEW." + quoted + ", " + scale + ")";
            stored = "round(" + quoted + ", " + scale + ")";
        } else if (dataTypeOf(column.type.name) == sql::DataType::Text) {
            condition = "NEW." + quoted + " = ''";
            stored = "NULLIF(" + quoted + ", '')";
        } else {
            continue;
        }
        const std::string glue = needs_change.empty() ? "" : ", ";
        needs_change += (needs_change.empty() ? "" : " OR ") + condition;
        assignments += glue + quoted + " = " + stored;
        column_list += glue + quoted;
    }
    // With nothing to adjust, WHEN and SET would be empty and the trigger would not parse.
    if (needs_change.empty())
        return {};
    // The row is found again by rowid, so the table must not be created WITHOUT ROWID. Once the
    // UPDATE has run, the WHEN condition no longer holds, so the $STORE_UPDATE trigger has nothing
    // further to do. An empty text in a NOT NULL column fails on this UPDATE, because it becomes
    // NULL there.
    const std::string body = " FOR EACH ROW WHEN " + needs_change + " BEGIN UPDATE " +
                             quoteIdentifier(table) + " SET " + assignments +
                             " WHERE rowid = NEW.rowid; END";
    const std::string create = temporary ? "CREATE TEMP TRIGGER " : "CREATE TRIGGER ";
    return {
        create + quoteIdentifier(table + "$STORE_INSERT") + " AFTER INSERT ON " +
            quoteIdentifier(table) + body,
        create + quoteIdentifier(table + "$STORE_UPDATE") + " AFTER UPDATE OF " + column_list +
            " ON " + quoteIdentifier(table) + body,
    };
}

// Returns constraint text to append to a column definition, or an empty string where nothing is
// checked. Constraint names are whole Oracle messages because SQLite puts the name of a failed
// CHECK into its own error text.
std::string typeCheck(const std::string& column, const sql::ColumnDef& definition,
                      sql::DataType type, const std::string& label) {
    const std::string quoted = quoteIdentifier(column);
    // NUMERIC affinity has already turned numeric text into a number; what is left is text.
    const std::string numeric_only =
        " CHECK (typeof(" + quoted + ") IN ('integer', 'real', 'null'))";
    switch (type) {
        case sql::DataType::Number: {
            std::string checks =
                " CONSTRAINT " + quoteIdentifier("ORA-01722: invalid number") + numeric_only;
            // Digits allowed before the decimal point: NUMBER(4,2) gives 2, so the limit is
            // abs(value) < 1e2. The value 99.996 passes on insert, is rounded to 100 by the
            // storing trigger, and is then refused, since the CHECK runs again on that UPDATE.
            const int integer_digits =
                definition.type.length.value_or(0) - definition.type.scale.value_or(0);
            if (isDecimalNumber(definition.type.name) && definition.type.length &&
                integer_digits > 0) {
                // Text and nulls pass this check, which leaves text to be reported by the numeric
                // check as an invalid number and not as one that is too large.
                checks += " CONSTRAINT " +
                          quoteIdentifier(
                              "ORA-01438: value larger than specified precision "
                              "allowed for this column") +
                          " CHECK (NOT typeof(" + quoted + ") IN ('integer', 'real') OR abs(" +
                          quoted + ") < 1e" + std::to_string(integer_digits) + ")";
            }
            return checks;
        }
        // Dates are kept as numbers, so text still found in the column is a date that was not
        // converted.
        case sql::DataType::Date:
            return " CONSTRAINT " +
                   quoteIdentifier("ORA-01861: literal does not match format string") +
                   numeric_only;
        case sql::DataType::Text:
            // ora_check_length is not built into SQLite, so a connection that writes to the table
            // must have registered it. The label tells the function which column it is checking.
            if (isLengthLimitedText(definition.type.name) && definition.type.length) {
                return " CHECK (ora_check_length(" + quoted + ", " +
                       std::to_string(*definition.type.length) + ", " + quoteLiteral(label) + "))";
            }
            return {};
        default:
            return {};
    }
}

}  // namespace

// A single part belongs to the current schema; two parts are owner and name. Names are used in the
// case in which the parser delivers them.
SchemaWriter::Name SchemaWriter::resolve(const sql::QualifiedName& name) const {
    if (name.parts.size() == 1)
        return {context_.catalog.currentSchema(), name.parts[0].name};
    if (name.parts.size() == 2)
        return {name.parts[0].name, name.parts[1].name};
    throw EngineError(ora::not_properly_ended, "SQL command not properly ended");
}

void SchemaWriter::requireFreeName(const Name& name) const {
    if (!context_.catalog.dictionary().objectType(name.first, name.second).empty()) {
        throw EngineError(ora::name_in_use, "name is already used by an existing object");
    }
}

// Called for tables, views and sequences. Indexes and triggers have rows in dictionary tables of
// their own and do not pass through here.
void SchemaWriter::recordObject(const Name& name, const char* type) const {
    // No column list is given, so values go in by position and must follow the column order of the
    // KORVA$ table. The same holds for the other inserts below.
    auto insert = connection_.prepare(R"(INSERT INTO "KORVA$OBJECTS" VALUES (?1, ?2, ?3, ?4))");
    insert.bindText(1, name.first);
    insert.bindText(2, name.second);
    insert.bindText(3, type);
    insert.bind(4, Value::dateTime(creationTime()));
    insert.step();
}

// Both callers number columns from 1 in their declared order. View columns are passed as nullable
// and with an empty default.
void SchemaWriter::recordColumn(const Name& table, int column_id, const std::string& column,
                                const std::string& type_name, int length, bool nullable,
                                const std::string& default_sql) const {
    auto insert = connection_.prepare(
        R"(INSERT INTO "KORVA$COLUMNS" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
    insert.bindText(1, table.first);
    insert.bindText(2, table.second);
    insert.bindInteger(3, column_id);
    insert.bindText(4, column);
    insert.bindText(5, type_name);
    insert.bindInteger(6, length);
    insert.bindText(7, nullable ? "Y" : "N");
    insert.bindText(8, default_sql);
    insert.step();
}

// Column lists are stored as joined names in key order, which keeps the pairing of child and
// parent columns. Parent and delete rule are empty except for foreign keys.
void SchemaWriter::recordConstraint(const Name& table, const std::string& name, char kind,
                                    const std::vector<std::string>& columns, const Name& parent,
                                    const std::vector<std::string>& parent_columns,
                                    const std::string& delete_rule) const {
    auto insert = connection_.prepare(
        R"(INSERT INTO "KORVA$CONSTRAINTS" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9))");
    insert.bindText(1, table.first);
    insert.bindText(2, name);
    insert.bindText(3, std::string(1, kind));
    insert.bindText(4, table.second);
    insert.bindText(5, joinNames(columns));
    insert.bindText(6, parent.first);
    insert.bindText(7, parent.second);
    insert.bindText(8, joinNames(parent_columns));
    insert.bindText(9, delete_rule);
    insert.step();
}

std::string SchemaWriter::generatedConstraintName() {
    // Zero means that no id has been read yet. The table is asked once and the count then goes on
    // in memory, because a CREATE TABLE names its constraints before it inserts their rows. If the
    // highest rowid is 41, the names are SYS_C000042, then SYS_C000043.
    if (next_constraint_id_ == 0) {
        // Above every row id, so never the name of a generated constraint that still exists.
        auto query =
            connection_.prepare(R"(SELECT COALESCE(MAX(rowid), 0) + 1 FROM "KORVA$CONSTRAINTS")");
        query.step();
        next_constraint_id_ = static_cast<int>(query.columnInteger(0));
    }
    char name[32];
    std::snprintf(name, sizeof name, "SYS_C%06d", next_constraint_id_++);
    return name;
}

// Runs in stages: collect columns and keys, check them, settle the parents of foreign keys, build
// the DDL texts, execute them, record the result. The checks and the translation of check
// conditions come before the first exec, so a statement refused by them has not touched the
// database.
void SchemaWriter::createTable(const sql::CreateTableStatement& statement) {
    const Name name = resolve(statement.table);
    requireFreeName(name);

    sql::CatalogRelation table;
    table.schema = name.first;
    table.name = name.second;
    std::vector<KeyPlan> keys;
    // Turns a constraint into a KeyPlan. One written behind a column has no column list of its own
    // and falls back on the name passed in; one written at table level brings its list and gets an
    // empty fallback.
    auto plan = [&](const sql::ConstraintDef& definition, std::vector<std::string> columns) {
        KeyPlan key;
        key.name = definition.name ? definition.name->name : generatedConstraintName();
        key.columns = definition.columns.empty() ? std::move(columns) : namesOf(definition.columns);
        switch (definition.kind) {
            case sql::ConstraintKind::PrimaryKey:
                key.kind = 'P';
                break;
            case sql::ConstraintKind::Unique:
                key.kind = 'U';
                break;
            case sql::ConstraintKind::ForeignKey:
                key.kind = 'R';
                key.parent = resolve(definition.ref_table);
                key.parent_columns = namesOf(definition.ref_columns);
                key.cascade = definition.on_delete_cascade;
                break;
            default:
                key.kind = 'C';
                key.check = definition.check.get();
                break;
        }
        keys.push_back(std::move(key));
    };

    std::set<std::string> column_names;
    for (const auto& definition : statement.columns) {
        if (!column_names.insert(definition.name.name).second) {
            throw EngineError(kDuplicateColumn, "duplicate column name");
        }
        sql::CatalogColumn column;
        column.name = definition.name.name;
        column.type = dataTypeOf(definition.type.name);
        if (column.type == sql::DataType::Unknown) {
            throw EngineError(kInvalidDatatype, "invalid datatype");
        }
        // Only text columns carry a length in the catalog entry. The precision and scale of a
        // number are read from the statement itself when its checks and triggers are built.
        if (isLengthLimitedText(definition.type.name))
            column.length = definition.type.length.value_or(0);
        column.default_sql = definition.default_text;
        for (const auto& constraint : definition.constraints) {
            // NOT NULL becomes a flag on the column: it gets no generated name and no row in
            // KORVA$CONSTRAINTS.
            if (constraint.kind == sql::ConstraintKind::NotNull) {
                column.not_null = true;
            } else {
                plan(constraint, {column.name});
            }
        }
        table.columns.push_back(std::move(column));
    }
    for (const auto& constraint : statement.constraints) plan(constraint, {});

    std::set<std::string> constraint_names;
    for (auto& key : keys) {
        // Constraint names are unique per owner, not per table. The dictionary shows those of
        // existing tables, and the set catches a name used twice in this statement.
        const bool taken = std::any_of(
            context_.catalog.dictionary().constraints().begin(),
            context_.catalog.dictionary().constraints().end(), [&](const ConstraintInfo& existing) {
                return existing.owner == name.first && existing.name == key.name;
            });
        if (taken || !constraint_names.insert(key.name).second) {
            throw EngineError(kConstraintNameInUse, "name already used by an existing constraint");
        }
        for (const auto& column : key.columns) {
            if (!column_names.count(column)) {
                throw EngineError(ora::invalid_identifier,
                                  "\"" + column + "\": invalid identifier");
            }
            // SQLite accepts nulls in a primary key that is not an INTEGER PRIMARY KEY, so NOT
            // NULL has to be written out for its columns.
            if (key.kind == 'P') {
                for (auto& table_column : table.columns) {
                    if (table_column.name == column)
                        table_column.not_null = true;
                }
            }
        }
    }
    // Parent keys are checked once every key of this table is known (a table may refer to
    // itself).
    for (auto& key : keys) {
        if (key.kind != 'R')
            continue;
        if (statement.global_temporary ||
            context_.catalog.dictionary().isTemporary(key.parent.first, key.parent.second)) {
            throw EngineError(kTemporaryReference,
                              "attempt to create referential integrity constraint on temporary "
                              "table");
        }
        std::vector<std::vector<std::string>> parent_keys;
        std::vector<std::string> primary_key;
        // The table being created is not in the dictionary yet, so a reference to itself is
        // matched against the keys planned above.
        if (key.parent == name) {
            for (const auto& other : keys) {
                if (other.kind == 'P' || other.kind == 'U')
                    parent_keys.push_back(other.columns);
                if (other.kind == 'P')
                    primary_key = other.columns;
            }
        } else {
            const auto* parent =
                context_.catalog.dictionary().relation(key.parent.first, key.parent.second);
            if (parent == nullptr || parent->view) {
                throw EngineError(ora::table_not_found, "table or view does not exist");
            }
            for (const auto& other : context_.catalog.dictionary().constraints()) {
                if (other.owner != key.parent.first || other.table != key.parent.second)
                    continue;
                if (other.kind == 'P' || other.kind == 'U')
                    parent_keys.push_back(other.columns);
                if (other.kind == 'P')
                    primary_key = other.columns;
            }
        }
        // REFERENCES without a column list means the parent's primary key; a unique key does not
        // stand in for it.
        if (key.parent_columns.empty()) {
            if (primary_key.empty()) {
                throw EngineError(kNoPrimaryKey, "referenced table does not have a primary key");
            }
            key.parent_columns = primary_key;
        }
        if (key.parent_columns.size() != key.columns.size()) {
            throw EngineError(kKeyColumnCount,
                              "number of referencing columns must match referenced columns");
        }
        // Whole lists are compared in order: with a key on (A, B), neither (A) nor (B, A) matches.
        if (std::find(parent_keys.begin(), parent_keys.end(), key.parent_columns) ==
            parent_keys.end()) {
            throw EngineError(kNoMatchingKey,
                              "no matching unique or primary key for this column-list");
        }
    }

    const std::string backend = backendName(name);
    const bool temporary = statement.global_temporary;
    std::string sql = std::string(temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") +
                      quoteIdentifier(backend) + " (";
    // table.columns received one entry per definition, in the same order, so one index serves both
    // lists.
    for (std::size_t column_idx = 0; column_idx < table.columns.size(); ++column_idx) {
        const auto& column = table.columns[column_idx];
        sql += (column_idx == 0 ? "\n  " : ",\n  ") + quoteIdentifier(column.name) + " " +
               std::string(sqliteTypeOf(column.type));
        if (column.not_null)
            sql += " NOT NULL";
        sql += typeCheck(column.name, statement.columns[column_idx], column.type,
                         "\"" + name.first + "\".\"" + name.second + "\".\"" + column.name + "\"");
    }
    for (const auto& key : keys) {
        // Just the check clause is given a CONSTRAINT name, which is the finished Oracle message.
        // The name of a foreign key reaches the user through its triggers, and those of primary
        // and unique keys are kept in the dictionary.
        switch (key.kind) {
            case 'P':
                sql += ",\n  PRIMARY KEY (" + quotedList(key.columns) + ")";
                break;
            case 'U':
                sql += ",\n  UNIQUE (" + quotedList(key.columns) + ")";
                break;
            case 'R':
                sql += ",\n  FOREIGN KEY (" + quotedList(key.columns) + ") REFERENCES " +
                       quoteIdentifier(backendName(key.parent)) + " (" +
                       quotedList(key.parent_columns) + ")" +
                       (key.cascade ? " ON DELETE CASCADE" : "");
                break;
            default:
                // The catalog does not know this table yet, so its description is handed to the
                // translator to resolve the columns in the condition.
                sql += ",\n  CONSTRAINT " +
                       quoteIdentifier("ORA-02290: check constraint (" + name.first + "." +
                                       key.name + ") violated") +
                       " CHECK (" + context_.translator.translateRowExpression(*key.check, table) +
                       ")";
                break;
        }
    }
    // The table's own DDL must stay first, since the triggers that follow name the table and run
    // in this order.
    std::vector<std::string> definition{sql + "\n)"};
    for (const auto& key : keys) {
        if (key.kind != 'R')
            continue;
        for (auto& trigger : foreignKeyTriggers(name.first, key, backend))
            definition.push_back(std::move(trigger));
    }
    for (auto& trigger : storingRuleTriggers(backend, statement.columns, temporary))
        definition.push_back(std::move(trigger));
    for (const auto& ddl : definition) connection_.exec(ddl);
    if (temporary) {
        // Every other connection creates its own instance from this text.
        std::string text;
        // The script includes the triggers, so another connection's instance applies the same
        // storing rules.
        for (const auto& ddl : definition) text += ddl + ";\n";
        // Has to come before prepare, which compiles the INSERT and fails if the table is missing.
        ensureTemporaryTablesDictionary(connection_);
        auto insert =
            connection_.prepare(R"(INSERT INTO "KORVA$TEMPORARY_TABLES" VALUES (?1, ?2, ?3))");
        insert.bindText(1, name.first);
        insert.bindText(2, name.second);
        insert.bindText(3, text);
        insert.step();
    }

    recordObject(name, "TABLE");
    int column_id = 0;
    for (std::size_t column_idx = 0; column_idx < table.columns.size(); ++column_idx) {
        const auto& column = table.columns[column_idx];
        // Records the type name as declared in the statement, not the SQLite type used in the DDL.
        recordColumn(name, ++column_id, column.name, statement.columns[column_idx].type.name,
                     column.length, !column.not_null, column.default_sql);
    }
    for (const auto& key : keys) {
        recordConstraint(name, key.name, key.kind, key.columns, key.parent, key.parent_columns,
                         key.kind == 'R' ? (key.cascade ? "CASCADE" : "NO ACTION") : "");
    }
}

void SchemaWriter::createView(const sql::CreateViewStatement& statement) {
    const Name name = resolve(statement.view);
    const std::string existing = context_.catalog.dictionary().objectType(name.first, name.second);
    // OR REPLACE replaces a view only; a table or sequence of that name still raises the error
    // below. SQLite has no CREATE OR REPLACE VIEW, so the old one is dropped along with its rows.
    if (existing == "VIEW" && statement.or_replace) {
        dropView(name);
    } else if (!existing.empty()) {
        throw EngineError(ora::name_in_use, "name is already used by an existing object");
    }
    std::vector<sql::ResultColumn> columns;
    const sql::BackendSql query = context_.translator.translateQuery(*statement.query, &columns);
    // A view is stored without values for its parameters, so a query that needs them cannot become
    // one.
    if (!query.parameters.empty()) {
        throw EngineError(kBindInDdl, "bind variables not allowed for data definition operations");
    }
    // Names listed after the view's name replace those of the query; types and lengths remain the
    // query's. The duplicate check follows, so it sees the final names.
    if (!statement.columns.empty()) {
        if (statement.columns.size() != columns.size()) {
            throw EngineError(kViewColumnCount, "invalid number of column names specified");
        }
        for (std::size_t idx = 0; idx < columns.size(); ++idx)
            columns[idx].name = statement.columns[idx].name;
    }
    std::set<std::string> seen;
    std::vector<std::string> names;
    for (const auto& column : columns) {
        if (!seen.insert(column.name).second) {
            throw EngineError(kDuplicateColumn, "duplicate column name");
        }
        names.push_back(column.name);
    }
    // The explicit column list fixes the names, which SQLite would otherwise derive from the
    // translated query.
    connection_.exec("CREATE VIEW " + quoteIdentifier(backendName(name)) + " (" +
                     quotedList(names) + ") AS " + query.sql);
    recordObject(name, "VIEW");
    auto text = connection_.prepare(R"(INSERT INTO "KORVA$VIEWS" VALUES (?1, ?2, ?3))");
    text.bindText(1, name.first);
    text.bindText(2, name.second);
    // Keeps the query as the user wrote it; the translated SQL lives in the SQLite view.
    text.bindText(3, statement.query_text);
    text.step();
    int column_id = 0;
    for (const auto& column : columns) {
        recordColumn(name, ++column_id, column.name, typeNameOf(column.type), column.length, true,
                     "");
    }
}

void SchemaWriter::createSequence(const sql::CreateSequenceStatement& statement) {
    const Name name = resolve(statement.sequence);
    requireFreeName(name);
    // A step of 0 would yield the same number again and again. Negative steps pass and count
    // downwards.
    if (statement.increment_by == 0) {
        throw EngineError(4002, "INCREMENT must be a non-zero integer");
    }
    recordObject(name, "SEQUENCE");
    auto insert = connection_.prepare(R"(INSERT INTO "KORVA$SEQUENCES" VALUES (?1, ?2, ?3, ?4))");
    insert.bindText(1, name.first);
    insert.bindText(2, name.second);
    insert.bindInteger(3, statement.start_with);
    insert.bindInteger(4, statement.increment_by);
    insert.step();
}

void SchemaWriter::createIndex(const sql::CreateIndexStatement& statement) {
    // Index and table are resolved separately, so an index may belong to another schema than its
    // table.
    const Name index = resolve(statement.index);
    const Name table = resolve(statement.table);
    const auto* relation = context_.catalog.dictionary().relation(table.first, table.second);
    if (relation == nullptr || relation->view) {
        throw EngineError(ora::table_not_found, "table or view does not exist");
    }
    if (context_.catalog.dictionary().isTemporary(table.first, table.second)) {
        // Connections that already hold an instance would never get the index.
        throw EngineError(ora::not_supported, "unimplemented feature: index on a temporary table");
    }
    // Compared with other indexes alone, so an index may bear the name of a table.
    for (const auto& existing : context_.catalog.dictionary().indexes()) {
        if (existing.owner == index.first && existing.name == index.second) {
            throw EngineError(ora::name_in_use, "name is already used by an existing object");
        }
    }
    const std::vector<std::string> columns = namesOf(statement.columns);
    for (const auto& column : columns) {
        // SQLite may take a double-quoted name that matches no column for a string literal, so a
        // misspelt column has to be caught here.
        if (relation->column(column) == nullptr) {
            throw EngineError(ora::invalid_identifier, "\"" + column + "\": invalid identifier");
        }
    }
    // Oracle keeps indexes in a name space of their own; SQLite shares one with tables.
    connection_.exec(std::string("CREATE ") + (statement.unique ? "UNIQUE " : "") + "INDEX " +
                     quoteIdentifier("KORVA$INDEX:" + backendName(index)) + " ON " +
                     quoteIdentifier(backendName(table)) + " (" + quotedList(columns) + ")");
    auto insert =
        connection_.prepare(R"(INSERT INTO "KORVA$INDEXES" VALUES (?1, ?2, ?3, ?4, ?5, ?6))");
    insert.bindText(1, index.first);
    insert.bindText(2, index.second);
    insert.bindText(3, table.first);
    insert.bindText(4, table.second);
    insert.bindText(5, statement.unique ? "UNIQUE" : "NONUNIQUE");
    insert.bindText(6, joinNames(columns));
    insert.step();
}

// Stores the trigger's text without running a CREATE TRIGGER in SQLite. The target may be a view
// as well as a table, since the check asks only whether the relation exists.
void SchemaWriter::createTrigger(const sql::CreateTriggerStatement& statement) {
    const Name trigger = resolve(statement.trigger);
    const Name table = resolve(statement.table);
    if (context_.catalog.dictionary().relation(table.first, table.second) == nullptr) {
        throw EngineError(ora::table_not_found, "table or view does not exist");
    }
    auto exists = connection_.prepare(
        R"(SELECT 1 FROM "KORVA$TRIGGERS" WHERE OWNER = ?1 AND TRIGGER_NAME = ?2)");
    exists.bindText(1, trigger.first);
    exists.bindText(2, trigger.second);
    if (exists.step()) {
        if (!statement.or_replace) {
            throw EngineError(kTriggerExists, "trigger '" + trigger.second + "' already exists");
        }
        // The old row is deleted and a new one inserted as ENABLED, so replacing a disabled
        // trigger switches it on again.
        auto replaced = connection_.prepare(
            R"(DELETE FROM "KORVA$TRIGGERS" WHERE OWNER = ?1 AND TRIGGER_NAME = ?2)");
        replaced.bindText(1, trigger.first);
        replaced.bindText(2, trigger.second);
        replaced.step();
    }
    std::string events;
    // The events INSERT and UPDATE are stored as "INSERT OR UPDATE".
    for (const auto& event : statement.events) events += (events.empty() ? "" : " OR ") + event;
    auto insert = connection_.prepare(
        R"(INSERT INTO "KORVA$TRIGGERS" VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'ENABLED', ?7))");
    insert.bindText(1, trigger.first);
    insert.bindText(2, trigger.second);
    insert.bindText(3, table.first);
    insert.bindText(4, table.second);
    // A BEFORE trigger is stored as "BEFORE EACH ROW" or "BEFORE STATEMENT".
    insert.bindText(5, statement.timing + (statement.for_each_row ? " EACH ROW" : " STATEMENT"));
    insert.bindText(6, events);
    insert.bindText(7, statement.body_text);
    insert.step();
}

void SchemaWriter::alterTrigger(const sql::AlterTriggerStatement& statement) {
    const Name trigger = resolve(statement.trigger);
    auto update = connection_.prepare(
        R"(UPDATE "KORVA$TRIGGERS" SET STATUS = ?3 WHERE OWNER = ?1 AND TRIGGER_NAME = ?2)");
    update.bindText(1, trigger.first);
    update.bindText(2, trigger.second);
    update.bindText(3, statement.enable ? "ENABLED" : "DISABLED");
    update.step();
    // An UPDATE that matches no row is no error in SQLite, so the change count tells whether the
    // trigger exists. It reports the connection's latest write, so no other write may come
    // between. Enabling a trigger that is already enabled still counts as a change.
    if (sqlite3_changes(connection_.raw()) == 0) {
        throw EngineError(kTriggerNotFound, "trigger '" + trigger.second + "' does not exist");
    }
}

// One list serves tables, views and sequences; statements that do not apply to the kind at hand
// match no rows. Indexes and triggers are found by the table they belong to, not by their own
// names. KORVA$TEMPORARY_TABLES is left to dropTable.
void SchemaWriter::eraseObjectRows(const Name& name) const {
    for (const char* sql : {
             R"(DELETE FROM "KORVA$OBJECTS" WHERE OWNER = ?1 AND OBJECT_NAME = ?2)",
             R"(DELETE FROM "KORVA$COLUMNS" WHERE OWNER = ?1 AND TABLE_NAME = ?2)",
             R"(DELETE FROM "KORVA$CONSTRAINTS" WHERE OWNER = ?1 AND TABLE_NAME = ?2)",
             R"(DELETE FROM "KORVA$INDEXES" WHERE TABLE_OWNER = ?1 AND TABLE_NAME = ?2)",
             R"(DELETE FROM "KORVA$TRIGGERS" WHERE TABLE_OWNER = ?1 AND TABLE_NAME = ?2)",
             R"(DELETE FROM "KORVA$VIEWS" WHERE OWNER = ?1 AND VIEW_NAME = ?2)",
             R"(DELETE FROM "KORVA$SEQUENCES" WHERE OWNER = ?1 AND SEQUENCE_NAME = ?2)",
         }) {
        auto erase = connection_.prepare(sql);
        erase.bindText(1, name.first);
        erase.bindText(2, name.second);
        erase.step();
    }
}

void SchemaWriter::dropTable(const Name& name, bool cascade_constraints) const {
    for (const auto& key : context_.catalog.dictionary().constraints()) {
        if (key.kind != 'R')
            continue;
        const bool refers_here = key.ref_owner == name.first && key.ref_table == name.second;
        const bool is_own = key.owner == name.first && key.table == name.second;
        // A foreign key from the table to itself disappears with it and must not block the drop.
        // CASCADE CONSTRAINTS is refused only when another table's key really stands in the way;
        // otherwise it makes no difference.
        if (refers_here && !is_own) {
            if (cascade_constraints) {
                throw EngineError(ora::not_supported, "unimplemented feature: CASCADE CONSTRAINTS");
            }
            throw EngineError(kReferencedByForeignKeys,
                              "unique/primary keys in table referenced by foreign keys");
        }
        // Left on the parent, these triggers would query a child table that is gone, and updates
        // of the parent's key would fail.
        if (is_own)
            dropParentTriggers(connection_, key);
    }
    // IF EXISTS is needed because the table may have been created by another connection while this
    // one holds no instance.
    if (context_.catalog.dictionary().isTemporary(name.first, name.second)) {
        // This connection's instance; the others drop theirs when they see the new dictionary.
        connection_.exec("DROP TABLE IF EXISTS temp." + quoteIdentifier(backendName(name)));
        auto erase = connection_.prepare(
            R"(DELETE FROM "KORVA$TEMPORARY_TABLES" WHERE OWNER = ?1 AND TABLE_NAME = ?2)");
        erase.bindText(1, name.first);
        erase.bindText(2, name.second);
        erase.step();
    } else {
        // SQLite searches temp before main for a bare name, so the prefix pins the drop to the
        // permanent table.
        connection_.exec("DROP TABLE main." + quoteIdentifier(backendName(name)));
    }
    eraseObjectRows(name);
}

// Shared by DROP VIEW and CREATE OR REPLACE VIEW; both have made sure that the name belongs to a
// view.
void SchemaWriter::dropView(const Name& name) const {
    connection_.exec("DROP VIEW " + quoteIdentifier(backendName(name)));
    eraseObjectRows(name);
}

void SchemaWriter::drop(const sql::DropStatement& statement) {
    const std::string& kind = statement.object_kind;
    // Users and roles belong to no schema, so they are handled before resolve, which would add the
    // current one.
    if (kind == "USER" || kind == "ROLE") {
        const std::string& who = statement.name.parts.back().name;
        if (kind == "ROLE") {
            dropRole(connection_, who);
            return;
        }
        // A user who still owns a table, view or sequence is not dropped.
        auto owns = connection_.prepare(R"(SELECT 1 FROM "KORVA$OBJECTS" WHERE OWNER = ?1)");
        owns.bindText(1, who);
        if (owns.step())
            throw EngineError(kCascadeRequired, "CASCADE must be specified to drop '" + who + "'");
        dropUser(connection_, who);
        return;
    }
    const Name name = resolve(statement.name);
    const std::string type = context_.catalog.dictionary().objectType(name.first, name.second);
    if (kind == "TABLE" || kind == "VIEW") {
        // DROP TABLE on a view, or DROP VIEW on a table, is reported just like a missing name.
        if (type != kind)
            throw EngineError(ora::table_not_found, "table or view does not exist");
        if (kind == "TABLE") {
            dropTable(name, statement.cascade_constraints);
        } else {
            dropView(name);
        }
    } else if (kind == "SEQUENCE") {
        if (type != kind)
            throw EngineError(ora::sequence_not_found, "sequence does not exist");
        // There is no SQLite object behind a sequence, so removing its rows is the whole drop.
        eraseObjectRows(name);
    } else if (kind == "INDEX") {
        // RETURNING yields a row per deleted entry, so the first step shows whether the index
        // existed.
        auto erase = connection_.prepare(
            R"(DELETE FROM "KORVA$INDEXES" WHERE OWNER = ?1 AND INDEX_NAME = ?2 RETURNING 1)");
        erase.bindText(1, name.first);
        erase.bindText(2, name.second);
        if (!erase.step())
            throw EngineError(kIndexNotFound, "specified index does not exist");
        // Steps the DELETE to its end, because SQLite refuses to drop an index while another
        // statement on the connection is still active.
        while (erase.step()) {
        }
        // The name must be put together exactly as in createIndex, prefix included.
        connection_.exec("DROP INDEX " + quoteIdentifier("KORVA$INDEX:" + backendName(name)));
    } else if (kind == "TRIGGER") {
        auto erase = connection_.prepare(
            R"(DELETE FROM "KORVA$TRIGGERS" WHERE OWNER = ?1 AND TRIGGER_NAME = ?2)");
        erase.bindText(1, name.first);
        erase.bindText(2, name.second);
        erase.step();
        // The change count of the DELETE just run shows whether there was such a trigger, as in
        // alterTrigger.
        if (sqlite3_changes(connection_.raw()) == 0) {
            throw EngineError(kTriggerNotFound, "trigger '" + name.second + "' does not exist");
        }
    } else {
        throw EngineError(ora::not_supported, "unimplemented feature: DROP " + kind);
    }
}

}  // namespace korva::engine::sqlite
