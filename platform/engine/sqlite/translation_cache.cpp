#include "translation_cache.h"

namespace korva::engine::sqlite {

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
    // Texts built at run time can grow without end; starting over keeps memory bounded.
    if (entries_.size() >= kCapacity)
        entries_.clear();
    entries_.emplace(std::move(key), translation);
    return {std::move(translation), context_};
}

}  // namespace korva::engine::sqlite
