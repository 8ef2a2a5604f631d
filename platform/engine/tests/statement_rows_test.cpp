// A query's rows handed to a reader as they are read: which rows come, what the statement holds
// afterwards, and a reader that stops in the middle.
#include "korva/engine/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/error.h"

namespace korva::engine {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Value>>;

// A backend statement that leaves executeQuery to the interface's own reading through next()
// and takeValue(), as a backend without a faster way does.
class PlainStatement final : public Statement {
  public:
    // Takes over the wrapped statement. Every call is forwarded except executeQuery, which is
    // deliberately not overridden, so the base class version runs against this object.
    explicit PlainStatement(std::unique_ptr<Statement> inner) : inner_(std::move(inner)) {}
    const std::vector<std::string>& parameterNames() const override {
        return inner_->parameterNames();
    }
    void bind(std::string_view name, const Value& value) override { inner_->bind(name, value); }
    void clearBindings() override { inner_->clearBindings(); }
    bool isQuery() const override { return inner_->isQuery(); }
    const std::vector<ColumnInfo>& columns() const override { return inner_->columns(); }
    void execute() override { inner_->execute(); }
    bool next() override { return inner_->next(); }
    Value value(std::size_t column) const override { return inner_->value(column); }
    // Forwarded on its own rather than through value(), so the inner statement's own way of giving
    // up a value is the one used.
    Value takeValue(std::size_t column) override { return inner_->takeValue(column); }
    std::int64_t rowsAffected() const override { return inner_->rowsAffected(); }

  private:
    std::unique_ptr<Statement> inner_;
};

class StatementRowsTest : public ::testing::Test {
  protected:
    // The process id in the directory name keeps parallel runs apart; a directory left by an
    // earlier process with the same id is cleared first.
    void SetUp() override {
        directory_ =
            fs::temp_directory_path() / ("korva_statement_rows_test_" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "base.db").string();
        // The user is created as "Admin" while open() connects as ADMIN, so the set-up also relies
        // on user names matching without regard to case.
        createDatabaseFile(path_, "Admin", "segredo");
        db_ = open();
        db_->execute("CREATE TABLE ITEM (CODIGO NUMBER(4), NOME VARCHAR2(20), ENTRADA DATE)");
        for (int code = 1; code <= 3; ++code) {
            // Row 2 gets a NULL name, so the reads meet a NULL between two texts. The dates are
            // day numbers 45001 to 45003.
            db_->execute("INSERT INTO ITEM VALUES (:C, :N, :E)",
                         {{"C", Value::integer(code)},
                          {"N", code == 2 ? Value() : Value::text("item " + std::to_string(code))},
                          {"E", Value::dateTime(45000.0 + code)}});
        }
    }
    void TearDown() override {
        // The connection closes before its files are removed.
        db_.reset();
        fs::remove_all(directory_);
    }

    std::unique_ptr<Database> open() const {
        return Database::open(
            ConnectParams::parse("SERVER NAME=" + path_ + "\nUSER NAME=ADMIN\nPASSWORD=segredo"));
    }

    // Must mirror the values inserted by SetUp, since the tests compare whole rows with it: row(2)
    // is 2, NULL and 45002.
    static std::vector<Value> row(int code) {
        return {Value::integer(code),
                code == 2 ? Value() : Value::text("item " + std::to_string(code)),
                Value::dateTime(45000.0 + code)};
    }

    static Rows readAll(Statement& statement) {
        Rows rows;
        // The handler's parameter has a name, so push_back copies the row here rather than moving
        // it.
        statement.executeQuery([&](std::vector<Value>&& values) { rows.push_back(values); });
        return rows;
    }

    fs::path directory_;
    std::string path_;
    std::unique_ptr<Database> db_;
};

TEST_F(StatementRowsTest, HandsEveryRowInOrderAndKeepsNone) {
    const char* sql = "SELECT CODIGO, NOME, ENTRADA FROM ITEM ORDER BY CODIGO";
    struct Case {
        const char* name;
        std::unique_ptr<Statement> statement;
    };
    // Both statements are prepared from the same text on one connection and live side by side; the
    // same checks then hold for either way of reading.
    Case cases[] = {
        {"1 the backend's own reading", db_->prepare(sql)},
        {"2 the interface's reading", std::make_unique<PlainStatement>(db_->prepare(sql))},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(*c.statement), (Rows{row(1), row(2), row(3)}));
        // The rows went to the handler only, so nothing is left to fetch until the statement is
        // executed again.
        EXPECT_FALSE(c.statement->next());
        // a plain execute afterwards reads the rows again
        c.statement->execute();
        ASSERT_TRUE(c.statement->next());
        EXPECT_EQ(c.statement->value(0), Value::integer(1));
    }
}

TEST_F(StatementRowsTest, ColumnsAreFinalWhenTheFirstRowComes) {
    // The column is a bare parameter, so its type can come only from the bound value.
    const auto statement = db_->prepare("SELECT :P AS VALOR FROM ITEM WHERE CODIGO = 1");
    statement->bind("P", Value::real(2.5));
    // Starts at a type other than the expected one, so the check after the read also fails if the
    // handler was never called.
    ColumnType seen = ColumnType::Text;
    statement->executeQuery([&](std::vector<Value>&& values) {
        // Read inside the handler on purpose: the type has to be settled by the time the first row
        // is handed over, not just after the read.
        seen = statement->columns().at(0).type;
        EXPECT_EQ(values, std::vector<Value>{Value::real(2.5)});
    });
    EXPECT_EQ(seen, ColumnType::Number);
}

TEST_F(StatementRowsTest, StatementThatIsNoQueryOnlyRuns) {
    const auto statement = db_->prepare("UPDATE ITEM SET NOME = 'novo' WHERE CODIGO <= 2");
    int rows = 0;
    // An update has no rows to hand over, yet executeQuery must still run it: codes 1 and 2 match,
    // so two rows are affected while the handler is not called.
    statement->executeQuery([&](std::vector<Value>&&) { ++rows; });
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(statement->rowsAffected(), 2);
}

// A reader that fails on a row ends the read at once: a table the statement was reading can be
// dropped on the same connection without waiting for the statement to run again or go away.
TEST_F(StatementRowsTest, ReaderThatStopsEndsTheRead) {
    const auto statement = db_->prepare("SELECT CODIGO FROM ITEM ORDER BY CODIGO");
    int handed = 0;
    // The handler's own exception has to reach the caller unchanged. It is thrown on the second of
    // three rows, so the read is really cut in the middle.
    EXPECT_THROW(statement->executeQuery([&](std::vector<Value>&&) {
        if (++handed == 2)
            throw std::runtime_error("leitor parou");
    }),
                 std::runtime_error);
    EXPECT_EQ(handed, 2);
    // The statement is still alive here. SQLite refuses to drop a table while a read on the same
    // connection is open, so success shows that the read was ended.
    EXPECT_NO_THROW(db_->execute("DROP TABLE ITEM"));
}

}  // namespace
}  // namespace korva::engine
