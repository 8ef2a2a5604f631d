/*
 * Translates a failed SQLite call into an EngineError with an Oracle code and wording.
 * mapSqliteError takes the message text and tries the most specific reading first: an ORA- message
 * already in the text, then a failure of the file, then a violated constraint, then one of
 * SQLite's size limits; what is left becomes an internal error carrying the SQLite text. The
 * constraint cases pick table and column names out of the message, and unique violations also ask
 * the Dictionary for the name of the key.
 */
#include "error_mapping.h"

#include <optional>
#include <vector>

#include <sqlite3.h>

#include "dictionary.h"

namespace korva::engine::sqlite {

namespace {

// "KORVA_MAT.ITEM.CODIGO" -> ("KORVA_MAT.ITEM", "CODIGO"): backend table names hold one dot,
// so the column is what follows the last one.
std::pair<std::string, std::string> splitTableColumn(const std::string& item) {
    // Without a dot the table is empty and the whole text counts as the column.
    const std::size_t dot = item.rfind('.');
    if (dot == std::string::npos)
        return {std::string(), item};
    return {item.substr(0, dot), item.substr(dot + 1)};
}

// "KORVA_MAT.ITEM" -> "KORVA_MAT"."ITEM"
std::string oracleQuotedTable(const std::string& backend_table) {
    // Splits at the first dot, the one between schema and table; a name without a dot is quoted as
    // a whole.
    const std::size_t dot = backend_table.find('.');
    if (dot == std::string::npos)
        return "\"" + backend_table + "\"";
    return "\"" + backend_table.substr(0, dot) + "\".\"" + backend_table.substr(dot + 1) + "\"";
}

// Returns what follows the first occurrence of the prefix, or the whole text when it does not
// occur, so callers still have something to show.
std::string afterPrefix(const std::string& text, std::string_view prefix) {
    const std::size_t found = text.find(prefix);
    return found == std::string::npos ? text : text.substr(found + prefix.size());
}

// SQLite names the columns and not the key. From "UNIQUE constraint failed: S.T.A, S.T.B" this
// gets the table "S.T" and the columns {"A", "B"}, which uniqueKeyName turns into the key's name,
// such as "S.T_UK".
EngineError uniqueViolation(const std::string& message, const Dictionary* dictionary) {
    std::string table;
    std::vector<std::string> columns;
    std::string list = afterPrefix(message, "constraint failed: ");
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(", ", start);
        const auto [item_table, item_column] = splitTableColumn(
            list.substr(start, comma == std::string::npos ? comma : comma - start));
        // Overwritten on each round, which loses nothing because the listed columns belong to one
        // table.
        table = item_table;
        columns.push_back(item_column);
        if (comma == std::string::npos)
            break;
        start = comma + 2;
    }
    // Without a dictionary, or when no key covers exactly these columns, the message names the
    // table instead.
    std::string name = dictionary != nullptr ? dictionary->uniqueKeyName(table, columns) : "";
    if (name.empty())
        name = table;
    return EngineError(ora::unique_violated, "unique constraint (" + name + ") violated");
}

// Failures of the file itself (locked, unreadable, damaged), named as what they are.
std::optional<EngineError> fileError(sqlite3* db, int extended_code) {
    // SQLite gives a null or empty file name for in-memory and temporary databases; the messages
    // then leave the path out.
    const char* path = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
    const std::string file = path != nullptr && *path != '\0' ? std::string(" (") + path + ")" : "";
    // The low byte of an extended code is its primary code, so variants need no case of their own:
    // SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR.
    switch (extended_code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return EngineError(
                ora::resource_busy,
                "resource busy and acquire with NOWAIT specified or timeout expired");
        case SQLITE_NOMEM:
            return EngineError(ora::out_of_memory, "out of process memory");
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return EngineError(ora::file_open_failed, "error in opening database file" + file);
        case SQLITE_IOERR:
            return EngineError(ora::file_io_failed, "IO error on database file" + file);
        case SQLITE_FULL:
            return EngineError(ora::file_write_failed,
                               "IO error writing to database file" + file + ": disk full");
        case SQLITE_NOTADB:
            return EngineError(ora::file_not_a_database, "database file failed verification check" +
                                                             file + ": not a database file");
        case SQLITE_CORRUPT:
            return EngineError(ora::file_corrupted, "ORACLE data block corrupted" + file);
        case SQLITE_READONLY:
            return EngineError(ora::read_only_database,
                               "database open for read-only access" + file);
        default:
            return std::nullopt;
    }
}

// SQLite's own limits, which the generator keeps ordinary statements within; what still exceeds
// them is refused in our words.
std::optional<EngineError> limitError(const std::string& text) {
    // These failures can only be told apart by their text. The entries are matched as substrings
    // because SQLite puts details around some of them: "at most 64 tables in a join" is found by
    // "tables in a join".
    static constexpr std::pair<std::string_view, std::string_view> kLimits[] = {
        {"parser stack overflow", "expressions nested too deeply"},
        {"Expression tree is too large", "expressions nested too deeply"},
        {"too many arguments on function", "too many arguments in a function call"},
        {"too many terms in compound SELECT", "too many queries joined by set operators"},
        {"tables in a join", "too many tables in one query"},
        {"too many FROM clause terms", "too many tables in one query"},
        {"too many columns", "too many columns"},
        {"too many terms in ORDER BY clause", "too many ORDER BY items"},
        {"too many SQL variables", "too many bind variables"},
    };
    for (const auto& [sqlite_text, what] : kLimits) {
        if (text.find(sqlite_text) != std::string::npos)
            return EngineError(ora::statement_too_complex,
                               "statement too complex: " + std::string(what));
    }
    return std::nullopt;
}

}  // namespace

// Finds the first "ORA-" followed by five digits and ": ", anywhere in the text. "ORA-20001: no
// stock" gives 20001 and "no stock". When nothing matches, code and message are left as they were.
bool parseOracleMessage(const std::string& text, int& code, std::string& message) {
    for (std::size_t found = text.find("ORA-"); found != std::string::npos;
         found = text.find("ORA-", found + 1)) {
        // Four characters of "ORA-", five digits and two of ": " make 11. The length is tested
        // first so that compare starts inside the text; an empty message after the colon is
        // accepted. A failed candidate only moves the search on to the next "ORA-".
        if (found + 11 > text.size() || text.compare(found + 9, 2, ": ") != 0)
            continue;
        int number = 0;
        bool digits = true;
        for (std::size_t idx = found + 4; idx < found + 9; ++idx) {
            if (text[idx] < '0' || text[idx] > '9')
                digits = false;
            number = number * 10 + (text[idx] - '0');
        }
        if (!digits)
            continue;
        code = number;
        message = text.substr(found + 11);
        return true;
    }
    return false;
}

// Expects the extended result code, since the constraint cases compare it whole; a bare
// SQLITE_CONSTRAINT would end up as an internal error. Call it right after the failure, because
// sqlite3_errmsg describes the connection's most recent call. With a null db only the general text
// for the code is available.
EngineError mapSqliteError(sqlite3* db, int extended_code, const Dictionary* dictionary) {
    const std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(extended_code);
    int code = 0;
    std::string message;
    // Comes before any look at the code: a message raised by one of our triggers arrives under a
    // SQLite constraint code, and its own ORA number must win.
    if (parseOracleMessage(text, code, message))
        return EngineError(code, message);

    if (auto file_error = fileError(db, extended_code))
        return *file_error;
    switch (extended_code) {
        // Both codes carry the same "UNIQUE constraint failed: " text, so one parser serves them.
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return uniqueViolation(text, dictionary);
        case SQLITE_CONSTRAINT_NOTNULL: {
            // "NOT NULL constraint failed: S.T.C" becomes ("S"."T"."C").
            const auto [table, column] = splitTableColumn(afterPrefix(text, "constraint failed: "));
            return EngineError(
                ora::cannot_insert_null,
                "cannot insert NULL into (" + oracleQuotedTable(table) + ".\"" + column + "\")");
        }
        case SQLITE_CONSTRAINT_CHECK:
            return EngineError(
                ora::check_violated,
                "check constraint (" + afterPrefix(text, "constraint failed: ") + ") violated");
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            // Our triggers name the constraint before SQLite's own check can fire; this is the
            // last line only.
            return EngineError(ora::parent_key_not_found,
                               "integrity constraint violated - parent key not found");
        default:
            break;
    }
    // Tried last because it goes by wording alone, after the codes that are unambiguous.
    if (auto limit = limitError(text))
        return *limit;
    return internalError("[sqlite], [" + text + "]");
}

}  // namespace korva::engine::sqlite
