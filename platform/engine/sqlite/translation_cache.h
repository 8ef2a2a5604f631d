// Translations of statement texts, kept per connection for the dictionary version they were
// made against: a statement costs its translation once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dictionary.h"
#include "sql/translator.h"

namespace korva::engine::sqlite {

// The catalogue of one dictionary version as one user sees it, with the translator over it.
struct TranslationContext {
    TranslationContext(std::shared_ptr<const Dictionary> dictionary, std::string schema)
        : catalog(std::move(dictionary), std::move(schema)), translator(catalog) {}
    SchemaCatalog catalog;
    sql::Translator translator;
};

// A translation with the context it points into (Translation::target is a catalogue pointer).
struct TranslatedStatement {
    std::shared_ptr<const sql::Translation> translation;
    std::shared_ptr<const TranslationContext> context;
};

class TranslationCache {
  public:
    // The cached translation of sql, or a new one made in context. A new context (another
    // dictionary version) empties the cache. Statements holding a password are never kept.
    TranslatedStatement translate(std::string_view sql,
                                  const std::shared_ptr<const TranslationContext>& context);

  private:
    static constexpr std::size_t kCapacity = 1000;  // generous for the module's statement texts
    std::shared_ptr<const TranslationContext> context_;
    std::unordered_map<std::string, std::shared_ptr<const sql::Translation>> entries_;
};

}  // namespace korva::engine::sqlite
