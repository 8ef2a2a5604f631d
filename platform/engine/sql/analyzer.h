// Resolves the names of a parsed statement against the catalogue, infers expression types and
// decides every Oracle rewrite (outer joins, conversions, function variants). The result is an
// Analysis beside the tree: the tree itself is never changed, and no backend text is written here.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast.h"
#include "builtin_functions.h"
#include "catalog.h"
#include "translator.h"

namespace korva::sql {

// One FROM item of a query level, after join flattening.
struct Source {
    std::string alias;                          // qualifier of its columns in backend SQL
    std::string name;                           // qualifier in Oracle text; empty when none
    bool aliased = false;                       // the Oracle text gave an alias
    const CatalogRelation* relation = nullptr;  // a table or view; null for an inline view
    const Query* query = nullptr;               // the inline view
    std::vector<ResultColumn> columns;          // inline view: its result columns

    std::size_t columnCount() const;
    ResultColumn columnAt(std::size_t index) const;
    std::optional<std::size_t> findColumn(const std::string& column_name) const;
};

// A WHERE clause whose (+) conjuncts became LEFT JOINs.
struct OuterJoin {
    std::size_t source = 0;               // the optional side
    std::vector<const Expr*> conditions;  // its (+) conjuncts, markers ignored when written
};

struct JoinPlan {
    bool rewritten = false;          // the level had (+) conjuncts
    std::vector<std::size_t> inner;  // inner sources, in FROM order
    std::vector<OuterJoin> outer;    // in an order where dependencies come first
    std::vector<const Expr*> where;  // the remaining conjuncts
};

// One column of a SELECT list after `*` expansion.
struct OutputColumn {
    const Expr* expr = nullptr;  // the item's expression; null for a `*` column
    std::size_t source = 0;      // `*` column: its source
    std::size_t column = 0;      // `*` column: its index in the source
    ResultColumn result;         // Oracle's name and the inferred type
};

struct CoreInfo {
    std::vector<Source> sources;
    std::vector<OutputColumn> outputs;
    JoinPlan joins;
    std::vector<const Expr*> where;    // WHERE conjuncts to write (ROWNUM bounds removed)
    const Expr* row_limit = nullptr;   // ROWNUM bound, written as LIMIT
    bool row_limit_exclusive = false;  // ROWNUM < n: LIMIT n - 1
};

enum class ColumnRefKind { Column, Rowid };

struct ColumnRef {
    ColumnRefKind kind = ColumnRefKind::Column;
    std::string qualifier;   // the source's alias; empty in a row expression
    std::string column;      // the column's stored name
    int level = 0;           // 0 = the query it appears in, 1 = the enclosing one...
    std::size_t source = 0;  // index of its FROM item in that level
};

struct FunctionCall {
    Builtin builtin = Builtin::Native;
    std::string name;  // Native: the Oracle name; Routine: the qualified routine name
    std::vector<std::optional<int>> constants{};  // CAST: written after the operand (NULL: none)
};

// A conversion Oracle makes implicitly and the backend must be told about.
enum class Conversion { ToNumber, ToDate, DateToText, ToText };

// How an ORDER BY item is written.
struct OrderTarget {
    std::optional<std::size_t> position;  // 1-based select-list position; else the expression
};

struct InsertInfo {
    std::vector<std::string> columns;   // written columns, defaults last
    std::vector<const Expr*> values;    // VALUES form: one per column
    std::vector<const Expr*> defaults;  // SELECT form: values of the columns after the query's
};

struct Analysis {
    std::unordered_map<const SelectCore*, CoreInfo> cores;
    std::unordered_map<const Query*, std::vector<ResultColumn>> queries;
    std::unordered_map<const OrderItem*, OrderTarget> order;
    std::unordered_map<const Expr*, ColumnRef> columns;  // ColumnExpr
    std::unordered_map<const Expr*, FunctionCall>
        calls;  // FunctionExpr; ColumnExpr naming a routine
    std::unordered_map<const Expr*, std::string> sequences;  // SequenceExpr: qualified name
    std::unordered_map<const Expr*, Conversion> conversions;
    std::vector<std::string> parameters;  // distinct, in order of appearance

    // DML
    const CatalogRelation* target = nullptr;
    std::string target_alias;
    InsertInfo insert;
    std::vector<std::string> assigned;  // UPDATE: the column of each assignment
    std::vector<ExprPtr> owned;         // parsed column defaults referenced above

    bool qualify_columns = true;  // false for a row expression (CHECK, DEFAULT)

    // The placeholder number (1-based) of a parameter name.
    std::size_t parameterNumber(const std::string& name) const;
};

// Analyzes one statement (SELECT, INSERT, UPDATE, DELETE) or a bare expression list.
class Analyzer {
  public:
    explicit Analyzer(const Catalog& catalog);
    ~Analyzer();

    std::unique_ptr<Analysis> statement(const Statement& statement);
    std::unique_ptr<Analysis> query(const Query& query);
    std::unique_ptr<Analysis> expressions(const std::vector<ExprPtr>& exprs);
    std::unique_ptr<Analysis> rowExpression(const Expr& expr, const CatalogRelation& table);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Oracle's name of a result column written as this expression (without alias).
std::string oracleColumnName(const Expr& expr);

}  // namespace korva::sql
