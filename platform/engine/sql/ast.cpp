/*
 * Joins dotted names into text and defines the constructors and destructors of the nodes that own
 * a Query, so that the unique_ptr holding it is destroyed where its type is complete.
 */
#include "sql/ast.h"

namespace korva::sql {

std::string QualifiedName::toString() const {
    std::string out;
    for (const Identifier& part : parts) {
        if (!out.empty())
            out += '.';
        // Only the folded spelling is used, so quoting is lost: "foo".BAR gives foo.BAR.
        out += part.name;
    }
    return out;
}

// Out of line because Query is incomplete where these nodes are declared.
SubqueryExpr::SubqueryExpr(std::size_t p, QueryPtr q)
    : Expr(ExprKind::Subquery, p), query(std::move(q)) {}
SubqueryExpr::~SubqueryExpr() = default;

ExistsExpr::ExistsExpr(std::size_t p, QueryPtr q)
    : Expr(ExprKind::Exists, p), query(std::move(q)) {}
ExistsExpr::~ExistsExpr() = default;

InSubqueryExpr::InSubqueryExpr(std::size_t p, ExprPtr e, QueryPtr q)
    : Expr(ExprKind::InSubquery, p), operand(std::move(e)), query(std::move(q)) {}
InSubqueryExpr::~InSubqueryExpr() = default;

SubqueryRef::SubqueryRef(std::size_t p, QueryPtr q)
    : TableRef(TableRefKind::Subquery, p), query(std::move(q)) {}
SubqueryRef::~SubqueryRef() = default;

}  // namespace korva::sql
