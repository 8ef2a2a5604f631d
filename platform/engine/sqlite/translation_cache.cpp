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

// Finalises the entry's kept SQLite statement and refuses any given back later.
void retire(CachedStatement& cached) noexcept {
    cached.retired = true;
    cached.idle.reset();
}

}  // namespace

TranslationCache::~TranslationCache() {
    clear();
}

void TranslationCache::clear() noexcept {
    // Statements still holding an entry keep it alive, retired.
    for (Entry& entry : order_) retire(*entry.statement);
    entries_.clear();
    order_.clear();
}

TranslatedStatement TranslationCache::translate(
    std::string_view sql, const std::shared_ptr<const TranslationContext>& context) {
    if (context != context_) {
        clear();
        context_ = context;
    }
    const auto found = entries_.find(sql);
    if (found != entries_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        const auto& cached = found->second->statement;
        return {cached->translation, context_, cached};
    }
    auto translation = context_->translator.translate(sql);
    if (holdsPassword(*translation->statement))
        return {std::move(translation), context_, nullptr};
    // Texts built at run time can grow without end: the least recently used one goes.
    if (order_.size() >= kCapacity) {
        Entry& last = order_.back();
        retire(*last.statement);
        entries_.erase(last.text);
        order_.pop_back();
    }
    auto cached = std::make_shared<CachedStatement>(CachedStatement{translation, std::nullopt});
    order_.push_front(Entry{std::string(sql), cached});
    entries_.emplace(order_.front().text, order_.begin());
    return {std::move(translation), context_, std::move(cached)};
}

std::optional<PreparedStatement> TranslationCache::take(const TranslatedStatement& translated) {
    if (!translated.cached)
        return std::nullopt;
    return std::exchange(translated.cached->idle, std::nullopt);
}

void TranslationCache::release(const TranslatedStatement& translated,
                               PreparedStatement&& statement) noexcept {
    CachedStatement* const cached = translated.cached.get();
    if (cached == nullptr || cached->retired || cached->idle) {
        PreparedStatement finalised(std::move(statement));
        return;
    }
    statement.reset();
    statement.clearBindings();
    cached->idle = std::move(statement);
}

}  // namespace korva::engine::sqlite
