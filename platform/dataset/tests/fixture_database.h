// A fresh database file per test holding a small ITEM table, with the module's "Data_Base"
// connected to it by parameters.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korva/dataset/database.h"
#include "korva/engine/connect_params.h"

namespace korva::dataset::testing {

class FixtureDatabase {
  public:
    FixtureDatabase();  // ITEM rows: (1 Parafuso 1.5 15/03/2024) (2 Porca 0.25) (3 Arruela)
    ~FixtureDatabase();

    Database& database() { return *database_; }
    engine::Database& engine() { return database_->engine(); }
    engine::ConnectParams params() const;

    // Rows of a statement as text, fields joined by '|', NULL as "-": easy to compare.
    std::vector<std::string> rows(std::string_view sql);

  private:
    std::filesystem::path directory_;
    std::string path_;
    std::unique_ptr<Database> database_;
};

}  // namespace korva::dataset::testing
