/*
 * Turns the text of one SQL statement or expression into a syntax tree by recursive descent. The
 * constructor splits the whole text into tokens, and the grammar methods then move one shared
 * cursor, index_, forward over them. The accept methods consume a token only when it matches and
 * report whether it did, while the expect methods throw instead, so a failed parse yields no
 * partial tree. statementBody() picks a method by the first word but leaves that word unconsumed,
 * and the chosen method takes it. Nesting depth and operator count are limits shared by all the
 * grammar methods of one parse.
 */
#include "sql/parser.h"

#include <algorithm>
#include <iterator>

#include "korva/engine/error.h"
#include "sql/parser_impl.h"

namespace korva::sql {

namespace ora = engine::ora;

namespace {

constexpr int kMissingEqualSign = 927;  // ORA-00927
constexpr int kInvalidPassword = 988;   // ORA-00988

// Words that end or structure a clause, so they never serve as an alias or a bare name.
constexpr std::string_view kReservedWords[] = {
    "ALL",     "AND",        "AS",     "ASC",    "BETWEEN", "BY",      "CASE",      "CHECK",
    "CONNECT", "CONSTRAINT", "CREATE", "CROSS",  "DEFAULT", "DELETE",  "DESC",      "DISTINCT",
    "DROP",    "ELSE",       "END",    "ESCAPE", "EXISTS",  "FOR",     "FROM",      "FULL",
    "GRANT",   "GROUP",      "HAVING", "IN",     "INNER",   "INSERT",  "INTERSECT", "INTO",
    "IS",      "JOIN",       "LEFT",   "LIKE",   "MINUS",   "NATURAL", "NOT",       "NULL",
    "ON",      "OR",         "ORDER",  "OUTER",  "PRIOR",   "RIGHT",   "SELECT",    "SET",
    "START",   "THEN",       "TO",     "UNION",  "UNIQUE",  "UPDATE",  "USING",     "VALUES",
    "WHEN",    "WHERE",
};

}  // namespace

// Nesting up to and including kMaxNesting is accepted; the next level throws, before deep input
// can exhaust the call stack.
DepthGuard::DepthGuard(Parser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxNesting) {
        // A constructor that throws gets no destructor call, so the increment has to be undone
        // here.
        --parser_.depth_;
        parser_.fail(ora::statement_too_complex, "statement too complex: nesting deeper than " +
                                                     std::to_string(kMaxNesting) + " levels");
    }
}

// Runs on normal return and on exceptions alike, so depth_ measures the current nesting and
// neighbouring constructs do not add up.
DepthGuard::~DepthGuard() {
    --parser_.depth_;
}

Parser::Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

const Token& Parser::peek(std::size_t ahead) const {
    // Lookahead past the end yields the End token: with 3 tokens, index_ 2 and ahead 2, the result
    // is min(4, 2) = 2. The token list must not be empty, or the subtraction would wrap around.
    const std::size_t at = std::min(index_ + ahead, tokens_.size() - 1);  // the last is End
    return tokens_[at];
}

// Returns the token that was current before the move. On End the cursor stays put, so repeated
// calls keep returning End.
const Token& Parser::advance() {
    const Token& token = tokens_[index_];
    if (index_ + 1 < tokens_.size())
        ++index_;
    return token;
}

// Callers that ignore the result use this to skip an optional word, such as ASC or WORK.
bool Parser::acceptWord(std::string_view word) {
    if (!peek().isWord(word))
        return false;
    advance();
    return true;
}

bool Parser::acceptSymbol(std::string_view symbol) {
    if (!peek().isSymbol(symbol))
        return false;
    advance();
    return true;
}

void Parser::expectWord(std::string_view word) {
    if (!acceptWord(word))
        fail(ora::missing_keyword, "missing keyword " + std::string(word));
}

// Only the parentheses and the equal sign have errors of their own. A missing symbol of another
// kind, such as the ";" after a block item, is reported as a command not properly ended.
void Parser::expectSymbol(std::string_view symbol) {
    if (acceptSymbol(symbol))
        return;
    if (symbol == ")")
        fail(ora::missing_right_paren, "missing right parenthesis");
    if (symbol == "(")
        fail(ora::missing_left_paren, "missing left parenthesis");
    if (symbol == "=")
        fail(kMissingEqualSign, "missing equal sign");
    fail(ora::not_properly_ended, "SQL command not properly ended");
}

void Parser::expectEnd() {
    if (!atEnd())
        fail(ora::not_properly_ended, "SQL command not properly ended");
}

// Reports the position of the current token, so a check must run before the offending token is
// consumed, or the message points one token too far.
void Parser::fail(int code, const std::string& message) const {
    failAt(code, message, peek().pos);
}

// Must not return: statementBody() and passwordWord() end in a fail() call with no return value
// after it.
void Parser::failAt(int code, const std::string& message, std::size_t pos) const {
    throwSyntaxError(code, message, text_, pos);
}

void Parser::unsupported(const std::string& construct) const {
    fail(ora::not_supported, "unimplemented feature: " + construct);
}

// Quoted identifiers are never reserved, so "ORDER" in double quotes is usable as a name while the
// bare word is not.
bool Parser::isReserved(const Token& token) const {
    return token.kind == TokenKind::Identifier &&
           std::find(std::begin(kReservedWords), std::end(kReservedWords), token.text) !=
               std::end(kReservedWords);
}

bool Parser::atName() const {
    const Token& token = peek();
    return token.kind == TokenKind::QuotedIdentifier ||
           (token.kind == TokenKind::Identifier && !isReserved(token));
}

Identifier Parser::identifier() {
    if (!atName())
        fail(ora::invalid_identifier, "invalid identifier");
    const Token& token = advance();
    return Identifier{token.text, token.kind == TokenKind::QuotedIdentifier};
}

// A dot commits to another name, so "a." followed by anything else is an invalid identifier. The
// number of parts is not limited here.
QualifiedName Parser::qualifiedName() {
    QualifiedName name;
    name.parts.push_back(identifier());
    while (peek().isSymbol(".")) {
        advance();
        name.parts.push_back(identifier());
    }
    return name;
}

// At least one name is required; "()" fails in identifier().
std::vector<Identifier> Parser::identifierList() {
    expectSymbol("(");
    std::vector<Identifier> names;
    do {
        names.push_back(identifier());
    } while (acceptSymbol(","));
    expectSymbol(")");
    return names;
}

// Takes whatever unreserved name comes next. A keyword that may follow a table or select item must
// therefore be in kReservedWords: without SET there, "UPDATE t SET" would read SET as the alias of
// t.
std::optional<Identifier> Parser::optionalAlias() {
    if (!atName())
        return std::nullopt;
    return identifier();
}

// Offsets count from the start of the statement text, and the character at to is excluded.
std::string Parser::sourceText(std::size_t from, std::size_t to) const {
    return std::string(text_.substr(from, to - from));
}

// Gives the offset just past the last consumed token, leaving out any blanks after it, which suits
// it as the end for sourceText(). Before anything is consumed it is 0.
std::size_t Parser::endOfPreviousToken() const {
    if (index_ == 0)
        return 0;
    const Token& previous = tokens_[index_ - 1];
    return previous.pos + previous.length;
}

// Covers what DepthGuard cannot: chains built in a loop, such as joins and set operations. The
// count is not lowered when a construct ends, so it adds up across subqueries.
void Parser::countOperator() {
    if (++operators_ > kMaxOperators) {
        fail(ora::statement_too_complex, "statement too complex: more than " +
                                             std::to_string(kMaxOperators) +
                                             " operators in one statement");
    }
}

StatementPtr Parser::statement() {
    StatementPtr result = statementBody();
    // The semicolon is consumed for every kind of statement, but a "/" is accepted only after a
    // block and its semicolon. "COMMIT; /" therefore fails in expectEnd().
    if (acceptSymbol(";") && result->kind == StatementKind::Block)
        acceptSymbol("/");
    expectEnd();
    return result;
}

// Requiring the end of input rejects leftovers, as in "1 2", where the expression stops after the
// first number.
ExprPtr Parser::standaloneExpression() {
    ExprPtr result = expression();
    expectEnd();
    return result;
}

StatementPtr Parser::statementBody() {
    const Token& first = peek();
    // A leading parenthesis can only open a query here, so "(" followed by something else fails
    // inside query() as a missing SELECT.
    if (first.isWord("SELECT") || first.isSymbol("(")) {
        auto select = std::make_unique<SelectStatement>(first.pos);
        select->query = query();
        return select;
    }
    if (first.isWord("INSERT"))
        return insertStatement();
    if (first.isWord("UPDATE"))
        return updateStatement();
    if (first.isWord("DELETE"))
        return deleteStatement();
    if (first.isWord("BEGIN") || first.isWord("DECLARE"))
        return blockStatement();
    if (first.isWord("COMMIT"))
        return transactionStatement(StatementKind::Commit);
    if (first.isWord("ROLLBACK"))
        return transactionStatement(StatementKind::Rollback);
    if (first.isWord("SET"))
        return setRoleStatement();
    if (first.isWord("CREATE"))
        return createStatement();
    if (first.isWord("ALTER"))
        return alterStatement();
    if (first.isWord("GRANT"))
        return grantStatement();
    if (first.isWord("DROP"))
        return dropStatement();
    // Recognised only to report an unimplemented feature instead of an invalid statement.
    if (first.isWord("WITH"))
        unsupported("WITH clause");
    fail(ora::invalid_sql, "invalid SQL statement");
}

StatementPtr Parser::insertStatement() {
    auto insert = std::make_unique<InsertStatement>(advance().pos);
    expectWord("INTO");
    insert->table = qualifiedName();
    insert->alias = optionalAlias();
    // The second token decides what the parenthesis means: "t (a, b)" starts a column list, while
    // "t (SELECT" and "t ((" start the source query.
    if (peek().isSymbol("(") && !peek(1).isWord("SELECT") && !peek(1).isSymbol("(")) {
        insert->columns = identifierList();
    }
    // Reads one row only. A second parenthesised row is left over and makes statement() fail at
    // its end check.
    if (acceptWord("VALUES")) {
        expectSymbol("(");
        insert->values = expressionList();
        expectSymbol(")");
    } else if (atQueryStart()) {
        insert->query = query();
    } else {
        fail(ora::missing_keyword, "missing VALUES keyword");
    }
    return insert;
}

StatementPtr Parser::updateStatement() {
    auto update = std::make_unique<UpdateStatement>(advance().pos);
    update->table = qualifiedName();
    update->alias = optionalAlias();
    expectWord("SET");
    do {
        // Tested before the column name is read, where the parenthesis would be reported as an
        // invalid identifier.
        if (peek().isSymbol("("))
            unsupported("multi-column SET (a, b) = (...)");
        Assignment assignment;
        assignment.column = qualifiedName();
        expectSymbol("=");
        assignment.value = expression();
        update->assignments.push_back(std::move(assignment));
    } while (acceptSymbol(","));
    if (acceptWord("WHERE"))
        update->where = expression();
    return update;
}

StatementPtr Parser::deleteStatement() {
    auto remove = std::make_unique<DeleteStatement>(advance().pos);
    // FROM is optional, so "DELETE t" and "DELETE FROM t" give the same tree.
    acceptWord("FROM");
    remove->table = qualifiedName();
    remove->alias = optionalAlias();
    if (acceptWord("WHERE"))
        remove->where = expression();
    return remove;
}

// The caller must have matched the word that belongs to kind, since the current token is consumed
// without a check.
StatementPtr Parser::transactionStatement(StatementKind kind) {
    auto transaction = std::make_unique<TransactionStatement>(kind, advance().pos);
    acceptWord("WORK");
    if (kind == StatementKind::Rollback && peek().isWord("TO"))
        unsupported("ROLLBACK TO SAVEPOINT");
    return transaction;
}

StatementPtr Parser::setRoleStatement() {
    auto set = std::make_unique<SetRoleStatement>(advance().pos);
    if (!acceptWord("ROLE"))
        fail(ora::invalid_sql, "invalid SQL statement");
    set->role = identifier();
    if (acceptWord("IDENTIFIED")) {
        expectWord("BY");
        set->password = passwordWord();
    }
    return set;
}

// Tests the token kind and not isReserved(), so a reserved word is accepted as a password. A
// number is refused. An unquoted word at offset 20 with length 5 is copied from source offsets 20
// to 25.
std::string Parser::passwordWord() {
    const Token& token = peek();
    if (token.kind == TokenKind::QuotedIdentifier)
        return advance().text;
    // Unquoted passwords keep their case: the source spelling, not the folded name.
    if (token.kind == TokenKind::Identifier) {
        const Token& word = advance();
        return sourceText(word.pos, word.pos + word.length);
    }
    fail(kInvalidPassword, "missing or invalid password(s)");
}

StatementPtr Parser::blockStatement() {
    auto block = std::make_unique<BlockStatement>(peek().pos);
    // DECLARE directly followed by BEGIN declares nothing and is accepted; anything in between is
    // refused.
    if (acceptWord("DECLARE") && !peek().isWord("BEGIN"))
        unsupported("declarations in a block");
    expectWord("BEGIN");
    while (!peek().isWord("END")) {
        if (peek().isWord("EXCEPTION"))
            unsupported("EXCEPTION handlers in a block");
        // Without this test, input that stops early would reach blockItem() and be reported as an
        // invalid statement rather than a missing END.
        if (atEnd())
            fail(ora::missing_keyword, "missing keyword END");
        block->items.push_back(blockItem());
    }
    if (block->items.empty())
        fail(ora::invalid_sql, "invalid SQL statement: empty block");
    advance();  // END
    // The label is skipped and compared with nothing.
    if (peek().kind == TokenKind::Identifier)
        advance();  // END label
    return block;
}

BlockItem Parser::blockItem() {
    static constexpr std::string_view kRefused[] = {
        "IF",   "LOOP",    "WHILE", "FOR",    "CASE",     "RETURN", "EXIT",    "RAISE",
        "GOTO", "EXECUTE", "OPEN",  "FETCH",  "CLOSE",    "BEGIN",  "DECLARE", "SAVEPOINT",
        "SET",  "LOCK",    "MERGE", "PRAGMA", "CONTINUE", "FORALL", "PIPE"};
    BlockItem item;
    item.pos = peek().pos;
    const Token& first = peek();
    // Has to come before the atName() branch: words such as IF, LOOP and EXIT are not in
    // kReservedWords and would be parsed as procedure calls.
    for (std::string_view word : kRefused) {
        if (first.isWord(word))
            unsupported(std::string(word) + " in a block");
    }
    if (first.isWord("SELECT"))
        unsupported("SELECT INTO in a block");
    if (acceptWord("NULL")) {
        item.kind = BlockItem::Kind::Null;
    } else if (first.isWord("COMMIT") || first.isWord("ROLLBACK")) {
        item.kind = first.isWord("COMMIT") ? BlockItem::Kind::Commit : BlockItem::Kind::Rollback;
        // Called to consume the words and to refuse ROLLBACK TO; the returned node is dropped
        // because the item's kind says enough. first still refers to the keyword token after the
        // cursor has moved on.
        transactionStatement(first.isWord("COMMIT") ? StatementKind::Commit
                                                    : StatementKind::Rollback);
    } else if (first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE")) {
        item.kind = BlockItem::Kind::Statement;
        // Uses statementBody() and not statement(), because the semicolon belongs to the block and
        // more items may follow.
        item.statement = statementBody();
    } else if (atName()) {
        item.kind = BlockItem::Kind::Call;
        item.procedure = qualifiedName();
        // An assignment also begins with a name, so it can be told from a call only once that name
        // has been read.
        if (peek().isSymbol(":="))
            unsupported("assignment (:=) in a block");
        // Accepts "p", "p()" and "p(1, 2)". For "p()" the second test consumes the closing
        // parenthesis, so the argument loop is skipped and args stays empty.
        if (acceptSymbol("(") && !acceptSymbol(")")) {
            do {
                // The arrow would be the second token of the argument, after its name, so it is
                // looked for before expression() consumes that name.
                if (peek(1).isSymbol("=>"))
                    unsupported("named arguments (=>)");
                item.args.push_back(expression());
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
    } else {
        fail(ora::invalid_sql, "invalid statement in block");
    }
    // Every item needs its own semicolon, including the last one before END.
    expectSymbol(";");
    return item;
}

// Each call builds its own parser, so the cursor and both limits start afresh.
StatementPtr parseStatement(std::string_view text) {
    return Parser(text).statement();
}

ExprPtr parseExpression(std::string_view text) {
    return Parser(text).standaloneExpression();
}

}  // namespace korva::sql
