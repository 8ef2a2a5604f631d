// Writes DDL into a database file: the SQLite objects and their dictionary rows, together.
// Runs inside the DDL's transaction; the dictionary it checks names against is the one loaded
// inside that transaction. Schemas are name spaces: a table may go into any schema.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sql/ast.h"

namespace korva::engine::sqlite {

class Connection;
struct TranslationContext;

class SchemaWriter {
  public:
    SchemaWriter(const Connection& connection, const TranslationContext& context)
        : connection_(connection), context_(context) {}

    void createTable(const sql::CreateTableStatement& statement);
    void createView(const sql::CreateViewStatement& statement);
    void createSequence(const sql::CreateSequenceStatement& statement);
    void createIndex(const sql::CreateIndexStatement& statement);
    void createTrigger(const sql::CreateTriggerStatement& statement);
    void alterTrigger(const sql::AlterTriggerStatement& statement);
    void drop(const sql::DropStatement& statement);

  private:
    using Name = std::pair<std::string, std::string>;  // schema, object

    const Connection& connection_;
    const TranslationContext& context_;
    int next_constraint_id_ = 0;  // for SYS_Cnnnnnn names; 0 until first needed

    Name resolve(const sql::QualifiedName& name) const;
    void requireFreeName(const Name& name) const;
    void recordObject(const Name& name, const char* type) const;
    void recordColumn(const Name& table, int column_id, const std::string& column,
                      const std::string& type_name, int length, bool nullable,
                      const std::string& default_sql) const;
    void recordConstraint(const Name& table, const std::string& name, char kind,
                          const std::vector<std::string>& columns, const Name& parent,
                          const std::vector<std::string>& parent_columns,
                          const std::string& delete_rule) const;
    void eraseObjectRows(const Name& name) const;
    std::string generatedConstraintName();
    void dropTable(const Name& name, bool cascade_constraints) const;
    void dropView(const Name& name) const;
};

}  // namespace korva::engine::sqlite
