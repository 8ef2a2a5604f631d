// The recursive-descent parser shared by parser.cpp (statements), parse_query.cpp,
// parse_expression.cpp and parse_ddl.cpp. Internal to the sql folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sql/ast.h"
#include "sql/lexer.h"

namespace korva::sql {

class Parser {
  public:
    explicit Parser(std::string_view text);

    StatementPtr statement();  // one statement, then the end of the input
    ExprPtr standaloneExpression();

  private:
    friend class DepthGuard;

    // Token cursor
    const Token& peek(std::size_t ahead = 0) const;
    const Token& advance();
    bool atEnd() const { return peek().kind == TokenKind::End; }
    bool acceptWord(std::string_view word);
    bool acceptSymbol(std::string_view symbol);
    void expectWord(std::string_view word);
    void expectSymbol(std::string_view symbol);
    void expectEnd();
    [[noreturn]] void fail(int code, const std::string& message) const;
    [[noreturn]] void failAt(int code, const std::string& message, std::size_t pos) const;
    [[noreturn]] void unsupported(const std::string& construct) const;
    bool isReserved(const Token& token) const;
    bool atName() const;  // an identifier that may name something (not a reserved word)
    Identifier identifier();
    QualifiedName qualifiedName();
    std::vector<Identifier> identifierList();  // ( a, b, c )
    std::optional<Identifier> optionalAlias();
    std::string sourceText(std::size_t from, std::size_t to) const;
    std::size_t endOfPreviousToken() const;
    // Operators and joins build left-deep chains without recursion here, but every later
    // walk of the tree recurses; bounding their number per statement bounds the tree's height.
    void countOperator();

    // Statements (parser.cpp)
    StatementPtr statementBody();
    StatementPtr insertStatement();
    StatementPtr updateStatement();
    StatementPtr deleteStatement();
    StatementPtr transactionStatement(StatementKind kind);
    StatementPtr setRoleStatement();
    StatementPtr blockStatement();
    BlockItem blockItem();
    std::string passwordWord();

    // Queries (parse_query.cpp)
    QueryPtr query();
    std::unique_ptr<QueryTerm> queryTerm();
    std::unique_ptr<QueryTerm> queryPrimary();
    std::unique_ptr<SelectCore> selectCore();
    SelectItem selectItem();
    TableRefPtr tableRef();
    TableRefPtr tablePrimary();
    bool atQueryStart() const;  // SELECT, or '(' opening a query

    // Expressions (parse_expression.cpp)
    ExprPtr expression();
    ExprPtr disjunction();
    ExprPtr conjunction();
    ExprPtr negation();
    ExprPtr comparison();
    ExprPtr additive();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr primary();
    ExprPtr namedPrimary();
    ExprPtr functionCall(QualifiedName name, std::size_t pos);
    ExprPtr trimCall(std::size_t pos);
    ExprPtr caseExpression();
    std::vector<ExprPtr> expressionList();  // a, b, c (no parentheses)
    TypeName typeName();
    int smallInteger();  // an unsigned integer of at most 9 digits

    // DDL (parse_ddl.cpp)
    StatementPtr createStatement();
    StatementPtr createTable(std::size_t pos, bool global_temporary);
    ColumnDef columnDefinition();
    bool inlineConstraint(ColumnDef& column);
    ConstraintDef tableConstraint();
    void referencesClause(ConstraintDef& constraint);
    StatementPtr createView(std::size_t pos, bool or_replace);
    StatementPtr createSequence(std::size_t pos);
    StatementPtr createIndex(std::size_t pos, bool unique);
    StatementPtr createUser(std::size_t pos);
    StatementPtr createRole(std::size_t pos);
    StatementPtr createTrigger(std::size_t pos, bool or_replace);
    StatementPtr alterStatement();
    StatementPtr grantStatement();
    StatementPtr dropStatement();
    std::int64_t signedInteger();

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t index_ = 0;
    int depth_ = 0;      // current nesting, bounded so that no input can exhaust the stack
    int operators_ = 0;  // binary operators, set operators and joins seen so far
};

// Counts one level of nesting for as long as it lives; refuses input nested too deeply.
class DepthGuard {
  public:
    explicit DepthGuard(Parser& parser);
    ~DepthGuard();
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    Parser& parser_;
};

inline constexpr int kMaxNesting = 200;
inline constexpr int kMaxOperators = 2000;

}  // namespace korva::sql
