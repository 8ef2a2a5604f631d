#include "translation_cache.h"

#include <utility>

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
    const auto found = entries_.find(sql);
    if (found != entries_.end())
        return {found->second->translation, context_, found->second};
    auto translation = context_->translator.translate(sql);
    if (holdsPassword(*translation->statement))
        return {std::move(translation), context_, nullptr};
    // Texts built at run time can grow without end; starting over keeps memory bounded.
    if (entries_.size() >= kCapacity)
        entries_.clear();
    auto cached = std::make_shared<CachedStatement>(CachedStatement{translation, std::nullopt});
    entries_.emplace(std::string(sql), cached);
    return {std::move(translation), context_, std::move(cached)};
}

std::optional<PreparedStatement> TranslationCache::take(const TranslatedStatement& translated) {
    if (!translated.cached)
        return std::nullopt;
    return std::exchange(translated.cached->idle, std::nullopt);
}

void TranslationCache::release(const TranslatedStatement& translated,
                               PreparedStatement&& statement) noexcept {
    if (!translated.cached || translated.context != context_ || translated.cached->idle)
        return;
    statement.reset();
    statement.clearBindings();
    translated.cached->idle = std::move(statement);
}

}  // namespace korva::engine::sqlite
