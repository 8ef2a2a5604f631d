/*
 * Reconciles the TEMP schema with the dictionary by set difference: each dictionary table strikes
 * its name from the set of existing instances or is created, and what is left gets dropped.
 */
#include "temporary_tables.h"

#include <set>
#include <string>

#include "connection.h"
#include "dictionary.h"

namespace korva::engine::sqlite {

void instantiateTemporaryTables(const Connection& connection, const Dictionary& dictionary) {
    // The TEMP schema holds nothing but these instances.
    std::set<std::string> instances;
    auto existing = connection.prepare("SELECT name FROM temp.sqlite_master WHERE type = 'table'");
    while (existing.step()) instances.insert(existing.columnText(0));
    for (const auto& table : dictionary.temporaryTables()) {
        // erase gives 1 for an instance already there, which keeps its rows.
        if (instances.erase(table.backend_name) == 0)
            connection.exec(table.definition);
    }
    for (const auto& stale : instances)
        connection.exec("DROP TABLE temp." + quoteIdentifier(stale));
}

}  // namespace korva::engine::sqlite
