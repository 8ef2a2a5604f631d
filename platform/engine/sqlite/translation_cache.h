// Translations of statement texts, kept per connection for the dictionary version they were
// made against, each with its SQLite statement: a statement costs its translation and its
// SQLite preparation once, however often it is prepared and executed.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "connection.h"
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

// One kept statement text.
struct CachedStatement {
    std::shared_ptr<const sql::Translation> translation;
    // The prepared backend SQL while no Statement holds it: reset, bindings cleared. A Statement
    // takes it out and gives it back when done, so two live Statements never share one.
    std::optional<PreparedStatement> idle;
    // Evicted, or its cache emptied or gone: takes no statement back, so none outlives the
    // connection or the dictionary version it was prepared for.
    bool retired = false;
};

// A translation with the context it points into (Translation::target is a catalogue pointer).
struct TranslatedStatement {
    std::shared_ptr<const sql::Translation> translation;
    std::shared_ptr<const TranslationContext> context;
    std::shared_ptr<CachedStatement> cached;  // null for texts that are never kept
};

class TranslationCache {
  public:
    static constexpr std::size_t kCapacity = 1000;  // generous for the module's statement texts

    TranslationCache() = default;
    TranslationCache(const TranslationCache&) = delete;
    TranslationCache& operator=(const TranslationCache&) = delete;
    // Finalises the kept SQLite statements: the owner destroys the cache before its connection.
    ~TranslationCache();

    // The cached translation of sql, or a new one made in context. A new context (another
    // dictionary version) empties the cache. Statements holding a password are never kept.
    TranslatedStatement translate(std::string_view sql,
                                  const std::shared_ptr<const TranslationContext>& context);
    // The kept SQLite statement of a translation, if one is idle; the caller holds it until
    // release().
    static std::optional<PreparedStatement> take(const TranslatedStatement& translated);
    // Gives a statement taken or prepared for `translated` back for the next user, unless its
    // entry is retired or already keeps one; else the statement is finalised. Touches only the
    // entry, so a Statement may give its SQLite statement back after the cache is gone.
    static void release(const TranslatedStatement& translated,
                        PreparedStatement&& statement) noexcept;

  private:
    struct Entry {
        std::string text;
        std::shared_ptr<CachedStatement> statement;
    };
    using Order = std::list<Entry>;  // most recently used first
    void clear() noexcept;

    std::shared_ptr<const TranslationContext> context_;
    Order order_;
    // Keys view the texts of order_'s entries, which never move.
    std::unordered_map<std::string_view, Order::iterator> entries_;
};

}  // namespace korva::engine::sqlite
