#include "analyzer.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>

#include "korva/engine/error.h"
#include "korva/engine/routines.h"
#include "outer_join.h"
#include "parser.h"

namespace korva::sql {

using engine::EngineError;
namespace ora = engine::ora;

// ---------------------------------------------------------------------------------------------
// Sources and the analysis' small helpers

std::size_t Source::columnCount() const {
    return relation ? relation->columns.size() : columns.size();
}

ResultColumn Source::columnAt(std::size_t index) const {
    if (!relation) return columns[index];
    const CatalogColumn& column = relation->columns[index];
    return ResultColumn{column.name, column.type, column.length};
}

std::optional<std::size_t> Source::findColumn(const std::string& column_name) const {
    const std::size_t count = columnCount();
    for (std::size_t index = 0; index < count; ++index) {
        const std::string& candidate =
            relation ? relation->columns[index].name : columns[index].name;
        if (candidate == column_name) return index;
    }
    return std::nullopt;
}

std::size_t Analysis::parameterNumber(const std::string& name) const {
    const auto found = std::find(parameters.begin(), parameters.end(), name);
    return static_cast<std::size_t>(found - parameters.begin()) + 1;
}

std::string oracleColumnName(const Expr& expr) {
    if (expr.kind == ExprKind::Column) return expr.as<ColumnExpr>().name.parts.back().name;
    if (expr.kind == ExprKind::Sequence) {
        return expr.as<SequenceExpr>().nextval ? "NEXTVAL" : "CURRVAL";
    }
    // Oracle names an expression by its text in upper case, keeping blanks only between words.
    auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
    const std::string text = toOracleSql(expr);
    std::string name;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char ch = text[index];
        if (ch == ' ' || ch == '\t' || ch == '\n') {
            if (!name.empty() && word(name.back()) && index + 1 < text.size() &&
                word(text[index + 1])) {
                name += ' ';
            }
            continue;
        }
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return name;
}

namespace {

struct Typed {
    DataType type = DataType::Unknown;
    int length = 0;
};

// "R"."FOO", as Oracle names an unknown identifier.
std::string quotedName(const QualifiedName& name) {
    std::string text;
    for (const auto& part : name.parts) {
        if (!text.empty()) text += '.';
        text += '"' + part.name + '"';
    }
    return text;
}

[[noreturn]] void invalidIdentifier(const std::string& quoted) {
    throw EngineError(ora::invalid_identifier, quoted + ": invalid identifier");
}

[[noreturn]] void unsupported(const std::string& feature) {
    throw EngineError(ora::not_supported, "unimplemented feature: " + feature);
}

DataType dataType(engine::ColumnType type) {
    switch (type) {
    case engine::ColumnType::Number: return DataType::Number;
    case engine::ColumnType::Text: return DataType::Text;
    case engine::ColumnType::Date: return DataType::Date;
    case engine::ColumnType::Blob: return DataType::Blob;
    }
    return DataType::Unknown;
}

bool isNullLiteral(const Expr& expr) {
    return expr.kind == ExprKind::Literal &&
           (expr.as<LiteralExpr>().literal == LiteralKind::Null ||
            (expr.as<LiteralExpr>().literal == LiteralKind::String &&
             expr.as<LiteralExpr>().text.empty()));
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& ch : result) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return result;
}

// A format model with date elements (YYYY, MM, DD, HH24, MON...) rather than number ones.
bool isDateFormatModel(std::string_view model) {
    const std::string text = upper(model);
    if (text.find_first_of("YHJQWA") != std::string::npos) return true;
    for (std::string_view element : {"MM", "MON", "DD", "DY", "SS", "RR"}) {
        if (text.find(element) != std::string::npos) return true;
    }
    return false;
}

const LiteralExpr* stringLiteral(const std::vector<ExprPtr>& args, std::size_t index) {
    if (index >= args.size() || args[index]->kind != ExprKind::Literal) return nullptr;
    const auto& literal = args[index]->as<LiteralExpr>();
    return literal.literal == LiteralKind::String ? &literal : nullptr;
}

// How the result type of a built-in follows from its arguments.
enum class ResultRule { Fixed, FirstArg, FirstNonNull, Special };

struct BuiltinSpec {
    std::string_view name;
    Builtin builtin;
    int min_args;
    int max_args;
    ResultRule rule;
    DataType type;  // Fixed
    bool aggregate = false;
};

// Oracle functions the engine knows; anything else must be a stored routine.
constexpr BuiltinSpec kBuiltins[] = {
    {"TO_CHAR", Builtin::ToCharAny, 1, 2, ResultRule::Special, DataType::Text},
    {"TO_DATE", Builtin::ToDate, 1, 2, ResultRule::Fixed, DataType::Date},
    {"TO_NUMBER", Builtin::ToNumber, 1, 2, ResultRule::Fixed, DataType::Number},
    {"TRUNC", Builtin::TruncNumber, 1, 2, ResultRule::Special, DataType::Number},
    {"ROUND", Builtin::RoundNumber, 1, 2, ResultRule::Special, DataType::Number},
    {"LAST_DAY", Builtin::LastDay, 1, 1, ResultRule::Fixed, DataType::Date},
    {"ADD_MONTHS", Builtin::AddMonths, 2, 2, ResultRule::Fixed, DataType::Date},
    {"MONTHS_BETWEEN", Builtin::MonthsBetween, 2, 2, ResultRule::Fixed, DataType::Number},
    {"SUBSTR", Builtin::Substr, 2, 3, ResultRule::Fixed, DataType::Text},
    {"INSTR", Builtin::Instr, 2, 4, ResultRule::Fixed, DataType::Number},
    {"LENGTH", Builtin::Length, 1, 1, ResultRule::Fixed, DataType::Number},
    {"UPPER", Builtin::Upper, 1, 1, ResultRule::Fixed, DataType::Text},
    {"LOWER", Builtin::Lower, 1, 1, ResultRule::Fixed, DataType::Text},
    {"INITCAP", Builtin::Initcap, 1, 1, ResultRule::Fixed, DataType::Text},
    {"TRIM", Builtin::Trim, 1, 1, ResultRule::Fixed, DataType::Text},
    {"LTRIM", Builtin::Ltrim, 1, 2, ResultRule::Fixed, DataType::Text},
    {"RTRIM", Builtin::Rtrim, 1, 2, ResultRule::Fixed, DataType::Text},
    {"TRIM_LEADING", Builtin::TrimLeading, 2, 2, ResultRule::Fixed, DataType::Text},
    {"TRIM_TRAILING", Builtin::TrimTrailing, 2, 2, ResultRule::Fixed, DataType::Text},
    {"TRIM_BOTH", Builtin::TrimBoth, 2, 2, ResultRule::Fixed, DataType::Text},
    {"LPAD", Builtin::Lpad, 2, 3, ResultRule::Fixed, DataType::Text},
    {"RPAD", Builtin::Rpad, 2, 3, ResultRule::Fixed, DataType::Text},
    {"REPLACE", Builtin::Replace, 2, 3, ResultRule::Fixed, DataType::Text},
    {"TRANSLATE", Builtin::Translate, 3, 3, ResultRule::Fixed, DataType::Text},
    {"GREATEST", Builtin::Greatest, 1, 255, ResultRule::FirstNonNull, DataType::Unknown},
    {"LEAST", Builtin::Least, 1, 255, ResultRule::FirstNonNull, DataType::Unknown},
    {"MOD", Builtin::Mod, 2, 2, ResultRule::Fixed, DataType::Number},
    {"POWER", Builtin::Power, 2, 2, ResultRule::Fixed, DataType::Number},
    {"SQRT", Builtin::Sqrt, 1, 1, ResultRule::Fixed, DataType::Number},
    {"FLOOR", Builtin::Floor, 1, 1, ResultRule::Fixed, DataType::Number},
    {"CEIL", Builtin::Ceil, 1, 1, ResultRule::Fixed, DataType::Number},
    {"SIGN", Builtin::Sign, 1, 1, ResultRule::Fixed, DataType::Number},
    {"CHR", Builtin::Chr, 1, 1, ResultRule::Fixed, DataType::Text},
    {"ASCII", Builtin::Ascii, 1, 1, ResultRule::Fixed, DataType::Number},
    {"ABS", Builtin::Native, 1, 1, ResultRule::Fixed, DataType::Number},
    {"NVL", Builtin::Nvl, 2, 2, ResultRule::Special, DataType::Unknown},
    {"NVL2", Builtin::Nvl2, 3, 3, ResultRule::Special, DataType::Unknown},
    {"DECODE", Builtin::Decode, 3, 255, ResultRule::Special, DataType::Unknown},
    {"COALESCE", Builtin::Native, 1, 255, ResultRule::FirstNonNull, DataType::Unknown},
    {"COUNT", Builtin::Native, 0, 1, ResultRule::Fixed, DataType::Number, true},
    {"SUM", Builtin::Native, 1, 1, ResultRule::Fixed, DataType::Number, true},
    {"AVG", Builtin::Native, 1, 1, ResultRule::Fixed, DataType::Number, true},
    {"MIN", Builtin::Native, 1, 1, ResultRule::FirstArg, DataType::Unknown, true},
    {"MAX", Builtin::Native, 1, 1, ResultRule::FirstArg, DataType::Unknown, true},
};

const BuiltinSpec* findBuiltin(std::string_view name) {
    for (const auto& spec : kBuiltins) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

class Analyzer::Impl {
public:
    explicit Impl(const Catalog& catalog) : catalog_(catalog) {}

    std::unique_ptr<Analysis> begin() {
        auto analysis = std::make_unique<Analysis>();
        a_ = analysis.get();
        scopes_.clear();
        parameters_.clear();
        subquery_count_ = 0;
        outer_join_allowed_ = false;
        return analysis;
    }

    void finish() {
        std::stable_sort(parameters_.begin(), parameters_.end(),
                         [](const ParameterExpr* l, const ParameterExpr* r) { return l->pos < r->pos; });
        for (const ParameterExpr* parameter : parameters_) {
            if (std::find(a_->parameters.begin(), a_->parameters.end(), parameter->name) ==
                a_->parameters.end()) {
                a_->parameters.push_back(parameter->name);
            }
        }
    }

    void statement(const Statement& statement) {
        switch (statement.kind) {
        case StatementKind::Select:
            query(*statement.as<SelectStatement>().query);
            return;
        case StatementKind::Insert:
            insert(statement.as<InsertStatement>());
            return;
        case StatementKind::Update:
            update(statement.as<UpdateStatement>());
            return;
        case StatementKind::Delete:
            remove(statement.as<DeleteStatement>());
            return;
        default:
            unsupported("statement that is not SELECT, INSERT, UPDATE or DELETE");
        }
    }

    Typed expr(const Expr& e);

    // The scope of a single table (UPDATE, DELETE, row expressions).
    void pushTable(const CatalogRelation& relation, const std::string& alias) {
        Source source;
        source.alias = alias;
        source.name = alias;
        source.relation = &relation;
        table_scope_.assign(1, std::move(source));
        scopes_.push_back(&table_scope_);
    }

    const std::vector<ResultColumn>& query(const Query& q);

private:
    std::vector<ResultColumn> term(const QueryTerm& t);
    std::vector<ResultColumn> core(const SelectCore& c);
    void addSources(const TableRef& ref, std::vector<Source>& sources,
                    std::vector<const Expr*>& join_conditions);
    void expandStar(const StarExpr& star, CoreInfo& info);
    Typed column(const ColumnExpr& c);
    bool routineColumn(const ColumnExpr& c, Typed& typed);
    Typed function(const FunctionExpr& f);
    Typed routine(const FunctionExpr& f);
    void compare(const Expr& left, DataType left_type, const Expr& right, DataType right_type);
    void convertToType(const Expr& e, DataType from, DataType to);
    bool rownumBound(const Expr& conjunct, CoreInfo& info);
    void insert(const InsertStatement& s);
    void update(const UpdateStatement& s);
    void remove(const DeleteStatement& s);
    const CatalogRelation& relation(const QualifiedName& name) const;

    void convert(const Expr& e, Conversion conversion) { a_->conversions[&e] = conversion; }

    // Oracle converts text, parameters and untyped values to a number next to a number; a
    // column keeps its own affinity.
    static bool wantsNumber(const Expr& e, DataType type) {
        if (isNullLiteral(e)) return false;
        return type == DataType::Text || e.kind == ExprKind::Parameter ||
               (type == DataType::Unknown && e.kind != ExprKind::Column);
    }

    const Catalog& catalog_;
    Analysis* a_ = nullptr;
    std::vector<std::vector<Source>*> scopes_;  // innermost last
    std::vector<Source> table_scope_;
    std::vector<const ParameterExpr*> parameters_;
    int subquery_count_ = 0;
    bool outer_join_allowed_ = false;  // analysing the WHERE conjuncts of the current level
};

const CatalogRelation& Analyzer::Impl::relation(const QualifiedName& name) const {
    const CatalogRelation* found = nullptr;
    if (name.parts.size() == 1) {
        found = catalog_.findRelation(std::nullopt, name.parts[0].name);
    } else if (name.parts.size() == 2) {
        found = catalog_.findRelation(name.parts[0].name, name.parts[1].name);
    }
    if (!found) throw EngineError(ora::table_not_found, "table or view does not exist");
    return *found;
}

const std::vector<ResultColumn>& Analyzer::Impl::query(const Query& q) {
    std::vector<ResultColumn> columns = term(*q.body);
    const SelectCore* simple = q.body->select.get();
    if (simple && !q.order_by.empty() && a_->cores[simple].row_limit) {
        unsupported("ROWNUM with ORDER BY in the same query");
    }
    for (const OrderItem& item : q.order_by) {
        OrderTarget target;
        const Expr& e = *item.expr;
        if (e.kind == ExprKind::Literal && e.as<LiteralExpr>().literal == LiteralKind::Number) {
            const std::string& text = e.as<LiteralExpr>().text;
            std::size_t position = 0;
            const bool digits = !text.empty() && text.size() < 6 &&
                                std::all_of(text.begin(), text.end(), ::isdigit);
            if (digits) position = std::stoul(text);
            if (position < 1 || position > columns.size()) {
                throw EngineError(1785,
                                  "ORDER BY item must be the number of a SELECT-list expression");
            }
            target.position = position;
        } else if (e.kind == ExprKind::Column && e.as<ColumnExpr>().name.parts.size() == 1) {
            const std::string& name = e.as<ColumnExpr>().name.parts[0].name;
            for (std::size_t index = 0; index < columns.size(); ++index) {
                if (columns[index].name != name) continue;
                if (target.position) {
                    throw EngineError(960, "ambiguous column naming in select list");
                }
                target.position = index + 1;
            }
        }
        if (!target.position) {
            if (!simple) {
                throw EngineError(1785,
                                  "ORDER BY item must be the number of a SELECT-list expression");
            }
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

std::vector<ResultColumn> Analyzer::Impl::term(const QueryTerm& t) {
    if (t.select) return core(*t.select);
    if (t.nested) return query(*t.nested);
    std::vector<ResultColumn> left = term(*t.left);
    const std::vector<ResultColumn> right = term(*t.right);
    for (const QueryTerm* side : {t.left.get(), t.right.get()}) {
        if (side->select && a_->cores[side->select.get()].row_limit) {
            unsupported("ROWNUM in a branch of a set operation");
        }
    }
    if (left.size() != right.size()) {
        throw EngineError(1789, "query block has incorrect number of result columns");
    }
    for (std::size_t index = 0; index < left.size(); ++index) {
        if (left[index].type == DataType::Unknown) left[index].type = right[index].type;
    }
    return left;
}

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
        if (join.on) join_conditions.push_back(join.on.get());
        return;
    }
    }
}

bool Analyzer::Impl::rownumBound(const Expr& conjunct, CoreInfo& info) {
    if (conjunct.kind != ExprKind::Binary) return false;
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
    if (!accepted || info.row_limit) return false;
    expr(bound);
    if (bound.kind == ExprKind::Parameter) convert(bound, Conversion::ToNumber);
    info.row_limit = &bound;
    info.row_limit_exclusive = binary.op == BinaryOp::Less;
    return true;
}

std::vector<ResultColumn> Analyzer::Impl::core(const SelectCore& c) {
    CoreInfo& info = a_->cores[&c];  // node-based map: the reference stays valid
    const bool saved_outer_join_allowed = outer_join_allowed_;
    outer_join_allowed_ = false;

    std::vector<const Expr*> join_conditions;
    bool has_ansi_joins = false;
    for (const auto& item : c.from) {
        has_ansi_joins = has_ansi_joins || item->kind == TableRefKind::Join;
        addSources(*item, info.sources, join_conditions);
    }
    scopes_.push_back(&info.sources);
    for (const Expr* condition : join_conditions) expr(*condition);

    std::vector<const Expr*> conjuncts;
    splitConjuncts(c.where.get(), conjuncts);
    std::vector<const Expr*> filters;
    outer_join_allowed_ = true;
    for (const Expr* conjunct : conjuncts) {
        if (rownumBound(*conjunct, info)) continue;
        expr(*conjunct);
        filters.push_back(conjunct);
    }
    outer_join_allowed_ = false;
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
        if (!item.alias && item.expr->kind == ExprKind::Column && a_->calls.count(item.expr.get())) {
            output.result.name = item.expr->as<ColumnExpr>().name.toString();  // a call, not a column
        }
        output.result.type = typed.type;
        output.result.length = typed.length;
        info.outputs.push_back(std::move(output));
    }
    for (const auto& group : c.group_by) expr(*group);
    if (c.having) expr(*c.having);
    scopes_.pop_back();
    outer_join_allowed_ = saved_outer_join_allowed;

    std::vector<ResultColumn> results;
    results.reserve(info.outputs.size());
    for (const auto& output : info.outputs) results.push_back(output.result);
    return results;
}

void Analyzer::Impl::expandStar(const StarExpr& star, CoreInfo& info) {
    bool matched = false;
    for (std::size_t source_index = 0; source_index < info.sources.size(); ++source_index) {
        const Source& source = info.sources[source_index];
        if (star.qualifier) {
            const auto& parts = star.qualifier->parts;
            const bool by_name = parts.size() == 1 && parts[0].name == source.name;
            const bool by_schema = parts.size() == 2 && !source.aliased && source.relation &&
                                   source.relation->schema == parts[0].name &&
                                   source.name == parts[1].name;
            if (!by_name && !by_schema) continue;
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
        if (star.qualifier) invalidIdentifier(quotedName(*star.qualifier));
        throw EngineError(ora::missing_expression, "missing expression");
    }
}

bool Analyzer::Impl::routineColumn(const ColumnExpr& c, Typed& typed) {
    // A function without arguments may be called without parentheses: KORVA.PKG_KORVA.GET_EMPRESA.
    std::string qualified;
    for (const auto& part : c.name.parts) {
        if (!qualified.empty()) qualified += '.';
        qualified += part.name;
    }
    if (c.name.parts.size() == 1) qualified = catalog_.currentSchema() + "." + qualified;
    const engine::Routine* found = catalog_.findRoutine(qualified);
    if (!found || found->procedure || found->min_args > 0) return false;
    a_->calls[&c] = FunctionCall{Builtin::Routine, found->name};
    typed.type = dataType(found->result);
    return true;
}

Typed Analyzer::Impl::column(const ColumnExpr& c) {
    const auto& parts = c.name.parts;
    if (parts.empty() || parts.size() > 3) invalidIdentifier(quotedName(c.name));
    const std::string& column_name = parts.back().name;
    const bool rowid = column_name == "ROWID" && !parts.back().quoted;
    for (std::size_t level = 0; level < scopes_.size(); ++level) {
        const std::vector<Source>& sources = *scopes_[scopes_.size() - 1 - level];
        std::optional<std::size_t> found_source;
        std::optional<std::size_t> found_column;
        for (std::size_t index = 0; index < sources.size(); ++index) {
            const Source& source = sources[index];
            if (parts.size() == 2 && source.name != parts[0].name) continue;
            if (parts.size() == 3 &&
                (source.aliased || !source.relation || source.relation->schema != parts[0].name ||
                 source.name != parts[1].name)) {
                continue;
            }
            const auto column_index = source.findColumn(column_name);
            const bool rowid_here = rowid && !column_index && source.relation;
            if (parts.size() == 1 && !column_index && !rowid_here) continue;
            if (found_source) {
                throw EngineError(ora::ambiguous_column, "column ambiguously defined");
            }
            found_source = index;
            found_column = column_index;
            if (parts.size() > 1 && !column_index && !rowid_here) {
                invalidIdentifier(quotedName(c.name));
            }
        }
        if (!found_source) continue;
        if (c.outer_join && !outer_join_allowed_) {
            throw EngineError(30563, "outer join operator (+) is not allowed here");
        }
        const Source& source = sources[*found_source];
        ColumnRef ref;
        ref.qualifier = source.alias;
        ref.level = static_cast<int>(level);
        ref.source = *found_source;
        Typed typed;
        if (found_column) {
            const ResultColumn result = source.columnAt(*found_column);
            ref.column = result.name;
            typed = Typed{result.type, result.length};
        } else {
            ref.kind = ColumnRefKind::Rowid;
            ref.column = "ROWID";
            typed.type = DataType::Number;
        }
        a_->columns[&c] = std::move(ref);
        return typed;
    }
    Typed typed;
    if (!c.outer_join && routineColumn(c, typed)) return typed;
    invalidIdentifier(quotedName(c.name));
}

void Analyzer::Impl::compare(const Expr& left, DataType left_type, const Expr& right,
                             DataType right_type) {
    if (left_type == DataType::Number && wantsNumber(right, right_type)) {
        convert(right, Conversion::ToNumber);
    } else if (right_type == DataType::Number && wantsNumber(left, left_type)) {
        convert(left, Conversion::ToNumber);
    } else if (left_type == DataType::Date && right_type == DataType::Text &&
               right.kind != ExprKind::Parameter) {
        convert(right, Conversion::ToDate);
    } else if (right_type == DataType::Date && left_type == DataType::Text &&
               left.kind != ExprKind::Parameter) {
        convert(left, Conversion::ToDate);
    }
}

// A value that Oracle converts to the type it is stored in or returned as.
void Analyzer::Impl::convertToType(const Expr& e, DataType from, DataType to) {
    if (to == DataType::Number && wantsNumber(e, from)) {
        convert(e, Conversion::ToNumber);
    } else if (to == DataType::Date && from == DataType::Text && e.kind != ExprKind::Parameter) {
        convert(e, Conversion::ToDate);
    } else if (to == DataType::Text && from == DataType::Date) {
        convert(e, Conversion::DateToText);
    } else if (to == DataType::Text && from == DataType::Number && e.kind != ExprKind::Literal) {
        convert(e, Conversion::ToText);
    }
}

Typed Analyzer::Impl::expr(const Expr& e) {
    switch (e.kind) {
    case ExprKind::Literal: {
        const auto& literal = e.as<LiteralExpr>();
        if (isNullLiteral(e)) return {};
        if (literal.literal == LiteralKind::Number) return {DataType::Number, 0};
        return {DataType::Text, static_cast<int>(literal.text.size())};
    }
    case ExprKind::Parameter:
        parameters_.push_back(&e.as<ParameterExpr>());
        return {};
    case ExprKind::Column:
        return column(e.as<ColumnExpr>());
    case ExprKind::Star:
        throw EngineError(ora::missing_expression, "missing expression");
    case ExprKind::Unary: {
        const auto& unary = e.as<UnaryExpr>();
        const Typed operand = expr(*unary.operand);
        if (unary.op == UnaryOp::Not) return {DataType::Boolean, 0};
        if (wantsNumber(*unary.operand, operand.type)) convert(*unary.operand, Conversion::ToNumber);
        return {DataType::Number, 0};
    }
    case ExprKind::Binary: {
        const auto& binary = e.as<BinaryExpr>();
        const Typed left = expr(*binary.left);
        const Typed right = expr(*binary.right);
        switch (binary.op) {
        case BinaryOp::And:
        case BinaryOp::Or:
            return {DataType::Boolean, 0};
        case BinaryOp::Concat:
            // ora_concat writes numbers as Oracle does; dates need the session format.
            if (left.type == DataType::Date) convert(*binary.left, Conversion::DateToText);
            if (right.type == DataType::Date) convert(*binary.right, Conversion::DateToText);
            return {DataType::Text, 0};
        case BinaryOp::Add:
        case BinaryOp::Subtract:
        case BinaryOp::Multiply:
        case BinaryOp::Divide: {
            for (const auto* side : {&binary.left, &binary.right}) {
                const Typed& typed = side == &binary.left ? left : right;
                if (typed.type == DataType::Text || (*side)->kind == ExprKind::Parameter) {
                    convert(**side, Conversion::ToNumber);
                }
            }
            const bool left_date = left.type == DataType::Date;
            const bool right_date = right.type == DataType::Date;
            if (binary.op == BinaryOp::Add && (left_date != right_date)) return {DataType::Date, 0};
            if (binary.op == BinaryOp::Subtract && left_date && !right_date) {
                return {DataType::Date, 0};
            }
            return {DataType::Number, 0};
        }
        default:
            compare(*binary.left, left.type, *binary.right, right.type);
            return {DataType::Boolean, 0};
        }
    }
    case ExprKind::Function:
        return function(e.as<FunctionExpr>());
    case ExprKind::Case: {
        const auto& c = e.as<CaseExpr>();
        Typed operand;
        if (c.operand) operand = expr(*c.operand);
        Typed result;
        auto take = [&result](const Typed& typed) {
            if (result.type == DataType::Unknown) result = typed;
        };
        for (const auto& when : c.whens) {
            const Typed condition = expr(*when.condition);
            if (c.operand) compare(*c.operand, operand.type, *when.condition, condition.type);
            take(expr(*when.result));
        }
        if (c.else_result) take(expr(*c.else_result));
        return result;
    }
    case ExprKind::Cast: {
        const auto& cast = e.as<CastExpr>();
        const Typed operand = expr(*cast.operand);
        const std::string& target = cast.target.name;
        FunctionCall call;
        Typed result;
        if (target == "NUMBER" || target == "INTEGER" || target == "INT" || target == "FLOAT" ||
            target == "DECIMAL") {
            call.builtin = Builtin::ToNumber;
            result.type = DataType::Number;
        } else if (target == "VARCHAR2" || target == "VARCHAR" || target == "CHAR" ||
                   target == "NVARCHAR2" || target == "CLOB") {
            call.builtin = operand.type == DataType::Date ? Builtin::ToCharDate : Builtin::ToCharText;
            result = {DataType::Text, cast.target.length.value_or(0)};
        } else if (target == "DATE") {
            call.builtin = Builtin::ToDate;
            result.type = DataType::Date;
        } else {
            unsupported("CAST AS " + target);
        }
        a_->calls[&e] = call;
        return result;
    }
    case ExprKind::Subquery: {
        const auto& columns = query(*e.as<SubqueryExpr>().query);
        if (columns.size() != 1) throw EngineError(913, "too many values");
        return {columns[0].type, columns[0].length};
    }
    case ExprKind::Exists:
        query(*e.as<ExistsExpr>().query);
        return {DataType::Boolean, 0};
    case ExprKind::InList: {
        const auto& in = e.as<InListExpr>();
        const Typed operand = expr(*in.operand);
        for (const auto& item : in.list) {
            const Typed typed = expr(*item);
            compare(*in.operand, operand.type, *item, typed.type);
        }
        return {DataType::Boolean, 0};
    }
    case ExprKind::InSubquery: {
        const auto& in = e.as<InSubqueryExpr>();
        const Typed operand = expr(*in.operand);
        const auto& columns = query(*in.query);
        if (columns.size() != 1) throw EngineError(913, "too many values");
        if (columns[0].type == DataType::Number && wantsNumber(*in.operand, operand.type)) {
            convert(*in.operand, Conversion::ToNumber);
        }
        return {DataType::Boolean, 0};
    }
    case ExprKind::Between: {
        const auto& between = e.as<BetweenExpr>();
        const Typed operand = expr(*between.operand);
        const Typed low = expr(*between.low);
        const Typed high = expr(*between.high);
        compare(*between.operand, operand.type, *between.low, low.type);
        compare(*between.operand, operand.type, *between.high, high.type);
        return {DataType::Boolean, 0};
    }
    case ExprKind::Like: {
        const auto& like = e.as<LikeExpr>();
        // LIKE compares texts: Oracle writes numbers and dates the way TO_CHAR does.
        for (const Expr* side : {like.operand.get(), like.pattern.get()}) {
            convertToType(*side, expr(*side).type, DataType::Text);
        }
        if (like.escape) expr(*like.escape);
        return {DataType::Boolean, 0};
    }
    case ExprKind::IsNull:
        expr(*e.as<IsNullExpr>().operand);
        return {DataType::Boolean, 0};
    case ExprKind::Sequence: {
        const auto& sequence = e.as<SequenceExpr>();
        const auto& parts = sequence.sequence.parts;
        const CatalogSequence* found = nullptr;
        if (parts.size() == 1) found = catalog_.findSequence(std::nullopt, parts[0].name);
        if (parts.size() == 2) found = catalog_.findSequence(parts[0].name, parts[1].name);
        if (!found) throw EngineError(ora::sequence_not_found, "sequence does not exist");
        a_->sequences[&e] = found->qualifiedName();
        return {DataType::Number, 0};
    }
    case ExprKind::Pseudo:
        switch (e.as<PseudoExpr>().pseudo) {
        case PseudoKind::Sysdate: return {DataType::Date, 0};
        case PseudoKind::User: return {DataType::Text, 30};
        case PseudoKind::Rownum: unsupported("ROWNUM");
        }
    }
    return {};
}

Typed Analyzer::Impl::function(const FunctionExpr& f) {
    const BuiltinSpec* spec =
        f.name.parts.size() == 1 ? findBuiltin(f.name.parts[0].name) : nullptr;
    if (!spec) return routine(f);
    const int arg_count = static_cast<int>(f.args.size());
    if (f.star != (spec->name == "COUNT" && arg_count == 0) || arg_count < spec->min_args ||
        arg_count > spec->max_args || (f.distinct && !spec->aggregate)) {
        throw EngineError(909, "invalid number of arguments");
    }
    if (f.over) {
        for (const auto& part : f.over->partition_by) expr(*part);
    }
    std::vector<Typed> args;
    args.reserve(f.args.size());
    for (const auto& arg : f.args) args.push_back(expr(*arg));

    FunctionCall call{spec->builtin, std::string(spec->name)};
    Typed result{spec->type, 0};
    auto firstKnown = [&](std::size_t from, std::size_t step) {
        for (std::size_t index = from; index < args.size(); index += step) {
            if (args[index].type != DataType::Unknown) return args[index];
        }
        return Typed{};
    };
    switch (spec->rule) {
    case ResultRule::Fixed:
        break;
    case ResultRule::FirstArg:
        result = args[0];
        break;
    case ResultRule::FirstNonNull:
        result = firstKnown(0, 1);
        break;
    case ResultRule::Special:
        switch (spec->builtin) {
        case Builtin::ToCharAny: {
            const DataType type = args[0].type;
            const LiteralExpr* format = stringLiteral(f.args, 1);
            if (type == DataType::Date || (type == DataType::Unknown && format &&
                                           isDateFormatModel(format->text))) {
                call.builtin = Builtin::ToCharDate;
            } else if (type == DataType::Number) {
                call.builtin = Builtin::ToCharNumber;
            } else if (type == DataType::Text && f.args.size() == 1) {
                call.builtin = Builtin::ToCharText;
            }
            break;
        }
        case Builtin::TruncNumber:
        case Builtin::RoundNumber: {
            const DataType type = args[0].type;
            const LiteralExpr* format = stringLiteral(f.args, 1);
            const bool date = type == DataType::Date || (type == DataType::Unknown && format &&
                                                         isDateFormatModel(format->text));
            if (date) {
                call.builtin = spec->builtin == Builtin::TruncNumber ? Builtin::TruncDate
                                                                     : Builtin::RoundDate;
                result.type = DataType::Date;
            } else if (wantsNumber(*f.args[0], type)) {
                convert(*f.args[0], Conversion::ToNumber);
            }
            break;
        }
        case Builtin::Nvl:
            result = args[0].type != DataType::Unknown ? args[0] : args[1];
            convertToType(*f.args[1], args[1].type, result.type);
            break;
        case Builtin::Nvl2:
            result = firstKnown(1, 1);
            break;
        case Builtin::Decode: {
            // Searches compare as x = s (NULL matching NULL); results take the first one's type.
            for (std::size_t index = 1; index + 1 < args.size(); index += 2) {
                compare(*f.args[0], args[0].type, *f.args[index], args[index].type);
            }
            result = firstKnown(2, 2);
            if (result.type == DataType::Unknown && args.size() % 2 == 0) result = args.back();
            for (std::size_t index = 2; index < args.size(); index += 2) {
                convertToType(*f.args[index], args[index].type, result.type);
            }
            if (args.size() % 2 == 0) {
                convertToType(*f.args.back(), args.back().type, result.type);
            }
            break;
        }
        default:
            break;
        }
        break;
    }
    a_->calls[&f] = std::move(call);
    return result;
}

Typed Analyzer::Impl::routine(const FunctionExpr& f) {
    std::string qualified;
    for (const auto& part : f.name.parts) {
        if (!qualified.empty()) qualified += '.';
        qualified += part.name;
    }
    if (f.name.parts.size() == 1) qualified = catalog_.currentSchema() + "." + qualified;
    const engine::Routine* found = catalog_.findRoutine(qualified);
    if (!found || found->procedure) invalidIdentifier(quotedName(f.name));
    const int arg_count = static_cast<int>(f.args.size());
    if (f.star || f.distinct || f.over || arg_count < found->min_args ||
        arg_count > found->max_args) {
        throw EngineError(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                    f.name.parts.back().name + "'");
    }
    for (const auto& arg : f.args) expr(*arg);
    a_->calls[&f] = FunctionCall{Builtin::Routine, found->name};
    return {dataType(found->result), 0};
}

void Analyzer::Impl::insert(const InsertStatement& s) {
    const CatalogRelation& table = relation(s.table);
    a_->target = &table;
    a_->target_alias = s.alias ? s.alias->name : s.table.parts.back().name;
    InsertInfo& info = a_->insert;
    std::vector<const CatalogColumn*> columns;
    if (s.columns.empty()) {
        for (const auto& column : table.columns) columns.push_back(&column);
    } else {
        for (const auto& name : s.columns) {
            const CatalogColumn* column = table.column(name.name);
            if (!column) invalidIdentifier('"' + name.name + '"');
            if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
                throw EngineError(957, "duplicate column name");
            }
            columns.push_back(column);
        }
    }
    const std::size_t given = s.query ? query(*s.query).size() : s.values.size();
    if (given > columns.size()) throw EngineError(913, "too many values");
    if (given < columns.size()) throw EngineError(947, "not enough values");
    for (std::size_t index = 0; index < s.values.size(); ++index) {
        const Typed typed = expr(*s.values[index]);
        convertToType(*s.values[index], typed.type, columns[index]->type);
        info.values.push_back(s.values[index].get());
    }
    for (const CatalogColumn* column : columns) info.columns.push_back(column->name);
    for (const auto& column : table.columns) {
        if (column.default_sql.empty() ||
            std::find(columns.begin(), columns.end(), &column) != columns.end()) {
            continue;
        }
        ExprPtr value = parseExpression(column.default_sql);
        const Typed typed = expr(*value);
        convertToType(*value, typed.type, column.type);
        info.columns.push_back(column.name);
        (s.query ? info.defaults : info.values).push_back(value.get());
        a_->owned.push_back(std::move(value));
    }
}

void Analyzer::Impl::update(const UpdateStatement& s) {
    const CatalogRelation& table = relation(s.table);
    a_->target = &table;
    a_->target_alias = s.alias ? s.alias->name : s.table.parts.back().name;
    pushTable(table, a_->target_alias);
    for (const Assignment& assignment : s.assignments) {
        const auto& parts = assignment.column.parts;
        // One table only: its alias, its name or schema.name may qualify the column.
        const bool qualifier_ok =
            parts.size() == 1 ||
            (parts.size() == 2 &&
             (parts[0].name == a_->target_alias || parts[0].name == table.name)) ||
            (parts.size() == 3 && parts[0].name == table.schema && parts[1].name == table.name);
        const CatalogColumn* column = table.column(parts.back().name);
        if (!qualifier_ok || !column) invalidIdentifier(quotedName(assignment.column));
        const Typed typed = expr(*assignment.value);
        convertToType(*assignment.value, typed.type, column->type);
        a_->assigned.push_back(column->name);
    }
    if (s.where) expr(*s.where);
    scopes_.pop_back();
}

void Analyzer::Impl::remove(const DeleteStatement& s) {
    const CatalogRelation& table = relation(s.table);
    a_->target = &table;
    a_->target_alias = s.alias ? s.alias->name : s.table.parts.back().name;
    pushTable(table, a_->target_alias);
    if (s.where) expr(*s.where);
    scopes_.pop_back();
}

// ---------------------------------------------------------------------------------------------

Analyzer::Analyzer(const Catalog& catalog) : impl_(std::make_unique<Impl>(catalog)) {}
Analyzer::~Analyzer() = default;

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

std::unique_ptr<Analysis> Analyzer::rowExpression(const Expr& expr, const CatalogRelation& table) {
    auto analysis = impl_->begin();
    analysis->qualify_columns = false;
    impl_->pushTable(table, table.name);
    impl_->expr(expr);
    impl_->finish();
    if (!analysis->parameters.empty()) {
        throw EngineError(1027, "bind variables not allowed for data definition operations");
    }
    return analysis;
}

}  // namespace korva::sql
