// A query's rows handed to a reader as they are read: which rows come, what the statement holds
// afterwards, and a reader that stops in the middle.
#include "korva/engine/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/error.h"

namespace korva::engine {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Value>>;

class StatementRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ =
            fs::temp_directory_path() / ("korva_statement_rows_test_" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "base.db").string();
        createDatabaseFile(path_, "Admin", "segredo");
        db_ = open();
        db_->execute("CREATE TABLE ITEM (CODIGO NUMBER(4), NOME VARCHAR2(20), ENTRADA DATE)");
        for (int code = 1; code <= 3; ++code) {
            db_->execute("INSERT INTO ITEM VALUES (:C, :N, :E)",
                         {{"C", Value::integer(code)},
                          {"N", code == 2 ? Value() : Value::text("item " + std::to_string(code))},
                          {"E", Value::dateTime(45000.0 + code)}});
        }
    }
    void TearDown() override {
        db_.reset();
        fs::remove_all(directory_);
    }

    std::unique_ptr<Database> open() const {
        return Database::open(
            ConnectParams::parse("SERVER NAME=" + path_ + "\nUSER NAME=ADMIN\nPASSWORD=segredo"));
    }

    static std::vector<Value> row(int code) {
        return {Value::integer(code),
                code == 2 ? Value() : Value::text("item " + std::to_string(code)),
                Value::dateTime(45000.0 + code)};
    }

    static Rows readAll(Statement& statement) {
        Rows rows;
        statement.executeQuery([&](std::vector<Value>&& values) { rows.push_back(values); });
        return rows;
    }

    fs::path directory_;
    std::string path_;
    std::unique_ptr<Database> db_;
};

TEST_F(StatementRowsTest, HandsEveryRowInOrderAndKeepsNone) {
    const auto statement = db_->prepare("SELECT CODIGO, NOME, ENTRADA FROM ITEM ORDER BY CODIGO");
    EXPECT_EQ(readAll(*statement), (Rows{row(1), row(2), row(3)}));
    EXPECT_FALSE(statement->next());
    // a plain execute afterwards reads the rows again
    statement->execute();
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(0), Value::integer(1));
}

TEST_F(StatementRowsTest, ColumnsAreFinalWhenTheFirstRowComes) {
    const auto statement = db_->prepare("SELECT :P AS VALOR FROM ITEM WHERE CODIGO = 1");
    statement->bind("P", Value::real(2.5));
    ColumnType seen = ColumnType::Text;
    statement->executeQuery([&](std::vector<Value>&& values) {
        seen = statement->columns().at(0).type;
        EXPECT_EQ(values, std::vector<Value>{Value::real(2.5)});
    });
    EXPECT_EQ(seen, ColumnType::Number);
}

TEST_F(StatementRowsTest, StatementThatIsNoQueryOnlyRuns) {
    const auto statement = db_->prepare("UPDATE ITEM SET NOME = 'novo' WHERE CODIGO <= 2");
    int rows = 0;
    statement->executeQuery([&](std::vector<Value>&&) { ++rows; });
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(statement->rowsAffected(), 2);
}

// A reader that fails on a row ends the read at once: a table the statement was reading can be
// dropped on the same connection without waiting for the statement to run again or go away.
TEST_F(StatementRowsTest, ReaderThatStopsEndsTheRead) {
    const auto statement = db_->prepare("SELECT CODIGO FROM ITEM ORDER BY CODIGO");
    int handed = 0;
    EXPECT_THROW(statement->executeQuery([&](std::vector<Value>&&) {
        if (++handed == 2)
            throw std::runtime_error("leitor parou");
    }),
                 std::runtime_error);
    EXPECT_EQ(handed, 2);
    EXPECT_NO_THROW(db_->execute("DROP TABLE ITEM"));
}

}  // namespace
}  // namespace korva::engine
