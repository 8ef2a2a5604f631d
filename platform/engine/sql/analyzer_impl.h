// The analyzer's working state, shared by its source files (queries, expressions, DML).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "analyzer.h"
#include "korva/engine/database.h"

namespace korva::sql {

class Analyzer::Impl {
  public:
    struct Typed {
        DataType type = DataType::Unknown;
        int length = 0;
        bool null = false;  // the NULL literal, which gives a chosen value no type or width
    };
    // A value chosen among branches (CASE, DECODE, NVL, COALESCE, a set operation's columns)
    // takes the first known type; a text is as wide as its widest branch, and unbounded when a
    // branch's width is not known (an expression, a bind variable, a number).
    static Typed eitherBranch(const Typed& chosen, const Typed& branch);

    // "R"."FOO", as Oracle names an unknown identifier.
    static std::string quotedName(const QualifiedName& name);
    [[noreturn]] static void invalidIdentifier(const std::string& quoted);
    [[noreturn]] static void unsupported(const std::string& feature);
    static DataType dataType(engine::ColumnType type);
    static bool isNullLiteral(const Expr& expr);
    // The string literal at args[index], or null.
    static const LiteralExpr* stringLiteral(const std::vector<ExprPtr>& args, std::size_t index);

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
        std::stable_sort(
            parameters_.begin(), parameters_.end(),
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
    // The routine a name calls: qualified as written, or in the current schema.
    const engine::Routine* findRoutine(const QualifiedName& name) const;
    bool routineColumn(const ColumnExpr& c, Typed& typed);
    Typed function(const FunctionExpr& f);
    Typed cast(const CastExpr& cast);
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
        if (isNullLiteral(e))
            return false;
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

}  // namespace korva::sql
