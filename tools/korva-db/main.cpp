// korva-db: creates database files and manages their users.
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "korva/database/init.h"
#include "korva/engine/admin.h"
#include "korva/engine/error.h"
#include "secret_input.h"

namespace {

constexpr const char* kUsage =
    "uso: korva-db create ARQUIVO --admin-user NOME\n"
    "     korva-db user add ARQUIVO NOME\n"
    "     korva-db init ARQUIVO --admin-user NOME\n"
    "     korva-db init ARQUIVO --demo [--scale N] [--workflow]\n"
    "A senha do usuário vem da variável de ambiente KORVA_PASSWORD ou, sem ela, da entrada\n"
    "padrão; a da função KORVA_USER, de KORVA_ROLE_PASSWORD (gerada quando ausente).\n";

// Marks mistakes in the arguments or the password given, which main answers with the usage text
// and exit code 2; other failures give 1.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// KORVA_PASSWORD, else the first line of standard input; an empty password is refused so a
// database never gets a user anyone can log in as by pressing Enter.
std::string readPassword() {
    // A variable that is set but empty counts as given: it leads to the error below, not to a
    // prompt.
    auto from_environment = korva::tools::secretFromEnvironment("KORVA_PASSWORD");
    const std::string password = from_environment
                                     ? std::move(*from_environment)
                                     : korva::tools::readSecretLine(std::cin, "Senha: ");
    if (password.empty())
        throw UsageError("a senha (de KORVA_PASSWORD ou da entrada padrão) está vazia");
    return password;
}

int parseScale(const std::string& text) {
    std::size_t used = 0;
    int scale = 0;
    try {
        scale = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;  // reported below as an invalid scale
    }
    // stoi stops at the first character it cannot use, so "10x" gives 10 with used = 2, which
    // differs from the length 3. The second test is needed for empty text, where used and length
    // are both 0 but scale is still 0; it also refuses "0" and negative numbers.
    if (used != text.size() || scale < 1)
        throw UsageError("escala inválida: " + text);
    return scale;
}

// init FILE [--admin-user NAME] [--demo] [--scale N] [--workflow]
int runInit(const std::vector<std::string>& args) {
    if (args.size() < 2)
        throw UsageError("informe o arquivo");
    korva::database::InitOptions options;
    options.path = args[1];
    options.role_password = korva::tools::secretFromEnvironment("KORVA_ROLE_PASSWORD");
    // Starts at 2, after "init" and the file name.
    for (std::size_t index = 2; index < args.size(); ++index) {
        const std::string& option = args[index];
        // An option that needs a value but stands last matches no branch and is reported as
        // invalid. Where there is a value, ++index consumes it, so it is not read as an option
        // itself.
        const bool has_value = index + 1 < args.size();
        if (option == "--demo") {
            options.demo = true;
        } else if (option == "--workflow") {
            options.demo_options.workflow = true;
        } else if (option == "--scale" && has_value) {
            options.demo_options.scale = parseScale(args[++index]);
        } else if (option == "--admin-user" && has_value) {
            options.admin_user = args[++index];
        } else if (option == "--role-password" && has_value) {
            korva::tools::warnSecretOption("korva-db", "--role-password",
                                           "a variável de ambiente KORVA_ROLE_PASSWORD");
            // Replaces a value taken from KORVA_ROLE_PASSWORD, since the options are read after
            // it.
            options.role_password = args[++index];
        } else {
            throw UsageError("opção inválida: " + option);
        }
    }
    // Checked after the loop, so the order of options does not matter and a wrong one is reported
    // before any password is asked for. With --demo no password is read.
    if (!options.demo) {
        if (options.admin_user.empty())
            throw UsageError("sem --demo, informe --admin-user");
        options.admin_password = readPassword();
    } else if (!options.admin_user.empty()) {
        throw UsageError("--admin-user não se aplica à demonstração (o administrador é DEMO)");
    }
    korva::database::initDatabase(options);
    std::cout << "senha da função KORVA_USER gravada em "
              << korva::database::configPathFor(options.path) << '\n';
    return 0;
}

int run(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "init")
        return runInit(args);
    // The argument count is exact, so extra arguments end in the error below and not in a
    // half-understood command. For "create a.db --admin-user ANA", args[1] is the file and args[3]
    // the name.
    if (args.size() == 4 && args[0] == "create" && args[2] == "--admin-user") {
        korva::engine::createDatabaseFile(args[1], args[3], readPassword());
        return 0;
    }
    if (args.size() == 4 && args[0] == "user" && args[1] == "add") {
        korva::engine::addUser(args[2], args[3], readPassword());
        return 0;
    }
    throw UsageError("argumentos inválidos");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Drops the program name, so args[0] is the command.
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        // This handler has to come before the one for std::exception, a base class of UsageError
        // that would otherwise catch it first and lose the usage text and exit code 2.
        std::cerr << "korva-db: " << error.what() << '\n' << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "korva-db: " << error.what() << '\n';
        return 1;
    }
}
