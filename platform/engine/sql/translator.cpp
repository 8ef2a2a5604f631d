/*
 * Takes Oracle SQL through three stages: the parser builds a tree, an Analyzer resolves it against
 * the catalogue, and one shared generator writes backend SQL from the tree and its analysis.
 * translate runs the whole path from source text, while the other entry points start from a tree
 * that is already parsed. The analysis keys its query results by node address, so analysis,
 * generation and column lookup must all work on the same tree, not on a copy.
 */
#include "translator.h"

#include <algorithm>

#include "analyzer.h"
#include "parser.h"
#include "sqlite_generator.h"

namespace korva::sql {

namespace {

// Built on first use and shared by all translators; a function-local static is initialised once
// even when threads race to it.
const Generator& generator() {
    static const SqliteGenerator sqlite;
    return sqlite;
}

// Keeps the order of first appearance: A, B followed by B, C gives A, B, C.
void appendDistinct(std::vector<std::string>& names, const std::vector<std::string>& more) {
    for (const auto& name : more) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}

}  // namespace

Translator::Translator(const Catalog& catalog) : catalog_(catalog) {}

std::shared_ptr<const Translation> Translator::translate(std::string_view oracle_sql) const {
    auto translation = std::make_shared<Translation>();
    translation->statement = parseStatement(oracle_sql);
    // The translation owns the tree, so this reference and the node addresses used as keys below
    // stay valid.
    const Statement& statement = *translation->statement;
    switch (statement.kind) {
        case StatementKind::Select:
        case StatementKind::Insert:
        case StatementKind::Update:
        case StatementKind::Delete: {
            auto analysis = Analyzer(catalog_).statement(statement);
            translation->backend = generator().statement(statement, *analysis);
            translation->parameters = analysis->parameters;
            translation->target = analysis->target;
            if (statement.kind == StatementKind::Select) {
                translation->columns =
                    analysis->queries.at(statement.as<SelectStatement>().query.get());
            }
            break;
        }
        // Leaves backend, columns and target at their defaults; Commit, Rollback and Null items
        // add no parameters.
        case StatementKind::Block: {
            // The block runs item by item; its parameters are those of all its items.
            Analyzer analyzer(catalog_);
            for (const BlockItem& item : statement.as<BlockStatement>().items) {
                if (item.kind == BlockItem::Kind::Call) {
                    appendDistinct(translation->parameters,
                                   analyzer.expressions(item.args)->parameters);
                } else if (item.kind == BlockItem::Kind::Statement) {
                    appendDistinct(translation->parameters,
                                   analyzer.statement(*item.statement)->parameters);
                }
            }
            break;
        }
        default:
            break;  // DDL and session statements run from the tree
    }
    return translation;
}

BackendSql Translator::translateStatement(const Statement& statement,
                                          std::vector<ResultColumn>* columns) const {
    auto analysis = Analyzer(catalog_).statement(statement);
    // For other kinds the caller's vector is left as it was, not cleared.
    if (columns && statement.kind == StatementKind::Select) {
        *columns = analysis->queries.at(statement.as<SelectStatement>().query.get());
    }
    return generator().statement(statement, *analysis);
}

BackendSql Translator::translateArguments(const std::vector<ExprPtr>& args) const {
    auto analysis = Analyzer(catalog_).expressions(args);
    return generator().values(args, *analysis);
}

BackendSql Translator::translateQuery(const Query& query,
                                      std::vector<ResultColumn>* columns) const {
    auto analysis = Analyzer(catalog_).query(query);
    // The lookup key is the address of the caller's own query object.
    if (columns)
        *columns = analysis->queries.at(&query);
    return generator().query(query, *analysis);
}

std::string Translator::translateRowExpression(const Expr& expr,
                                               const CatalogRelation& table) const {
    auto analysis = Analyzer(catalog_).rowExpression(expr, table);
    return generator().expression(expr, *analysis);
}

}  // namespace korva::sql
