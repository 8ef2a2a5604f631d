#include "translation_cache.h"

namespace korva::engine::sqlite {

namespace {

// SET ROLE / CREATE USER / CREATE ROLE ... IDENTIFIED BY: their texts hold a password, which
// must not stay in memory as a cache key.
bool holdsPassword(const sql::Statement& statement) {
    switch (statement.kind) {
        case sql::StatementKind::SetRole:
            return statement.as<sql::SetRoleStatement>().password.has_value();
        case sql::StatementKind::CreateUser:
            return true;
        case sql::StatementKind::CreateRole:
            return statement.as<sql::CreateRoleStatement>().password.has_value();
        default:
            return false;
    }
}

}  // namespace

TranslatedStatement TranslationCache::translate(
    std::string_view sql, const std::shared_ptr<const TranslationContext>& context) {
    if (context != context_) {
        entries_.clear();
        context_ = context;
    }
    std::string key(sql);
    const auto found = entries_.find(key);
    if (found != entries_.end())
        return {found->second, context_};
    auto translation = context_->translator.translate(sql);
    if (holdsPassword(*translation->statement))
        return {std::move(translation), context_};
    // Texts built at run time can grow without end; starting over keeps memory bounded.
    if (entries_.size() >= kCapacity)
        entries_.clear();
    entries_.emplace(std::move(key), translation);
    return {std::move(translation), context_};
}

}  // namespace korva::engine::sqlite
