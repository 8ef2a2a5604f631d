/*
 * Turns a password into a libsodium hash string and checks a password against such a string,
 * making sure first that the library is initialised.
 */
#include "password_hash.h"

#include <sodium.h>

#include "error_mapping.h"
#include "korva/engine/error.h"

namespace korva::engine::sqlite {

namespace {

void ensureSodium() {
    // sodium_init is idempotent and thread-safe; it fails only without a random source.
    static const int status = sodium_init();
    if (status < 0) {
        throw internalError("[sodium_init]");
    }
}

}  // namespace

// The string carries a random salt and the cost settings, so hashing one password twice gives
// different strings: compare through verifyPassword, not with ==.
std::string hashPassword(std::string_view password) {
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw EngineError(4030, "out of process memory when trying to hash a password");
    }
    return hash;
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    ensureSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace korva::engine::sqlite
