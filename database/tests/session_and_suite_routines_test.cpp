// The session package, company permission, error messages, the accounting package and the
// fleet description, with the statements the module runs.
#include <gtest/gtest.h>

#include "routines/error_message.h"
#include "tests/routine_expectations.h"
#include "tests/routine_fixture.h"

namespace korva::database::testing {
namespace {

// Calls the session, permission, error message, accounting and fleet routines through SQL and
// compares their results with fixed values. All tests share one database, but those that touch
// session state open their own connections with connect, because that state belongs to a
// connection and would otherwise leak into other tests. The lookups that leave nothing behind go
// through the shared fixture instead.
class SuiteRoutinesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fixture_ = routineFixture().release();
        // A second user, without the company permission that ADMIN has, for the permission test.
        fixture_->db().execute("CREATE USER OUTRO IDENTIFIED BY outro");
    }
    static void TearDownTestSuite() { delete fixture_; }
    static TestDatabase* fixture_;
};
TestDatabase* SuiteRoutinesTest::fixture_ = nullptr;

// NVL turns a flag that was not set into 0, so unset and 0 both read as allowed.
constexpr const char* kRestrictions =
    "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0)"
    " NO_UPDATE, NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";

TEST_F(SuiteRoutinesTest, CurrentCompanyAndRestrictionsArePerConnection) {
    auto connection = fixture_->connect("ADMIN", "admin");
    // Both connections log in as the same user, so a difference between them can come from the
    // connection alone.
    auto other = fixture_->connect("ADMIN", "admin");
    // Returns the first row of the result. EXPECT_TRUE is used because ASSERT_TRUE works only in
    // functions that return void. The values are collected into a vector, as the statement ends
    // with the call.
    auto read = [](engine::Database& db, const char* sql) {
        const auto statement = db.prepare(sql);
        statement->execute();
        EXPECT_TRUE(statement->next());
        std::vector<Value> row;
        for (std::size_t column = 0; column < statement->columns().size(); ++column) {
            row.push_back(statement->value(column));
        }
        return row;
    };
    const char* const kCompany = "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual";
    EXPECT_TRUE(read(*connection, kCompany)[0].isNull()) << "unset company";
    // The number is bound as a real, and must come back as the integer 3.
    connection->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;",
                        {{"empresa", Value::real(3)}});
    EXPECT_EQ(read(*connection, kCompany)[0].toInteger(), 3);
    EXPECT_TRUE(read(*other, kCompany)[0].isNull()) << "another connection keeps its own";

    // The flags come in the order of kRestrictions: insert, update, delete.
    auto flags = [&](engine::Database& db) {
        std::vector<std::int64_t> values;
        for (const Value& value : read(db, kRestrictions)) values.push_back(value.toInteger());
        return values;
    };
    EXPECT_EQ(flags(*connection), (std::vector<std::int64_t>{0, 0, 0})) << "null means allowed";
    // One block sets two flags and leaves the insert flag unset, so the expected reading is 0, 1,
    // 1. The other connection must still read three zeros.
    connection->execute(
        "BEGIN KORVA.PKG_KORVA.SET_NO_UPDATE(1); KORVA.PKG_KORVA.SET_NO_DELETE(1); END;");
    EXPECT_EQ(flags(*connection), (std::vector<std::int64_t>{0, 1, 1}));
    EXPECT_EQ(flags(*other), (std::vector<std::int64_t>{0, 0, 0}));
}

TEST_F(SuiteRoutinesTest, NlsParametersSetTheSessionConventions) {
    auto connection = fixture_->connect("ADMIN", "admin");
    connection->execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    const auto& state = connection->packageState();
    // Checks that the key is there first, so that a missing setting is reported as a failed check
    // before at() is called.
    ASSERT_TRUE(state.count("NLS_DATE_FORMAT"));
    EXPECT_EQ(state.at("NLS_DATE_FORMAT").toText(), "DD/MM/YYYY");
    // The first character is the decimal mark and the second the group separator, so numbers are
    // written like 1.234,56.
    EXPECT_EQ(state.at("NLS_NUMERIC_CHARACTERS").toText(), ",.");
}

TEST_F(SuiteRoutinesTest, CompanyPermissionFollowsTheConnectedUser) {
    const char* const kQuery = "SELECT KORVA.PERMISSAO_EMPRESA(:E) FROM DUAL";
    EXPECT_EQ(fixture_->value(kQuery, {{"E", Value::real(1)}}).toInteger(), 1);
    EXPECT_EQ(fixture_->value(kQuery, {{"E", Value::real(2)}}).toInteger(), 0);
    // A null company must read as 0, the same answer as a company without permission.
    EXPECT_EQ(fixture_->value(kQuery, {{"E", Value()}}).toInteger(), 0);
    auto other = fixture_->connect("OUTRO", "outro");
    // Asks for company 1, which ADMIN was allowed above, so the 0 must come from the connected
    // user.
    const auto statement = other->prepare("SELECT KORVA.PERMISSAO_EMPRESA(1) FROM DUAL");
    statement->execute();
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(0).toInteger(), 0) << "ADMIN's permission is not OUTRO's";
}

TEST_F(SuiteRoutinesTest, ErrorMessagesInThePlainLanguageOfTheUser) {
    const std::string general(routines::kGeneralErrorMessage);
    struct Case {
        const char* name;
        Value technical;
        std::string expected;
    };
    // Case 3 finds its code after other text and a line break. Case 4 keeps the message of
    // ORA-20001 but drops the code and the ORA-06512 line after it. Cases 3 and 5a share
    // ORA-01400; the field is named where the text gives the column. An unknown code is added in
    // brackets to the general message, but ORA-942 lacks the five digits and counts as no code, as
    // does null.
    const Case cases[] = {
        {"1 unique key",
         Value::text("ORA-00001: unique constraint (KORVA_MAT.PK_REQUISICAO) violated"),
         "Já existe um registro com estes dados. Verifique o código informado."},
        {"2 child rows",
         Value::text("ORA-02292: integrity constraint (X) violated - child record found"),
         "Este registro não pode ser excluído ou alterado: existem outros registros ligados a "
         "ele."},
        {"3 code inside a longer text",
         Value::text("Erro ao gravar:\nORA-01400: cannot insert NULL"),
         "Um campo obrigatório não foi preenchido."},
        {"4 application error keeps its own words",
         Value::text("ORA-20001: Material bloqueado para requisição\nORA-06512: at line 3"),
         "Material bloqueado para requisição"},
        {"5 unknown code", Value::text("ORA-04091: table is mutating"), general + " (ORA-04091)"},
        {"5a missing value names its field",
         Value::text("ORA-01400: cannot insert NULL into (\"KORVA_MAT\".\"REQUISICAO\".\"DATA\")"),
         "O campo DATA é obrigatório e não foi preenchido."},
        {"5b too long a value names its field and sizes",
         Value::text("ORA-12899: value too large for column \"KORVA_MAT\".\"REQUISICAO\"."
                     "\"OBSERVACAO\" (actual: 260, maximum: 250)"),
         "O valor informado para o campo OBSERVACAO tem 260 caracteres; o campo aceita no máximo "
         "250."},
        {"5c a sequence the program draws from", Value::text("ORA-02289: sequence does not exist"),
         "Uma numeração automática do banco de dados não foi encontrada. Informe o suporte."},
        {"6 no code", Value::text("falha de comunicação"), general},
        {"7 code with too few digits", Value::text("ORA-942 table"), general},
        {"8 null", Value(), general},
    };
    for (const Case& row : cases) {
        // The statement uses the placeholder :1, so the value is bound under the name "1".
        EXPECT_EQ(fixture_
                      ->value("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual",
                              {{"1", row.technical}})
                      .toText(),
                  row.expected)
            << row.name;
    }
}

TEST_F(SuiteRoutinesTest, AccountsWithChildren) {
    struct Case {
        int account;
        int expected;
    };
    const Case cases[] = {{100, 1}, {110, 1}, {111, 0}, {200, 0}, {999, 0}};
    for (const Case& row : cases) {
        EXPECT_EQ(fixture_
                      ->value("SELECT KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(:C) FROM DUAL",
                              {{"C", Value::integer(row.account)}})
                      .toInteger(),
                  row.expected)
            << "account " << row.account;
    }
}

TEST_F(SuiteRoutinesTest, PendingInconsistenciesSurviveRollbackUntilWrittenOrCleared) {
    auto connection = fixture_->connect("ADMIN", "admin");
    // The key is the one part that varies, which keeps the registered entries apart.
    const char* const kRegister =
        "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, :CHAVE,"
        " 'NF', '4711', 'Conta contábil sem centro de custo'); END;";
    // The pieces are joined without line breaks, so the leading spaces are what separates BEGIN
    // from the routine name.
    const std::string write = std::string("BEGIN") +
                              "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" +
                              "END;";
    // Empties both places: the entries still pending and the rows already written to the table.
    const std::string clear = std::string("BEGIN") +
                              "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                              "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;";
    const char* const kWindow =
        "select i.*, substr(i.descricao_erro, 1, 250) descricao"
        " from korva_fis.inconsistencia_contabilizacao i order by i.data, i.especie";
    // Prepares the query anew on the same connection at each call, so it counts the rows as they
    // stand then.
    auto count = [&] {
        const auto statement = connection->prepare(kWindow);
        statement->execute();
        int rows = 0;
        while (statement->next()) ++rows;
        return rows;
    };

    // Both entries are registered inside a transaction that is then rolled back. Had they gone
    // straight into the table they would be lost with it; the count of 2 after the write shows
    // that pending entries are held outside the transaction.
    connection->startTransaction();
    connection->execute(kRegister, {{"CHAVE", Value::text("K1")}});
    connection->execute(kRegister, {{"CHAVE", Value::text("K2")}});
    connection->rollback();  // the failed operation goes; what it found stays pending
    connection->execute(write);
    EXPECT_EQ(count(), 2);
    connection->execute(clear);
    EXPECT_EQ(count(), 0);

    // The order matters here: K3 is registered and then cleared before the write. If clearing
    // emptied the table alone, the write would still bring K3 in and the count would be 1.
    connection->execute(kRegister, {{"CHAVE", Value::text("K3")}});
    connection->execute(clear);
    connection->execute(write);
    EXPECT_EQ(count(), 0) << "zera_inconsistencia forgets what was pending";
}

TEST_F(SuiteRoutinesTest, EquipmentDescription) {
    struct Case {
        Value equipment;
        Value expected;
    };
    // Equipment 1 has a second part joined on with " - "; equipment 2 shows its description alone,
    // without a dangling dash. Number 999 and a null number both give NULL, not an empty text.
    const Case cases[] = {
        {Value::integer(1), Value::text("CAMINHÃO VOLVO - ABC1D23")},
        {Value::integer(2), Value::text("EMPILHADEIRA")},
        {Value::integer(999), Value()},
        {Value(), Value()},
    };
    for (const Case& row : cases) {
        // Whole values are compared, so an expected Value() is matched by a NULL result, where SQL
        // itself would not call two NULLs equal.
        EXPECT_EQ(fixture_->value("SELECT KORVA_FRO.DESCRICAO_EQUIPAMENTO(:E) FROM DUAL",
                                  {{"E", row.equipment}}),
                  row.expected)
            << "equipment " << row.equipment.toText();
    }
}

}  // namespace
}  // namespace korva::database::testing
