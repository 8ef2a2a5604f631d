/*
 * Generates, checks, stores and finds the password of the KORVA_USER role. Setup takes a given or
 * generated password and writes it as a KEY=value line in a file named after the database; later,
 * rolePassword reads it back, with the environment variable of the same name taking precedence.
 * Both paths apply the same word rule, because the password has to stand unquoted in SQL.
 */
#include "korva/database/role_password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <sodium.h>

namespace korva::database {

namespace {

// Names both the environment variable and the key in the .conf file. getenv receives its data(),
// so it must stay a view of a whole, null-terminated literal.
constexpr std::string_view kSetting = "KORVA_ROLE_PASSWORD";

bool isLetter(char c) {
    // Plain ASCII ranges keep the result independent of the locale and refuse accented letters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLetterOrDigit(char c) {
    return isLetter(c) || (c >= '0' && c <= '9');
}

// Why `password` cannot be the unquoted word of SET ROLE ... IDENTIFIED BY; empty when it can.
std::string wordFault(const std::string& password) {
    if (password.empty())
        return "está vazia";
    if (!isLetter(password.front()))
        return "deve começar com uma letra";
    for (const char c : password) {
        if (!isLetterOrDigit(c))
            return "deve ter apenas letras e dígitos";
    }
    return {};
}

std::optional<std::string> fromConfigFile(const std::string& database_file) {
    if (database_file.empty())
        return std::nullopt;
    // A file that cannot be opened yields no lines, so it ends as nullopt, just like a file
    // without the setting.
    std::ifstream config(configPathFor(database_file));
    std::string line;
    while (std::getline(config, line)) {
        // getline strips only the newline; a carriage return left by CRLF endings would otherwise
        // become part of the password and fail the check.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The size test guards the index of '='. Spaces around the key or '=' are not accepted,
        // and the first matching line wins.
        if (line.size() > kSetting.size() && line.compare(0, kSetting.size(), kSetting) == 0 &&
            line[kSetting.size()] == '=') {
            return line.substr(kSetting.size() + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string configPathFor(const std::string& database_path) {
    return database_path + ".conf";
}

void checkRolePassword(const std::string& password) {
    if (const std::string fault = wordFault(password); !fault.empty())
        throw std::invalid_argument("a senha da função KORVA_USER " + fault);
}

std::string generateRolePassword() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium não pôde ser iniciada");
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr std::uint32_t kLetters = 26;  // the first character is a letter
    // Leaves out the literal's terminating null: 37 - 1 = 36 characters.
    constexpr std::uint32_t kAlphabetSize = sizeof(kAlphabet) - 1;
    constexpr int kLength = 29;  // as the deployed installations have it
    // Draws from the first 26 characters only, so the letters must stay at the front of kAlphabet
    // for the result to pass wordFault. randombytes_uniform avoids the bias a plain modulo would
    // add.
    std::string password(1, kAlphabet[randombytes_uniform(kLetters)]);
    while (password.size() < kLength) password += kAlphabet[randombytes_uniform(kAlphabetSize)];
    return password;
}

// The file is created with mode 0600 from the start, so the secret is never readable by others.
void writeRolePassword(const std::string& database_path, const std::string& password) {
    const std::string path = configPathFor(database_path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        throw std::runtime_error("não foi possível criar " + path + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);  // an existing file keeps its old mode through O_TRUNC
    const std::string content = std::string(kSetting) + "=" + password + "\n";
    const ssize_t written = ::write(fd, content.data(), content.size());
    ::close(fd);
    // A short write counts as failure too, since a truncated password would be useless.
    if (written != static_cast<ssize_t>(content.size())) {
        throw std::runtime_error("não foi possível gravar " + path);
    }
}

std::string rolePassword(const std::string& database_file) {
    std::optional<std::string> password;
    // A variable that is set but empty still counts as set: the file is not consulted and the
    // check below rejects the empty value.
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
    // Values from the environment or the file may have been edited by hand, so they are checked
    // again before a caller puts them into SQL.
    if (const std::string fault = wordFault(*password); !fault.empty()) {
        throw std::runtime_error("A senha da função KORVA_USER configurada é inválida: " + fault);
    }
    return *password;
}

}  // namespace korva::database
