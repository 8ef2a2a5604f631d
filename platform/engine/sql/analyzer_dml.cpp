// INSERT, UPDATE and DELETE: the written table, its columns, defaults and assigned values.
#include <algorithm>

#include "analyzer_impl.h"
#include "korva/engine/error.h"
#include "parser.h"

namespace korva::sql {

using engine::EngineError;
namespace ora = engine::ora;

// Resolves the table that a DML statement writes, pairs its columns with values and records the
// implicit conversions those values need. The target and its alias are set first; update and
// remove then push the table as a scope, so that assigned values and WHERE can name its columns,
// and pop it at the end. insert pushes no scope for its target, so VALUES cannot refer to the
// target's columns. A value goes through expr before convertToType, which needs the type that expr
// found.
void Analyzer::Impl::insert(const InsertStatement& s) {
    const CatalogRelation& table = relation(s.table);
    a_->target = &table;
    a_->target_alias = s.alias ? s.alias->name : s.table.parts.back().name;
    InsertInfo& info = a_->insert;
    std::vector<const CatalogColumn*> columns;
    if (s.columns.empty()) {
        for (const auto& column : table.columns) columns.push_back(&column);
    } else {
        for (const auto& name : s.columns) {
            const CatalogColumn* column = table.column(name.name);
            if (!column)
                invalidIdentifier('"' + name.name + '"');
            if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
                throw EngineError(957, "duplicate column name");
            }
            columns.push_back(column);
        }
    }
    const std::size_t given = s.query ? query(*s.query).size() : s.values.size();
    if (given > columns.size())
        throw EngineError(913, "too many values");
    if (given < columns.size())
        throw EngineError(947, "not enough values");
    for (std::size_t index = 0; index < s.values.size(); ++index) {
        const Typed typed = expr(*s.values[index]);
        convertToType(*s.values[index], typed.type, columns[index]->type);
        info.values.push_back(s.values[index].get());
    }
    for (const CatalogColumn* column : columns) info.columns.push_back(column->name);
    for (const auto& column : table.columns) {
        // A column that is left out and has no default does not appear in the written list at all.
        if (column.default_sql.empty() ||
            std::find(columns.begin(), columns.end(), &column) != columns.end()) {
            continue;
        }
        ExprPtr value = parseExpression(column.default_sql);
        const Typed typed = expr(*value);
        convertToType(*value, typed.type, column.type);
        // Defaults follow the given columns, so positions keep matching: for a table A, B, C with
        // a default on C, INSERT (A, B) VALUES (1, 2) gives columns A, B, C and values 1, 2 and
        // the default.
        info.columns.push_back(column.name);
        (s.query ? info.defaults : info.values).push_back(value.get());
        // Keeps the parsed default alive, because info holds its raw address. Moving the pointer
        // leaves the node itself where it is.
        a_->owned.push_back(std::move(value));
    }
}

void Analyzer::Impl::update(const UpdateStatement& s) {
    const CatalogRelation& table = relation(s.table);
    a_->target = &table;
    a_->target_alias = s.alias ? s.alias->name : s.table.parts.back().name;
    pushTable(table, a_->target_alias);
    for (const Assignment& assignment : s.assignments) {
        const auto& parts = assignment.column.parts;
        // One table only: its alias, its name or schema.name may qualify the column.
        const bool qualifier_ok =
            parts.size() == 1 ||
            (parts.size() == 2 &&
             (parts[0].name == a_->target_alias || parts[0].name == table.name)) ||
            (parts.size() == 3 && parts[0].name == table.schema && parts[1].name == table.name);
        const CatalogColumn* column = table.column(parts.back().name);
        if (!qualifier_ok || !column)
            invalidIdentifier(quotedName(assignment.column));
        // Analysed inside the table's scope, so SET SAL = SAL + 1 finds the row's own column.
        const Typed typed = expr(*assignment.value);
        convertToType(*assignment.value, typed.type, column->type);
        a_->assigned.push_back(column->name);
    }
    if (s.where)
        expr(*s.where);
    scopes_.pop_back();
}

void Analyzer::Impl::remove(const DeleteStatement& s) {
    const CatalogRelation& table = relation(s.table);
    a_->target = &table;
    a_->target_alias = s.alias ? s.alias->name : s.table.parts.back().name;
    pushTable(table, a_->target_alias);
    if (s.where)
        expr(*s.where);
    scopes_.pop_back();
}

}  // namespace korva::sql
