// Turns Oracle statements into backend SQL: resolves names against the catalogue, infers
// types, rewrites (+) outer joins and emulates Oracle semantics through the backend's
// functions. One Translator serves one catalogue; results are immutable and cacheable.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "catalog.h"

namespace korva::sql {

// What a placeholder of backend SQL takes: the value of a parameter (its upper-case name, as in
// ParameterExpr), converted to a number first where Oracle converts it.
struct Placeholder {
    std::string name;
    bool number = false;
    bool operator==(const Placeholder&) const = default;
};

struct BackendSql {
    // Its ?1, ?2... take `placeholders`. Where Oracle converts a parameter to a number, the value
    // is converted before binding: a SQL function call on every run costs more.
    std::string sql;
    std::vector<Placeholder> placeholders;
    // The distinct parameter names, in order of appearance.
    std::vector<std::string> parameters;
    // The same statement converting in SQL, its ?N taking parameters[N-1] as it is: for a value
    // that cannot be converted before binding (ORA-01722 only where SQL evaluates the
    // conversion). Empty when nothing is converted, and sql's placeholders are `parameters`.
    std::string checked_sql;
    bool names_sequences = false;  // sql calls ora_nextval or ora_currval

    // The statement whose ?N takes parameters[N-1] as it is, converting in SQL.
    const std::string& convertingSql() const { return checked_sql.empty() ? sql : checked_sql; }
};

struct ResultColumn {
    std::string name;  // Oracle's result name: unquoted expressions and aliases upper-cased
    DataType type = DataType::Unknown;
    int length = 0;           // known length of text columns, 0 otherwise
    std::string parameter{};  // set when the column is a bind variable: typed by the bound value
};

struct Translation {
    StatementPtr statement;                   // the parsed tree (blocks and DDL are run from it)
    std::vector<std::string> parameters;      // distinct parameter names in order of appearance
    BackendSql backend;                       // SELECT, INSERT, UPDATE, DELETE
    std::vector<ResultColumn> columns;        // SELECT only
    const CatalogRelation* target = nullptr;  // INSERT, UPDATE, DELETE: the written table
};

class Translator {
  public:
    explicit Translator(const Catalog& catalog);

    // Parses and translates one statement or block. Throws engine::EngineError.
    std::shared_ptr<const Translation> translate(std::string_view oracle_sql) const;

    // Translates a statement that is already parsed (an item of a block).
    BackendSql translateStatement(const Statement& statement,
                                  std::vector<ResultColumn>* columns = nullptr) const;
    // "SELECT arg1, arg2, ..." for the arguments of a procedure call inside a block.
    BackendSql translateArguments(const std::vector<ExprPtr>& args) const;
    // A query standing alone (the body of CREATE VIEW), with its result columns.
    BackendSql translateQuery(const Query& query, std::vector<ResultColumn>* columns) const;
    // A condition or value over one table's columns (CHECK, DEFAULT), without placeholders.
    std::string translateRowExpression(const Expr& expr, const CatalogRelation& table) const;

  private:
    const Catalog& catalog_;
};

}  // namespace korva::sql
