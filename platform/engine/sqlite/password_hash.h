// Password hashes for users and roles (libsodium's Argon2id strings); passwords are never stored.
#pragma once

#include <string>
#include <string_view>

namespace korva::engine::sqlite {

std::string hashPassword(std::string_view password);
bool verifyPassword(const std::string& hash, std::string_view password);

}  // namespace korva::engine::sqlite
