/*
 * Hands the direct children of an expression node to a callback, choosing the fields by the node's
 * kind. It goes one level down only, so a walk over a whole tree needs a callback that calls
 * forEachChild again on what it receives.
 */
#include "expr_children.h"

namespace korva::sql {

void forEachChild(const Expr& expr, const std::function<void(const Expr&)>& visit) {
    // Optional parts may be empty pointers, such as the operand of a CASE without one or a missing
    // ELSE; skipping them here means visit always gets a real expression.
    auto each = [&](const ExprPtr& child) {
        if (child)
            visit(*child);
    };
    // There is no default branch, so a kind not listed here would visit nothing and its children
    // would silently drop out of every walk.
    switch (expr.kind) {
        case ExprKind::Literal:
        case ExprKind::Parameter:
        case ExprKind::Column:
        case ExprKind::Star:
        case ExprKind::Subquery:
        case ExprKind::Exists:
        case ExprKind::Sequence:
        case ExprKind::Pseudo:
            break;
        case ExprKind::Unary:
            each(expr.as<UnaryExpr>().operand);
            break;
        case ExprKind::Binary:
            each(expr.as<BinaryExpr>().left);
            each(expr.as<BinaryExpr>().right);
            break;
        case ExprKind::Function: {
            const auto& call = expr.as<FunctionExpr>();
            for (const auto& arg : call.args) each(arg);
            // The PARTITION BY expressions of a window call count as children and come after the
            // arguments.
            if (call.over) {
                for (const auto& part : call.over->partition_by) each(part);
            }
            break;
        }
        case ExprKind::Case: {
            // Children come in the order they are written: operand, each WHEN with its THEN, then
            // ELSE.
            const auto& c = expr.as<CaseExpr>();
            each(c.operand);
            for (const auto& when : c.whens) {
                each(when.condition);
                each(when.result);
            }
            each(c.else_result);
            break;
        }
        case ExprKind::Cast:
            each(expr.as<CastExpr>().operand);
            break;
        case ExprKind::InList: {
            const auto& in = expr.as<InListExpr>();
            each(in.operand);
            for (const auto& item : in.list) each(item);
            break;
        }
        // Only the left side is visited; the query on the right is left to the caller.
        case ExprKind::InSubquery:
            each(expr.as<InSubqueryExpr>().operand);
            break;
        case ExprKind::Between: {
            const auto& b = expr.as<BetweenExpr>();
            each(b.operand);
            each(b.low);
            each(b.high);
            break;
        }
        case ExprKind::Like: {
            const auto& l = expr.as<LikeExpr>();
            each(l.operand);
            each(l.pattern);
            each(l.escape);
            break;
        }
        case ExprKind::IsNull:
            each(expr.as<IsNullExpr>().operand);
            break;
    }
}

}  // namespace korva::sql
