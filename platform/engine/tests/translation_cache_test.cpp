// The per-connection cache of translations: a statement text is translated once, except texts
// that hold a password, which are never kept as keys; memory stays bounded and no kept SQLite
// statement survives its entry.
#include "sqlite/translation_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/error.h"
#include "sqlite/connection.h"

namespace korva::engine::sqlite {
namespace {

namespace fs = std::filesystem;

class TranslationCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ =
            (fs::temp_directory_path() / ("korva_cache_test_" + std::to_string(::getpid()) + ".db"))
                .string();
        createDatabaseFile(path_, "ADMIN", "segredo");
        connection_ = std::make_unique<Connection>(path_, false);
        context_ = newContext();
    }
    void TearDown() override {
        context_.reset();
        connection_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }

    std::shared_ptr<const TranslationContext> newContext() const {
        return std::make_shared<TranslationContext>(Dictionary::load(*connection_), "ADMIN");
    }
    // Gives `translated` a SQLite statement of its own to keep, as a Statement does when done.
    void keep(const TranslatedStatement& translated) const {
        TranslationCache::release(translated,
                                  connection_->prepare(translated.translation->backend.sql));
    }

    std::string path_;
    std::unique_ptr<Connection> connection_;
    std::shared_ptr<const TranslationContext> context_;
};

TEST_F(TranslationCacheTest, StatementsHoldingAPasswordAreNeverKept) {
    TranslationCache cache;
    const struct {
        int row;
        const char* sql;
        bool kept;
    } cases[] = {
        {1, "SELECT 1 FROM DUAL", true},
        {2, "SET ROLE KORVA_USER", true},
        {3, "SET ROLE KORVA_USER IDENTIFIED BY Segredo1", false},
        {4, "CREATE USER MARIA IDENTIFIED BY outra", false},
        {5, "CREATE ROLE GESTOR IDENTIFIED BY \"uma senha\"", false},
        {6, "CREATE ROLE LEITOR", true},
    };
    for (const auto& c : cases) {
        const auto first = cache.translate(c.sql, context_).translation;
        const auto second = cache.translate(c.sql, context_).translation;
        EXPECT_EQ(first == second, c.kept) << "row " << c.row;
    }
    // A refused statement is not kept either, and its error does not repeat the password.
    for (const char* refused : {"SET ROLE KORVA_USER IDENTIFIED BY Segredo9 demais",
                                "ALTER USER MARIA IDENTIFIED BY Segredo9",
                                "CREATE USER MARIA IDENTIFIED BY Segredo9 DEFAULT"}) {
        try {
            cache.translate(refused, context_);
            ADD_FAILURE() << "accepted: " << refused;
        } catch (const EngineError& error) {
            EXPECT_EQ(std::string(error.what()).find("Segredo9"), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(TranslationCacheTest, AFullCacheDropsTheLeastRecentlyUsedTextOnly) {
    TranslationCache cache;
    const auto text = [](std::size_t number) {
        return "SELECT " + std::to_string(number) + " FROM DUAL";
    };
    const std::string busy = "SELECT 'busy' FROM DUAL";
    const auto oldest = cache.translate(text(0), context_);
    keep(oldest);
    const auto busy_first = cache.translate(busy, context_);
    keep(busy_first);
    // Twice the capacity in other texts, the busy one used in between.
    for (std::size_t number = 1; number <= 2 * TranslationCache::kCapacity; ++number) {
        cache.translate(text(number), context_);
        if (number % 100 == 0)
            cache.translate(busy, context_);
    }
    const auto busy_again = cache.translate(busy, context_);
    EXPECT_EQ(busy_again.translation, busy_first.translation)
        << "the busy text was translated again";
    EXPECT_FALSE(busy_again.cached->retired);
    auto kept = TranslationCache::take(busy_again);
    ASSERT_TRUE(kept.has_value()) << "the busy text lost its SQLite statement";
    EXPECT_TRUE(kept->step());

    // The oldest went, with its SQLite statement, and takes none back.
    EXPECT_TRUE(oldest.cached->retired);
    EXPECT_FALSE(oldest.cached->idle.has_value());
    keep(oldest);
    EXPECT_FALSE(oldest.cached->idle.has_value());
    EXPECT_NE(cache.translate(text(0), context_).translation, oldest.translation);
}

TEST_F(TranslationCacheTest, ANewDictionaryVersionOrTheCachesEndFinalisesEveryKeptStatement) {
    const char* const sql = "SELECT COUNT(*) FROM DUAL";
    TranslatedStatement before;
    TranslatedStatement after;
    {
        TranslationCache cache;
        before = cache.translate(sql, context_);
        keep(before);
        ASSERT_TRUE(before.cached->idle.has_value());

        after = cache.translate(sql, newContext());
        EXPECT_NE(after.translation, before.translation);
        EXPECT_TRUE(before.cached->retired);
        EXPECT_FALSE(before.cached->idle.has_value());
        keep(after);
        ASSERT_TRUE(after.cached->idle.has_value());
    }
    // Entries outlive their cache in the Statements holding them, without a SQLite statement.
    EXPECT_TRUE(after.cached->retired);
    EXPECT_FALSE(after.cached->idle.has_value());
    keep(after);
    EXPECT_FALSE(after.cached->idle.has_value());
}

}  // namespace
}  // namespace korva::engine::sqlite
