/*
 * Resolves parsed SQL against the catalog and records in an Analysis what later steps need:
 * sources, output columns, filters, row limits and ORDER BY targets. Each public method brackets
 * its walk with begin and finish. Within a query, control runs from query to term to core, which
 * lists the FROM sources, opens a scope over them, then analyses conditions and select items;
 * subqueries in FROM re-enter query. Results are keyed by, and point to, nodes of the syntax tree
 * and relations of the catalog, so both must outlive the use of the Analysis.
 */
#include "analyzer.h"

#include <algorithm>

#include "analyzer_impl.h"
#include "core/ascii_text.h"
#include "korva/engine/error.h"
#include "outer_join.h"

namespace korva::sql {

using engine::EngineError;
namespace ora = engine::ora;

// Sources and the analysis' small helpers

std::size_t Source::columnCount() const {
    return relation ? relation->columns.size() : columns.size();
}

// Gives a catalog column and an inline view's column the same shape. A column built from the
// catalog leaves the parameter field at its default, since only select items that are untyped bind
// variables fill it.
ResultColumn Source::columnAt(std::size_t index) const {
    if (!relation)
        return columns[index];
    const CatalogColumn& column = relation->columns[index];
    return ResultColumn{column.name, column.type, column.length};
}

// Compares names exactly, without folding case, and returns the zero-based index of the first
// match.
std::optional<std::size_t> Source::findColumn(const std::string& column_name) const {
    const std::size_t count = columnCount();
    for (std::size_t index = 0; index < count; ++index) {
        const std::string& candidate =
            relation ? relation->columns[index].name : columns[index].name;
        if (candidate == column_name)
            return index;
    }
    return std::nullopt;
}

// Bind numbers start at 1: the first name in parameters gives 1. A name that is not in the list
// gives parameters.size() + 1 rather than an error, so pass only names already recorded.
std::size_t Analysis::parameterNumber(const std::string& name) const {
    const auto found = std::find(parameters.begin(), parameters.end(), name);
    return static_cast<std::size_t>(found - parameters.begin()) + 1;
}

// A column is named by its last part, so A.B.ID gives ID whatever its qualifiers are.
std::string oracleColumnName(const Expr& expr) {
    if (expr.kind == ExprKind::Column)
        return expr.as<ColumnExpr>().name.parts.back().name;
    if (expr.kind == ExprKind::Sequence) {
        return expr.as<SequenceExpr>().nextval ? "NEXTVAL" : "CURRVAL";
    }
    // Oracle names an expression by its text in upper case, keeping blanks only between words.
    auto word = [](char ch) { return engine::isAsciiAlphanumeric(ch) || ch == '_'; };
    const std::string text = toOracleSql(expr);
    std::string name;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char ch = text[index];
        if (ch == ' ' || ch == '\t' || ch == '\n') {
            // The blank survives only if the last character kept and the very next one are both
            // word characters. So "a + 1" becomes "A+1", while "x is null" keeps its blanks. In a
            // run of blanks only the last one can pass this test, which shrinks the run to one.
            if (!name.empty() && word(name.back()) && index + 1 < text.size() &&
                word(text[index + 1])) {
                name += ' ';
            }
            continue;
        }
        name += engine::upperAscii(ch);
    }
    return name;
}

std::string Analyzer::Impl::quotedName(const QualifiedName& name) {
    std::string text;
    for (const auto& part : name.parts) {
        if (!text.empty())
            text += '.';
        text += '"' + part.name + '"';
    }
    return text;
}

void Analyzer::Impl::invalidIdentifier(const std::string& quoted) {
    throw EngineError(ora::invalid_identifier, quoted + ": invalid identifier");
}

void Analyzer::Impl::unsupported(const std::string& feature) {
    throw EngineError(ora::not_supported, "unimplemented feature: " + feature);
}

DataType Analyzer::Impl::dataType(engine::ColumnType type) {
    switch (type) {
        case engine::ColumnType::Number:
            return DataType::Number;
        case engine::ColumnType::Text:
            return DataType::Text;
        case engine::ColumnType::Date:
            return DataType::Date;
        case engine::ColumnType::Blob:
            return DataType::Blob;
    }
    return DataType::Unknown;
}

// An empty string literal counts as NULL too, following Oracle's rule that the empty text is null.
bool Analyzer::Impl::isNullLiteral(const Expr& expr) {
    return expr.kind == ExprKind::Literal &&
           (expr.as<LiteralExpr>().literal == LiteralKind::Null ||
            (expr.as<LiteralExpr>().literal == LiteralKind::String &&
             expr.as<LiteralExpr>().text.empty()));
}

// Merges the types of two alternatives, such as the two sides of a set operation. A null side
// gives way entirely, length included. Otherwise the first known type wins, and a length survives
// only when both sides are texts of known length: lengths 10 and 20 give 20, but 10 and 0
// (unknown) give 0.
auto Analyzer::Impl::eitherBranch(const Typed& chosen, const Typed& branch) -> Typed {
    if (branch.null)
        return chosen;
    if (chosen.null)
        return branch;
    Typed result{chosen.type != DataType::Unknown ? chosen.type : branch.type, 0};
    if (chosen.type == DataType::Text && branch.type == DataType::Text && chosen.length > 0 &&
        branch.length > 0) {
        result.length = std::max(chosen.length, branch.length);
    }
    return result;
}

// Returns null both for an argument that is absent and for one that is not a string literal, so
// callers can probe optional arguments without checking the count first.
const LiteralExpr* Analyzer::Impl::stringLiteral(const std::vector<ExprPtr>& args,
                                                 std::size_t index) {
    if (index >= args.size() || args[index]->kind != ExprKind::Literal)
        return nullptr;
    const auto& literal = args[index]->as<LiteralExpr>();
    return literal.literal == LiteralKind::String ? &literal : nullptr;
}

// Accepts NAME or SCHEMA.NAME. A name with more parts is not looked up at all and ends in the same
// ORA-00942 as an unknown table.
const CatalogRelation& Analyzer::Impl::relation(const QualifiedName& name) const {
    const CatalogRelation* found = nullptr;
    if (name.parts.size() == 1) {
        found = catalog_.findRelation(std::nullopt, name.parts[0].name);
    } else if (name.parts.size() == 2) {
        found = catalog_.findRelation(name.parts[0].name, name.parts[1].name);
    }
    if (!found)
        throw EngineError(ora::table_not_found, "table or view does not exist");
    return *found;
}

// Analyses the body before ORDER BY, because sort items may refer to the result columns and to the
// sources that core records. Each item becomes either a one-based position in the select list or,
// with no position set, an expression over the sources.
const std::vector<ResultColumn>& Analyzer::Impl::query(const Query& q) {
    std::vector<ResultColumn> columns = term(*q.body);
    const SelectCore* simple = q.body->select.get();
    // Oracle numbers rows before it sorts them, so ROWNUM <= 5 beside ORDER BY means five rows
    // picked first and sorted afterwards, not the top five. The combination is refused; a ROWNUM
    // filter around an ordered inline view is not affected by this test.
    if (simple && !q.order_by.empty() && a_->cores[simple].row_limit) {
        unsupported("ROWNUM with ORDER BY in the same query");
    }
    for (const OrderItem& item : q.order_by) {
        OrderTarget target;
        const Expr& e = *item.expr;
        if (e.kind == ExprKind::Literal && e.as<LiteralExpr>().literal == LiteralKind::Number) {
            const std::string& text = e.as<LiteralExpr>().text;
            std::size_t position = 0;
            // Fewer than six digits keeps std::stoul far from overflow. Anything else, such as
            // 1.5, leaves position at 0 and fails the range check below, as a literal 0 does.
            const bool digits = !text.empty() && text.size() < 6 &&
                                std::all_of(text.begin(), text.end(), engine::isAsciiDigit);
            if (digits)
                position = std::stoul(text);
            if (position < 1 || position > columns.size()) {
                throw EngineError(1785,
                                  "ORDER BY item must be the number of a SELECT-list expression");
            }
            target.position = position;
        } else if (e.kind == ExprKind::Column && e.as<ColumnExpr>().name.parts.size() == 1) {
            const std::string& name = e.as<ColumnExpr>().name.parts[0].name;
            for (std::size_t index = 0; index < columns.size(); ++index) {
                if (columns[index].name != name)
                    continue;
                // A second match means two result columns share the name, as in SELECT a x, b x
                // ... ORDER BY x, so the sort key would be ambiguous.
                if (target.position) {
                    throw EngineError(960, "ambiguous column naming in select list");
                }
                target.position = index + 1;
            }
        }
        if (!target.position) {
            if (!simple) {
                // A set operation sorts by its result columns only.
                if (e.kind == ExprKind::Column)
                    invalidIdentifier(quotedName(e.as<ColumnExpr>().name));
                throw EngineError(1785,
                                  "ORDER BY item must be the number of a SELECT-list expression");
            }
            // core has already popped its scope, so the select's sources are pushed again while
            // the sort expression is resolved.
            scopes_.push_back(&a_->cores[simple].sources);
            expr(e);
            scopes_.pop_back();
        }
        a_->order[&item] = target;
    }
    auto& stored = a_->queries[&q];
    stored = std::move(columns);
    return stored;
}

// Returns the result columns of a select, a nested query or a set operation. For a set operation
// the names come from the left side, while types and lengths are merged column by column.
std::vector<ResultColumn> Analyzer::Impl::term(const QueryTerm& t) {
    if (t.select)
        return core(*t.select);
    if (t.nested)
        return query(*t.nested);
    std::vector<ResultColumn> left = term(*t.left);
    const std::vector<ResultColumn> right = term(*t.right);
    for (const QueryTerm* side : {t.left.get(), t.right.get()}) {
        // Looks at direct selects only. A row limit inside a parenthesised nested query belongs to
        // that query and passes.
        if (side->select && a_->cores[side->select.get()].row_limit) {
            unsupported("ROWNUM in a branch of a set operation");
        }
    }
    if (left.size() != right.size()) {
        throw EngineError(1789, "query block has incorrect number of result columns");
    }
    // A column of only NULLs (neither typed nor a bind variable) leaves the other branch's type.
    auto branch = [](const ResultColumn& column) {
        // The third field marks a pure NULL column. Against a text of length 20, NULL yields text
        // of length 20; an untyped bind variable is not null here, so it takes the text type but
        // the length drops to 0, as its own length is unknown.
        return Typed{column.type, column.length,
                     column.type == DataType::Unknown && column.parameter.empty()};
    };
    for (std::size_t index = 0; index < left.size(); ++index) {
        const Typed chosen = eitherBranch(branch(left[index]), branch(right[index]));
        left[index].type = chosen.type;
        left[index].length = chosen.length;
    }
    return left;
}

// Flattens the FROM tree depth first, left before right. The resulting order matters: a source's
// index in this list identifies it in star expansion. ON conditions are only collected, since they
// can be resolved only once the list is complete and in scope.
void Analyzer::Impl::addSources(const TableRef& ref, std::vector<Source>& sources,
                                std::vector<const Expr*>& join_conditions) {
    switch (ref.kind) {
        case TableRefKind::Table: {
            const auto& table = ref.as<TableName>();
            Source source;
            source.relation = &relation(table.name);
            source.aliased = table.alias.has_value();
            source.alias = table.alias ? table.alias->name : table.name.parts.back().name;
            source.name = source.alias;
            sources.push_back(std::move(source));
            return;
        }
        case TableRefKind::Subquery: {
            const auto& inline_view = ref.as<SubqueryRef>();
            Source source;
            source.query = inline_view.query.get();
            source.columns = query(*inline_view.query);
            source.aliased = inline_view.alias.has_value();
            if (inline_view.alias) {
                source.alias = source.name = inline_view.alias->name;
            } else {
                // Oracle cannot qualify an unnamed inline view; the backend still needs a name.
                source.alias = "$VIEW" + std::to_string(++subquery_count_);
            }
            sources.push_back(std::move(source));
            return;
        }
        case TableRefKind::Join: {
            const auto& join = ref.as<JoinRef>();
            addSources(*join.left, sources, join_conditions);
            addSources(*join.right, sources, join_conditions);
            if (join.on)
                join_conditions.push_back(join.on.get());
            return;
        }
    }
}

// Takes a conjunct out of WHERE when it can serve as the query's row limit, and returns true if it
// did. ROWNUM must stand on the left: ROWNUM <= 10, ROWNUM < :n and ROWNUM = 1 qualify, while 10
// >= ROWNUM does not. On false nothing has been recorded and the caller treats the conjunct as an
// ordinary filter.
bool Analyzer::Impl::rownumBound(const Expr& conjunct, CoreInfo& info) {
    if (conjunct.kind != ExprKind::Binary)
        return false;
    const auto& binary = conjunct.as<BinaryExpr>();
    if (binary.left->kind != ExprKind::Pseudo ||
        binary.left->as<PseudoExpr>().pseudo != PseudoKind::Rownum) {
        return false;
    }
    const Expr& bound = *binary.right;
    const bool literal =
        bound.kind == ExprKind::Literal && bound.as<LiteralExpr>().literal == LiteralKind::Number;
    const bool upper_bound = (binary.op == BinaryOp::LessEqual || binary.op == BinaryOp::Less) &&
                             (literal || bound.kind == ExprKind::Parameter);
    const bool first_row =
        binary.op == BinaryOp::Equal && literal && bound.as<LiteralExpr>().text == "1";
    const bool accepted = upper_bound || first_row;
    // There is room for one limit per query block, so a second bound is handed back to the caller.
    if (!accepted || info.row_limit)
        return false;
    // The caller skips its own expr call for an accepted conjunct, so the bound has to be analysed
    // here.
    expr(bound);
    if (bound.kind == ExprKind::Parameter)
        convert(bound, Conversion::ToNumber);
    info.row_limit = &bound;
    // ROWNUM < 5 stores the bound 5 with this flag set, meaning four rows; ROWNUM <= 5 and ROWNUM
    // = 1 include the bound.
    info.row_limit_exclusive = binary.op == BinaryOp::Less;
    return true;
}

std::vector<ResultColumn> Analyzer::Impl::core(const SelectCore& c) {
    CoreInfo& info = a_->cores[&c];  // node-based map: the reference stays valid
    // Subqueries re-enter this method in the middle of an enclosing WHERE. Without saving and
    // restoring the flag, the enclosing conjuncts that follow a subquery would be analysed with
    // outer joins disallowed.
    const bool saved_outer_join_allowed = outer_join_allowed_;
    outer_join_allowed_ = false;

    std::vector<const Expr*> join_conditions;
    bool has_ansi_joins = false;
    for (const auto& item : c.from) {
        has_ansi_joins = has_ansi_joins || item->kind == TableRefKind::Join;
        addSources(*item, info.sources, join_conditions);
    }
    // Pushed only after every source is listed, so an inline view in FROM cannot see its siblings,
    // while ON, WHERE and the select list see them all.
    scopes_.push_back(&info.sources);
    for (const Expr* condition : join_conditions) expr(*condition);

    std::vector<const Expr*> conjuncts;
    splitConjuncts(c.where.get(), conjuncts);
    std::vector<const Expr*> filters;
    outer_join_allowed_ = true;
    for (const Expr* conjunct : conjuncts) {
        if (rownumBound(*conjunct, info))
            continue;
        expr(*conjunct);
        filters.push_back(conjunct);
    }
    outer_join_allowed_ = false;
    // Row-limit conjuncts are already gone from filters here. The planner must run before filters
    // is moved from on the next line; if it rewrote the conditions, its own list replaces them.
    info.joins = planOuterJoins(filters, info.sources.size(), has_ansi_joins, *a_);
    info.where = info.joins.rewritten ? info.joins.where : std::move(filters);

    for (const SelectItem& item : c.items) {
        if (item.expr->kind == ExprKind::Star) {
            expandStar(item.expr->as<StarExpr>(), info);
            continue;
        }
        const Typed typed = expr(*item.expr);
        OutputColumn output;
        output.expr = item.expr.get();
        output.result.name = item.alias ? item.alias->name : oracleColumnName(*item.expr);
        // A column-like name can turn out to be a routine call without parentheses, which expr has
        // then entered in calls. This test therefore has to come after expr.
        if (!item.alias && item.expr->kind == ExprKind::Column &&
            a_->calls.count(item.expr.get())) {
            output.result.name =
                item.expr->as<ColumnExpr>().name.toString();  // a call, not a column
        }
        output.result.type = typed.type;
        output.result.length = typed.length;
        // Keeps the bind variable's name so that term can tell an untyped parameter from a column
        // of plain NULLs.
        if (item.expr->kind == ExprKind::Parameter && typed.type == DataType::Unknown) {
            output.result.parameter = item.expr->as<ParameterExpr>().name;
        }
        info.outputs.push_back(std::move(output));
    }
    for (const auto& group : c.group_by) expr(*group);
    if (c.having)
        expr(*c.having);
    scopes_.pop_back();
    outer_join_allowed_ = saved_outer_join_allowed;

    std::vector<ResultColumn> results;
    results.reserve(info.outputs.size());
    for (const auto& output : info.outputs) results.push_back(output.result);
    return results;
}

// Adds one output per column of each matching source, in FROM order. These outputs carry a source
// and column index instead of an expression.
void Analyzer::Impl::expandStar(const StarExpr& star, CoreInfo& info) {
    bool matched = false;
    for (std::size_t source_index = 0; source_index < info.sources.size(); ++source_index) {
        const Source& source = info.sources[source_index];
        if (star.qualifier) {
            const auto& parts = star.qualifier->parts;
            const bool by_name = parts.size() == 1 && parts[0].name == source.name;
            // SCHEMA.TABLE.* matches only a catalog table without an alias, because an alias hides
            // the original name: after FROM HR.EMP E, E.* works but HR.EMP.* does not.
            const bool by_schema = parts.size() == 2 && !source.aliased && source.relation &&
                                   source.relation->schema == parts[0].name &&
                                   source.name == parts[1].name;
            if (!by_name && !by_schema)
                continue;
        }
        matched = true;
        for (std::size_t column = 0; column < source.columnCount(); ++column) {
            OutputColumn output;
            output.source = source_index;
            output.column = column;
            output.result = source.columnAt(column);
            info.outputs.push_back(std::move(output));
        }
    }
    if (!matched) {
        if (star.qualifier)
            invalidIdentifier(quotedName(*star.qualifier));
        throw EngineError(ora::missing_expression, "missing expression");
    }
}

Analyzer::Analyzer(const Catalog& catalog) : impl_(std::make_unique<Impl>(catalog)) {}
Analyzer::~Analyzer() = default;

// If the walk throws, the half-filled Analysis is destroyed with this local pointer and the caller
// receives only the exception.
std::unique_ptr<Analysis> Analyzer::statement(const Statement& statement) {
    auto analysis = impl_->begin();
    impl_->statement(statement);
    impl_->finish();
    return analysis;
}

std::unique_ptr<Analysis> Analyzer::query(const Query& query) {
    auto analysis = impl_->begin();
    impl_->query(query);
    impl_->finish();
    return analysis;
}

std::unique_ptr<Analysis> Analyzer::expressions(const std::vector<ExprPtr>& exprs) {
    auto analysis = impl_->begin();
    for (const auto& e : exprs) impl_->expr(*e);
    impl_->finish();
    return analysis;
}

// Analyses an expression that belongs to a table definition, with that table pushed as a source
// and column qualification switched off before the walk.
std::unique_ptr<Analysis> Analyzer::rowExpression(const Expr& expr, const CatalogRelation& table) {
    auto analysis = impl_->begin();
    analysis->qualify_columns = false;
    impl_->pushTable(table, table.name);
    impl_->expr(expr);
    impl_->finish();
    // Checked after the walk, once the parameters of the whole expression have been collected; a
    // definition has no execution at which a value could be bound.
    if (!analysis->parameters.empty()) {
        throw EngineError(1027, "bind variables not allowed for data definition operations");
    }
    return analysis;
}

}  // namespace korva::sql
