// Oracle's (+) outer joins: the WHERE conjuncts that carry the marker become LEFT JOINs of the
// optional table, with the restrictions Oracle itself enforces.
#pragma once

#include <cstddef>
#include <vector>

#include "analyzer.h"

namespace korva::sql {

// Appends the top-level AND conjuncts of a condition (none for a null condition).
void splitConjuncts(const Expr* condition, std::vector<const Expr*>& conjuncts);

// Plans the joins of one query level from its WHERE conjuncts. Columns must already be resolved
// in analysis.columns. Throws ORA-01719, ORA-01417, ORA-01416, ORA-01468 or ORA-25156.
JoinPlan planOuterJoins(const std::vector<const Expr*>& conjuncts, std::size_t source_count,
                        bool has_ansi_joins, const Analysis& analysis);

}  // namespace korva::sql
