/*
 * Gives each test a private copy of a small database file and a connected database on it. The
 * first fixture built in the program creates a template file with the table and its rows; later
 * ones only copy it. The constructor makes a directory named after the running test, copies the
 * template there, then registers and opens the database. The destructor undoes this in reverse,
 * closing the connection before deleting the directory.
 */
#include "fixture_database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "korva/engine/admin.h"

namespace korva::dataset::testing {

namespace fs = std::filesystem;

namespace {

engine::ConnectParams paramsFor(const std::string& path) {
    return engine::ConnectParams::parse("DRIVER=SQLITE\nSERVER NAME=" + path +
                                        "\nUSER NAME=ADMIN\nPASSWORD=segredo");
}

// Hashing the first user's password is slow on purpose, so the file with the table and its
// rows is made once per test program and copied for each test.
class TemplateFile {
  public:
    TemplateFile() {
        directory_ =
            fs::temp_directory_path() / ("korva_dataset_template_" + std::to_string(::getpid()));
        // A directory left by an earlier process with the same id would otherwise get in the way
        // of creating the file.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "base.db").string();
        engine::createDatabaseFile(path_, "Admin", "segredo");
        const auto db = engine::Database::open(paramsFor(path_));
        db->execute(
            "CREATE TABLE ITEM (CODIGO NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(40), "
            "PRECO NUMBER(12,2), DATA_CADASTRO DATE, FOTO BLOB)");
        db->execute(
            "INSERT INTO ITEM (CODIGO, NOME, PRECO, DATA_CADASTRO) "
            "VALUES (1, 'Parafuso', 1.5, TO_DATE('15/03/2024', 'DD/MM/YYYY'))");
        db->execute("INSERT INTO ITEM (CODIGO, NOME, PRECO) VALUES (2, 'Porca', 0.25)");
        // PRECO and DATA_CADASTRO stay NULL here, which gives the tests a row with missing values.
        db->execute("INSERT INTO ITEM (CODIGO, NOME) VALUES (3, 'Arruela')");
    }
    ~TemplateFile() { fs::remove_all(directory_); }
    const std::string& path() const { return path_; }

  private:
    fs::path directory_;
    std::string path_;
};

const std::string& templatePath() {
    // Built on the first call and destroyed at program exit, which removes the template directory.
    static const TemplateFile file;
    return file.path();
}

}  // namespace

FixtureDatabase::FixtureDatabase() {
    // This is null outside a running test, so a fixture cannot be a global or static object.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name keep parallel runs apart: DatabaseTest and its test
    // RegistryFindsByNameIgnoringCase give a directory ending in both names.
    directory_ = fs::temp_directory_path() / ("korva_dataset_" + std::to_string(::getpid()) + "_" +
                                              test->test_suite_name() + "_" + test->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    path_ = (directory_ / "base.db").string();
    // The copy has to be in place before the database opens the path.
    fs::copy_file(templatePath(), path_);
    database_ = std::make_unique<Database>("Data_Base");
    database_->setParams(params());
    database_->open();
}

FixtureDatabase::~FixtureDatabase() {
    database_.reset();
    fs::remove_all(directory_);
}

engine::ConnectParams FixtureDatabase::params() const {
    return paramsFor(path_);
}

std::vector<std::string> FixtureDatabase::rows(std::string_view sql) {
    const auto statement = engine().prepare(sql);
    statement->execute();
    std::vector<std::string> rows;
    while (statement->next()) {
        std::string line;
        for (std::size_t column = 0; column < statement->columns().size(); ++column) {
            if (column > 0)
                line += '|';
            const engine::Value value = statement->value(column);
            // Selecting codigo and preco gives "3|-" for the row without a price.
            line += value.isNull() ? "-" : value.toText();
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace korva::dataset::testing
