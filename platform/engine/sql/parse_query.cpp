// Queries: SELECT cores, set operations, FROM lists and joins, ORDER BY, FOR UPDATE.
#include "korva/engine/error.h"
#include "sql/parser_impl.h"

namespace korva::sql {

namespace ora = engine::ora;

namespace {
constexpr int kFromNotFound = 923;   // ORA-00923
constexpr int kMissingSelect = 928;  // ORA-00928
}  // namespace

// Looks past a run of opening parentheses without consuming anything, so "((SELECT" answers true
// and "(a JOIN" false. The loop ends even on unclosed input, because peek() keeps returning the
// End token once the text runs out.
bool Parser::atQueryStart() const {
    std::size_t ahead = 0;
    while (peek(ahead).isSymbol("(")) ++ahead;
    return peek(ahead).isWord("SELECT");
}

// ORDER BY and FOR UPDATE are read after the whole chain of set operations, so in "SELECT ...
// UNION SELECT ... ORDER BY 1" the order belongs to the combined result. The guard is needed
// because queryPrimary() calls back here for each parenthesised query.
QueryPtr Parser::query() {
    DepthGuard guard(*this);
    auto result = std::make_unique<Query>();
    result->pos = peek().pos;
    result->body = queryTerm();
    if (acceptWord("ORDER")) {
        expectWord("BY");
        do {
            OrderItem item;
            item.expr = expression();
            if (acceptWord("DESC")) {
                item.descending = true;
            } else {
                acceptWord("ASC");
            }
            // nulls_first is written only when NULLS appears; otherwise the item keeps its
            // default, whichever direction was chosen.
            if (acceptWord("NULLS")) {
                if (acceptWord("FIRST")) {
                    item.nulls_first = true;
                } else {
                    expectWord("LAST");
                    item.nulls_first = false;
                }
            }
            result->order_by.push_back(std::move(item));
        } while (acceptSymbol(","));
    }
    if (acceptWord("FOR")) {
        expectWord("UPDATE");
        // The columns of FOR UPDATE OF only choose what Oracle locks; one writer locks all.
        if (acceptWord("OF")) {
            do {
                qualifiedName();
            } while (acceptSymbol(","));
        }
        // WAIT must be followed by a number, but the number is dropped. The tree records only
        // for_update, so WAIT, NOWAIT and a plain FOR UPDATE look the same to later stages.
        if (acceptWord("WAIT")) {
            if (peek().kind != TokenKind::Number)
                fail(ora::missing_expression, "missing expression");
            advance();
        } else {
            acceptWord("NOWAIT");
        }
        result->for_update = true;
    }
    return result;
}

// All set operators have equal rank and group to the left: "A UNION B MINUS C" becomes (A UNION B)
// MINUS C. Another grouping has to be written with parentheses.
std::unique_ptr<QueryTerm> Parser::queryTerm() {
    std::unique_ptr<QueryTerm> left = queryPrimary();
    for (;;) {
        SetOp op;
        if (acceptWord("UNION")) {
            op = acceptWord("ALL") ? SetOp::UnionAll : SetOp::Union;
        } else if (acceptWord("MINUS")) {
            op = SetOp::Minus;
        } else if (acceptWord("INTERSECT")) {
            op = SetOp::Intersect;
        } else {
            return left;
        }
        // A long chain deepens the tree on its left side without any recursion here, so DepthGuard
        // does not notice it. This count is what limits such chains.
        countOperator();
        auto combined = std::make_unique<QueryTerm>();
        combined->op = op;
        combined->left = std::move(left);
        combined->right = queryPrimary();
        left = std::move(combined);
    }
}

// Fills exactly one of nested and select. A parenthesised operand goes through query(), so it may
// carry its own ORDER BY inside the parentheses.
std::unique_ptr<QueryTerm> Parser::queryPrimary() {
    auto term = std::make_unique<QueryTerm>();
    if (acceptSymbol("(")) {
        term->nested = query();
        expectSymbol(")");
    } else if (peek().isWord("SELECT")) {
        term->select = selectCore();
    } else {
        fail(kMissingSelect, "missing SELECT keyword");
    }
    return term;
}

std::unique_ptr<SelectCore> Parser::selectCore() {
    auto core = std::make_unique<SelectCore>();
    // The SELECT word is taken unchecked; queryPrimary() has already tested for it.
    core->pos = advance().pos;  // SELECT
    if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
        core->distinct = true;
    } else {
        acceptWord("ALL");
    }
    do {
        core->items.push_back(selectItem());
    } while (acceptSymbol(","));
    // Tested before FROM, since "SELECT a INTO b" would otherwise be reported as a missing FROM.
    if (peek().isWord("INTO"))
        unsupported("SELECT INTO");
    if (!acceptWord("FROM"))
        fail(kFromNotFound, "FROM keyword not found where expected");
    do {
        core->from.push_back(tableRef());
    } while (acceptSymbol(","));
    if (acceptWord("WHERE"))
        core->where = expression();
    // Only peeked at, not accepted, because the error position is that of the current token and
    // should point at this keyword.
    if (peek().isWord("CONNECT") || peek().isWord("START")) {
        unsupported("hierarchical query (CONNECT BY)");
    }
    if (acceptWord("GROUP")) {
        expectWord("BY");
        core->group_by = expressionList();
    }
    // HAVING does not depend on GROUP BY having been present.
    if (acceptWord("HAVING"))
        core->having = expression();
    return core;
}

SelectItem Parser::selectItem() {
    SelectItem item;
    const std::size_t pos = peek().pos;
    if (acceptSymbol("*")) {
        item.expr = std::make_unique<StarExpr>(pos, std::nullopt);
        return item;
    }
    // t.* or schema.t.*: a chain of names ending in ".*".
    std::size_t ahead = 0;
    // Steps over name and dot pairs by lookahead alone, so for "s.t.c" nothing has been consumed
    // and expression() starts from the first name. For "s.t.*" the first pass moves ahead from 0
    // to 2, the second finds the star at offset 4, the parts are read at offsets 0 and 2, and the
    // cursor moves by 5.
    while (peek(ahead).kind == TokenKind::QuotedIdentifier ||
           (peek(ahead).kind == TokenKind::Identifier && !isReserved(peek(ahead)))) {
        if (!peek(ahead + 1).isSymbol("."))
            break;
        if (peek(ahead + 2).isSymbol("*")) {
            QualifiedName qualifier;
            for (std::size_t part = 0; part <= ahead; part += 2) {
                const Token& token = peek(part);
                qualifier.parts.push_back({token.text, token.kind == TokenKind::QuotedIdentifier});
            }
            // Moving the cursor directly cannot pass the End token, because the star just matched
            // is the last token skipped.
            index_ += ahead + 3;
            item.expr = std::make_unique<StarExpr>(pos, std::move(qualifier));
            return item;
        }
        ahead += 2;
    }
    item.expr = expression();
    // After AS a name is mandatory. Without it the alias is optional, and a reserved word such as
    // FROM ends the item instead of becoming its alias.
    if (acceptWord("AS")) {
        item.alias = identifier();
    } else {
        item.alias = optionalAlias();
    }
    return item;
}

// Joins group to the left: "a JOIN b ON x LEFT JOIN c ON y" becomes (a JOIN b) LEFT JOIN c. The
// right operand is a single tablePrimary(), so a join on the right side needs parentheses.
TableRefPtr Parser::tableRef() {
    TableRefPtr left = tablePrimary();
    for (;;) {
        JoinKind kind;
        const std::size_t pos = peek().pos;
        if (peek().isWord("NATURAL"))
            unsupported("NATURAL JOIN");
        if (acceptWord("JOIN")) {
            kind = JoinKind::Inner;
        } else if (acceptWord("INNER")) {
            expectWord("JOIN");
            kind = JoinKind::Inner;
        } else if (acceptWord("CROSS")) {
            expectWord("JOIN");
            kind = JoinKind::Cross;
        } else if (peek().isWord("LEFT") || peek().isWord("RIGHT") || peek().isWord("FULL")) {
            const std::string side = advance().text;
            kind = side == "LEFT"    ? JoinKind::Left
                   : side == "RIGHT" ? JoinKind::Right
                                     : JoinKind::Full;
            acceptWord("OUTER");
            expectWord("JOIN");
        } else {
            return left;
        }
        countOperator();
        TableRefPtr right = tablePrimary();
        auto join = std::make_unique<JoinRef>(pos, kind, std::move(left), std::move(right));
        // CROSS JOIN takes no condition and leaves on unset; every other kind must have ON.
        if (kind != JoinKind::Cross) {
            if (peek().isWord("USING"))
                unsupported("JOIN ... USING");
            expectWord("ON");
            join->on = expression();
        }
        left = std::move(join);
    }
}

TableRefPtr Parser::tablePrimary() {
    const std::size_t pos = peek().pos;
    if (peek().isSymbol("(")) {
        // An opening parenthesis may start a subquery or a grouped join, and only the lookahead
        // tells them apart. Just one parenthesis is taken here; in "((SELECT ...)) v" the inner
        // one is left to queryPrimary().
        if (atQueryStart()) {
            advance();
            auto subquery = std::make_unique<SubqueryRef>(pos, query());
            expectSymbol(")");
            subquery->alias = optionalAlias();
            return subquery;
        }
        // Nested join parentheses recurse through tableRef() without passing query(), so this
        // branch needs a guard of its own.
        DepthGuard guard(*this);
        advance();
        TableRefPtr inner = tableRef();
        expectSymbol(")");
        return inner;
    }
    auto table = std::make_unique<TableName>(pos, qualifiedName());
    table->alias = optionalAlias();
    return table;
}

}  // namespace korva::sql
