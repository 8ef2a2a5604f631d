// Expressions, by Oracle precedence: OR < AND < NOT < comparison < + - || < * / < unary sign.
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "korva/engine/error.h"
#include "sql/parser_impl.h"

namespace korva::sql {

namespace ora = engine::ora;

namespace {

constexpr int kInvalidDatatype = 902;  // ORA-00902

constexpr std::string_view kTypeNames[] = {
    "NUMBER", "INTEGER",  "INT",       "SMALLINT", "DECIMAL", "NUMERIC",       "FLOAT", "REAL",
    "DOUBLE", "VARCHAR2", "NVARCHAR2", "VARCHAR",  "CHAR",    "NCHAR",         "DATE",  "TIMESTAMP",
    "BLOB",   "CLOB",     "NCLOB",     "LONG",     "RAW",     "BINARY_DOUBLE",
};

// Oracle spells "not equal" three ways; all mean the same comparison.
constexpr std::pair<std::string_view, BinaryOp> kComparisons[] = {
    {"=", BinaryOp::Equal},     {"<>", BinaryOp::NotEqual},     {"!=", BinaryOp::NotEqual},
    {"^=", BinaryOp::NotEqual}, {"<", BinaryOp::Less},          {"<=", BinaryOp::LessEqual},
    {">", BinaryOp::Greater},   {">=", BinaryOp::GreaterEqual},
};

// Compares whole token texts, so < cannot match a <= token and the order of the table does not
// matter.
std::optional<BinaryOp> comparisonOperator(const Token& token) {
    for (const auto& [symbol, op] : kComparisons) {
        if (token.isSymbol(symbol))
            return op;
    }
    return std::nullopt;
}

ExprPtr stringLiteral(std::size_t pos, std::string text) {
    return std::make_unique<LiteralExpr>(pos, LiteralKind::String, std::move(text));
}

}  // namespace

// Entry point for a full expression. Parentheses, function arguments and CASE come back here, so
// nesting in the input becomes recursion in the parser. A DepthGuard is taken at the points where
// the grammar calls itself: here, in negation(), in unary() and at an opening parenthesis.
ExprPtr Parser::expression() {
    DepthGuard guard(*this);
    return disjunction();
}

// Needs at least one expression: an empty list such as IN () ends in the missing expression error
// of primary().
std::vector<ExprPtr> Parser::expressionList() {
    std::vector<ExprPtr> list;
    do {
        list.push_back(expression());
    } while (acceptSymbol(","));
    return list;
}

// Loops instead of recursing, which groups from the left: a OR b OR c becomes (a OR b) OR c. Such
// a chain deepens the tree without taking a DepthGuard in this loop, hence the countOperator()
// call for each operator. conjunction(), additive() and multiplicative() follow the same pattern.
ExprPtr Parser::disjunction() {
    ExprPtr left = conjunction();
    while (peek().isWord("OR")) {
        const std::size_t pos = advance().pos;
        countOperator();
        left = std::make_unique<BinaryExpr>(pos, BinaryOp::Or, std::move(left), conjunction());
    }
    return left;
}

// The AND of a BETWEEN does not reach this loop, because comparison() consumes it: x BETWEEN 1 AND
// 2 AND y = 3 has one AND node.
ExprPtr Parser::conjunction() {
    ExprPtr left = negation();
    while (peek().isWord("AND")) {
        const std::size_t pos = advance().pos;
        countOperator();
        left = std::make_unique<BinaryExpr>(pos, BinaryOp::And, std::move(left), negation());
    }
    return left;
}

// NOT takes a whole comparison as its operand, so NOT a = b means NOT (a = b). Recursing into
// itself allows NOT NOT a.
ExprPtr Parser::negation() {
    if (!peek().isWord("NOT"))
        return comparison();
    DepthGuard guard(*this);
    const std::size_t pos = advance().pos;
    return std::make_unique<UnaryExpr>(pos, UnaryOp::Not, negation());
}

// Handles at most one comparison or predicate and has no loop, so in a = b = c the second = is
// left to the caller. The node's position is that of the operator, or of NOT when it is negated.
ExprPtr Parser::comparison() {
    ExprPtr left = additive();
    const std::size_t pos = peek().pos;
    if (const std::optional<BinaryOp> op = comparisonOperator(peek())) {
        advance();
        if (peek().isWord("ANY") || peek().isWord("SOME") || peek().isWord("ALL")) {
            unsupported("comparison with " + peek().text);
        }
        return std::make_unique<BinaryExpr>(pos, *op, std::move(left), additive());
    }
    // NOT is consumed only when LIKE, BETWEEN or IN follows. Any other NOT belongs to the caller,
    // as in the column definition DEFAULT 0 NOT NULL. Once negated is true, one of the next three
    // branches is sure to match.
    const bool negated =
        peek().isWord("NOT") &&
        (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN"));
    if (negated)
        advance();
    if (acceptWord("LIKE")) {
        auto like = std::make_unique<LikeExpr>(pos, std::move(left), additive());
        like->negated = negated;
        if (acceptWord("ESCAPE"))
            like->escape = additive();
        return like;
    }
    if (acceptWord("BETWEEN")) {
        // The bounds are parsed with additive(), which stops before AND. expression() would
        // swallow the AND that separates them.
        ExprPtr low = additive();
        expectWord("AND");
        auto between =
            std::make_unique<BetweenExpr>(pos, std::move(left), std::move(low), additive());
        between->negated = negated;
        return between;
    }
    if (acceptWord("IN")) {
        expectSymbol("(");
        // The word after the parenthesis decides between a subquery and a list of values.
        if (peek().isWord("SELECT")) {
            auto in = std::make_unique<InSubqueryExpr>(pos, std::move(left), query());
            in->negated = negated;
            expectSymbol(")");
            return in;
        }
        auto in = std::make_unique<InListExpr>(pos, std::move(left));
        in->negated = negated;
        in->list = expressionList();
        expectSymbol(")");
        return in;
    }
    if (acceptWord("IS")) {
        auto is_null = std::make_unique<IsNullExpr>(pos, std::move(left));
        is_null->negated = acceptWord("NOT");
        expectWord("NULL");
        return is_null;
    }
    return left;
}

// The operators + and - and || share one level and group from the left, so a || b + c is read as
// (a || b) + c.
ExprPtr Parser::additive() {
    ExprPtr left = multiplicative();
    for (;;) {
        BinaryOp op;
        if (peek().isSymbol("+"))
            op = BinaryOp::Add;
        else if (peek().isSymbol("-"))
            op = BinaryOp::Subtract;
        else if (peek().isSymbol("||"))
            op = BinaryOp::Concat;
        else
            return left;
        const std::size_t pos = advance().pos;
        countOperator();
        left = std::make_unique<BinaryExpr>(pos, op, std::move(left), multiplicative());
    }
}

// Multiplication and division also group from the left: a / b * c is (a / b) * c.
ExprPtr Parser::multiplicative() {
    ExprPtr left = unary();
    for (;;) {
        BinaryOp op;
        if (peek().isSymbol("*"))
            op = BinaryOp::Multiply;
        else if (peek().isSymbol("/"))
            op = BinaryOp::Divide;
        else
            return left;
        const std::size_t pos = advance().pos;
        countOperator();
        left = std::make_unique<BinaryExpr>(pos, op, std::move(left), unary());
    }
}

// The sign becomes a node around its operand, so -2 is Negate over the literal 2. The recursion
// accepts repeated signs such as - -1, where the blank is needed because two adjacent minus signs
// start a comment.
ExprPtr Parser::unary() {
    if (!peek().isSymbol("-") && !peek().isSymbol("+"))
        return primary();
    DepthGuard guard(*this);
    const Token& sign = advance();
    const UnaryOp op = sign.text == "-" ? UnaryOp::Negate : UnaryOp::Plus;
    return std::make_unique<UnaryExpr>(sign.pos, op, unary());
}

// Reads one operand without binary operators. The position is saved first because the branches
// consume tokens before they build their node. A branch that breaks out of the switch ends in the
// missing expression error.
ExprPtr Parser::primary() {
    const Token& token = peek();
    const std::size_t pos = token.pos;
    switch (token.kind) {
        case TokenKind::Number:
            return std::make_unique<LiteralExpr>(pos, LiteralKind::Number, advance().text);
        case TokenKind::String:
            return stringLiteral(pos, advance().text);
        case TokenKind::Parameter:
            return std::make_unique<ParameterExpr>(pos, advance().text);
        case TokenKind::QuotedIdentifier:
            return namedPrimary();
        case TokenKind::Symbol:
            if (token.isSymbol("(")) {
                DepthGuard guard(*this);
                advance();
                // SELECT behind the parenthesis makes a scalar subquery. Otherwise the inner
                // expression is returned as it is: the parentheses shape the tree but leave no
                // node.
                if (peek().isWord("SELECT")) {
                    auto subquery = std::make_unique<SubqueryExpr>(pos, query());
                    expectSymbol(")");
                    return subquery;
                }
                ExprPtr inner = expression();
                expectSymbol(")");
                return inner;
            }
            break;
        case TokenKind::Identifier:
            if (acceptWord("NULL"))
                return std::make_unique<LiteralExpr>(pos, LiteralKind::Null, "");
            if (token.isWord("CASE"))
                return caseExpression();
            if (acceptWord("EXISTS")) {
                expectSymbol("(");
                auto exists = std::make_unique<ExistsExpr>(pos, query());
                expectSymbol(")");
                return exists;
            }
            // CAST, DATE and TRIM get their special syntax only when the next token fits it.
            // Otherwise the word goes on to the test for reserved words below.
            if (token.isWord("CAST") && peek(1).isSymbol("(")) {
                advance();
                advance();
                ExprPtr operand = expression();
                expectWord("AS");
                TypeName target = typeName();
                expectSymbol(")");
                return std::make_unique<CastExpr>(pos, std::move(operand), std::move(target));
            }
            if (token.isWord("DATE") && peek(1).kind == TokenKind::String) {
                // DATE 'yyyy-mm-dd' is TO_DATE with the ISO format, so one code path converts.
                advance();
                auto to_date = std::make_unique<FunctionExpr>(
                    pos, QualifiedName{{Identifier{"TO_DATE", false}}});
                to_date->args.push_back(stringLiteral(peek().pos, advance().text));
                to_date->args.push_back(stringLiteral(pos, "YYYY-MM-DD"));
                return to_date;
            }
            if (token.isWord("TRIM") && peek(1).isSymbol("("))
                return trimCall(pos);
            // A reserved word cannot start an operand, which is how the FROM in SELECT a, FROM t
            // leads to the missing expression error.
            if (!isReserved(token))
                return namedPrimary();
            break;
        case TokenKind::End:
            break;
    }
    fail(ora::missing_expression, "missing expression");
}

// Reads a dotted name and then decides what it stands for. The order of the tests counts: sequence
// values first, then calls, then pseudo columns, and a column for what remains.
ExprPtr Parser::namedPrimary() {
    const std::size_t pos = peek().pos;
    QualifiedName name;
    name.parts.push_back(identifier());
    // The point is consumed only when a usable name follows, so in t.* both the point and the star
    // are left for the caller.
    while (peek().isSymbol(".") &&
           (peek(1).kind == TokenKind::QuotedIdentifier ||
            (peek(1).kind == TokenKind::Identifier && !isReserved(peek(1))))) {
        advance();
        name.parts.push_back(identifier());
    }
    const Identifier& last = name.parts.back();
    // Needs a name in front and no quotes: s.NEXTVAL is a sequence value, while a lone NEXTVAL or
    // s."NEXTVAL" is treated as a column.
    if (name.parts.size() >= 2 && !last.quoted &&
        (last.name == "NEXTVAL" || last.name == "CURRVAL")) {
        // Has to be read before pop_back(), because last refers to the part being removed.
        const bool next = last.name == "NEXTVAL";
        name.parts.pop_back();
        return std::make_unique<SequenceExpr>(pos, std::move(name), next);
    }
    if (peek().isSymbol("("))
        return functionCall(std::move(name), pos);
    // Only a single unquoted word counts, so t.USER and "USER" are columns.
    if (name.parts.size() == 1 && !last.quoted) {
        if (last.name == "SYSDATE")
            return std::make_unique<PseudoExpr>(pos, PseudoKind::Sysdate);
        if (last.name == "USER")
            return std::make_unique<PseudoExpr>(pos, PseudoKind::User);
        if (last.name == "ROWNUM")
            return std::make_unique<PseudoExpr>(pos, PseudoKind::Rownum);
    }
    // Three parts are enough for schema, table and column.
    if (name.parts.size() > 3)
        failAt(ora::invalid_identifier, "invalid identifier", pos);
    auto column = std::make_unique<ColumnExpr>(pos, std::move(name));
    // The lexer delivers (+) as one symbol, so the test for a call above does not mistake it for
    // an opening parenthesis.
    column->outer_join = acceptSymbol("(+)");
    return column;
}

// Expects the opening parenthesis to be the current token. Empty parentheses leave args empty and
// star false, which keeps f() apart from COUNT(*).
ExprPtr Parser::functionCall(QualifiedName name, std::size_t pos) {
    auto call = std::make_unique<FunctionExpr>(pos, std::move(name));
    advance();  // (
    if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
        advance();
        call->star = true;
    } else if (!peek().isSymbol(")")) {
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
            call->distinct = true;
        } else {
            // ALL is what applies without DISTINCT, so it is consumed and leaves no mark.
            acceptWord("ALL");
        }
        call->args = expressionList();
    }
    expectSymbol(")");
    // OVER counts as an analytic clause only in front of a parenthesis; otherwise the word is left
    // to the caller. OVER () still sets over, with an empty partition list.
    if (peek().isWord("OVER") && peek(1).isSymbol("(")) {
        advance();
        advance();
        WindowSpec window;
        if (acceptWord("PARTITION")) {
            expectWord("BY");
            window.partition_by = expressionList();
        }
        if (peek().isWord("ORDER"))
            unsupported("ORDER BY in an analytic clause");
        expectSymbol(")");
        call->over = std::move(window);
    }
    return call;
}

// Maps the TRIM forms to plain calls: TRIM(x) stays TRIM(x), and TRIM(LEADING '0' FROM x) becomes
// TRIM_LEADING('0', x). Without a side TRIM('0' FROM x) becomes TRIM_BOTH, and without characters
// a blank is supplied.
ExprPtr Parser::trimCall(std::size_t pos) {
    advance();  // TRIM
    advance();  // (
    std::string side;
    for (std::string_view word : {"LEADING", "TRAILING", "BOTH"}) {
        if (acceptWord(word))
            side = word;
    }
    ExprPtr chars;
    // Whether this expression is the set of characters or the operand itself is known only once
    // FROM has been looked for. It is skipped for TRIM(LEADING FROM x), where no characters are
    // given.
    if (side.empty() || !peek().isWord("FROM"))
        chars = expression();
    if (!acceptWord("FROM")) {
        // A side word requires FROM, so TRIM(LEADING x) is an error and not a plain TRIM.
        if (!side.empty())
            fail(ora::missing_keyword, "missing keyword FROM");
        expectSymbol(")");
        auto trim = std::make_unique<FunctionExpr>(pos, QualifiedName{{Identifier{"TRIM", false}}});
        trim->args.push_back(std::move(chars));
        return trim;
    }
    if (side.empty())
        side = "BOTH";
    if (!chars)
        chars = stringLiteral(pos, " ");
    auto trim =
        std::make_unique<FunctionExpr>(pos, QualifiedName{{Identifier{"TRIM_" + side, false}}});
    trim->args.push_back(std::move(chars));
    trim->args.push_back(expression());
    expectSymbol(")");
    return trim;
}

// Covers both forms: CASE x WHEN 1 fills operand, while CASE WHEN x = 1 leaves it null. At least
// one WHEN is required, and else_result stays null when there is no ELSE.
ExprPtr Parser::caseExpression() {
    auto result = std::make_unique<CaseExpr>(advance().pos);
    if (!peek().isWord("WHEN"))
        result->operand = expression();
    if (!peek().isWord("WHEN"))
        fail(ora::missing_keyword, "missing keyword WHEN");
    while (acceptWord("WHEN")) {
        CaseExpr::When when;
        when.condition = expression();
        expectWord("THEN");
        when.result = expression();
        result->whens.push_back(std::move(when));
    }
    if (acceptWord("ELSE"))
        result->else_result = expression();
    expectWord("END");
    return result;
}

// Nine digits at most, so the largest value, 999999999, fits in a 32-bit int and stoi cannot
// overflow.
int Parser::smallInteger() {
    const Token& token = peek();
    const bool digits_only = token.kind == TokenKind::Number && !token.text.empty() &&
                             token.text.size() <= 9 &&
                             token.text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits_only)
        fail(ora::invalid_sql, "invalid SQL statement: integer expected");
    return std::stoi(advance().text);
}

// Accepts names from kTypeNames when unquoted. DOUBLE is listed by its first word and must be
// followed by PRECISION. Without parentheses length and scale keep their defaults.
TypeName Parser::typeName() {
    const Token& token = peek();
    if (token.kind != TokenKind::Identifier ||
        std::find(std::begin(kTypeNames), std::end(kTypeNames), token.text) ==
            std::end(kTypeNames)) {
        fail(kInvalidDatatype, "invalid datatype");
    }
    TypeName type;
    type.name = advance().text;
    if (type.name == "DOUBLE") {
        expectWord("PRECISION");
        type.name = "DOUBLE PRECISION";
    }
    if (acceptSymbol("(")) {
        type.length = smallInteger();
        if (acceptSymbol(",")) {
            // The lexer gives the minus as its own symbol, so a negative scale is put together
            // here: NUMBER(10,-2) has length 10 and scale -2.
            if (peek().isSymbol("-")) {
                advance();
                type.scale = -smallInteger();
            } else {
                type.scale = smallInteger();
            }
        }
        // VARCHAR2(n BYTE) and VARCHAR2(n CHAR) are the same length for UTF-8 text here.
        if (!acceptWord("BYTE"))
            acceptWord("CHAR");
        expectSymbol(")");
    }
    return type;
}

}  // namespace korva::sql
