// toOracleSql: the tree written back as Oracle SQL with upper-case keywords, single spaces and
// only the parentheses that precedence needs, so that printing a reparsed print is stable.
#include <string>

#include "sql/ast.h"

namespace korva::sql {

namespace {

// Binding strength, weakest first; a child weaker than its context is parenthesised.
enum Precedence {
    // The values are compared with < and stepped with + 1 to ask for the next stronger level, so
    // they must stay consecutive and in this order.
    kOr = 1,
    kAnd,
    kNot,
    kComparison,
    kAdditive,
    kMultiplicative,
    kSign,
    kPrimary,
};

// An unquoted name is already folded to upper case, so it can be printed bare and folds to itself
// again; a quoted one needs its quotes to keep its case.
std::string name(const Identifier& id) {
    return id.quoted ? '"' + id.name + '"' : id.name;
}

// Unlike QualifiedName::toString, this quotes each part that was written quoted, as in R."foo", so
// the result can be parsed again.
std::string name(const QualifiedName& qualified) {
    std::string out;
    for (const Identifier& part : qualified.parts) {
        if (!out.empty())
            out += '.';
        out += name(part);
    }
    return out;
}

std::string names(const std::vector<Identifier>& ids) {
    std::string out;
    for (const Identifier& id : ids) out += (out.empty() ? "" : ", ") + name(id);
    return out;
}

// Wraps the text in the mark and doubles each mark inside it: O'Brien with a single quote becomes
// 'O''Brien'. String literals use the single quote, passwords the double one.
std::string quote(const std::string& text, char mark) {
    std::string out(1, mark);
    for (char c : text) {
        out += c;
        if (c == mark)
            out += c;
    }
    return out + mark;
}

// The strength of the outermost operator in the printed text, which print(expr, context) weighs
// against what the surrounding text needs.
int precedence(const Expr& expr) {
    switch (expr.kind) {
        case ExprKind::Binary:
            switch (expr.as<BinaryExpr>().op) {
                case BinaryOp::Or:
                    return kOr;
                case BinaryOp::And:
                    return kAnd;
                case BinaryOp::Add:
                case BinaryOp::Subtract:
                case BinaryOp::Concat:
                    return kAdditive;
                case BinaryOp::Multiply:
                case BinaryOp::Divide:
                    return kMultiplicative;
                // The six comparison operators end up here.
                default:
                    return kComparison;
            }
        case ExprKind::Unary:
            // NOT binds weaker than a comparison and a sign stronger than multiplication, so NOT a
            // = b and -a * b both print without parentheses.
            return expr.as<UnaryExpr>().op == UnaryOp::Not ? kNot : kSign;
        case ExprKind::InList:
        case ExprKind::InSubquery:
        case ExprKind::Between:
        case ExprKind::Like:
        case ExprKind::IsNull:
            return kComparison;
        // Names, literals, calls, CASE ... END, CAST and subqueries are whole units or carry their
        // own delimiters, so no context puts parentheses around them.
        default:
            return kPrimary;
    }
}

const char* binaryOperator(BinaryOp op) {
    switch (op) {
        case BinaryOp::Add:
            return "+";
        case BinaryOp::Subtract:
            return "-";
        case BinaryOp::Multiply:
            return "*";
        case BinaryOp::Divide:
            return "/";
        case BinaryOp::Concat:
            return "||";
        case BinaryOp::Equal:
            return "=";
        case BinaryOp::NotEqual:
            return "<>";
        case BinaryOp::Less:
            return "<";
        case BinaryOp::LessEqual:
            return "<=";
        case BinaryOp::Greater:
            return ">";
        case BinaryOp::GreaterEqual:
            return ">=";
        case BinaryOp::And:
            return "AND";
        case BinaryOp::Or:
            return "OR";
    }
    // Reached only by a value outside the enum, since the switch covers each operator.
    return "?";
}

// Declared ahead because expressions contain queries and queries contain expressions, so the two
// printers call each other.
std::string print(const Query& query);
std::string print(const Expr& expr);

// Prints an operand that must bind at least as tightly as context. For (a + b) * c the sum has
// strength 5 and the product asks for 6, so the parentheses are written; in a * b + c the product
// has 6 against 5 and stays bare.
std::string print(const Expr& expr, int context) {
    std::string text = print(expr);
    return precedence(expr) < context ? '(' + text + ')' : text;
}

// Commas separate the items, so none needs a context or parentheses. An empty list gives an empty
// string, and the entries must not be null.
std::string print(const std::vector<ExprPtr>& list) {
    std::string out;
    for (const ExprPtr& expr : list) out += (out.empty() ? "" : ", ") + print(*expr);
    return out;
}

// The leading space lets the result follow an operand or the word IS directly, and nothing is
// added when the test is not negated.
std::string not_(bool negated) {
    return negated ? " NOT" : "";
}

std::string print(const TypeName& type) {
    std::string out = type.name;
    // The scale is written only inside the parentheses of a length: NUMBER, NUMBER(10) or
    // NUMBER(10,2).
    if (type.length) {
        out += '(' + std::to_string(*type.length);
        if (type.scale)
            out += ',' + std::to_string(*type.scale);
        out += ')';
    }
    return out;
}

std::string printFunction(const FunctionExpr& call) {
    const std::string callee = name(call.name);
    // TRIM(LEADING x FROM s) is held as TRIM_LEADING(x, s); write it back in Oracle's form.
    for (const char* side : {"LEADING", "TRAILING", "BOTH"}) {
        // Only a bare, unquoted, two-argument name is rewritten: TRIM_LEADING('0', s) prints
        // TRIM(LEADING '0' FROM s). A schema-qualified or quoted name is printed as an ordinary
        // call.
        if (call.name.parts.size() == 1 && !call.name.parts[0].quoted &&
            callee == std::string("TRIM_") + side && call.args.size() == 2) {
            return std::string("TRIM(") + side + ' ' + print(*call.args[0]) + " FROM " +
                   print(*call.args[1]) + ')';
        }
    }
    std::string out = callee + '(';
    // COUNT(*) is held as a flag, so the argument list is not looked at when it is set.
    if (call.star) {
        out += '*';
    } else {
        if (call.distinct)
            out += "DISTINCT ";
        out += print(call.args);
    }
    out += ')';
    // The window is tested for presence, not content: an empty one still has to print OVER (), or
    // the analytic call would turn into a plain aggregate.
    if (call.over) {
        out += " OVER (";
        if (!call.over->partition_by.empty())
            out += "PARTITION BY " + print(call.over->partition_by);
        out += ')';
    }
    return out;
}

// Prints the node without parentheses of its own, so a caller placing it beside an operator must
// use the overload that takes a context.
std::string print(const Expr& expr) {
    switch (expr.kind) {
        case ExprKind::Literal: {
            const auto& literal = expr.as<LiteralExpr>();
            if (literal.literal == LiteralKind::Null)
                return "NULL";
            if (literal.literal == LiteralKind::Number)
                return literal.text;
            // The tree holds the string's content with the quotes removed, so they are put back
            // and inner ones doubled.
            return quote(literal.text, '\'');
        }
        case ExprKind::Parameter:
            return ':' + expr.as<ParameterExpr>().name;
        case ExprKind::Column: {
            const auto& column = expr.as<ColumnExpr>();
            return name(column.name) + (column.outer_join ? "(+)" : "");
        }
        case ExprKind::Star: {
            const auto& star = expr.as<StarExpr>();
            return star.qualifier ? name(*star.qualifier) + ".*" : "*";
        }
        case ExprKind::Unary: {
            const auto& unary = expr.as<UnaryExpr>();
            // Asking for kNot leaves NOT a = b and NOT NOT x bare but gives NOT (a AND b), where
            // the AND is weaker.
            if (unary.op == UnaryOp::Not)
                return "NOT " + print(*unary.operand, kNot);
            // A product is weaker than a sign, so negating a * b prints -(a * b), while a nested
            // sign needs no parentheses.
            std::string operand = print(*unary.operand, kSign);
            // "--" would open a comment.
            const char* sign = unary.op == UnaryOp::Negate ? "-" : "+";
            // The test looks at the operand's text, not its kind, so it catches whatever starts
            // with a minus. A double negation prints as - -x, and + gets the same space.
            return sign + std::string(!operand.empty() && operand[0] == '-' ? " " : "") + operand;
        }
        case ExprKind::Binary: {
            const int own = precedence(expr);
            // Left-associative; comparisons do not chain, so both their sides bind tighter.
            const int left_context = own == kComparison ? own + 1 : own;
            // A left-deep chain (1 + 1 + ...) is walked rather than recursed, so that the
            // longest chain the parser accepts prints within any stack.
            std::vector<const BinaryExpr*> chain{&expr.as<BinaryExpr>()};
            // Comparisons are kept out of the walk because a comparison on the left of another
            // needs parentheses, which only the print call below, with its raised context, would
            // add.
            while (own != kComparison && chain.back()->left->kind == ExprKind::Binary &&
                   precedence(*chain.back()->left) == own) {
                chain.push_back(&chain.back()->left->as<BinaryExpr>());
            }
            // The chain runs from the root down, so its last link holds the leftmost operand. For
            // 1 - 2 + 3 the chain is the sum, then the difference, and 1 is printed first.
            std::string out = print(*chain.back()->left, left_context);
            // Going backwards restores the reading order: after 1 come the difference's " - 2" and
            // then the sum's " + 3".
            for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
                out += ' ';
                out += binaryOperator((*link)->op);
                out += ' ';
                // The right side must bind one level tighter because the operators group from the
                // left. a - (b - c) keeps its parentheses, and so does a + (b + c), which
                // preserves the shape of the tree.
                out += print(*(*link)->right, own + 1);
            }
            return out;
        }
        case ExprKind::Function:
            return printFunction(expr.as<FunctionExpr>());
        case ExprKind::Case: {
            const auto& case_expr = expr.as<CaseExpr>();
            std::string out = "CASE";
            // The operand is present only in a simple CASE; a searched one goes straight to its
            // WHEN branches.
            if (case_expr.operand)
                out += ' ' + print(*case_expr.operand);
            for (const CaseExpr::When& when : case_expr.whens) {
                // The keywords delimit conditions and results, so even an OR is printed here
                // without parentheses.
                out += " WHEN " + print(*when.condition) + " THEN " + print(*when.result);
            }
            if (case_expr.else_result)
                out += " ELSE " + print(*case_expr.else_result);
            return out + " END";
        }
        case ExprKind::Cast: {
            const auto& cast = expr.as<CastExpr>();
            return "CAST(" + print(*cast.operand) + " AS " + print(cast.target) + ')';
        }
        case ExprKind::Subquery:
            // The parentheses are part of the subquery's syntax, which is why it counts as primary
            // and never gets a second pair.
            return '(' + print(*expr.as<SubqueryExpr>().query) + ')';
        case ExprKind::Exists:
            return "EXISTS (" + print(*expr.as<ExistsExpr>().query) + ')';
        case ExprKind::InList: {
            const auto& in = expr.as<InListExpr>();
            // The operand must be at least additive: a + b IN (...) stays bare, while a comparison
            // or a logical operand is parenthesised.
            return print(*in.operand, kAdditive) + not_(in.negated) + " IN (" + print(in.list) +
                   ')';
        }
        case ExprKind::InSubquery: {
            const auto& in = expr.as<InSubqueryExpr>();
            return print(*in.operand, kAdditive) + not_(in.negated) + " IN (" + print(*in.query) +
                   ')';
        }
        case ExprKind::Between: {
            const auto& between = expr.as<BetweenExpr>();
            // The bounds are held to additive strength as well, so a logical AND inside one is
            // parenthesised and cannot be taken for the AND between the two bounds.
            return print(*between.operand, kAdditive) + not_(between.negated) + " BETWEEN " +
                   print(*between.low, kAdditive) + " AND " + print(*between.high, kAdditive);
        }
        case ExprKind::Like: {
            const auto& like = expr.as<LikeExpr>();
            std::string out = print(*like.operand, kAdditive) + not_(like.negated) + " LIKE " +
                              print(*like.pattern, kAdditive);
            if (like.escape)
                out += " ESCAPE " + print(*like.escape, kAdditive);
            return out;
        }
        case ExprKind::IsNull: {
            const auto& is_null = expr.as<IsNullExpr>();
            // Here the negation follows IS, giving x IS NOT NULL, whereas IN, LIKE and BETWEEN
            // take it before their keyword.
            return print(*is_null.operand, kAdditive) + " IS" + not_(is_null.negated) + " NULL";
        }
        case ExprKind::Sequence: {
            const auto& sequence = expr.as<SequenceExpr>();
            return name(sequence.sequence) + (sequence.nextval ? ".NEXTVAL" : ".CURRVAL");
        }
        case ExprKind::Pseudo:
            switch (expr.as<PseudoExpr>().pseudo) {
                case PseudoKind::Sysdate:
                    return "SYSDATE";
                case PseudoKind::User:
                    return "USER";
                case PseudoKind::Rownum:
                    return "ROWNUM";
            }
    }
    // Reached only by a kind or pseudo-column value outside its enum; the result is then an empty
    // string.
    return {};
}

std::string print(const TableRef& ref) {
    switch (ref.kind) {
        case TableRefKind::Table: {
            const auto& table = ref.as<TableName>();
            // Oracle does not accept AS before a table alias, so only a space separates the two,
            // here and for a subquery.
            return name(table.name) + (table.alias ? ' ' + name(*table.alias) : "");
        }
        case TableRefKind::Subquery: {
            const auto& subquery = ref.as<SubqueryRef>();
            return '(' + print(*subquery.query) + ')' +
                   (subquery.alias ? ' ' + name(*subquery.alias) : "");
        }
        case TableRefKind::Join: {
            const auto& join = ref.as<JoinRef>();
            // Indexed by JoinKind, so the entries must follow the order of that enum: Inner, Left,
            // Right, Full, Cross.
            static constexpr const char* kJoins[] = {" JOIN ", " LEFT JOIN ", " RIGHT JOIN ",
                                                     " FULL JOIN ", " CROSS JOIN "};
            // Joins group from the left, so a join on the right needs parentheses, as in a JOIN (b
            // JOIN c ON ...) ON ..., while one on the left is printed bare.
            std::string right = print(*join.right);
            if (join.right->kind == TableRefKind::Join)
                right = '(' + right + ')';
            std::string out = print(*join.left) + kJoins[static_cast<int>(join.join)] + right;
            // A CROSS JOIN carries no condition, so its ON is left out.
            if (join.on)
                out += " ON " + print(*join.on);
            return out;
        }
    }
    return {};
}

// Writes the clauses in the order the grammar fixes. FROM is written unconditionally, so the core
// needs at least one source.
std::string print(const SelectCore& core) {
    std::string out = core.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (std::size_t i = 0; i < core.items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += print(*core.items[i].expr);
        // Select-list aliases are written with AS, which Oracle allows here but not after a table.
        if (core.items[i].alias)
            out += " AS " + name(*core.items[i].alias);
    }
    out += " FROM ";
    for (std::size_t i = 0; i < core.from.size(); ++i)
        out += (i > 0 ? ", " : "") + print(*core.from[i]);
    if (core.where)
        out += " WHERE " + print(*core.where);
    if (!core.group_by.empty())
        out += " GROUP BY " + print(core.group_by);
    if (core.having)
        out += " HAVING " + print(*core.having);
    return out;
}

// A term is a plain SELECT, a parenthesised query or a set operation, tested in that order; left
// and right are used only for the last and must then both be set.
std::string print(const QueryTerm& term) {
    if (term.select)
        return print(*term.select);
    if (term.nested)
        return '(' + print(*term.nested) + ')';
    // Indexed by SetOp, so the order must match Union, UnionAll, Minus, Intersect.
    static constexpr const char* kOps[] = {" UNION ", " UNION ALL ", " MINUS ", " INTERSECT "};
    // For a UNION (b MINUS c) the right side is itself an operation and gets parentheses here. A
    // nested query already prints its own pair, and (a UNION b) MINUS c needs none.
    std::string right = print(*term.right);
    // Set operators group from the left, so a compound right side needs its parentheses.
    if (!term.right->select && !term.right->nested)
        right = '(' + right + ')';
    return print(*term.left) + kOps[static_cast<int>(term.op)] + right;
}

std::string print(const Query& query) {
    std::string out = print(*query.body);
    // The first item opens the clause and later ones follow a comma, so a query without items
    // prints no ORDER BY.
    for (std::size_t i = 0; i < query.order_by.size(); ++i) {
        const OrderItem& item = query.order_by[i];
        out += (i == 0 ? " ORDER BY " : ", ") + print(*item.expr);
        // Ascending is the default and is left unwritten.
        if (item.descending)
            out += " DESC";
        // The outer test asks whether the placement was written at all, the inner one which it
        // was. Without one nothing is printed and the default applies.
        if (item.nulls_first)
            out += *item.nulls_first ? " NULLS FIRST" : " NULLS LAST";
    }
    // The tree keeps only a flag, so FOR UPDATE NOWAIT prints as FOR UPDATE.
    if (query.for_update)
        out += " FOR UPDATE";
    return out;
}

// The alias of a DML target with its leading space, or nothing, so callers can append it right
// after the table name.
std::string alias(const std::optional<Identifier>& id) {
    return id ? ' ' + name(*id) : "";
}

// The double quotes keep the case of the word, which an unquoted word could lose to folding.
std::string password(const std::string& word) {
    return " IDENTIFIED BY " + quote(word, '"');
}

std::string print(const ConstraintDef& constraint, bool inline_constraint) {
    std::string out = constraint.name ? "CONSTRAINT " + name(*constraint.name) + ' ' : "";
    // An inline constraint follows its column, so it names no columns; a table constraint has to
    // list them. The leading space lets the list come right after the keyword.
    const std::string columns = inline_constraint ? "" : " (" + names(constraint.columns) + ')';
    switch (constraint.kind) {
        case ConstraintKind::PrimaryKey:
            return out + "PRIMARY KEY" + columns;
        case ConstraintKind::Unique:
            return out + "UNIQUE" + columns;
        case ConstraintKind::ForeignKey:
            // An inline foreign key starts at REFERENCES, while a table-level one prints FOREIGN
            // KEY (A, B) REFERENCES ... first.
            out += inline_constraint ? "" : "FOREIGN KEY" + columns + ' ';
            out += "REFERENCES " + name(constraint.ref_table);
            // Without a column list the reference means the primary key of the parent table, so an
            // empty list is left out.
            if (!constraint.ref_columns.empty())
                out += " (" + names(constraint.ref_columns) + ')';
            return out + (constraint.on_delete_cascade ? " ON DELETE CASCADE" : "");
        case ConstraintKind::Check:
            return out + "CHECK (" + (constraint.check ? print(*constraint.check) : "") + ')';
        case ConstraintKind::NotNull:
            // NOT NULL exists only as a column constraint, so at table level it is written as the
            // check CHECK (A IS NOT NULL), which reads properly for one column.
            return inline_constraint
                       ? out + "NOT NULL"
                       : out + "CHECK (" + names(constraint.columns) + " IS NOT NULL)";
    }
    return out;
}

std::string printCreateTable(const CreateTableStatement& create) {
    std::string body;
    for (const ColumnDef& column : create.columns) {
        body += (body.empty() ? "" : ", ") + name(column.name) + ' ' + print(column.type);
        // DEFAULT has to come before the inline constraints. It is printed from the expression
        // tree, not from the default_text kept beside it.
        if (column.default_value)
            body += " DEFAULT " + print(*column.default_value);
        for (const ConstraintDef& constraint : column.constraints)
            body += ' ' + print(constraint, true);
    }
    // Table constraints continue the same comma-separated list as the columns, so body is carried
    // over from the loop above.
    for (const ConstraintDef& constraint : create.constraints) {
        body += (body.empty() ? "" : ", ") + print(constraint, false);
    }
    if (create.global_temporary) {
        return "CREATE GLOBAL TEMPORARY TABLE " + name(create.table) + " (" + body +
               ") ON COMMIT PRESERVE ROWS";
    }
    return "CREATE TABLE " + name(create.table) + " (" + body + ')';
}

std::string printBlock(const BlockStatement& block) {
    std::string out = "BEGIN\n";
    // Each item goes on its own indented line, and the semicolon is added here because the
    // statement printers leave it off. A single commit gives BEGIN, COMMIT; and END; on three
    // lines.
    for (const BlockItem& item : block.items) {
        out += "  ";
        switch (item.kind) {
            case BlockItem::Kind::Call:
                out += name(item.procedure);
                // A PL/SQL call without arguments needs no parentheses, so none are written.
                if (!item.args.empty())
                    out += '(' + print(item.args) + ')';
                break;
            case BlockItem::Kind::Statement:
                out += toOracleSql(*item.statement);
                break;
            case BlockItem::Kind::Commit:
                out += "COMMIT";
                break;
            case BlockItem::Kind::Rollback:
                out += "ROLLBACK";
                break;
            case BlockItem::Kind::Null:
                out += "NULL";
                break;
        }
        out += ";\n";
    }
    return out + "END;";
}

std::string printTrigger(const CreateTriggerStatement& trigger) {
    std::string out = trigger.or_replace ? "CREATE OR REPLACE TRIGGER " : "CREATE TRIGGER ";
    out += name(trigger.trigger) + ' ' + trigger.timing + ' ';
    // Events are joined with OR after the timing, as in BEFORE INSERT OR UPDATE ON T.
    for (std::size_t i = 0; i < trigger.events.size(); ++i) {
        out += (i > 0 ? " OR " : "") + trigger.events[i];
    }
    out += " ON " + name(trigger.table);
    if (trigger.for_each_row)
        out += " FOR EACH ROW";
    // The body is held as source text, not as a tree, so it is copied verbatim and its spacing and
    // case are not normalised.
    return out + '\n' + trigger.body_text;
}

}  // namespace

// The result has no outer parentheses, so a caller that puts it inside a larger expression must
// add them itself.
std::string toOracleSql(const Expr& expr) {
    return print(expr);
}

// Most statements are returned without a closing semicolon, which lets printBlock add one after
// each; a block supplies its own after END.
std::string toOracleSql(const Statement& statement) {
    switch (statement.kind) {
        case StatementKind::Select:
            return print(*statement.as<SelectStatement>().query);
        case StatementKind::Insert: {
            const auto& insert = statement.as<InsertStatement>();
            std::string out = "INSERT INTO " + name(insert.table) + alias(insert.alias);
            // No column list means every column in table order, so an empty list must be left out,
            // not printed as ().
            if (!insert.columns.empty())
                out += " (" + names(insert.columns) + ')';
            // The query decides the form: when it is set, values is ignored.
            if (insert.query)
                return out + ' ' + print(*insert.query);
            return out + " VALUES (" + print(insert.values) + ')';
        }
        case StatementKind::Update: {
            const auto& update = statement.as<UpdateStatement>();
            std::string out = "UPDATE " + name(update.table) + alias(update.alias) + " SET ";
            for (std::size_t i = 0; i < update.assignments.size(); ++i) {
                out += (i > 0 ? ", " : "") + name(update.assignments[i].column) + " = " +
                       print(*update.assignments[i].value);
            }
            // Without a condition no WHERE is written, and the statement then applies to every
            // row.
            return update.where ? out + " WHERE " + print(*update.where) : out;
        }
        case StatementKind::Delete: {
            const auto& remove = statement.as<DeleteStatement>();
            std::string out = "DELETE FROM " + name(remove.table) + alias(remove.alias);
            return remove.where ? out + " WHERE " + print(*remove.where) : out;
        }
        case StatementKind::Block:
            return printBlock(statement.as<BlockStatement>());
        case StatementKind::Commit:
            return "COMMIT";
        case StatementKind::Rollback:
            return "ROLLBACK";
        case StatementKind::SetRole: {
            const auto& set = statement.as<SetRoleStatement>();
            return "SET ROLE " + name(set.role) + (set.password ? password(*set.password) : "");
        }
        case StatementKind::CreateTable:
            return printCreateTable(statement.as<CreateTableStatement>());
        case StatementKind::CreateView: {
            const auto& view = statement.as<CreateViewStatement>();
            std::string out = view.or_replace ? "CREATE OR REPLACE VIEW " : "CREATE VIEW ";
            out += name(view.view);
            if (!view.columns.empty())
                out += " (" + names(view.columns) + ')';
            // The query is printed from its tree and so is normalised; query_text, the original
            // source, is not used.
            return out + " AS " + print(*view.query);
        }
        case StatementKind::CreateSequence: {
            const auto& sequence = statement.as<CreateSequenceStatement>();
            // Both clauses are written even when they hold the defaults, so a plain CREATE
            // SEQUENCE S comes back as CREATE SEQUENCE S START WITH 1 INCREMENT BY 1.
            return "CREATE SEQUENCE " + name(sequence.sequence) + " START WITH " +
                   std::to_string(sequence.start_with) + " INCREMENT BY " +
                   std::to_string(sequence.increment_by);
        }
        case StatementKind::CreateIndex: {
            const auto& index = statement.as<CreateIndexStatement>();
            return std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                   name(index.index) + " ON " + name(index.table) + " (" + names(index.columns) +
                   ')';
        }
        case StatementKind::CreateUser: {
            const auto& user = statement.as<CreateUserStatement>();
            return "CREATE USER " + name(user.user) + password(user.password);
        }
        case StatementKind::CreateRole: {
            const auto& role = statement.as<CreateRoleStatement>();
            return "CREATE ROLE " + name(role.role) +
                   (role.password ? password(*role.password) : "");
        }
        case StatementKind::CreateTrigger:
            return printTrigger(statement.as<CreateTriggerStatement>());
        case StatementKind::AlterTrigger: {
            const auto& alter = statement.as<AlterTriggerStatement>();
            return "ALTER TRIGGER " + name(alter.trigger) + (alter.enable ? " ENABLE" : " DISABLE");
        }
        case StatementKind::Grant: {
            const auto& grant = statement.as<GrantStatement>();
            std::string out = "GRANT " + names(grant.privileges);
            // ON appears only for object privileges; a role grant has no object and prints as
            // GRANT R TO U.
            if (grant.object)
                out += " ON " + name(*grant.object);
            return out + " TO " + names(grant.grantees);
        }
        case StatementKind::Drop: {
            const auto& drop = statement.as<DropStatement>();
            // The object kind is held as the keyword itself and goes into the text unchanged.
            return "DROP " + drop.object_kind + ' ' + name(drop.name) +
                   (drop.cascade_constraints ? " CASCADE CONSTRAINTS" : "");
        }
    }
    return {};
}

}  // namespace korva::sql
