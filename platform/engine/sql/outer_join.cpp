/*
 * Sorts the WHERE conjuncts of a query by the table whose columns carry (+), and orders the tables
 * so that an optional one is joined after the table it depends on. Tables are known by their
 * source index, which also indexes the working vectors. splitConjuncts() flattens the ANDs,
 * planOuterJoins() asks collectColumns() which sources a conjunct touches, checks the
 * restrictions, and then fills the plan's inner, outer and where lists. The plan holds pointers
 * into the expression tree, so the tree must outlive it.
 */
#include "outer_join.h"

#include <set>

#include "expr_children.h"
#include "korva/engine/error.h"

namespace korva::sql {

using engine::EngineError;

namespace {

struct ConjunctColumns {
    std::set<std::size_t> marked;  // sources of the (+) columns
    std::set<std::size_t> others;  // sources of the other columns of this level
};

void collectColumns(const Expr& expr, bool under_or_in, const Analysis& analysis,
                    ConjunctColumns& found) {
    if (expr.kind == ExprKind::Column) {
        const auto ref = analysis.columns.find(&expr);
        const bool marked = expr.as<ColumnExpr>().outer_join;
        if (ref == analysis.columns.end())
            return;  // a routine called without parentheses
        // A level other than 0 means the column belongs to an enclosing query. It acts as a
        // constant here, so it creates no dependency between tables of this level.
        if (ref->second.level != 0) {
            if (marked) {
                throw EngineError(1705,
                                  "an outer join cannot be specified on a correlation column");
            }
            return;
        }
        if (marked) {
            if (under_or_in) {
                throw EngineError(engine::ora::outer_join_or,
                                  "outer join operator (+) not allowed in operand of OR or IN");
            }
            found.marked.insert(ref->second.source);
        } else {
            found.others.insert(ref->second.source);
        }
        return;
    }
    const bool in_or = expr.kind == ExprKind::InList || expr.kind == ExprKind::InSubquery ||
                       (expr.kind == ExprKind::Binary && expr.as<BinaryExpr>().op == BinaryOp::Or);
    // Once set, the flag stays set for the whole subtree, so a marker deep inside an OR operand is
    // refused too.
    forEachChild(expr, [&](const Expr& child) {
        collectColumns(child, under_or_in || in_or, analysis, found);
    });
}

}  // namespace

// Goes left before right, which keeps the written order: a AND b AND c appends a, b, c. An OR is
// kept whole as one conjunct.
void splitConjuncts(const Expr* condition, std::vector<const Expr*>& conjuncts) {
    if (!condition)
        return;
    if (condition->kind == ExprKind::Binary && condition->as<BinaryExpr>().op == BinaryOp::And) {
        splitConjuncts(condition->as<BinaryExpr>().left.get(), conjuncts);
        splitConjuncts(condition->as<BinaryExpr>().right.get(), conjuncts);
        return;
    }
    conjuncts.push_back(condition);
}

// With a as source 0 and b as 1, a.id = b.id(+) AND b.kind(+) = 'X' AND a.n > 0 makes b optional,
// depending on 0, with two join conditions; the third conjunct stays in where. The plan is then
// inner {0} and outer {1}.
JoinPlan planOuterJoins(const std::vector<const Expr*>& conjuncts, std::size_t source_count,
                        bool has_ansi_joins, const Analysis& analysis) {
    JoinPlan plan;
    std::vector<bool> optional(source_count, false);
    std::vector<std::set<std::size_t>> depends(source_count);
    std::vector<std::vector<const Expr*>> conditions(source_count);

    for (const Expr* conjunct : conjuncts) {
        ConjunctColumns found;
        collectColumns(*conjunct, false, analysis, found);
        if (found.marked.empty()) {
            plan.where.push_back(conjunct);
            continue;
        }
        if (found.marked.size() > 1) {
            throw EngineError(1468, "a predicate may reference only one outer-joined table");
        }
        const std::size_t table = *found.marked.begin();
        // A conjunct such as b.x(+) = b.y must not make b depend on itself, which would look like
        // a cycle.
        found.others.erase(table);
        optional[table] = true;
        depends[table].insert(found.others.begin(), found.others.end());
        conditions[table].push_back(conjunct);
    }
    bool any_optional = false;
    for (std::size_t source = 0; source < source_count; ++source) {
        any_optional = any_optional || optional[source];
    }
    // Without any marker only where is filled, and ANSI joins remain allowed because their check
    // comes after this.
    if (!any_optional)
        return plan;
    if (has_ansi_joins) {
        throw EngineError(25156, "old style outer join (+) cannot be used with ANSI joins");
    }
    // The sets were merged over all conjuncts, so two separate conditions on different tables are
    // caught as well. Past this check *begin() is the one dependency.
    for (std::size_t source = 0; source < source_count; ++source) {
        if (depends[source].size() > 1) {
            throw EngineError(engine::ora::outer_join_two_tables,
                              "a table may be outer joined to at most one other table");
        }
    }
    // Each optional table depends on at most one other: a cycle shows as a walk that returns.
    for (std::size_t source = 0; source < source_count; ++source) {
        if (!optional[source])
            continue;
        std::size_t current = source;
        // The step limit ends a walk that runs into a cycle its starting table is not part of.
        // That cycle is reported when the outer loop starts from one of its members.
        for (std::size_t step = 0; step < source_count; ++step) {
            if (depends[current].empty() || !optional[*depends[current].begin()])
                break;
            current = *depends[current].begin();
            if (current == source) {
                throw EngineError(engine::ora::outer_join_cycle,
                                  "two tables cannot be outer-joined to each other");
            }
        }
    }

    std::vector<bool> emitted(source_count, false);
    for (std::size_t source = 0; source < source_count; ++source) {
        if (!optional[source]) {
            plan.inner.push_back(source);
            emitted[source] = true;
        }
    }
    // Outer-joined to constants only with nothing else to join to: Oracle ignores the marker.
    if (plan.inner.empty()) {
        for (std::size_t source = 0; source < source_count; ++source) {
            if (depends[source].empty()) {
                plan.inner.push_back(source);
                emitted[source] = true;
                // These tables get no OuterJoin entry, so their conditions have to move to where
                // or they would be lost.
                plan.where.insert(plan.where.end(), conditions[source].begin(),
                                  conditions[source].end());
            }
        }
    }
    // Repeats until a pass adds nothing. If source 0 depends on 1 and 1 on 2, the first pass emits
    // 1 and the second emits 0. With cycles refused above, every table gets its turn.
    bool progress = true;
    while (progress) {
        progress = false;
        for (std::size_t source = 0; source < source_count; ++source) {
            if (emitted[source])
                continue;
            if (!depends[source].empty() && !emitted[*depends[source].begin()])
                continue;
            plan.outer.push_back(OuterJoin{source, conditions[source]});
            emitted[source] = true;
            progress = true;
        }
    }
    plan.rewritten = true;
    return plan;
}

}  // namespace korva::sql
