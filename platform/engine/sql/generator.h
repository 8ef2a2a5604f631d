// Writes backend SQL from a statement and its Analysis. One implementation per backend; a
// generator only spells what the analyzer decided and never resolves a name itself.
#pragma once

#include <string>
#include <vector>

#include "analyzer.h"
#include "ast.h"
#include "translator.h"

namespace korva::sql {

class Generator {
  public:
    virtual ~Generator() = default;

    // SELECT, INSERT, UPDATE or DELETE.
    virtual BackendSql statement(const Statement& statement, const Analysis& analysis) const = 0;
    virtual BackendSql query(const Query& query, const Analysis& analysis) const = 0;
    // "SELECT e1, e2, ..." without FROM.
    virtual BackendSql values(const std::vector<ExprPtr>& exprs,
                              const Analysis& analysis) const = 0;
    virtual std::string expression(const Expr& expr, const Analysis& analysis) const = 0;
};

}  // namespace korva::sql
