// The per-connection cache of translations: a statement text is translated once, except texts
// that hold a password, which are never kept as keys.
#include "sqlite/translation_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/error.h"
#include "sqlite/connection.h"

namespace korva::engine::sqlite {
namespace {

namespace fs = std::filesystem;

TEST(TranslationCacheTest, StatementsHoldingAPasswordAreNeverKept) {
    const std::string path =
        (fs::temp_directory_path() / ("korva_cache_test_" + std::to_string(::getpid()) + ".db"))
            .string();
    createDatabaseFile(path, "ADMIN", "segredo");
    {
        const Connection connection(path, false);
        auto context = std::make_shared<TranslationContext>(Dictionary::load(connection), "ADMIN");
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
            const auto first = cache.translate(c.sql, context).translation;
            const auto second = cache.translate(c.sql, context).translation;
            EXPECT_EQ(first == second, c.kept) << "row " << c.row;
        }
        // A refused statement is not kept either, and its error does not repeat the password.
        for (const char* refused : {"SET ROLE KORVA_USER IDENTIFIED BY Segredo9 demais",
                                    "ALTER USER MARIA IDENTIFIED BY Segredo9",
                                    "CREATE USER MARIA IDENTIFIED BY Segredo9 DEFAULT"}) {
            try {
                cache.translate(refused, context);
                ADD_FAILURE() << "accepted: " << refused;
            } catch (const EngineError& error) {
                EXPECT_EQ(std::string(error.what()).find("Segredo9"), std::string::npos)
                    << error.what();
            }
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
}

}  // namespace
}  // namespace korva::engine::sqlite
