// korva-db: creates database files and manages their users.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "korva/engine/admin.h"
#include "korva/engine/error.h"

namespace {

constexpr const char* kUsage =
    "uso: korva-db create ARQUIVO --admin-user NOME   (senha lida da entrada padrão)\n"
    "     korva-db user add ARQUIVO NOME              (senha lida da entrada padrão)\n";

class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The first line of standard input, without its line ending; an empty password is refused so a
// database never gets a user anyone can log in as by pressing Enter.
std::string readPassword() {
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) throw UsageError("a senha (lida da entrada padrão) está vazia");
    return password;
}

int run(const std::vector<std::string>& args) {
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
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "korva-db: " << error.what() << '\n' << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "korva-db: " << error.what() << '\n';
        return 1;
    }
}
