// The SQLite dialect: Oracle semantics through the functions of sqlite/oracle_functions.h,
// relations named "SCHEMA.TABLE", every FROM item aliased, placeholders ?1, ?2...
#pragma once

#include "generator.h"

namespace korva::sql {

class SqliteGenerator final : public Generator {
  public:
    BackendSql statement(const Statement& statement, const Analysis& analysis) const override;
    BackendSql query(const Query& query, const Analysis& analysis) const override;
    BackendSql values(const std::vector<ExprPtr>& exprs, const Analysis& analysis) const override;
    std::string expression(const Expr& expr, const Analysis& analysis) const override;
};

}  // namespace korva::sql
