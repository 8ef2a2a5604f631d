#include <stdexcept>
#include <string>

#include <sodium.h>

#include "korva/database/init.h"

namespace korva::database {

void checkRolePassword(const std::string& password) {
    if (password.empty())
        throw std::invalid_argument("a senha da função KORVA_USER está vazia");
    // SET ROLE ... IDENTIFIED BY takes it unquoted: a word, so it must not begin with a digit.
    const char first = password.front();
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
        throw std::invalid_argument("a senha da função KORVA_USER deve começar com uma letra");
    }
    for (const char c : password) {
        const bool letter_or_digit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter_or_digit) {
            throw std::invalid_argument(
                "a senha da função KORVA_USER deve ter apenas letras e dígitos");
        }
    }
}

std::string generateRolePassword() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium não pôde ser iniciada");
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr std::uint32_t kLetters = 26;  // the first character is a letter
    constexpr std::uint32_t kAlphabetSize = sizeof(kAlphabet) - 1;
    constexpr int kLength = 29;  // as the deployed installations have it
    std::string password(1, kAlphabet[randombytes_uniform(kLetters)]);
    while (password.size() < kLength) password += kAlphabet[randombytes_uniform(kAlphabetSize)];
    return password;
}

}  // namespace korva::database
