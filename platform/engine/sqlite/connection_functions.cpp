/*
 * Gives SQL running on a connection access to the C++ side: the user name, sequences, the column
 * length check and the registered routines. registerConnectionFunctions attaches a pointer to each
 * function, and SQLite hands it back at every call: the database for the fixed functions, a
 * RoutineBinding for the routines. Results go back through the call's context. The callbacks do
 * their work inside guardCallback, because it can throw and an exception must not cross SQLite's C
 * code. The database has to outlive these registrations.
 */
#include "connection_functions.h"

#include <sqlite3.h>

#include "error_mapping.h"
#include "korva/engine/error.h"
#include "korva/engine/routines.h"
#include "oracle_function_support.h"
#include "sqlite_database.h"

namespace korva::engine::sqlite {

namespace {

Value valueOf(sqlite3_value* argument) {
    switch (sqlite3_value_type(argument)) {
        case SQLITE_INTEGER:
            return Value::integer(sqlite3_value_int64(argument));
        case SQLITE_FLOAT:
            return Value::real(sqlite3_value_double(argument));
        case SQLITE_TEXT:
            return Value::text(
                std::string(reinterpret_cast<const char*>(sqlite3_value_text(argument)),
                            static_cast<std::size_t>(sqlite3_value_bytes(argument))));
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(argument));
            return Value::blob(
                std::vector<std::uint8_t>(bytes, bytes + sqlite3_value_bytes(argument)));
        }
        default:
            return Value();
    }
}

void setResult(sqlite3_context* context, const Value& value) {
    switch (value.type()) {
        case ValueType::Null:
            sqlite3_result_null(context);
            break;
        case ValueType::Integer:
            sqlite3_result_int64(context, value.toInteger());
            break;
        case ValueType::Float:
        case ValueType::DateTime:
            sqlite3_result_double(context, value.toDouble());
            break;
        case ValueType::Text: {
            const std::string text = value.toText();
            // The text is a local, so SQLite has to copy it before this block ends.
            sqlite3_result_text(context, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT);
            break;
        }
        case ValueType::Blob: {
            const auto& bytes = value.blobBytes();
            sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT);
            break;
        }
    }
}

// Fits only functions registered with the database itself as user data; in callRoutine the pointer
// is a RoutineBinding.
SqliteDatabase& databaseOf(sqlite3_context* context) {
    return *static_cast<SqliteDatabase*>(sqlite3_user_data(context));
}

void oraUser(sqlite3_context* context, int, sqlite3_value**) {
    guardCallback(context,
                  [&] { setResult(context, Value::text(databaseOf(context).userName())); });
}

void oraNextval(sqlite3_context* context, int, sqlite3_value** argv) {
    guardCallback(context, [&] {
        const std::string name = valueOf(argv[0]).toText();
        setResult(context, Value::integer(databaseOf(context).sequences().next(name)));
    });
}

void oraCurrval(sqlite3_context* context, int, sqlite3_value** argv) {
    guardCallback(context, [&] {
        const std::string name = valueOf(argv[0]).toText();
        setResult(context, Value::integer(databaseOf(context).sequences().current(name)));
    });
}

// Characters of a UTF-8 text (continuation bytes are not counted).
std::int64_t characterCount(sqlite3_value* argument) {
    const auto* text = sqlite3_value_text(argument);
    std::int64_t count = 0;
    for (; text != nullptr && *text != 0; ++text) {
        // Continuation bytes have the form 10xxxxxx: "ação" takes 6 bytes, of which 2 are skipped,
        // giving 4.
        if ((*text & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

void oraCheckLength(sqlite3_context* context, int, sqlite3_value** argv) {
    guardCallback(context, [&] {
        if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
            const std::int64_t actual = characterCount(argv[0]);
            const std::int64_t maximum = sqlite3_value_int64(argv[1]);
            // Throws instead of returning 0, so the error can name the column and both sizes:
            // against a limit of 5, 6 characters fail and 5 pass.
            if (actual > maximum) {
                throw EngineError(ora::value_too_large,
                                  "value too large for column " + valueOf(argv[2]).toText() +
                                      " (actual: " + std::to_string(actual) +
                                      ", maximum: " + std::to_string(maximum) + ")");
            }
        }
        sqlite3_result_int(context, 1);
    });
}

struct RoutineBinding {
    SqliteDatabase* database;
    std::string name;  // looked up at each call, so a routine replaced in the registry is seen
};

void callRoutine(sqlite3_context* context, int argc, sqlite3_value** argv) {
    guardCallback(context, [&] {
        const auto* binding = static_cast<const RoutineBinding*>(sqlite3_user_data(context));
        const Routine* routine = RoutineRegistry::global().find(binding->name);
        // The name was listed at registration, but the registry may have changed since.
        if (routine == nullptr || !routine->body) {
            throw EngineError(904, "\"" + binding->name + "\": invalid identifier");
        }
        // These functions are registered with -1, so SQLite lets any number of arguments through
        // and the count is checked here, both limits included.
        if (argc < routine->min_args || argc > routine->max_args) {
            throw EngineError(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                        binding->name + "'");
        }
        std::vector<Value> args;
        args.reserve(static_cast<std::size_t>(argc));
        for (int arg_idx = 0; arg_idx < argc; ++arg_idx) args.push_back(valueOf(argv[arg_idx]));
        RoutineCall call{*binding->database, args};
        setResult(context, routine->body(call));
    });
}

// SQLite calls this when the function is dropped or the connection closes; the cast restores the
// type so that the string inside is freed too.
void destroyRoutineBinding(void* binding) {
    delete static_cast<RoutineBinding*>(binding);
}

}  // namespace

void registerConnectionFunctions(SqliteDatabase& database) {
    sqlite3* db = database.connection().raw();
    const int flags = SQLITE_UTF8;
    registerFunction(db, "ora_user", 0, flags, &database, oraUser);
    // Not marked deterministic: SQLite could then compute a call with constant arguments once and
    // give every row the same number.
    registerFunction(db, "ora_nextval", 1, flags, &database, oraNextval);
    registerFunction(db, "ora_currval", 1, flags, &database, oraCurrval);
    // CHECK constraints accept only deterministic functions, and innocuous ones stay usable in the
    // schema even when SQLite is set not to trust it.
    registerFunction(db, "ora_check_length", 3, flags | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                     &database, oraCheckLength);
    // The set of names is taken here: a routine added to the registry later cannot be called from
    // this connection until it is registered too, while a new body under a known name is picked
    // up.
    for (const auto& [name, routine] : RoutineRegistry::global().all()) {
        if (routine.procedure)
            continue;  // procedures run from blocks only
        // SQLite owns the binding from here on (even when registering fails) and frees it with
        // destroyRoutineBinding.
        registerFunction(db, name.c_str(), -1, flags, new RoutineBinding{&database, name},
                         callRoutine, destroyRoutineBinding);
    }
}

}  // namespace korva::engine::sqlite
