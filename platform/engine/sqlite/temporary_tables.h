// Oracle's global temporary tables: one definition in the dictionary, rows per session. Each
// connection holds its own SQLite TEMP table under the table's backend name ("S.T"), which
// SQLite resolves before any table of the main schema, so statements name it as any other
// table and see only the rows their own connection wrote; the rows go with the connection.
#pragma once

namespace korva::engine::sqlite {

class Connection;
class Dictionary;

// Creates the connection's instance of every temporary table of the dictionary that it lacks
// and drops instances whose table is no longer temporary (dropped by another connection).
void instantiateTemporaryTables(const Connection& connection, const Dictionary& dictionary);

}  // namespace korva::engine::sqlite
