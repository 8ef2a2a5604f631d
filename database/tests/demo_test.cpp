// The demo database: consistent keys, every requisition and purchase request state, users with
// the rights README.md lists, and the role password where the module reads it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <string>

#include "korva/database/demo.h"
#include "korva/database/init.h"
#include "tests/test_database.h"

namespace korva::database::testing {
namespace {

// The tests share one demo database and mainly read it. The trigger test alters it and puts it
// back, so the order of the tests does not matter.
class DemoTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { fixture_ = TestDatabase::withDemo().release(); }
    static void TearDownTestSuite() { delete fixture_; }
    static TestDatabase* fixture_;

    // Takes no bindings: the conditions in this suite are fixed text joined into the statement.
    static std::int64_t count(const std::string& sql) { return fixture_->value(sql).toInteger(); }
};
TestDatabase* DemoTest::fixture_ = nullptr;

TEST_F(DemoTest, EveryForeignKeyHolds) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(fixture_->path().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA foreign_key_check", -1, &check, nullptr), SQLITE_OK);
    std::string violations;
    while (sqlite3_step(check) == SQLITE_ROW) {
        violations += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        violations += "; ";
    }
    // The statement has to be finalized first, since sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(check);
    sqlite3_close(raw);
    EXPECT_EQ(violations, "");
    // The one reference the schema cannot declare (KORVA_RH is created after KORVA_GER).
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO O WHERE NOT EXISTS"
                    " (SELECT 1 FROM KORVA_RH.FUNCIONARIO F WHERE F.CODIGO_FUNCIONARIO = "
                    "O.CODIGO_FUNCIONARIO)"),
              0);
}

// Exact numbers are fixed here, so a change to the demo data that alters them must be matched in
// this test.
TEST_F(DemoTest, CatalogueHasTheAdvertisedSize) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_FIS.FILIAL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_MAT.MATERIAL"), 2000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_MAT.ALMOXARIFADO WHERE CENTRAL = 1"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE "
                    "CANCELAR_REQUISICAO_AUTOMATIC = 1"),
              1);
    // Two years are about 730 days, so asking for an entry older than 700 leaves some slack in how
    // the dates are spread.
    EXPECT_GT(count("SELECT COUNT(*) FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE"
                    " WHERE DATA_SALDO < TRUNC(SYSDATE) - 700"),
              0)
        << "two years of ledger";
}

TEST_F(DemoTest, NoStockBalanceGoesBelowZero) {
    // Operation 'E' adds the quantity and any other operation subtracts it: an entry of 10 and an
    // issue of 4 leave 6. The sum covers the whole ledger per material and warehouse, so it tests
    // the final balance and not the balance after each movement.
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM (SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO,"
            " SUM(DECODE(OPERACAO, 'E', QUANTIDADE, -QUANTIDADE)) SALDO"
            " FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE GROUP BY CODIGO_MATERIAL, CODIGO_ALMOXARIFADO)"
            " WHERE SALDO < 0"),
        0);
}

TEST_F(DemoTest, EveryRequisitionStateIsPresentInTheListsDefaultPeriod) {
    // Each row counts requisitions of the last 60 days in one state of the lifecycle.
    const std::string recent = " AND R.DATA >= TRUNC(SYSDATE) - 60";
    // The condition is a std::string because it is added to a string literal below; two character
    // pointers could not be joined with +.
    struct Case {
        const char* state;
        std::string where;
    };
    // The states overlap, so one requisition may satisfy several rows. NVL counts a null status as
    // not attended, while the employee rows tell null from 0. For "expired", a requisition from 45
    // days ago with a limit of 30 days qualifies: its limit passed 15 days ago and it still lies
    // within the 60 days.
    const Case cases[] = {
        {"open",
         "NVL(R.ATENDIDA, 0) <> 1 AND R.DATA_CANCELAMENTO IS NULL AND R.AUTORIZANTE IS NULL"},
        {"approved",
         "R.SITUACAO = 'A' AND NVL(R.ATENDIDA, 0) <> 1 AND R.DATA_CANCELAMENTO IS NULL"},
        {"partly approved",
         "R.AUTORIZANTE IS NOT NULL AND NVL(R.ATENDIDA, 0) <> 1 AND EXISTS (SELECT 1 FROM"
         " KORVA_MAT.ITEM_REQUISICAO I WHERE I.ANO_REQUISICAO = R.ANO_REQUISICAO AND"
         " I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO AND I.QUANTIDADE_APROVADA = 0) AND EXISTS"
         " (SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I WHERE I.ANO_REQUISICAO = R.ANO_REQUISICAO"
         " AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO AND I.QUANTIDADE_APROVADA > 0)"},
        {"attended", "R.ATENDIDA = 1 AND R.DATA_CANCELAMENTO IS NULL"},
        {"attended and cancelled", "R.ATENDIDA = 1 AND R.DATA_CANCELAMENTO IS NOT NULL"},
        {"cancelled", "NVL(R.ATENDIDA, 0) <> 1 AND R.DATA_CANCELAMENTO IS NOT NULL"},
        {"expired", "R.DATA_CANCELAMENTO IS NOT NULL AND R.DATA + P.DIAS_REQUISICAO < SYSDATE"},
        {"employee, attended", "R.TIPO_REQUISICAO = 'F' AND R.ATENDIDA = 1"},
        {"employee, null status", "R.TIPO_REQUISICAO = 'F' AND R.ATENDIDA IS NULL"},
        {"employee, status 0 (shown empty)", "R.TIPO_REQUISICAO = 'F' AND R.ATENDIDA = 0"},
        {"without items",
         "NOT EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I WHERE"
         " I.ANO_REQUISICAO = R.ANO_REQUISICAO AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO)"},
    };
    // The parameter table is joined for each state, although only "expired" uses its day limit.
    // The conditions are chained with AND, so a new one containing a top-level OR would need
    // parentheses.
    for (const Case& row : cases) {
        EXPECT_GT(
            count("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO R, KORVA_MAT.PARAMETRO_MATERIAIS P"
                  " WHERE P.CODIGO_EMPRESA = R.CODIGO_EMPRESA AND " +
                  row.where + recent),
            0)
            << row.state;
    }
    // The period condition above has a lower bound only, so a requisition dated tomorrow would
    // pass it; this check covers the other side.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO WHERE DATA > SYSDATE"), 0)
        << "no future dates";
}

// A switch counts as used when at least one requisition has a movement type with that setting.
// Having the type in the table is not enough.
TEST_F(DemoTest, EveryMovementTypeSwitchIsUsed) {
    // Each text is appended right after "T.", which qualifies its first column only. A second
    // column, as in the service order rows, stays unqualified and must not be ambiguous between
    // the two tables.
    const char* const switches[] = {
        "REQUER_OBJETO_CUSTO = 1",
        "INFORMAR_ORDEM_SERVICO = 1 AND ORDEM_SERVICO = 'F'",
        "INFORMAR_ORDEM_SERVICO = 1 AND ORDEM_SERVICO = 'I'",
        "INFORMAR_EQUIPAMENTO = 1",
        "INFORMAR_DOCUMENTO_INTEGRACAO = 1",
        "GERAR_NOTA_SAIDA = 1",
        "GERAR_TITULO_RECEBER = 1",
        "CLASSIFICACAO = 'T'",
        "EXIGE_RECEPCAO_TRANSFERENCIA = '1'",
    };
    for (const char* condition : switches) {
        EXPECT_GT(
            count(std::string(
                      "SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO R, KORVA_MAT.TIPO_MOVIMENTACAO T"
                      " WHERE T.CODIGO_TIPO_MOVIMENTACAO = R.CODIGO_TIPO_MOVIMENTACAO AND T.") +
                  condition),
            0)
            << condition;
    }
}

TEST_F(DemoTest, EveryPurchaseRequestSituationIsPresent) {
    struct Case {
        const char* situation;
        const char* where;
    };
    // NVL lets a null process number count as 0, so "approved" means approved, not yet in a
    // process and not written off. "In purchase" has a process but still a zero order number, and
    // a positive one makes it "purchased".
    const Case cases[] = {
        {"awaiting approval", "APROVADO = 'P'"},
        {"approved", "APROVADO = 'S' AND NVL(NUMERO_PROCESSO, 0) = 0 AND DATA_BAIXA IS NULL"},
        {"refused", "APROVADO = 'N'"},
        {"in purchase", "NVL(NUMERO_PROCESSO, 0) <> 0 AND ORDEM_COMPRA = 0 AND APROVADO <> 'N'"},
        {"purchased", "ORDEM_COMPRA > 0"},
        {"written off", "DATA_BAIXA IS NOT NULL"},
    };
    for (const Case& row : cases) {
        // Both parts are character pointers, so the first is wrapped in std::string to make + join
        // them.
        EXPECT_GT(count(std::string(
                            "SELECT COUNT(*) FROM KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO WHERE ") +
                        row.where),
                  0)
            << row.situation;
    }
    // Looks for content and not just rows: an attachment record with a null body does not count.
    EXPECT_GT(
        count("SELECT COUNT(*) FROM KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS WHERE ANEXO IS NOT NULL"),
        0);
}

// Ties together the two places that must agree: the role password in the configuration file and
// the one the database accepts in SET ROLE.
TEST_F(DemoTest, UsersLogInWithLowerCasePasswordsAndTakeTheRole) {
    std::ifstream config(configPathFor(fixture_->path()));
    std::string line;
    // Only the first line is read, so the role password has to stay at the top of the file.
    std::getline(config, line);
    ASSERT_EQ(line, "KORVA_ROLE_PASSWORD=SenhaDeTeste29");
    for (const DemoUser& user : demoUsers()) {
        const std::string password(user.password);
        // Compares the password with its own lower-case form, so a single capital letter fails and
        // the user's name is printed.
        EXPECT_EQ(password, [&] {
            std::string lower = password;
            // tolower is undefined for negative values other than EOF, and a plain char may be
            // negative, hence the cast to unsigned char before the call.
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return lower;
        }()) << user.name;
        // Each user needs a connection of their own, because the login and the role belong to the
        // session.
        auto connection = fixture_->connect(user.name, user.password);
        EXPECT_NO_THROW(connection->execute("SET ROLE KORVA_USER IDENTIFIED BY SenhaDeTeste29"))
            << user.name;
    }
}

TEST_F(DemoTest, EachUserHasTheRightsTheReadmeLists) {
    struct Case {
        const char* name;
        std::string sql;
        std::int64_t expected;
    };
    // Builds a count of the groups, within the listed families, where the user has the given right
    // set to 1. The column and the family list are pieces of SQL, so they are joined as text and
    // not bound.
    auto rights = [](const char* user, const char* column, const char* families) {
        return std::string("SELECT COUNT(*) FROM KORVA_MAT.GRUPO_USUARIO WHERE USUARIO = '") +
               user + "' AND " + column + " = 1 AND CODIGO_FAMILIA IN (" + families + ")";
    };
    // Expected values come from the group table itself, so adding groups to the catalogue does not
    // break the test as long as the rights grow with them.
    const std::int64_t groups = count("SELECT COUNT(*) FROM KORVA_MAT.GRUPO");
    const std::int64_t groups_1_to_3 =
        count("SELECT COUNT(*) FROM KORVA_MAT.GRUPO WHERE CODIGO_FAMILIA <= 3");
    // Must name each family that has groups. A family 11 would raise the total in groups but not
    // the rights counted, and rows 1, 2 and 6 would fail.
    const std::string all = "1,2,3,4,5,6,7,8,9,10";
    // "Only" is tested in two ways. APROVADOR is counted over the full family list but must reach
    // just the total of families 1 to 3, so a right elsewhere shows as an excess. VISITANTE is
    // counted over the families other than 8 and 9 and must have none. Row 10 adds two flags, so
    // one set flag already gives 1.
    const Case cases[] = {
        {"1 DEMO approves every group", rights("DEMO", "AUTORIZA_REQUISICAO", all.c_str()), groups},
        {"2 DEMO requisitions every group", rights("DEMO", "REQUISITAR", all.c_str()), groups},
        {"3 APROVADOR approves families 1 to 3 only",
         rights("APROVADOR", "AUTORIZA_REQUISICAO", all.c_str()), groups_1_to_3},
        {"4 SOLICITANTE approves nothing",
         rights("SOLICITANTE", "AUTORIZA_REQUISICAO", all.c_str()), 0},
        {"5 VISITANTE requisitions families 8 and 9 only",
         rights("VISITANTE", "REQUISITAR", "1,2,3,4,5,6,7,10"), 0},
        {"6 COMPRADOR requests purchases of every group",
         rights("COMPRADOR", "SOLICITA_COMPRA", all.c_str()), groups},
        {"7 GERENTE manages SOLICITANTE",
         "SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO_SUBORDINADO S, KORVA_RH.FUNCIONARIO G, "
         "KORVA_RH.FUNCIONARIO F"
         " WHERE G.CODIGO_FUNCIONARIO = S.CODIGO_FUNCIONARIO AND F.CODIGO_FUNCIONARIO = "
         "S.CODIGO_SUBORDINADO"
         " AND G.USERNAME = 'GERENTE' AND F.USERNAME = 'SOLICITANTE'",
         1},
        {"8 ALMOXARIFE may delete others' requisitions",
         "SELECT EXCLUIR_REQUISICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = 'ALMOXARIFE'", 1},
        {"9 SUPERVISOR may change attended requisitions",
         "SELECT PERMITE_ALTERAR_REQUISICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = "
         "'SUPERVISOR'",
         1},
        {"10 SOLICITANTE may do neither",
         "SELECT EXCLUIR_REQUISICAO + PERMITE_ALTERAR_REQUISICAO FROM KORVA_RH.FUNCIONARIO WHERE "
         "USERNAME = 'SOLICITANTE'",
         0},
        {"11 VISITANTE has no employee row",
         "SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = 'VISITANTE'", 0},
        {"12 COMPRADOR may change a request's account",
         "SELECT ALTERAR_EMPENHO_SOLICIT_COMPRA FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = "
         "'COMPRADOR'",
         1},
    };
    for (const Case& row : cases) EXPECT_EQ(count(row.sql), row.expected) << row.name;

    // Company permissions as each user sees them through KORVA.PERMISSAO_EMPRESA.
    struct Permission {
        const char* user;
        const char* password;
        std::int64_t companies;  // how many of the three
    };
    // The expected number is how many of the three companies the user may work with; GERENTE, for
    // example, should get 1 from the function for two of them.
    const Permission permissions[] = {{"DEMO", "demo", 3},
                                      {"GERENTE", "gerente", 2},
                                      {"APROVADOR", "aprovador", 1},
                                      {"COMPRADOR", "comprador", 2},
                                      {"VISITANTE", "visitante", 1}};
    for (const Permission& row : permissions) {
        // The function takes only the company and answers for the user who is logged in, so the
        // count has to run on that user's connection and not on the fixture's.
        auto connection = fixture_->connect(row.user, row.password);
        const auto statement = connection->prepare(
            "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA E WHERE "
            "KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1");
        statement->execute();
        ASSERT_TRUE(statement->next());
        EXPECT_EQ(statement->value(0).toInteger(), row.companies) << row.user;
    }
}

// Shows that the demo starts with no enabled workflow trigger on the requisition table, and that
// enabling one makes it visible to the query on ALL_TRIGGERS.
TEST_F(DemoTest, WorkflowTriggerIsEnabledOnlyByChoice) {
    // In LIKE the $ is an ordinary character, so the pattern matches names that begin with WF$.
    // The STATUS condition hides a trigger that exists but is disabled.
    const char* const kWorkflow =
        "SELECT COUNT(*) contador FROM ALL_TRIGGERS WHERE TABLE_OWNER = 'KORVA_MAT'"
        " AND TABLE_NAME = 'REQUISICAO' AND TRIGGER_NAME LIKE 'WF$%' AND STATUS = 'ENABLED'";
    EXPECT_EQ(count(kWorkflow), 0);
    fixture_->db().execute("ALTER TRIGGER KORVA_MAT.WF$APROVACAO_REQUISICAO ENABLE");
    EXPECT_EQ(count(kWorkflow), 1);
    // Restores the shared database for the other tests. The checks above use EXPECT and not
    // ASSERT, so this line runs even when a count is wrong.
    fixture_->db().execute("ALTER TRIGGER KORVA_MAT.WF$APROVACAO_REQUISICAO DISABLE");
}

}  // namespace
}  // namespace korva::database::testing
