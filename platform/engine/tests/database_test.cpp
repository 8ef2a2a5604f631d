// The engine end to end on a real file: logins, DDL, DML, queries, transactions across two
// connections, sequences, blocks calling routines, roles, and the Oracle code of every failure.
#include "korva/engine/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "korva/engine/admin.h"
#include "korva/engine/date_time.h"
#include "korva/engine/error.h"
#include "korva/engine/routines.h"

namespace korva::engine {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<Value>;
using Bindings = std::vector<std::pair<std::string, Value>>;

// Gives each test its own directory with a fresh database whose first user is ADMIN, so tests can
// create the same table names without meeting each other. The helpers take a connection as
// argument, since many tests work with two at once.
class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates parallel runs and the test name separates tests within one run.
        directory_ = fs::temp_directory_path() /
                     ("korva_database_test_" + std::to_string(::getpid()) + "_" + test->name());
        // Clears what a crashed run with the same process id may have left, because
        // createDatabaseFile refuses a path that already exists.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        path_ = (directory_ / "base.db").string();
        createDatabaseFile(path_, "Admin", "segredo");
    }
    // Fixtures that keep a connection in db_ still hold it open here, as members are destroyed
    // after TearDown. POSIX allows removing files that are open.
    void TearDown() override { fs::remove_all(directory_); }

    // The values are pasted into line-based text, so a user name or password holding a line break
    // would be read as further parameters.
    ConnectParams params(const std::string& user, const std::string& password) const {
        return ConnectParams::parse("SERVER NAME=" + path_ + "\nUSER NAME=" + user +
                                    "\nPASSWORD=" + password);
    }
    std::unique_ptr<Database> open(const std::string& user = "ADMIN",
                                   const std::string& password = "segredo") const {
        return Database::open(params(user, password));
    }

    // Prepares, binds, runs and collects the whole result, column by column. The statement is gone
    // on return, which also means that no read stays open on the connection to disturb the next
    // step of a test.
    static std::vector<Row> query(Database& db, std::string_view sql,
                                  const Bindings& bindings = {}) {
        auto statement = db.prepare(sql);
        for (const auto& [name, value] : bindings) statement->bind(name, value);
        statement->execute();
        std::vector<Row> rows;
        while (statement->next()) {
            Row row;
            for (std::size_t column = 0; column < statement->columns().size(); ++column) {
                row.push_back(statement->value(column));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    static Value scalar(Database& db, std::string_view sql, const Bindings& bindings = {}) {
        const auto rows = query(db, sql, bindings);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // The line below therefore has to cope with an empty result and returns a null value for
        // it.
        EXPECT_EQ(rows.size(), 1u) << sql;
        return rows.empty() || rows[0].empty() ? Value() : rows[0][0];
    }
    // The ORA code the statement fails with; 0 when it succeeds.
    static int errorCode(Database& db, std::string_view sql, std::string* message = nullptr) {
        // On success message is left as it was, so a caller that reuses one string must not read
        // it after a zero. Exceptions of other types pass through and fail the test.
        try {
            db.execute(sql);
        } catch (const EngineError& error) {
            if (message)
                *message = error.what();
            return error.code();
        }
        return 0;
    }

    fs::path directory_;
    std::string path_;
};

// ---------------------------------------------------------------------------------------------
// Opening

TEST_F(DatabaseTest, OpensWithCaseInsensitiveUserName) {
    const auto db = open("admin", "segredo");
    EXPECT_EQ(db->userName(), "ADMIN");
    EXPECT_GT(db->userId(), 0);
    EXPECT_TRUE(db->session().isDefault());
    // The parameters keep the name as it was typed, while userName gives the stored form: the file
    // was created for "Admin" and the user is reported as ADMIN.
    EXPECT_EQ(db->params().value("user name"), "admin");
    EXPECT_EQ(scalar(*db, "SELECT USER FROM DUAL"), Value::text("ADMIN"));
}

TEST_F(DatabaseTest, WrongCredentialsAreLogonDenied) {
    // A second account is needed for the last case below, an existing user with an empty password.
    addUser(path_, "joao", "abc");
    // A wrong password, a password in the wrong letter case, an unknown user and empty credentials
    // must all give the same message. User names ignore case, passwords do not.
    const std::pair<const char*, const char*> cases[] = {
        {"ADMIN", "errada"}, {"ADMIN", "SEGREDO"}, {"NINGUEM", "segredo"}, {"", ""}, {"JOAO", ""},
    };
    for (const auto& [user, password] : cases) {
        try {
            open(user, password);
            ADD_FAILURE() << user << "/" << password << " logged in";
        } catch (const EngineError& error) {
            EXPECT_STREQ(error.what(), "ORA-01017: invalid username/password; logon denied")
                << user;
        }
    }
    // Shows that the JOAO account works, so its refusal above was due to the empty password.
    EXPECT_EQ(open("Joao", "abc")->userName(), "JOAO");
}

TEST_F(DatabaseTest, MissingFileIsAnErrorAndIsNotCreated) {
    // SQLite creates a missing file when opened with its default flags, so the test checks both
    // the error code and that nothing appeared on disk.
    const std::string missing = (directory_ / "nao_existe.db").string();
    try {
        Database::open(
            ConnectParams::parse("SERVER NAME=" + missing + "\nUSER NAME=ADMIN\nPASSWORD=segredo"));
        ADD_FAILURE() << "opened a missing file";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), 12154);
    }
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DatabaseTest, FileThatIsNoDatabaseOfOursIsRefused) {
    // SQLite reads a file's header on first access, not on opening, so a text file is only noticed
    // once the engine tries to use it.
    const std::string other = (directory_ / "outro.txt").string();
    std::FILE* file = std::fopen(other.c_str(), "w");
    std::fputs("texto qualquer", file);
    std::fclose(file);
    EXPECT_THROW(Database::open(ConnectParams::parse("SERVER NAME=" + other)), EngineError);
}

TEST_F(DatabaseTest, DriverSelectsTheBackend) {
    auto with_driver = params("ADMIN", "segredo");
    // The driver name is accepted in lower case; a name that has no backend here makes the open
    // fail instead of falling back to a default.
    with_driver.set("DRIVER", "sqlite");
    EXPECT_EQ(Database::open(with_driver)->userName(), "ADMIN");
    with_driver.set("DRIVER", "ORACLE8");
    EXPECT_THROW(Database::open(with_driver), EngineError);
}

TEST_F(DatabaseTest, HandleBelongsToItsSession) {
    const auto db = Database::open(params("ADMIN", "segredo"), Session::named("Relatorio"));
    EXPECT_FALSE(db->session().isDefault());
    // Addresses are compared: looking the session up in another letter case must return the very
    // object the handle was opened with.
    EXPECT_EQ(&db->session(), &Session::named("relatorio"));
}

TEST_F(DatabaseTest, AdministrationRefusesExistingFileAndTakenUserName) {
    // An existing file is refused, not overwritten, even though the new user name differs.
    EXPECT_THROW(createDatabaseFile(path_, "OUTRO", "x"), EngineError);
    try {
        // "admin" collides with the "Admin" given at creation, because user names are compared
        // without regard to case.
        addUser(path_, "admin", "x");
        ADD_FAILURE() << "user added twice";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), 1920);
    }
    EXPECT_THROW(addUser((directory_ / "nao_existe.db").string(), "X", "x"), EngineError);
}

// ---------------------------------------------------------------------------------------------
// Statements, types and parameters

class TableTest : public DatabaseTest {
  protected:
    // The base fixture must run first, since open needs the path and the file it creates. The
    // columns cover each result type, and NOME adds a length limit and NOT NULL for the failure
    // tests.
    void SetUp() override {
        DatabaseTest::SetUp();
        db_ = open();
        db_->execute(
            "CREATE TABLE TESTE.ITEM (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(10) NOT NULL, "
            "PRECO NUMBER(12,2), ENTRADA DATE, FOTO BLOB, OBS CLOB DEFAULT 'nada')");
    }
    std::unique_ptr<Database> db_;
};

TEST_F(TableTest, InsertAndQueryKeepTypes) {
    const double entrada = encodeDateTime({2025, 3, 5, 14, 30, 0, 0});
    // The parameter names are bound in other letter cases than the SQL uses. OBS is left out so
    // that its default applies.
    db_->execute(
        "INSERT INTO TESTE.ITEM (CODIGO, NOME, PRECO, ENTRADA, FOTO) "
        "VALUES (:codigo, :nome, :preco, :entrada, :foto)",
        {{"CODIGO", Value::real(1)},
         {"nome", Value::text("Parafuso")},
         {"Preco", Value::real(2.5)},
         {"ENTRADA", Value::dateTime(entrada)},
         {"FOTO", Value::blob({0, 1, 2})}});

    // The last column is an expression: adding a number to a date must still be typed as a date,
    // one day later.
    auto statement = db_->prepare(
        "SELECT CODIGO, NOME, PRECO, ENTRADA, FOTO, OBS, ENTRADA + 1 AS AMANHA "
        "FROM TESTE.ITEM");
    // Whether a statement is a query is known from preparing it, before any execution.
    ASSERT_TRUE(statement->isQuery());
    statement->execute();
    const auto& columns = statement->columns();
    ASSERT_EQ(columns.size(), 7u);
    const std::pair<const char*, ColumnType> expected[] = {
        {"CODIGO", ColumnType::Number}, {"NOME", ColumnType::Text}, {"PRECO", ColumnType::Number},
        {"ENTRADA", ColumnType::Date},  {"FOTO", ColumnType::Blob}, {"OBS", ColumnType::Text},
        {"AMANHA", ColumnType::Date},
    };
    for (std::size_t column = 0; column < columns.size(); ++column) {
        EXPECT_EQ(columns[column].name, expected[column].first) << column;
        EXPECT_EQ(columns[column].type, expected[column].second) << column;
    }
    // NOME's declared length, from VARCHAR2(10).
    EXPECT_EQ(columns[1].size, 10);
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(0).toDouble(), 1);
    EXPECT_EQ(statement->value(1), Value::text("Parafuso"));
    EXPECT_EQ(statement->value(2).toDouble(), 2.5);
    EXPECT_EQ(statement->value(3), Value::dateTime(entrada));
    EXPECT_EQ(statement->value(4), Value::blob({0, 1, 2}));
    EXPECT_EQ(statement->value(5), Value::text("nada"));  // the column's DEFAULT
    EXPECT_EQ(statement->value(6), Value::dateTime(entrada + 1));
    EXPECT_FALSE(statement->next());
    // Once next has returned false there is no current row, and reading a value is an error, not a
    // null.
    EXPECT_THROW(statement->value(0), EngineError);
}

TEST_F(TableTest, EmptyTextIsStoredAsNull) {
    // Oracle has no empty text distinct from null, so an empty string bound to the number column
    // PRECO must become null instead of failing as an invalid number.
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME, PRECO) VALUES (1, 'x', :preco)",
                 {{"PRECO", Value::text("")}});
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(*) FROM TESTE.ITEM WHERE PRECO IS NULL").toInteger(), 1);
    db_->execute("UPDATE TESTE.ITEM SET OBS = ''");
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(*) FROM TESTE.ITEM WHERE OBS IS NULL").toInteger(), 1);
}

TEST_F(TableTest, EmptyTextWrittenBehindTheEnginesBackIsStoredAsNull) {
    db_->execute("CREATE TABLE TESTE.NOTA (ID NUMBER, TEXTO CLOB)");
    // A plain SQLite handle goes past the engine's own parsing and binding. On file, schema and
    // table form one quoted name with a dot in it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, R"(INSERT INTO "TESTE.NOTA"("ID", "TEXTO") VALUES (1, ''))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    // This update has no WHERE, so it must run while row 1 is the only row; run after the next
    // insert, it would fill row 2 as well. It also shows that a text which is not empty is kept.
    EXPECT_EQ(sqlite3_exec(raw, R"(UPDATE "TESTE.NOTA" SET "TEXTO" = 'a' || '')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, R"(INSERT INTO "TESTE.NOTA"("ID", "TEXTO") VALUES (2, ''))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(raw);
    // Read through the engine again: row 1 holds "a" and row 2 a null.
    EXPECT_EQ(
        query(*db_, "SELECT ID, TEXTO FROM TESTE.NOTA ORDER BY ID"),
        (std::vector<Row>{{Value::integer(1), Value::text("a")}, {Value::integer(2), Value()}}));
}

TEST_F(TableTest, ParameterUsedTwiceTakesOneValue) {
    // The three spellings of valor are one parameter, so the names list it once, in upper case and
    // in order of first appearance. With 2 bound, the sum is 4.
    auto statement = db_->prepare("SELECT :valor + :VALOR, :outro FROM DUAL WHERE :Valor > 0");
    EXPECT_EQ(statement->parameterNames(), (std::vector<std::string>{"VALOR", "OUTRO"}));
    statement->bind("valor", Value::real(2));
    // A leading colon in the name is accepted.
    statement->bind(":OUTRO", Value::text("x"));
    // Binding a name the statement does not contain is ignored, so a host may pass more parameters
    // than the SQL uses.
    statement->bind("NAO_USADO", Value::real(1));
    statement->execute();
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(0).toDouble(), 4);
    EXPECT_EQ(statement->value(1), Value::text("x"));
}

TEST_F(TableTest, ExecutesManyTimesWithRebinding) {
    // One prepared statement serves all five rows; each round binds new values and runs it again
    // without preparing.
    auto insert = db_->prepare("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (:C, :N)");
    for (int codigo = 1; codigo <= 5; ++codigo) {
        insert->bind("C", Value::real(codigo));
        insert->bind("N", Value::text("item " + std::to_string(codigo)));
        insert->execute();
        EXPECT_EQ(insert->rowsAffected(), 1);
    }
    auto update = db_->prepare("UPDATE TESTE.ITEM SET PRECO = :P WHERE CODIGO <= :ATE");
    update->bind("P", Value::real(9.5));
    update->bind("ATE", Value::real(3));
    update->execute();
    EXPECT_EQ(update->rowsAffected(), 3);
    // Only ATE is bound again, as P keeps its value between executions. The count must fall from 3
    // to 0 and not keep the earlier result.
    update->bind("ATE", Value::real(0));
    update->execute();
    EXPECT_EQ(update->rowsAffected(), 0);

    auto select = db_->prepare("SELECT NOME FROM TESTE.ITEM WHERE CODIGO = :C");
    // The second round binds and executes while the first result has not been read to its end, so
    // execute has to restart the statement.
    for (int codigo : {2, 4}) {
        select->bind("C", Value::integer(codigo));
        select->execute();
        ASSERT_TRUE(select->next());
        EXPECT_EQ(select->value(0), Value::text("item " + std::to_string(codigo)));
    }
    // SQLite itself reads an unbound parameter as null; the engine must report it as an error, as
    // Oracle does.
    select->clearBindings();
    EXPECT_THROW(select->execute(), EngineError);
}

TEST_F(TableTest, WholeNumbersBoundIntoTextColumnsHaveNoDecimals) {
    // The value is bound as a double, which SQLite would turn into the text "12.0". A text column
    // must receive "12".
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (1, :N)", {{"N", Value::real(12)}});
    EXPECT_EQ(scalar(*db_, "SELECT NOME FROM TESTE.ITEM"), Value::text("12"));
}

// Every failure names Oracle's code; one row per constraint kind and error source.
TEST_F(TableTest, FailuresCarryOracleCodes) {
    // Most constraints are named so that their whole message can be compared. Those on SIGLA have
    // no name and get a generated one starting with SYS_C, which is why their cases give only the
    // start of the message.
    db_->execute(
        "CREATE TABLE TESTE.PEDIDO (NUMERO NUMBER CONSTRAINT PK_PEDIDO PRIMARY KEY, "
        "CODIGO NUMBER CONSTRAINT FK_PEDIDO_ITEM REFERENCES TESTE.ITEM (CODIGO), "
        "QTDE NUMBER CONSTRAINT CK_QTDE CHECK (QTDE > 0), "
        "SIGLA CHAR(2) UNIQUE CHECK (UPPER(SIGLA) = SIGLA))");
    // These two rows give the cases something to collide with: item 1 is the parent of order 10,
    // which also uses the SIGLA 'AB'.
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (1, 'um')");
    db_->execute("INSERT INTO TESTE.PEDIDO (NUMERO, CODIGO, QTDE, SIGLA) VALUES (10, 1, 5, 'AB')");

    struct Case {
        const char* row;
        const char* sql;
        const char* expected;  // the whole message, or its start for generated names
    };
    // The cases share the two rows above and each must leave them unchanged, or later cases would
    // fail for other reasons. Case 11 counts characters, not bytes: "ação longa demais" has 17
    // characters, though ç and ã take two bytes each in UTF-8. Case 21 has a check that calls
    // UPPER: 'ab' differs from 'AB', so it is violated.
    const Case cases[] = {
        {"1 primary key", "INSERT INTO TESTE.PEDIDO (NUMERO) VALUES (10)",
         "ORA-00001: unique constraint (TESTE.PK_PEDIDO) violated"},
        {"2 unique", "INSERT INTO TESTE.PEDIDO (NUMERO, SIGLA) VALUES (11, 'AB')",
         "ORA-00001: unique constraint (TESTE.SYS_C"},
        {"3 not null", "INSERT INTO TESTE.ITEM (CODIGO) VALUES (2)",
         "ORA-01400: cannot insert NULL into (\"TESTE\".\"ITEM\".\"NOME\")"},
        {"4 empty text into not null", "INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (2, '')",
         "ORA-01400: cannot insert NULL into (\"TESTE\".\"ITEM\".\"NOME\")"},
        {"5 parent missing on insert", "INSERT INTO TESTE.PEDIDO (NUMERO, CODIGO) VALUES (12, 99)",
         "ORA-02291: integrity constraint (TESTE.FK_PEDIDO_ITEM) violated - parent key not found"},
        {"6 parent missing on update", "UPDATE TESTE.PEDIDO SET CODIGO = 98",
         "ORA-02291: integrity constraint (TESTE.FK_PEDIDO_ITEM) violated - parent key not found"},
        {"7 child found on delete", "DELETE FROM TESTE.ITEM",
         "ORA-02292: integrity constraint (TESTE.FK_PEDIDO_ITEM) violated - child record found"},
        {"8 child found on key update", "UPDATE TESTE.ITEM SET CODIGO = 7",
         "ORA-02292: integrity constraint (TESTE.FK_PEDIDO_ITEM) violated - child record found"},
        {"9 check", "UPDATE TESTE.PEDIDO SET QTDE = 0",
         "ORA-02290: check constraint (TESTE.CK_QTDE) violated"},
        {"10 text into number", "INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES ('dois', 'x')",
         "ORA-01722: invalid number"},
        {"11 text too long",
         "INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (3, 'ação longa demais')",
         "ORA-12899: value too large for column \"TESTE\".\"ITEM\".\"NOME\" (actual: 17, maximum: "
         "10)"},
        {"12 char too long", "UPDATE TESTE.PEDIDO SET SIGLA = 'ABC'",
         "ORA-12899: value too large for column \"TESTE\".\"PEDIDO\".\"SIGLA\" (actual: 3, "
         "maximum: 2)"},
        {"13 name in use", "CREATE TABLE TESTE.ITEM (X NUMBER)",
         "ORA-00955: name is already used by an existing object"},
        {"14 unknown table", "SELECT * FROM TESTE.NADA", "ORA-00942"},
        {"15 unknown sequence", "SELECT TESTE.SQ_NADA.NEXTVAL FROM DUAL", "ORA-02289"},
        {"16 drop missing table", "DROP TABLE TESTE.NADA", "ORA-00942"},
        {"17 drop referenced table", "DROP TABLE TESTE.ITEM", "ORA-02449"},
        {"18 syntax", "SELEC 1 FROM DUAL", "ORA-00900"},
        {"19 unbound parameter", "SELECT :X FROM DUAL", "ORA-01008: not all variables bound"},
        {"20 division by zero", "SELECT 1 / 0 FROM DUAL", "ORA-01476"},
        {"21 check calling a function", "UPDATE TESTE.PEDIDO SET SIGLA = 'ab'",
         "ORA-02290: check constraint (TESTE.SYS_C"},
    };
    for (const auto& c : cases) {
        std::string message;
        // The return code is not needed. If a statement wrongly succeeds, message stays empty, and
        // the comparison with the expected start fails.
        errorCode(*db_, c.sql, &message);
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.row << ": " << message;
    }
    // Nothing of the failed statements stayed.
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(*) FROM TESTE.ITEM").toInteger(), 1);
    // Still 5, so the update to 0 refused by the check was undone.
    EXPECT_EQ(scalar(*db_, "SELECT QTDE FROM TESTE.PEDIDO").toInteger(), 5);
}

TEST_F(TableTest, NumericTextIsConvertedIntoNumberColumns) {
    // Both ways in are covered: '7' is a literal in the SQL and "3.75" a bound text.
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME, PRECO) VALUES ('7', 'x', :P)",
                 {{"P", Value::text("3.75")}});
    const auto rows = query(*db_, "SELECT CODIGO, PRECO FROM TESTE.ITEM");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toDouble(), 7);
    EXPECT_EQ(rows[0][1].toDouble(), 3.75);
}

// One statement run again and again: values the engine converts before binding and values
// only SQL can judge take turns, and the same name also stands where it is not converted.
TEST_F(TableTest, ParametersComparedWithNumbersConvertAsOracleDoes) {
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (7, 'sete')");
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (8, 'oito')");
    // The parameter K stands in two places with different needs. Compared with CODIGO it must act
    // as a number; joined with '!' it must stay the text that was bound. So " 8 " finds row 8 and
    // still shows as " 8 !".
    auto select = db_->prepare("SELECT NOME, :K || '!' FROM TESTE.ITEM WHERE CODIGO = :K");
    // The same comparison in a writing statement, where rowsAffected tells whether the key
    // matched.
    auto update = db_->prepare("UPDATE TESTE.ITEM SET PRECO = 1 WHERE CODIGO = :K");
    struct Case {
        const char* row;
        Value key;
        const char* name;    // null: no row
        const char* marked;  // the key as text, beside the name
        const char* error;   // null: no error
    };
    // The order matters: the good key after "oito" shows that a failed run leaves nothing behind
    // in the statement. "7.0" equals 7 as a number, "7.5" is valid but matches no row, and a
    // comparison with null is never true.
    const Case cases[] = {
        {"number", Value::integer(7), "sete", "7!", nullptr},
        {"text with blanks", Value::text(" 8 "), "oito", " 8 !", nullptr},
        {"not a number", Value::text("oito"), nullptr, nullptr, "ORA-01722"},
        {"number text after a failure", Value::text("7"), "sete", "7!", nullptr},
        {"fraction text", Value::text("7.0"), "sete", "7.0!", nullptr},
        {"fraction that matches nothing", Value::text("7.5"), nullptr, nullptr, nullptr},
        {"null", Value(), nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        select->bind("K", c.key);
        update->bind("K", c.key);
        try {
            // If the select fails, the update is skipped for that case, as control goes straight
            // to the handler.
            select->execute();
            update->execute();
            // Reached only when both statements ran, so a case that expects an error fails here.
            EXPECT_EQ(c.error, nullptr);
        } catch (const EngineError& error) {
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
            continue;
        }
        EXPECT_EQ(update->rowsAffected(), c.name ? 1 : 0);
        if (c.name == nullptr) {
            EXPECT_FALSE(select->next());
            continue;
        }
        ASSERT_TRUE(select->next());
        EXPECT_EQ(select->value(0), Value::text(c.name));
        EXPECT_EQ(select->value(1), Value::text(c.marked));
        // Also rules out a second matching row.
        EXPECT_FALSE(select->next());
    }
}

TEST_F(TableTest, NumbersAreRoundedToTheirScaleAndLimitedToTheirPrecision) {
    // ID keeps four digits and no decimals; VALOR keeps five digits, two of them after the point,
    // so its largest value is 999.99.
    db_->execute("CREATE TABLE TESTE.MEDIDA (ID NUMBER(4), VALOR NUMBER(5,2), LIVRE NUMBER)");
    // 1.5 becomes 2 and -1.5 becomes -2. The double -0.125 is an exact tie, so it tells the
    // rounding rules apart: half away from zero gives -0.13, half to even would give -0.12.
    const struct {
        const char* row;
        double id, valor, livre;
        double stored_id, stored_valor;
    } stored[] = {
        {"1 rounds half away from zero", 1.5, 2.555, 2.555, 2, 2.56},
        {"2 negative", -1.5, -0.125, 0.1, -2, -0.13},
        {"3 already exact", 9999, 999.99, 1e20, 9999, 999.99},
    };
    for (const auto& c : stored) {
        // Leaves one row per case. The row of the last case remains after the loop, and the
        // updates below need it.
        db_->execute("DELETE FROM TESTE.MEDIDA");
        db_->execute(
            "INSERT INTO TESTE.MEDIDA VALUES (:I, :V, :L)",
            {{"I", Value::real(c.id)}, {"V", Value::real(c.valor)}, {"L", Value::real(c.livre)}});
        const auto rows = query(*db_, "SELECT ID, VALOR, LIVRE FROM TESTE.MEDIDA");
        ASSERT_EQ(rows.size(), 1u) << c.row;
        EXPECT_EQ(rows[0][0].toDouble(), c.stored_id) << c.row;
        EXPECT_EQ(rows[0][1].toDouble(), c.stored_valor) << c.row;
        EXPECT_EQ(rows[0][2].toDouble(), c.livre) << c.row;  // NUMBER without precision keeps all
    }
    db_->execute("UPDATE TESTE.MEDIDA SET VALOR = 1.234");
    EXPECT_EQ(scalar(*db_, "SELECT VALOR FROM TESTE.MEDIDA").toDouble(), 1.23);
    // The limit is tested after rounding: 999.995 becomes 1000.00, which needs four digits before
    // the point where NUMBER(5,2) leaves room for three. The sign does not count, so -10000 is too
    // large for NUMBER(4) just as 10000 is.
    const char* too_large[] = {
        "INSERT INTO TESTE.MEDIDA (ID) VALUES (10000)",
        "INSERT INTO TESTE.MEDIDA (VALOR) VALUES (1000)",
        "INSERT INTO TESTE.MEDIDA (VALOR) VALUES (999.995)",  // rounds up to 1000.00
        "UPDATE TESTE.MEDIDA SET ID = -10000",
    };
    for (const char* sql : too_large) EXPECT_EQ(errorCode(*db_, sql), 1438) << sql;
}

TEST_F(TableTest, ForeignKeyWithCascadeAndDropOrder) {
    // The reference names no column, so it must resolve to the primary key of TESTE.ITEM.
    db_->execute(
        "CREATE TABLE TESTE.FOTO (ID NUMBER PRIMARY KEY, CODIGO NUMBER, "
        "FOREIGN KEY (CODIGO) REFERENCES TESTE.ITEM ON DELETE CASCADE)");
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (1, 'um')");
    db_->execute("INSERT INTO TESTE.FOTO VALUES (1, 1)");
    db_->execute("INSERT INTO TESTE.FOTO VALUES (2, NULL)");  // a null key refers to nothing
    db_->execute("DELETE FROM TESTE.ITEM");
    // The cascade removed photo 1 along with its item; photo 2, whose key is null, stays.
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(*) FROM TESTE.FOTO").toInteger(), 1);
    // Once the child is gone the parent can go, and its key triggers went with the child.
    db_->execute("DROP TABLE TESTE.FOTO");
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (2, 'dois')");
    // With TESTE.FOTO gone, neither this delete nor the drop after it may run into the old foreign
    // key.
    db_->execute("DELETE FROM TESTE.ITEM");
    db_->execute("DROP TABLE TESTE.ITEM");
    EXPECT_EQ(errorCode(*db_, "SELECT * FROM TESTE.ITEM"), ora::table_not_found);
}

TEST_F(TableTest, ForeignKeyNeedsAParentKey) {
    // NOME exists but is neither a primary key nor unique, so it cannot be referenced. The next
    // three cases are a missing parent table, a column declared twice and a primary key over an
    // unknown column.
    EXPECT_EQ(errorCode(*db_, "CREATE TABLE TESTE.X (A NUMBER REFERENCES TESTE.ITEM (NOME))"),
              2270);
    EXPECT_EQ(errorCode(*db_, "CREATE TABLE TESTE.X (A NUMBER REFERENCES TESTE.NADA)"), 942);
    EXPECT_EQ(errorCode(*db_, "CREATE TABLE TESTE.X (A NUMBER, A VARCHAR2(2))"), 957);
    EXPECT_EQ(errorCode(*db_, "CREATE TABLE TESTE.X (A NUMBER, PRIMARY KEY (B))"), 904);
    // A table may refer to itself.
    db_->execute(
        "CREATE TABLE TESTE.ARVORE (ID NUMBER PRIMARY KEY, PAI NUMBER REFERENCES TESTE.ARVORE)");
    db_->execute("INSERT INTO TESTE.ARVORE VALUES (1, NULL)");
    // Parent 1 is a row of the same table; in the failing insert that follows, parent 9 does not
    // exist.
    db_->execute("INSERT INTO TESTE.ARVORE VALUES (2, 1)");
    EXPECT_EQ(errorCode(*db_, "INSERT INTO TESTE.ARVORE VALUES (3, 9)"), ora::parent_key_not_found);
}

TEST_F(TableTest, UniqueIndexNamesTheViolation) {
    // A violation of a unique index is reported like one of a constraint, with the name of the
    // index.
    db_->execute("CREATE UNIQUE INDEX TESTE.UK_ITEM_NOME ON TESTE.ITEM (NOME)");
    db_->execute("CREATE INDEX TESTE.ITEM ON TESTE.ITEM (PRECO)");  // indexes have their own names
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (1, 'x')");
    std::string message;
    errorCode(*db_, "INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (2, 'x')", &message);
    EXPECT_EQ(message, "ORA-00001: unique constraint (TESTE.UK_ITEM_NOME) violated");
    db_->execute("DROP INDEX TESTE.UK_ITEM_NOME");
    // The same row that failed above is accepted once the index is gone.
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME) VALUES (2, 'x')");
    EXPECT_EQ(errorCode(*db_, "DROP INDEX TESTE.UK_ITEM_NOME"), 1418);
}

TEST_F(TableTest, ViewsKeepTheirColumnTypes) {
    db_->execute("INSERT INTO TESTE.ITEM (CODIGO, NOME, ENTRADA) VALUES (1, 'um', 45000.5)");
    // ENTRADA passes through unchanged and must still be a date when read from the view. ROTULO is
    // an expression, so its name comes from the alias.
    db_->execute(
        "CREATE VIEW TESTE.V_ITEM AS SELECT CODIGO, NOME || '!' AS ROTULO, ENTRADA FROM "
        "TESTE.ITEM");
    auto statement = db_->prepare("SELECT * FROM TESTE.V_ITEM");
    statement->execute();
    ASSERT_EQ(statement->columns().size(), 3u);
    EXPECT_EQ(statement->columns()[1].name, "ROTULO");
    EXPECT_EQ(statement->columns()[2].type, ColumnType::Date);
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(1), Value::text("um!"));
    EXPECT_EQ(statement->value(2), Value::dateTime(45000.5));

    // A plain CREATE VIEW must refuse the name; only OR REPLACE may put a new definition in its
    // place.
    EXPECT_EQ(errorCode(*db_, "CREATE VIEW TESTE.V_ITEM AS SELECT 1 AS X FROM DUAL"),
              ora::name_in_use);
    // The column list names the expression, which has no alias of its own.
    db_->execute("CREATE OR REPLACE VIEW TESTE.V_ITEM (UM) AS SELECT 1 FROM DUAL");
    EXPECT_EQ(scalar(*db_, "SELECT UM FROM TESTE.V_ITEM").toInteger(), 1);
    db_->execute("DROP VIEW TESTE.V_ITEM");
    EXPECT_EQ(errorCode(*db_, "SELECT * FROM TESTE.V_ITEM"), ora::table_not_found);
}

TEST_F(TableTest, UnqualifiedNamesResolveInTheUsersSchema) {
    // A name without a schema belongs to the logged-in user, so the table is found again as
    // ADMIN.PROPRIA.
    db_->execute("CREATE TABLE PROPRIA (A NUMBER)");
    db_->execute("INSERT INTO PROPRIA VALUES (1)");
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(*) FROM ADMIN.PROPRIA").toInteger(), 1);
    // DUAL is not in the user's schema, yet the bare name must reach the one in SYS, in an update
    // as well as in a query.
    db_->execute("UPDATE DUAL SET DUMMY = DUMMY");
    EXPECT_EQ(scalar(*db_, "SELECT DUMMY FROM SYS.DUAL"), Value::text("X"));
}

// ---------------------------------------------------------------------------------------------
// Two connections

TEST_F(DatabaseTest, UncommittedWorkIsInvisibleToOthers) {
    const auto writer = open();
    writer->execute("CREATE TABLE TESTE.T (A NUMBER)");
    const auto reader = open();
    writer->startTransaction();
    EXPECT_TRUE(writer->inTransaction());
    writer->execute("INSERT INTO TESTE.T VALUES (1)");
    // The writer sees its own row at once, while the reader still counts zero and is neither
    // blocked nor refused.
    EXPECT_EQ(scalar(*writer, "SELECT COUNT(*) FROM TESTE.T").toInteger(), 1);
    EXPECT_EQ(scalar(*reader, "SELECT COUNT(*) FROM TESTE.T").toInteger(), 0);
    writer->commit();
    EXPECT_FALSE(writer->inTransaction());
    EXPECT_EQ(scalar(*reader, "SELECT COUNT(*) FROM TESTE.T").toInteger(), 1);

    writer->startTransaction();
    writer->execute("DELETE FROM TESTE.T");
    writer->rollback();
    EXPECT_EQ(scalar(*reader, "SELECT COUNT(*) FROM TESTE.T").toInteger(), 1);
}

TEST_F(DatabaseTest, CommitAndRollbackStatements) {
    const auto db = open();
    db->execute("CREATE TABLE TESTE.T (A NUMBER)");
    db->startTransaction();
    db->execute("INSERT INTO TESTE.T VALUES (1)");
    // Sent as SQL text, ROLLBACK must end the transaction that startTransaction opened and also
    // clear the state that inTransaction reports.
    db->execute("ROLLBACK");
    EXPECT_FALSE(db->inTransaction());
    db->startTransaction();
    db->execute("INSERT INTO TESTE.T VALUES (2)");
    db->execute("COMMIT");
    EXPECT_FALSE(db->inTransaction());
    // The row with 1 was rolled back and the row with 2 committed, so the sum is 2.
    EXPECT_EQ(scalar(*db, "SELECT SUM(A) FROM TESTE.T").toInteger(), 2);
    // Outside a transaction each statement commits on its own.
    db->execute("INSERT INTO TESTE.T VALUES (3)");
    // No transaction is open, so this undoes nothing and raises no error. The row with 3 was
    // already committed, giving 2 + 3 = 5.
    db->execute("ROLLBACK");
    EXPECT_EQ(scalar(*db, "SELECT SUM(A) FROM TESTE.T").toInteger(), 5);
}

TEST_F(DatabaseTest, DdlCommitsTheOpenTransaction) {
    const auto db = open();
    db->execute("CREATE TABLE TESTE.T (A NUMBER)");
    db->startTransaction();
    db->execute("INSERT INTO TESTE.T VALUES (1)");
    // As in Oracle, DDL first commits the open transaction. The rollback that follows finds
    // nothing to undo and must not fail, and the inserted row stays.
    db->execute("CREATE TABLE TESTE.U (B NUMBER)");
    db->rollback();
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM TESTE.T").toInteger(), 1);
}

TEST_F(DatabaseTest, ClosingRollsBackUncommittedWork) {
    const auto keeper = open();
    keeper->execute("CREATE TABLE TESTE.T (A NUMBER)");
    {
        // The connection is destroyed at the end of this scope with its transaction still open,
        // which has to discard the insert.
        const auto db = open();
        db->startTransaction();
        db->execute("INSERT INTO TESTE.T VALUES (1)");
    }
    EXPECT_EQ(scalar(*keeper, "SELECT COUNT(*) FROM TESTE.T").toInteger(), 0);
}

TEST_F(DatabaseTest, AnotherConnectionsDdlIsSeen) {
    const auto first = open();
    const auto second = open();
    // Run before the table exists, so that the second connection has already looked for it. What
    // it knows about the schema must be renewed when the first connection creates the table, and
    // again when it drops it.
    EXPECT_EQ(errorCode(*second, "SELECT * FROM TESTE.NOVA"), ora::table_not_found);
    first->execute("CREATE TABLE TESTE.NOVA (A NUMBER)");
    first->execute("INSERT INTO TESTE.NOVA VALUES (1)");
    EXPECT_EQ(scalar(*second, "SELECT COUNT(*) FROM TESTE.NOVA").toInteger(), 1);
    first->execute("DROP TABLE TESTE.NOVA");
    EXPECT_EQ(errorCode(*second, "SELECT * FROM TESTE.NOVA"), ora::table_not_found);
}

TEST_F(DatabaseTest, PreparedStatementFollowsAnotherConnectionsDdl) {
    const auto first = open();
    first->execute("CREATE TABLE TESTE.T (A NUMBER)");
    const auto second = open();
    // The statement is kept through a drop and a new creation of its table by the other
    // connection. It has to notice both on execute, without being prepared again by the caller.
    auto statement = second->prepare("SELECT * FROM TESTE.T");
    EXPECT_EQ(statement->columns().size(), 1u);
    first->execute("DROP TABLE TESTE.T");
    try {
        statement->execute();
        ADD_FAILURE() << "ran on a dropped table";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), ora::table_not_found) << error.what();
    }
    // The new table has a second column, so the result description must be rebuilt too; columns
    // read before an execute may be out of date after it.
    first->execute("CREATE TABLE TESTE.T (A NUMBER, B DATE)");
    first->execute("INSERT INTO TESTE.T VALUES (1, 2)");
    statement->execute();
    ASSERT_EQ(statement->columns().size(), 2u);
    EXPECT_EQ(statement->columns()[1].type, ColumnType::Date);
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(1), Value::dateTime(2));
}

TEST_F(DatabaseTest, WriterInTransactionMakesOthersReadTheCommittedState) {
    const auto first = open();
    first->execute("CREATE TABLE TESTE.CONTA (SALDO NUMBER)");
    first->execute("INSERT INTO TESTE.CONTA VALUES (100)");
    const auto second = open();
    first->startTransaction();
    first->execute("UPDATE TESTE.CONTA SET SALDO = SALDO + 10");
    // The second connection gets the last committed balance, not the pending 110, and does not
    // have to wait for the writer.
    EXPECT_EQ(scalar(*second, "SELECT SALDO FROM TESTE.CONTA").toInteger(), 100);
    first->commit();
    second->startTransaction();
    second->execute("UPDATE TESTE.CONTA SET SALDO = SALDO + 5");
    second->commit();
    // 100 + 10 + 5. A result of 105 would mean that the second update had started from an old
    // balance.
    EXPECT_EQ(scalar(*first, "SELECT SALDO FROM TESTE.CONTA").toInteger(), 115);
}

// ---------------------------------------------------------------------------------------------
// Sequences

TEST_F(DatabaseTest, SequencesAreUniqueAcrossConnectionsAndSurviveRollback) {
    const auto first = open();
    first->execute("CREATE SEQUENCE TESTE.SQ START WITH 10 INCREMENT BY 5");
    const auto second = open();
    // CURRVAL belongs to the connection and is undefined until that connection has taken a number
    // itself.
    EXPECT_EQ(errorCode(*first, "SELECT TESTE.SQ.CURRVAL FROM DUAL"),
              ora::sequence_currval_undefined);
    EXPECT_EQ(scalar(*first, "SELECT TESTE.SQ.NEXTVAL FROM DUAL").toInteger(), 10);
    EXPECT_EQ(scalar(*second, "SELECT TESTE.SQ.NEXTVAL FROM DUAL").toInteger(), 15);
    // The second connection has taken 15 in the meantime, but the first still sees its own last
    // number, 10.
    EXPECT_EQ(scalar(*first, "SELECT TESTE.SQ.CURRVAL FROM DUAL").toInteger(), 10);

    // Taken inside a statement that writes, and inside a transaction that is rolled back.
    first->execute("CREATE TABLE TESTE.T (A NUMBER)");
    first->execute("INSERT INTO TESTE.T VALUES (TESTE.SQ.NEXTVAL)");
    EXPECT_EQ(scalar(*first, "SELECT A FROM TESTE.T").toInteger(), 20);
    second->startTransaction();
    EXPECT_EQ(scalar(*second, "SELECT TESTE.SQ.NEXTVAL FROM DUAL").toInteger(), 25);
    second->rollback();
    // The last number known to be stored in a row is 20, so the next one must lie above it,
    // whatever became of the 25 taken in the transaction that was rolled back.
    EXPECT_GT(scalar(*first, "SELECT TESTE.SQ.NEXTVAL FROM DUAL").toInteger(), 20);
    EXPECT_EQ(errorCode(*first, "DROP SEQUENCE TESTE.SQ"), 0);
    EXPECT_EQ(errorCode(*first, "DROP SEQUENCE TESTE.SQ"), ora::sequence_not_found);
}

TEST_F(DatabaseTest, NextvalAdvancesOncePerRow) {
    const auto db = open();
    db->execute("CREATE SEQUENCE TESTE.SQ");
    db->execute("CREATE TABLE TESTE.T (A NUMBER, B NUMBER)");
    // The cases run in order on one connection and build on each other. In Oracle all references
    // to a sequence within one row share one number, wherever they stand: in the first case
    // CURRVAL already shows the 1 that NEXTVAL takes to its right, and in the second both columns
    // show 2.
    const struct {
        const char* row;
        const char* sql;
        Row expected;
    } cases[] = {
        {"1 currval before nextval",
         "SELECT TESTE.SQ.CURRVAL, TESTE.SQ.NEXTVAL FROM DUAL",
         {Value::integer(1), Value::integer(1)}},
        {"2 nextval twice",
         "SELECT TESTE.SQ.NEXTVAL, TESTE.SQ.NEXTVAL FROM DUAL",
         {Value::integer(2), Value::integer(2)}},
        {"3 currval alone", "SELECT TESTE.SQ.CURRVAL FROM DUAL", {Value::integer(2)}},
    };
    for (const auto& c : cases) EXPECT_EQ(query(*db, c.sql), std::vector<Row>{c.expected}) << c.row;
    // Each inserted row takes its own number, the same in both of its columns.
    db->execute("INSERT INTO TESTE.T (A) VALUES (1)");
    db->execute("INSERT INTO TESTE.T (A) VALUES (2)");
    // The table is source and target at once. It holds two rows, which take 3 and 4; the rows
    // being added must not be read back as source rows.
    db->execute("INSERT INTO TESTE.T SELECT TESTE.SQ.NEXTVAL, TESTE.SQ.CURRVAL FROM TESTE.T");
    // The two starting rows have no B, so the filter leaves just the rows added by the last
    // insert.
    EXPECT_EQ(query(*db, "SELECT A, B FROM TESTE.T WHERE B IS NOT NULL ORDER BY A"),
              (std::vector<Row>{{Value::integer(3), Value::integer(3)},
                                {Value::integer(4), Value::integer(4)}}));
}

TEST_F(DatabaseTest, TwoProcessesWriteAndNumberTheSameFile) {
    {
        // The scope closes this connection before the fork, because an open SQLite connection must
        // not be carried into a child process.
        const auto db = open();
        db->execute("CREATE SEQUENCE TESTE.SQ");
        db->execute("CREATE TABLE TESTE.T (ID NUMBER PRIMARY KEY, ORIGEM VARCHAR2(10))");
    }
    constexpr int kRows = 20;
    // Runs in parent and child alike, each opening its own connection after the fork. Writes that
    // commit on their own take turns with explicit transactions, so both kinds compete for the
    // file. A busy file must lead to waiting, as an error would end the loop.
    auto insertRows = [&](const char* origin) {
        const auto db = open();
        for (int row = 0; row < kRows; ++row) {
            db->execute("INSERT INTO TESTE.T VALUES (TESTE.SQ.NEXTVAL, :O)",
                        {{"O", Value::text(origin)}});
            db->startTransaction();
            // CURRVAL is the number this connection has just inserted, so each process updates its
            // own row even while the other one is taking numbers.
            db->execute("UPDATE TESTE.T SET ORIGEM = ORIGEM WHERE ID = TESTE.SQ.CURRVAL");
            db->commit();
        }
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        // No exception may leave the child's branch: it would unwind into the test framework, and
        // the child would go on running tests as a second copy. The outcome travels in the exit
        // status instead.
        try {
            insertRows("filho");
        } catch (...) {
            status = 1;
        }
        ::_exit(status);  // no test teardown in the child
    }
    insertRows("pai");
    int status = -1;
    // Waits for the child before counting, so that all of its rows are committed.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto db = open();
    // Each process must show its 20 rows with 20 different numbers. A number given to both
    // processes would have broken the primary key and failed the insert.
    EXPECT_EQ(
        query(
            *db,
            "SELECT ORIGEM, COUNT(*), COUNT(DISTINCT ID) FROM TESTE.T GROUP BY ORIGEM ORDER BY 1"),
        (std::vector<Row>{{Value::text("filho"), Value::integer(kRows), Value::integer(kRows)},
                          {Value::text("pai"), Value::integer(kRows), Value::integer(kRows)}}));
}

// ---------------------------------------------------------------------------------------------
// Blocks and routines

class BlockTest : public DatabaseTest {
  protected:
    // The registry is global to the process, so the same names are added again for each test. The
    // two numbers after a name bound its argument count, and the flag after them is false for
    // GET_VALOR, which a block may not call as a statement.
    void SetUp() override {
        DatabaseTest::SetUp();
        auto& registry = RoutineRegistry::global();
        registry.add(
            Routine{"TESTE.PKG.SET_VALOR", 1, 1, true, ColumnType::Number, [](RoutineCall& call) {
                        // The value is kept with the calling connection, not in a static, so
                        // connections do not see each other's package variables.
                        call.db.packageState()["VALOR"] = call.args[0];
                        return Value();
                    }});
        // When nothing was set on this connection the result is null.
        registry.add(Routine{"TESTE.PKG.GET_VALOR", 0, 0, false, ColumnType::Number,
                             [](RoutineCall& call) { return call.db.packageState()["VALOR"]; }});
        registry.add(Routine{
            "TESTE.REGISTRA", 1, 2, true, ColumnType::Number, [](RoutineCall& call) {
                // Runs on the caller's connection, which makes the insert part of the block's
                // transaction, to be kept or undone with it.
                call.db.execute("INSERT INTO TESTE.LOG (TEXTO) VALUES (:T)", {{"T", call.args[0]}});
                return Value();
            }});
        // Reads, takes a number and writes, all inside the block's transaction.
        registry.add(Routine{
            "TESTE.NUMERA", 0, 0, true, ColumnType::Number, [](RoutineCall& call) {
                call.db.execute("SELECT COUNT(*) FROM TESTE.LOG");
                auto next = call.db.prepare("SELECT TESTE.SQ.NEXTVAL FROM DUAL");
                next->execute();
                next->next();
                // The sequence query is still on its row while this insert runs, so a read and a
                // write overlap on one connection.
                call.db.execute("INSERT INTO TESTE.LOG VALUES (:N)", {{"N", next->value(0)}});
                return Value();
            }});
        // The return type has to be written out, because a lambda that only throws would be
        // deduced as returning void.
        registry.add(
            Routine{"TESTE.FALHA", 0, 0, true, ColumnType::Number,
                    [](RoutineCall&) -> Value { throw EngineError(20001, "falha pedida"); }});
        db_ = open();
        db_->execute("CREATE TABLE TESTE.LOG (TEXTO VARCHAR2(20))");
        db_->execute("CREATE SEQUENCE TESTE.SQ");
    }
    std::unique_ptr<Database> db_;
};

TEST_F(BlockTest, CallsProceduresWithBoundArguments) {
    // The argument is an expression over a bound value, worked out before the call: 21 * 2 = 42.
    db_->execute("BEGIN TESTE.PKG.SET_VALOR(:V * 2); END;", {{"V", Value::real(21)}});
    EXPECT_EQ(db_->packageState()["VALOR"].toDouble(), 42);
    EXPECT_EQ(scalar(*db_, "SELECT TESTE.PKG.GET_VALOR FROM DUAL").toDouble(), 42);
    // Package state belongs to the connection.
    const auto other = open();
    EXPECT_TRUE(scalar(*other, "SELECT TESTE.PKG.GET_VALOR FROM DUAL").isNull());
}

TEST_F(BlockTest, RunsStatementsAndRoutinesThatWrite) {
    // Mixes a routine that writes, a plain statement with a parameter and NULL, which does
    // nothing.
    db_->execute(
        "BEGIN\n  TESTE.REGISTRA('um');\n  INSERT INTO TESTE.LOG VALUES (:T);\n  NULL;\nEND;",
        {{"T", Value::text("dois")}});
    EXPECT_EQ(query(*db_, "SELECT TEXTO FROM TESTE.LOG ORDER BY TEXTO"),
              (std::vector<Row>{{Value::text("dois")}, {Value::text("um")}}));
    // The block had no transaction around it, so its work must be committed and none left open.
    EXPECT_FALSE(db_->inTransaction());
}

TEST_F(BlockTest, FailingItemUndoesTheBlock) {
    std::string message;
    // The first call succeeds and writes a row; the failure of the second must take that row away
    // again.
    errorCode(*db_, "BEGIN TESTE.REGISTRA('um'); TESTE.FALHA; END;", &message);
    EXPECT_EQ(message, "ORA-20001: falha pedida");
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(*) FROM TESTE.LOG").toInteger(), 0);

    // Inside a transaction, only the block's own work goes.
    db_->startTransaction();
    db_->execute("INSERT INTO TESTE.LOG VALUES ('antes')");
    // The literal has 23 characters and TEXTO holds 20, so the block fails after REGISTRA has
    // already written. That row must go, while 'antes', written before the block, stays in the
    // open transaction.
    EXPECT_NE(errorCode(*db_,
                        "BEGIN TESTE.REGISTRA('um'); INSERT INTO TESTE.LOG VALUES ('texto longo "
                        "demais aqui'); END;"),
              0);
    EXPECT_TRUE(db_->inTransaction());
    db_->commit();
    EXPECT_EQ(query(*db_, "SELECT TEXTO FROM TESTE.LOG"),
              (std::vector<Row>{{Value::text("antes")}}));
}

TEST_F(BlockTest, CommitInsideTheBlockKeepsWhatCameBefore) {
    // COMMIT makes 'um' permanent, so the later failure can only undo the work done after it, here
    // 'dois'.
    EXPECT_NE(
        errorCode(*db_,
                  "BEGIN TESTE.REGISTRA('um'); COMMIT; TESTE.REGISTRA('dois'); TESTE.FALHA; END;"),
        0);
    EXPECT_EQ(query(*db_, "SELECT TEXTO FROM TESTE.LOG"), (std::vector<Row>{{Value::text("um")}}));
}

TEST_F(BlockTest, RoutineTakesNumbersWhileAnotherConnectionDoesToo) {
    const auto other = open();
    for (int round = 0; round < 3; ++round) {
        // Each run reads, takes a number and writes. The connections take turns, so each must
        // accept that the other has changed the file since its own last run.
        db_->execute("BEGIN TESTE.NUMERA; END;");
        other->execute("BEGIN TESTE.NUMERA; END;");
    }
    // Three rounds on two connections give six rows, and six distinct texts mean that no number
    // was handed out twice.
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(DISTINCT TEXTO) FROM TESTE.LOG").toInteger(), 6);
}

TEST_F(BlockTest, UnknownProcedureFailsBeforeAnythingRuns) {
    std::string message;
    // The unknown name stands second, yet the first call must not run: names are resolved for the
    // whole block before anything is executed. The empty log below confirms it.
    EXPECT_EQ(errorCode(*db_, "BEGIN TESTE.REGISTRA('um'); TESTE.NAO_EXISTE(1); END;", &message),
              ora::procedure_not_found);
    EXPECT_NE(message.find("PLS-00201: identifier 'TESTE.NAO_EXISTE' must be declared"),
              std::string::npos)
        << message;
    EXPECT_EQ(scalar(*db_, "SELECT COUNT(*) FROM TESTE.LOG").toInteger(), 0);
    // REGISTRA takes one or two arguments. Called with none it gives the same ORA code as an
    // unknown name, so the PLS number in the text tells the two apart.
    EXPECT_EQ(errorCode(*db_, "BEGIN TESTE.REGISTRA; END;", &message), ora::procedure_not_found);
    EXPECT_NE(message.find("PLS-00306"), std::string::npos) << message;
    // GET_VALOR exists but is a function, and a function cannot stand alone as a statement in a
    // block.
    EXPECT_EQ(errorCode(*db_, "BEGIN TESTE.PKG.GET_VALOR; END;", &message),
              ora::procedure_not_found);
}

// ---------------------------------------------------------------------------------------------
// Users, roles and the dictionary views

TEST_F(DatabaseTest, SetRoleChecksExistenceGrantAndPassword) {
    const auto admin = open();
    admin->execute("CREATE USER JOAO IDENTIFIED BY abc");
    admin->execute("CREATE ROLE KORVA_USER IDENTIFIED BY Senha29");
    admin->execute("CREATE ROLE PUBLICO");
    admin->execute("GRANT PUBLICO TO PUBLIC");
    // Opened before the grant below, so the later cases also show that a new grant reaches a
    // connection already open.
    const auto joao = open("joao", "abc");
    struct Case {
        const char* row;
        const char* sql;
        int code;
    };
    // The second case gives the right password, so the refusal can only come from the missing
    // grant. In the third, a grant to PUBLIC covers a user who was never named.
    const Case before_grant[] = {
        {"1 missing role", "SET ROLE NADA IDENTIFIED BY x", 1919},
        {"2 not granted", "SET ROLE KORVA_USER IDENTIFIED BY Senha29", ora::role_not_granted},
        {"3 granted to everyone", "SET ROLE PUBLICO", 0},
    };
    for (const auto& c : before_grant) EXPECT_EQ(errorCode(*joao, c.sql), c.code) << c.row;
    admin->execute("GRANT KORVA_USER TO JOAO");
    // Role passwords are case-sensitive, and a role that has one cannot be set without it. A line
    // break after the password belongs to the statement, not to the password.
    const Case after_grant[] = {
        {"4 wrong password", "SET ROLE KORVA_USER IDENTIFIED BY senha29", ora::role_password_wrong},
        {"5 no password", "SET ROLE KORVA_USER", ora::role_password_wrong},
        {"6 right password", "SET ROLE KORVA_USER IDENTIFIED BY Senha29", 0},
        {"7 right password, then a line break", "SET ROLE KORVA_USER IDENTIFIED BY Senha29\n", 0},
    };
    for (const auto& c : after_grant) EXPECT_EQ(errorCode(*joao, c.sql), c.code) << c.row;
    std::string message;
    errorCode(*joao, "SET ROLE KORVA_USER IDENTIFIED BY x", &message);
    EXPECT_EQ(message, "ORA-01979: missing or invalid password for role 'KORVA_USER'");
    // Users and roles share one set of names, compared without regard to case, so a user cannot
    // take the name of an existing role.
    EXPECT_EQ(errorCode(*admin, "CREATE USER korva_user IDENTIFIED BY x"), 1920);
    EXPECT_EQ(errorCode(*admin, "GRANT KORVA_USER TO NINGUEM"), 1917);
}

TEST_F(DatabaseTest, AllUsersListsUsersWithCreationDates) {
    const auto db = open();
    db->execute("CREATE USER MARIA IDENTIFIED BY x");
    auto statement =
        db->prepare("SELECT USERNAME, USER_ID, CREATED FROM ALL_USERS ORDER BY USERNAME");
    statement->execute();
    // The column is declared as a date, and the loop below checks that the values really arrive as
    // dates and not as bare numbers.
    EXPECT_EQ(statement->columns()[2].type, ColumnType::Date);
    std::vector<std::string> names;
    while (statement->next()) {
        names.push_back(statement->value(0).toText());
        EXPECT_EQ(statement->value(2).type(), ValueType::DateTime);
    }
    // ADMIN comes from the fixture's createDatabaseFile, so the list holds one more user than this
    // test creates.
    EXPECT_EQ(names, (std::vector<std::string>{"ADMIN", "MARIA"}));
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM SYS.ALL_USERS").toInteger(), 2);
    db->execute("DROP USER MARIA");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM ALL_USERS").toInteger(), 1);
    EXPECT_EQ(errorCode(*db, "DROP USER MARIA"), 1918);
}

TEST_F(DatabaseTest, TriggersAreListedAndSwitched) {
    const auto db = open();
    db->execute("CREATE TABLE TESTE.T (A NUMBER)");
    // The body is a PL/SQL block. The test checks how the trigger is listed and switched, not what
    // it does when it fires.
    db->execute(
        "CREATE TRIGGER TESTE.TG_T BEFORE INSERT OR UPDATE ON TESTE.T FOR EACH ROW\n"
        "BEGIN\n  NULL;\nEND;");
    const char* list =
        "SELECT OWNER, TRIGGER_NAME, TABLE_OWNER, TABLE_NAME, STATUS FROM ALL_TRIGGERS";
    EXPECT_EQ(query(*db, list),
              (std::vector<Row>{{Value::text("TESTE"), Value::text("TG_T"), Value::text("TESTE"),
                                 Value::text("T"), Value::text("ENABLED")}}));
    db->execute("ALTER TRIGGER TESTE.TG_T DISABLE");
    EXPECT_EQ(scalar(*db, "SELECT STATUS FROM SYS.ALL_TRIGGERS WHERE TRIGGER_NAME = 'TG_T'"),
              Value::text("DISABLED"));
    // An unknown trigger cannot be switched, and a second trigger may not take a used name even
    // with another event and timing.
    EXPECT_EQ(errorCode(*db, "ALTER TRIGGER TESTE.NADA ENABLE"), 4080);
    EXPECT_EQ(errorCode(*db, "CREATE TRIGGER TESTE.TG_T AFTER DELETE ON TESTE.T BEGIN NULL; END;"),
              4081);
    db->execute("DROP TABLE TESTE.T");
    // Dropping the table must remove its triggers from the dictionary as well.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM ALL_TRIGGERS").toInteger(), 0);
}

}  // namespace
}  // namespace korva::engine
