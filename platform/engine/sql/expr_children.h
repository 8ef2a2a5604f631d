// Direct sub-expressions of an expression, so that walks over the tree live in one place.
#pragma once

#include <functional>

#include "ast.h"

namespace korva::sql {

// Calls visit on every direct sub-expression of expr; nested queries are not entered.
void forEachChild(const Expr& expr, const std::function<void(const Expr&)>& visit);

}  // namespace korva::sql
