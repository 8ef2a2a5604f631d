// Syntax tree of the Oracle dialect the engine accepts. The parser builds it, the analyzer
// annotates it (resolved names, inferred types) and a generator writes backend SQL from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korva::sql {

// An identifier as Oracle folds it: unquoted names upper-cased, quoted ones kept verbatim.
struct Identifier {
    std::string name;     // folded spelling
    bool quoted = false;  // written between double quotes
    bool operator==(const Identifier&) const = default;
};

// A dotted name such as KORVA_MAT.PKG_COTA_CONSUMO.COTA or r.codigo_empresa.
struct QualifiedName {
    std::vector<Identifier> parts;
    std::string toString() const;  // parts joined by '.'
};

// Types the analyzer infers for expressions and result columns.
enum class DataType { Unknown, Number, Text, Date, Blob, Boolean };

struct Query;

// What every tree node has: its kind, which says the derived type to cast to, and where it
// starts in the statement text.
template <class Kind>
struct Node {
    explicit Node(Kind k, std::size_t p) : kind(k), pos(p) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    template <class T>
    T& as() {
        return static_cast<T&>(*this);
    }
    template <class T>
    const T& as() const {
        return static_cast<const T&>(*this);
    }

    const Kind kind;
    std::size_t pos;  // byte offset in the statement text
};
using QueryPtr = std::unique_ptr<Query>;

// ---------------------------------------------------------------------------------------------
// Expressions

enum class ExprKind {
    Literal,     // number, string or NULL
    Parameter,   // :name or :1
    Column,      // [schema.][table.]column, ROWID, optional (+) marker
    Star,        // * or t.* inside a select list
    Unary,       // -x, +x, NOT x
    Binary,      // arithmetic, ||, comparison, AND, OR
    Function,    // name(args), including aggregates and qualified routine calls
    Case,        // CASE [operand] WHEN .. THEN .. [ELSE ..] END
    Cast,        // CAST(x AS type)
    Subquery,    // scalar (SELECT ...)
    Exists,      // EXISTS (SELECT ...)
    InList,      // x [NOT] IN (a, b, ...)
    InSubquery,  // x [NOT] IN (SELECT ...)
    Between,     // x [NOT] BETWEEN a AND b
    Like,        // x [NOT] LIKE pattern [ESCAPE e]
    IsNull,      // x IS [NOT] NULL
    Sequence,    // seq.NEXTVAL / seq.CURRVAL
    Pseudo,      // SYSDATE, USER, ROWNUM
};

enum class LiteralKind { Null, Number, String };
enum class UnaryOp { Negate, Plus, Not };
enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Concat,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
};
enum class PseudoKind { Sysdate, User, Rownum };

struct Expr : Node<ExprKind> {
    using Node::Node;
    DataType type = DataType::Unknown;  // set by the analyzer
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
    LiteralExpr(std::size_t p, LiteralKind k, std::string t)
        : Expr(ExprKind::Literal, p), literal(k), text(std::move(t)) {}
    LiteralKind literal;
    std::string text;  // number as written ("1.5", "2025") or the string's content, quotes removed
};

struct ParameterExpr : Expr {
    ParameterExpr(std::size_t p, std::string n)
        : Expr(ExprKind::Parameter, p), name(std::move(n)) {}
    std::string name;  // upper-cased, without the colon ("EMPRESA", "1")
};

struct ColumnExpr : Expr {
    ColumnExpr(std::size_t p, QualifiedName n) : Expr(ExprKind::Column, p), name(std::move(n)) {}
    QualifiedName name;       // 1 to 3 parts: column, table.column, schema.table.column
    bool outer_join = false;  // followed by the (+) marker
    // Set by the analyzer: which FROM item of which query level the column belongs to.
    int resolved_level = -1;   // 0 = the query it appears in, 1 = the enclosing one, ...
    int resolved_source = -1;  // index of the FROM item (after join flattening) in that level
};

struct StarExpr : Expr {
    StarExpr(std::size_t p, std::optional<QualifiedName> q)
        : Expr(ExprKind::Star, p), qualifier(std::move(q)) {}
    std::optional<QualifiedName> qualifier;  // t.* when set
};

struct UnaryExpr : Expr {
    UnaryExpr(std::size_t p, UnaryOp o, ExprPtr e)
        : Expr(ExprKind::Unary, p), op(o), operand(std::move(e)) {}
    UnaryOp op;
    ExprPtr operand;
};

struct BinaryExpr : Expr {
    BinaryExpr(std::size_t p, BinaryOp o, ExprPtr l, ExprPtr r)
        : Expr(ExprKind::Binary, p), op(o), left(std::move(l)), right(std::move(r)) {}
    BinaryOp op;
    ExprPtr left, right;
};

// An analytic clause; only the empty window OVER () is accepted.
struct WindowSpec {
    std::vector<ExprPtr> partition_by;
};

struct FunctionExpr : Expr {
    FunctionExpr(std::size_t p, QualifiedName n)
        : Expr(ExprKind::Function, p), name(std::move(n)) {}
    QualifiedName name;  // TO_CHAR, or KORVA_MAT.PKG_COTA_CONSUMO.COTA
    std::vector<ExprPtr> args;
    bool distinct = false;           // COUNT(DISTINCT x)
    bool star = false;               // COUNT(*)
    std::optional<WindowSpec> over;  // COUNT(*) OVER ()
};

struct CaseExpr : Expr {
    explicit CaseExpr(std::size_t p) : Expr(ExprKind::Case, p) {}
    ExprPtr operand;  // simple CASE x WHEN ...; null for a searched CASE
    struct When {
        ExprPtr condition;
        ExprPtr result;
    };
    std::vector<When> whens;
    ExprPtr else_result;  // may be null
};

// A column or CAST type as written: NUMBER(10,2), VARCHAR2(30), CHAR(1), DATE, BLOB, CLOB...
struct TypeName {
    std::string name;           // upper-cased base name: NUMBER, VARCHAR2, VARCHAR, CHAR, DATE...
    std::optional<int> length;  // VARCHAR2(n), CHAR(n), or the precision of NUMBER(p[,s])
    std::optional<int> scale;   // NUMBER(p,s)
};

struct CastExpr : Expr {
    CastExpr(std::size_t p, ExprPtr e, TypeName t)
        : Expr(ExprKind::Cast, p), operand(std::move(e)), target(std::move(t)) {}
    ExprPtr operand;
    TypeName target;
};

struct SubqueryExpr : Expr {
    SubqueryExpr(std::size_t p, QueryPtr q);
    ~SubqueryExpr() override;
    QueryPtr query;
};

struct ExistsExpr : Expr {
    ExistsExpr(std::size_t p, QueryPtr q);
    ~ExistsExpr() override;
    QueryPtr query;
};

struct InListExpr : Expr {
    InListExpr(std::size_t p, ExprPtr e) : Expr(ExprKind::InList, p), operand(std::move(e)) {}
    ExprPtr operand;
    std::vector<ExprPtr> list;
    bool negated = false;
};

struct InSubqueryExpr : Expr {
    InSubqueryExpr(std::size_t p, ExprPtr e, QueryPtr q);
    ~InSubqueryExpr() override;
    ExprPtr operand;
    QueryPtr query;
    bool negated = false;
};

struct BetweenExpr : Expr {
    BetweenExpr(std::size_t p, ExprPtr e, ExprPtr lo, ExprPtr hi)
        : Expr(ExprKind::Between, p),
          operand(std::move(e)),
          low(std::move(lo)),
          high(std::move(hi)) {}
    ExprPtr operand, low, high;
    bool negated = false;
};

struct LikeExpr : Expr {
    LikeExpr(std::size_t p, ExprPtr e, ExprPtr pat)
        : Expr(ExprKind::Like, p), operand(std::move(e)), pattern(std::move(pat)) {}
    ExprPtr operand, pattern;
    ExprPtr escape;  // may be null
    bool negated = false;
};

struct IsNullExpr : Expr {
    IsNullExpr(std::size_t p, ExprPtr e) : Expr(ExprKind::IsNull, p), operand(std::move(e)) {}
    ExprPtr operand;
    bool negated = false;  // IS NOT NULL
};

struct SequenceExpr : Expr {
    SequenceExpr(std::size_t p, QualifiedName s, bool next)
        : Expr(ExprKind::Sequence, p), sequence(std::move(s)), nextval(next) {}
    QualifiedName sequence;  // [schema.]sequence
    bool nextval;            // NEXTVAL when true, CURRVAL otherwise
};

struct PseudoExpr : Expr {
    PseudoExpr(std::size_t p, PseudoKind k) : Expr(ExprKind::Pseudo, p), pseudo(k) {}
    PseudoKind pseudo;
};

// ---------------------------------------------------------------------------------------------
// Queries

enum class TableRefKind { Table, Subquery, Join };
enum class JoinKind { Inner, Left, Right, Full, Cross };

struct TableRef : Node<TableRefKind> {
    using Node::Node;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct TableName : TableRef {
    TableName(std::size_t p, QualifiedName n)
        : TableRef(TableRefKind::Table, p), name(std::move(n)) {}
    QualifiedName name;  // [schema.]table
    std::optional<Identifier> alias;
};

struct SubqueryRef : TableRef {
    SubqueryRef(std::size_t p, QueryPtr q);
    ~SubqueryRef() override;
    QueryPtr query;
    std::optional<Identifier> alias;
};

struct JoinRef : TableRef {
    JoinRef(std::size_t p, JoinKind k, TableRefPtr l, TableRefPtr r)
        : TableRef(TableRefKind::Join, p), join(k), left(std::move(l)), right(std::move(r)) {}
    JoinKind join;
    TableRefPtr left, right;
    ExprPtr on;  // null for CROSS JOIN
};

struct SelectItem {
    ExprPtr expr;
    std::optional<Identifier> alias;  // AS name, or name, or "Quoted Name"
};

// One SELECT ... FROM ... WHERE ... GROUP BY ... HAVING ...
struct SelectCore {
    std::size_t pos = 0;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRefPtr> from;  // comma-separated items; each may be a join tree
    ExprPtr where;
    std::vector<ExprPtr> group_by;
    ExprPtr having;
};

enum class SetOp { Union, UnionAll, Minus, Intersect };

// A query body: one SELECT, or a set operation over two bodies, or a parenthesised query.
struct QueryTerm {
    std::unique_ptr<SelectCore> select;  // set for a plain SELECT
    SetOp op = SetOp::Union;             // used when select is null
    std::unique_ptr<QueryTerm> left, right;
    QueryPtr nested;  // ( query ) with its own ORDER BY
};

struct OrderItem {
    ExprPtr expr;  // a column, an alias, a position literal or any expression
    bool descending = false;
    std::optional<bool> nulls_first;  // NULLS FIRST / NULLS LAST when written
};

struct Query {
    std::size_t pos = 0;
    std::unique_ptr<QueryTerm> body;
    std::vector<OrderItem> order_by;
    bool for_update = false;  // FOR UPDATE [NOWAIT]: accepted, no effect on one-writer files
};

// ---------------------------------------------------------------------------------------------
// Statements

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Block,  // BEGIN ... END;
    Commit,
    Rollback,
    SetRole,
    CreateTable,
    CreateView,
    CreateSequence,
    CreateIndex,
    CreateUser,
    CreateRole,
    CreateTrigger,
    AlterTrigger,
    Grant,
    Drop,
};

struct Statement : Node<StatementKind> {
    using Node::Node;
};
using StatementPtr = std::unique_ptr<Statement>;

struct SelectStatement : Statement {
    explicit SelectStatement(std::size_t p) : Statement(StatementKind::Select, p) {}
    QueryPtr query;
};

struct InsertStatement : Statement {
    explicit InsertStatement(std::size_t p) : Statement(StatementKind::Insert, p) {}
    QualifiedName table;
    std::optional<Identifier> alias;
    std::vector<Identifier> columns;  // empty: every column in table order
    std::vector<ExprPtr> values;      // VALUES (...) when query is null
    QueryPtr query;                   // INSERT ... SELECT
};

struct Assignment {
    QualifiedName column;  // SET col = ..., SET t.col = ..., SET schema.t.col = ...
    ExprPtr value;
};

struct UpdateStatement : Statement {
    explicit UpdateStatement(std::size_t p) : Statement(StatementKind::Update, p) {}
    QualifiedName table;
    std::optional<Identifier> alias;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

struct DeleteStatement : Statement {
    explicit DeleteStatement(std::size_t p) : Statement(StatementKind::Delete, p) {}
    QualifiedName table;
    std::optional<Identifier> alias;
    ExprPtr where;
};

// A statement inside BEGIN ... END;
struct BlockItem {
    enum class Kind { Call, Statement, Commit, Rollback, Null };
    Kind kind = Kind::Null;
    std::size_t pos = 0;
    QualifiedName procedure;    // Call: KORVA.PKG_KORVA.SET_EMPRESA
    std::vector<ExprPtr> args;  // Call arguments
    StatementPtr statement;     // Statement: INSERT, UPDATE, DELETE or SELECT ... INTO is refused
};

struct BlockStatement : Statement {
    explicit BlockStatement(std::size_t p) : Statement(StatementKind::Block, p) {}
    std::vector<BlockItem> items;
};

struct TransactionStatement : Statement {
    using Statement::Statement;  // Commit or Rollback
};

struct SetRoleStatement : Statement {
    explicit SetRoleStatement(std::size_t p) : Statement(StatementKind::SetRole, p) {}
    Identifier role;
    std::optional<std::string> password;  // IDENTIFIED BY word; kept verbatim (case matters)
};

enum class ConstraintKind { PrimaryKey, Unique, ForeignKey, Check, NotNull };

struct ConstraintDef {
    std::optional<Identifier> name;  // CONSTRAINT name
    ConstraintKind kind = ConstraintKind::Check;
    std::vector<Identifier> columns;  // key columns (table constraint) or the column itself
    QualifiedName ref_table;          // FOREIGN KEY ... REFERENCES t(cols)
    std::vector<Identifier> ref_columns;
    bool on_delete_cascade = false;
    ExprPtr check;  // CHECK (expr)
};

struct ColumnDef {
    Identifier name;
    TypeName type;
    ExprPtr default_value;     // DEFAULT expr, may be null
    std::string default_text;  // the DEFAULT expression's source text
    std::vector<ConstraintDef>
        constraints;  // inline: NOT NULL, PRIMARY KEY, UNIQUE, REFERENCES, CHECK
};

struct CreateTableStatement : Statement {
    explicit CreateTableStatement(std::size_t p) : Statement(StatementKind::CreateTable, p) {}
    QualifiedName table;
    std::vector<ColumnDef> columns;
    std::vector<ConstraintDef> constraints;  // table constraints
    bool global_temporary =
        false;  // GLOBAL TEMPORARY ... ON COMMIT PRESERVE ROWS: rows per session
};

struct CreateViewStatement : Statement {
    explicit CreateViewStatement(std::size_t p) : Statement(StatementKind::CreateView, p) {}
    bool or_replace = false;
    QualifiedName view;
    std::vector<Identifier> columns;  // optional column list
    QueryPtr query;
    std::string query_text;  // source text of the query, stored in the dictionary
};

struct CreateSequenceStatement : Statement {
    explicit CreateSequenceStatement(std::size_t p) : Statement(StatementKind::CreateSequence, p) {}
    QualifiedName sequence;
    std::int64_t start_with = 1;
    std::int64_t increment_by = 1;
};

struct CreateIndexStatement : Statement {
    explicit CreateIndexStatement(std::size_t p) : Statement(StatementKind::CreateIndex, p) {}
    bool unique = false;
    QualifiedName index;
    QualifiedName table;
    std::vector<Identifier> columns;
};

struct CreateUserStatement : Statement {
    explicit CreateUserStatement(std::size_t p) : Statement(StatementKind::CreateUser, p) {}
    Identifier user;
    std::string password;  // IDENTIFIED BY word, verbatim
};

struct CreateRoleStatement : Statement {
    explicit CreateRoleStatement(std::size_t p) : Statement(StatementKind::CreateRole, p) {}
    Identifier role;
    std::optional<std::string> password;
};

// Triggers are dictionary entries: listed by ALL_TRIGGERS and switched by ALTER TRIGGER.
struct CreateTriggerStatement : Statement {
    explicit CreateTriggerStatement(std::size_t p) : Statement(StatementKind::CreateTrigger, p) {}
    bool or_replace = false;
    QualifiedName trigger;
    QualifiedName table;
    std::string timing;               // BEFORE, AFTER, INSTEAD OF
    std::vector<std::string> events;  // INSERT, UPDATE, DELETE
    bool for_each_row = false;
    std::string body_text;  // source text from DECLARE/BEGIN to the final END;
};

struct AlterTriggerStatement : Statement {
    explicit AlterTriggerStatement(std::size_t p) : Statement(StatementKind::AlterTrigger, p) {}
    QualifiedName trigger;
    bool enable = true;
};

// GRANT role TO user (privileges on objects are accepted and ignored).
struct GrantStatement : Statement {
    explicit GrantStatement(std::size_t p) : Statement(StatementKind::Grant, p) {}
    std::vector<Identifier> privileges;   // role names or privilege words
    std::optional<QualifiedName> object;  // ON object, for object privileges
    std::vector<Identifier> grantees;
};

struct DropStatement : Statement {
    explicit DropStatement(std::size_t p) : Statement(StatementKind::Drop, p) {}
    std::string object_kind;  // TABLE, VIEW, SEQUENCE, INDEX, USER, ROLE, TRIGGER
    QualifiedName name;
    bool cascade_constraints = false;
};

// Writes the tree back as Oracle SQL (normalised spacing and case); parse(print(x)) == x.
std::string toOracleSql(const Statement& statement);
std::string toOracleSql(const Expr& expr);

}  // namespace korva::sql
