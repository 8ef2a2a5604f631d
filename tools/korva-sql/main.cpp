// korva-sql: runs Oracle SQL against a database file and prints each result set as CSV.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/error_boundary.h"
#include "korva/engine/database.h"
#include "korva/engine/error.h"
#include "korva/engine/value_text.h"
#include "korva/sql/script.h"
#include "secret_input.h"

namespace {

using korva::engine::Value;

// Turns command-line options into an ordered list of SQL statements and runs them one after
// another on a single database connection, writing result sets to standard output and messages to
// standard error. Parsing fills an options object, which then supplies the password, the
// statements and the bind values. Standard input may carry both the password and the SQL, so the
// password has to be read first. The exit status is 0 on success, 2 for bad usage or a script that
// can't be opened, and 1 when anything else fails during the run.
constexpr const char* kUsage =
    "uso: korva-sql --db ARQUIVO --user USUARIO [-c SQL]... [-f SCRIPT] [--bind NOME=VALOR]...\n"
    "VALOR: texto, n:123.5 (número) ou d:2025-03-05[ 14:00:00] (data)\n"
    "A senha vem da variável de ambiente KORVA_PASSWORD ou, sem ela, da primeira linha da\n"
    "entrada padrão.\n";

struct Options {
    std::string db, user;
    // Being optional, it tells an absent option from an empty one: an explicit empty password
    // still takes precedence over the other sources.
    std::optional<std::string> password;  // --password, kept for one release
    std::vector<std::string> commands;    // -c, in order
    std::string script_path;              // -f
    // Kept in command-line order and applied to every statement, whichever option the statement
    // came from.
    std::vector<std::pair<std::string, Value>> bindings;
};

// A separate type lets main answer bad arguments with the usage text and status 2, apart from
// failures while running.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int arg_idx = 1; arg_idx < argc; ++arg_idx) {
        const std::string arg = argv[arg_idx];
        // Captures arg_idx by reference, so taking a value also moves the loop past it. With
        // "--db" at index 1, the value is read from index 2 and the loop resumes at 3. A value
        // that starts with a dash is accepted as it is.
        auto next = [&]() -> std::string {
            if (arg_idx + 1 >= argc)
                throw UsageError("falta o valor de " + arg);
            return argv[++arg_idx];
        };
        if (arg == "--db") {
            options.db = next();
        } else if (arg == "--user") {
            options.user = next();
        } else if (arg == "--password") {
            options.password = next();
            korva::tools::warnSecretOption("korva-sql", "--password",
                                           "a variável de ambiente KORVA_PASSWORD ou a entrada "
                                           "padrão");
        } else if (arg == "-c") {
            options.commands.push_back(next());
        } else if (arg == "-f") {
            // A repeated -f replaces the earlier path, whereas repeated -c options accumulate.
            options.script_path = next();
        } else if (arg == "--bind") {
            const std::string binding = next();
            // Splits at the first equals sign, so "x=a=b" binds x to "a=b". A missing sign or an
            // empty name such as "=5" is rejected, but an empty value is passed on to the parser.
            const auto equals = binding.find('=');
            if (equals == std::string::npos || equals == 0) {
                throw UsageError("--bind espera NOME=VALOR: " + binding);
            }
            try {
                options.bindings.emplace_back(
                    binding.substr(0, equals),
                    korva::engine::parseTaggedValue(binding.substr(equals + 1)));
            } catch (const std::invalid_argument& error) {
                // Rethrown as UsageError because main catches nothing else while parsing;
                // std::invalid_argument would escape it.
                throw UsageError(std::string("--bind ") + binding + ": " + error.what());
            }
        } else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            throw UsageError("opção desconhecida: " + arg);
        }
    }
    // Checked after the loop so that options may come in any order. An empty value counts as
    // missing.
    if (options.db.empty() || options.user.empty())
        throw UsageError("--db e --user são obrigatórios");
    return options;
}

std::string readAll(std::istream& in) {
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs one statement; a result set goes to stdout as CSV, preceded by a blank line when it is
// not the first one printed.
void runStatement(korva::engine::Database& db, const std::string& sql, const Options& options,
                  bool& printed_before) {
    auto statement = db.prepare(sql);
    for (const auto& [name, value] : options.bindings) statement->bind(name, value);
    statement->execute();
    if (!statement->isQuery())
        return;

    if (printed_before)
        std::cout << '\n';
    // Set before any row is fetched, so a query with no rows still prints its header and counts as
    // printed for the next one.
    printed_before = true;
    const auto& columns = statement->columns();
    std::vector<std::string> fields;
    for (const auto& column : columns)
        fields.push_back(korva::engine::csvField(Value::text(column.name)));
    std::cout << korva::engine::csvLine(fields) << '\n';
    while (statement->next()) {
        fields.clear();
        for (std::size_t column_idx = 0; column_idx < columns.size(); ++column_idx) {
            fields.push_back(korva::engine::csvField(statement->value(column_idx)));
        }
        std::cout << korva::engine::csvLine(fields) << '\n';
    }
}

// KORVA_PASSWORD, else the first line of standard input (before any statements there).
std::string userPassword(const Options& options) {
    if (options.password)
        return *options.password;
    if (auto from_environment = korva::tools::secretFromEnvironment("KORVA_PASSWORD"))
        return *from_environment;
    return korva::tools::readSecretLine(std::cin, "Senha: ");
}

int run(const Options& options) {
    // Must come before standard input is read for SQL, since readAll would consume the password
    // line too.
    const std::string password = userPassword(options);
    std::vector<korva::sql::ScriptStatement> statements;
    // Commands always run before the script file, even if -f came first on the command line. All
    // text is split before the database is opened, so an exception while splitting means no
    // statement has run.
    for (const auto& command : options.commands) {
        for (auto& statement : korva::sql::splitScript(command))
            statements.push_back(std::move(statement));
    }
    if (!options.script_path.empty()) {
        std::ifstream file(options.script_path, std::ios::binary);
        if (!file) {
            std::cerr << "korva-sql: não foi possível abrir " << options.script_path << '\n';
            return 2;
        }
        for (auto& statement : korva::sql::splitScript(readAll(file)))
            statements.push_back(std::move(statement));
    }
    // Tests which options were given, not whether they produced statements, so an empty -c doesn't
    // make the program wait for SQL on standard input.
    if (options.commands.empty() && options.script_path.empty()) {
        statements = korva::sql::splitScript(readAll(std::cin));
    }

    korva::engine::ConnectParams params;
    params.set("DRIVER", "SQLITE");
    params.set("SERVER NAME", options.db);
    params.set("USER NAME", options.user);
    params.set("PASSWORD", password);
    auto db = korva::engine::Database::open(params);
    bool printed_before = false;
    // An exception from one statement leaves the loop, so later statements are not run.
    for (const auto& statement : statements)
        runStatement(*db, statement.text, options, printed_before);
    std::cout.flush();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "korva-sql: " << error.what() << '\n' << kUsage;
        return 2;
    }
    try {
        return run(options);
    } catch (...) {
        // Whatever went wrong, the caller gets one Oracle error line and a failing status.
        std::cout.flush();
        std::cerr << korva::engine::currentEngineError().what() << '\n';
        return 1;
    }
}
