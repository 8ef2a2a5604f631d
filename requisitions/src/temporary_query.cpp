/*
 * Runs short-lived statements on Data_Base, each on a query object of its own. Reads and writes
 * share one preparation step and part only at open or execSQL, and the single-value and existence
 * checks are built on the opened query.
 */
#include "temporary_query.h"

namespace korva::requisitions::detail {

void bindValue(dataset::Query& query, const char* name, const engine::Value& value) {
    dataset::Param& param = query.paramByName(name);
    if (value.isNull()) {
        // Setting a float first marks the parameter as numeric; clearing must come second, or 0
        // would be bound instead of null.
        param.setAsFloat(0);
        param.clear();
    } else {
        param.setValue(value);
    }
}

namespace {

std::unique_ptr<dataset::Query> prepared(std::vector<std::string> lines,
                                         std::initializer_list<Bind> binds) {
    auto query = std::make_unique<dataset::Query>("Data_Base");
    query->setSql(std::move(lines));
    for (const Bind& bind : binds) bindValue(*query, bind.name, bind.value);
    return query;
}

}  // namespace

std::unique_ptr<dataset::Query> openQuery(std::vector<std::string> lines,
                                          std::initializer_list<Bind> binds) {
    auto query = prepared(std::move(lines), binds);
    query->open();
    return query;
}

engine::Value firstValue(std::vector<std::string> lines, std::initializer_list<Bind> binds) {
    const auto query = openQuery(std::move(lines), binds);
    // A null result can therefore mean no row or a null column; hasRow tells them apart.
    if (query->isEmpty() || query->fieldCount() == 0)
        return {};
    return query->field(0).value();
}

bool hasRow(std::vector<std::string> lines, std::initializer_list<Bind> binds) {
    // The temporary query lives until the end of this expression, so isEmpty is read before it is
    // freed.
    return !openQuery(std::move(lines), binds)->isEmpty();
}

void execute(std::vector<std::string> lines, std::initializer_list<Bind> binds) {
    prepared(std::move(lines), binds)->execSQL();
}

}  // namespace korva::requisitions::detail
