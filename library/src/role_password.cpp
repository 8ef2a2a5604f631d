/*
 * Finds the role password in the environment or, when the variable is not set there, in the .conf
 * file beside the database. What is found must be a non-empty run of ASCII letters and digits
 * before it is returned; a missing or malformed value raises a runtime_error that does not quote
 * it.
 */
#include "korva/library/role_password.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace korva::library {

namespace {

constexpr std::string_view kSetting = "KORVA_ROLE_PASSWORD";

std::optional<std::string> fromConfigFile(const std::string& database_file) {
    if (database_file.empty())
        return std::nullopt;
    // A file that cannot be opened makes the first getline fail, so it ends as nullopt like one
    // without the setting.
    std::ifstream config(database_file + ".conf");
    std::string line;
    while (std::getline(config, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The size test makes the index after the name valid, and the '=' there keeps
        // KORVA_ROLE_PASSWORD2=x from matching.
        if (line.size() > kSetting.size() && line.compare(0, kSetting.size(), kSetting) == 0 &&
            line[kSetting.size()] == '=') {
            return line.substr(kSetting.size() + 1);
        }
    }
    return std::nullopt;
}

bool isPlainWord(const std::string& text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        const bool letter_or_digit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter_or_digit)
            return false;
    }
    return true;
}

}  // namespace

std::string rolePassword(const std::string& database_file) {
    std::optional<std::string> password;
    // A variable set to nothing still counts as found: it fails the word check instead of falling
    // back to the file.
    if (const char* environment = std::getenv(kSetting.data()); environment != nullptr) {
        password = environment;
    } else {
        password = fromConfigFile(database_file);
    }
    if (!password) {
        throw std::runtime_error(
            "A senha da função KORVA_USER não está configurada: defina KORVA_ROLE_PASSWORD no "
            "ambiente ou no arquivo .conf do banco de dados");
    }
    if (!isPlainWord(*password)) {
        throw std::runtime_error(
            "A senha da função KORVA_USER configurada é inválida: use apenas letras e dígitos");
    }
    return *password;
}

}  // namespace korva::library
