// The module's own statements, as it sends them, on the demo database: session hand-off and
// set-up, global routines, restrictions, error translation, login confirmation, approval and
// the immediate approval stamp.
#include <gtest/gtest.h>

#include <string>

#include "korva/engine/error.h"
#include "tests/test_database.h"

namespace korva::database::testing {
namespace {

// One demo database serves the whole suite, so what a test writes is still there for the tests
// that run after it. Tests that need a requisition therefore look one up by its state instead of
// relying on a fixed number.
class DemoStatementsTest : public ::testing::Test {
  protected:
    // release() gives up the smart pointer's ownership, so the suite owns the raw pointer until
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite() { fixture_ = TestDatabase::withDemo().release(); }
    static void TearDownTestSuite() { delete fixture_; }
    static TestDatabase* fixture_;
    // For statements whose first value is a number, such as COUNT(*). Binding names are written
    // without the colon that marks them in the SQL.
    static std::int64_t count(const std::string& sql, const Bindings& bindings = {}) {
        return fixture_->value(sql, bindings).toInteger();
    }
};
TestDatabase* DemoStatementsTest::fixture_ = nullptr;

// The approval window's items statement; ":FILTRO" is replaced as text before it is opened.
const std::string kApprovalItems =
    "SELECT /*PRG# 1482*/ * FROM( SELECT I.CODIGO_MATERIAL, M.NOME \"Nome Material\", R.ATENDIDA "
    "ATENDIDAS, I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_CTE, I.ANO_ORDEM_SERVICO, "
    "I.NUMERO_ORDEM_SERVICO, I.SEQUENCIAL_MATERIAL, I.CODIGO_OBJETO_CUSTO, O.DESCRICAO \"Descrição "
    "Objeto Custo\", I.CODIGO_ALMOXARIFADO, A.NOME \"Descricao Almoxarifado\", "
    "I.QUANTIDADE_REQUISITADA, M.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE_RETIRADA, I.DATA_ATENDIMENTO, "
    "I.ORIGEM, I.QUANTIDADE_APROVADA, I.CODIGO_LOCAL, I.CODIGO_EQUIPAMENTO, I.VALOR_UNITARIO, "
    "I.REQUISICAO_VALOR, M.CODIGO_FAMILIA, M.CODIGO_GRUPO, F.CONTROLA_COTA_CONSUMO FROM "
    "KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R, KORVA_MAT.MATERIAL M, "
    "KORVA_MAT.ALMOXARIFADO A, KORVA_GER.OBJETO_CUSTO O, KORVA_MAT.FAMILIA F WHERE "
    "I.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO AND "
    "I.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND I.CODIGO_OBJETO_CUSTO = "
    "O.CODIGO_OBJETO_CUSTO "
    "(+) AND M.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND I.ANO_REQUISICAO = :ANO_REQUISICAO AND "
    "I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO :FILTRO )";

// Joining GRUPO_USUARIO on both family and group keeps an item only when the user may authorise
// that exact group, and the zero approved quantity keeps only waiting items. Callers read the
// columns by position: 0 is the number, 1 the year, 2 the material and 5 the user. The number
// comes before the year here, unlike in the other queries.
const std::string kApprovable =
    "SELECT I.NUMERO_REQUISICAO, I.ANO_REQUISICAO, I.CODIGO_MATERIAL, I.QUANTIDADE_APROVADA,"
    " I.QUANTIDADE_REQUISITADA, U.USUARIO"
    "  FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.MATERIAL M, KORVA_MAT.GRUPO_USUARIO U"
    " WHERE I.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND M.CODIGO_FAMILIA = U.CODIGO_FAMILIA"
    "   AND M.CODIGO_GRUPO = U.CODIGO_GRUPO AND U.USUARIO = :USUARIO AND U.AUTORIZA_REQUISICAO = 1"
    "   AND I.QUANTIDADE_APROVADA = 0 AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO"
    "   AND I.ANO_REQUISICAO = :ANO_REQUISICAO";

// The filter is a piece of SQL and not a value, so it cannot be bound and has to be spliced in. An
// empty filter lists the requisition's items whatever their approval. The copy leaves
// kApprovalItems intact for the next call.
std::string withFilter(const std::string& filter) {
    std::string sql = kApprovalItems;
    // 7 is the length of ":FILTRO", colon included. The placeholder must stay in the statement:
    // without it find() returns npos and replace() throws std::out_of_range.
    sql.replace(sql.find(":FILTRO"), 7, filter);
    return sql;
}

TEST_F(DemoStatementsTest, SessionHandOffRowsAreReadInOrderAndDeletedPerSession) {
    auto& db = fixture_->db();
    // Another host starting at the same time hands its own parameters to its own module.
    auto other = fixture_->connect("GERENTE", "gerente");
    // Uses the same parameter name as the row this session adds below, so rows shared between
    // sessions would show up in the counts that follow.
    other->execute(
        "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', "
        "'GERENTE', 0)");
    // Inserted before the user name but with the higher n_value, so reading DEMO first proves the
    // ORDER BY and not the order of insertion.
    db.execute(
        "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', 'PT', "
        "2)");
    db.execute(
        "INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', "
        "'DEMO', 1)");
    // Lacks the '*BDE*' prefix, so neither the select nor the delete below may touch it.
    db.execute("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('OUTRO', 'x', 0)");
    // In LIKE the asterisks are ordinary characters and only % is a wildcard: '*BDE*LANGUAGE'
    // matches and 'OUTRO' does not. Two of this session's three rows come back.
    const Rows rows = fixture_->rows(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].toText(), "DEMO");
    EXPECT_EQ(rows[1][1].toText(), "PT");
    db.execute("delete korva.korva_session where name like '*BDE*%'");
    // The row left is 'OUTRO'. The other session's row must not be counted, or the result would be
    // 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM korva.korva_session"), 1) << "only the module's rows go";

    // No WHERE clause here: the single row returned shows that this session sees neither 'OUTRO'
    // nor the deleted rows, and that the delete did not reach its own '*BDE*' row.
    auto others = other->prepare("select c_value from korva.korva_session");
    others->execute();
    ASSERT_TRUE(others->next()) << "the other session's row stays";
    EXPECT_EQ(others->value(0).toText(), "GERENTE");
    EXPECT_FALSE(others->next());

    other.reset();  // its rows end with the session
    // Logging in again as the same user shows that the rows belong to the session and not to the
    // user name.
    other = fixture_->connect("GERENTE", "gerente");
    auto after = other->prepare("select count(*) from korva.korva_session");
    after->execute();
    ASSERT_TRUE(after->next());
    EXPECT_EQ(after->value(0).toDouble(), 0);
}

// Works on a connection of its own, because the role and the company set here are session state
// that the shared connection should not inherit. The queries that depend on that state must run on
// this same connection, after the set-up calls.
TEST_F(DemoStatementsTest, ConnectionSetUpAndGlobalRoutines) {
    auto connection = fixture_->connect("DEMO", "demo");
    connection->execute("SET ROLE KORVA_USER IDENTIFIED BY SenhaDeTeste29");
    connection->execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    // The company chosen here is what Get_Empresa returns below, and what the logo query uses to
    // pick its row.
    connection->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;",
                        {{"empresa", Value::real(3)}});
    // Runs a query on this connection, since the fixture's helpers use another one, and returns
    // the first column of the first row. Without a row it returns a default Value, so a caller
    // that must tell "no row" from "empty value" cannot use it.
    auto first = [&](const std::string& sql, const Bindings& bindings = {}) {
        const auto statement = connection->prepare(sql);
        for (const auto& [name, value] : bindings) statement->bind(name, value);
        statement->execute();
        return statement->next() ? statement->value(0) : Value();
    };
    EXPECT_EQ(first("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual").toInteger(), 3);
    EXPECT_EQ(first("select user \"USER\" from dual").toText(), "DEMO");
    EXPECT_EQ(first("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
                    {{"empresa", Value::real(3)}})
                  .toText(),
              "Korva Alimentos Ltda.");
    // Checks only that the statement runs with a package function inside its WHERE clause. The
    // result is not looked at, so an empty logo passes too.
    EXPECT_NO_THROW(
        first("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
              "KORVA.PKG_KORVA.GET_EMPRESA"));
    EXPECT_FALSE(first("SELECT SYSDATE \"Data\" FROM DUAL").isNull());
    // The mixed spelling is deliberate input: unquoted names must resolve whatever their case.
    for (const char* column :
         {"UTILIZA_REQUISICAO", "UTILIZA_REQUISICAO_FUNCIONARIO", "plano_contas_unificado",
          "Utiliza_Baixa_Solicit_Compra", "DATA_SOLICITACAO_COMPRA"}) {
        // A column name cannot be a bind variable, so it is joined into the text. The streamed
        // name tells which column failed.
        EXPECT_EQ(first(std::string("SELECT ") + column + " FROM KORVA.CONFIG_KORVA").toInteger(),
                  1)
            << column;
    }
    EXPECT_EQ(first("SELECT utiliza_replicacao_dados FROM KORVA.CONFIG_KORVA").toInteger(), 0);
    // NEXTVAL uses up a number each time it is read, so it is read once and kept. The comparison
    // is strict: if the demo's highest number were 500, the sequence would have to give at least
    // 501.
    const double next =
        first("SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL SEQUENCIAL FROM DUAL").toDouble();
    EXPECT_GT(next, first("SELECT MAX(NUMERO_REQUISICAO) FROM KORVA_MAT.REQUISICAO").toDouble())
        << "new requisitions never collide with the demo's";
    // NVL makes a flag that was never set read as 0, the same as one that is switched off. The
    // query goes through the fixture, not through the connection set up above.
    const Rows restrictions = fixture_->rows(
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
        "NVL(korva.pkg_korva.get_NO_UPDATE,0)"
        " NO_UPDATE, NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL");
    ASSERT_EQ(restrictions.size(), 1u);
    for (const Value& flag : restrictions[0]) EXPECT_EQ(flag.toInteger(), 0);
}

// Provokes a real engine error and passes its full text to the SQL function that words it for the
// user, so the test covers both the engine's message format and the translation that depends on
// it.
TEST_F(DemoStatementsTest, EngineErrorsBecomeSentencesForTheUser) {
    const Rows existing = fixture_->rows(
        "SELECT ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_EMPRESA FROM KORVA_MAT.REQUISICAO ORDER "
        "BY 2");
    ASSERT_FALSE(existing.empty());
    // Stays empty if the insert goes through, which the assertion after the catch turns into a
    // failure.
    std::string technical;
    try {
        // Year, number and company are copied from one existing row, so the new row repeats a key
        // already in the table.
        fixture_->db().execute(
            "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, "
            "SOLICITANTE,"
            " CODIGO_TIPO_MOVIMENTACAO, CODIGO_EMPRESA) VALUES (:A, :N, SYSDATE, USER, 1, :E)",
            {{"A", existing[0][0]}, {"N", existing[0][1]}, {"E", existing[0][2]}});
    } catch (const engine::EngineError& error) {
        technical = error.what();
    }
    ASSERT_NE(technical, "") << "a duplicate key must fail";
    // The placeholder is :1, so the binding's name is the text "1".
    EXPECT_EQ(fixture_
                  ->value("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual",
                          {{"1", Value::text(technical)}})
                  .toText(),
              "Já existe um registro com estes dados. Verifique o código informado.");
}

TEST_F(DemoStatementsTest, LoginConfirmationReadsTheCustomerReturnSwitch) {
    const std::string sql = std::string("SELECT PERMITE_CLIENTE_DEV_ROMANEIO") +
                            "  FROM KORVA_RH.FUNCIONARIO" + " WHERE USERNAME = :USUARIO";
    // A missing row and a switch set to 0 are different answers, so the expectation is optional:
    // SOLICITANTE has a row holding 0, while VISITANTE has no row at all.
    struct Case {
        const char* user;
        std::optional<int> expected;  // nullopt: no row
    };
    const Case cases[] = {{"COMPRADOR", 1}, {"SOLICITANTE", 0}, {"VISITANTE", std::nullopt}};
    for (const Case& row : cases) {
        const Rows rows = fixture_->rows(sql, {{"USUARIO", Value::text(row.user)}});
        // Must skip the rest of the loop body, because without a row there is no rows[0] to read.
        if (!row.expected) {
            EXPECT_TRUE(rows.empty()) << row.user;
            continue;
        }
        ASSERT_EQ(rows.size(), 1u) << row.user;
        EXPECT_EQ(rows[0][0].toInteger(), *row.expected) << row.user;
    }
}

// Follows the window's order: list the items, check the right, approve item by item, confirm that
// none is waiting, then stamp the header. The chosen requisition stays fully approved in the
// shared database.
TEST_F(DemoStatementsTest, ApproveAllAsTheApprovalWindowDoes) {
    // A partly approved requisition of the last 60 days.
    const Rows chosen = fixture_->rows(
        "SELECT R.ANO_REQUISICAO, R.NUMERO_REQUISICAO FROM KORVA_MAT.REQUISICAO R"
        " WHERE R.AUTORIZANTE IS NOT NULL AND NVL(R.ATENDIDA, 0) <> 1 AND R.DATA_CANCELAMENTO IS "
        "NULL"
        "   AND R.DATA >= TRUNC(SYSDATE) - 60"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I WHERE I.ANO_REQUISICAO = "
        "R.ANO_REQUISICAO"
        "     AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO AND I.QUANTIDADE_APROVADA = 0)"
        " ORDER BY R.NUMERO_REQUISICAO");
    ASSERT_FALSE(chosen.empty());
    // Year and number are bound as reals here and as integers further down, so the comparisons
    // must find the same rows with either type.
    const Value year = Value::real(chosen[0][0].toDouble());
    const Value number = Value::real(chosen[0][1].toDouble());
    const Bindings key = {{"ANO_REQUISICAO", year}, {"NUMERO_REQUISICAO", number}};

    // The two conditions split the list: with five items of which two are approved, waiting has
    // three, approved has two and the sum is five. An item with a null approved quantity would
    // match neither condition and break the sum.
    const auto all = fixture_->rows(withFilter(""), key);
    const auto waiting = fixture_->rows(withFilter("AND I.QUANTIDADE_APROVADA <= 0"), key);
    const auto approved = fixture_->rows(withFilter("AND I.QUANTIDADE_APROVADA > 0"), key);
    ASSERT_GT(waiting.size(), 0u);
    ASSERT_GT(approved.size(), 0u);
    EXPECT_EQ(all.size(), waiting.size() + approved.size());
    // The window's statement joins several tables, while this one counts the items alone. Equal
    // totals show that the joins neither drop nor repeat an item of this requisition; the outer
    // join keeps those without a cost object.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KORVA_MAT.ITEM_REQUISICAO WHERE ANO_REQUISICAO = :A AND "
                    "NUMERO_REQUISICAO = :N",
                    {{"A", year}, {"N", number}}),
              static_cast<std::int64_t>(all.size()));

    // The rights query for the first item, as DEMO.
    const Rows item = fixture_->rows(withFilter(""), key);
    // Positions in the select list of kApprovalItems, counted from 0: 23 is CODIGO_FAMILIA and 24
    // is CODIGO_GRUPO. Adding a column before them shifts both.
    const Value family = item[0][23];
    const Value group = item[0][24];
    EXPECT_EQ(fixture_
                  ->value("SELECT /*PRG# 1482*/ autoriza_requisicao FROM KORVA_MAT.Grupo_Usuario\n"
                          "WHERE (codigo_grupo = :grupo AND codigo_familia = :familia AND usuario "
                          "= :usuario )",
                          {{"grupo", group}, {"familia", family}, {"usuario", Value::text("DEMO")}})
                  .toInteger(),
              1);

    // The lookup by rights must find the same number of items as the window's waiting filter,
    // because DEMO is authorised for the groups concerned. A missing right would make this list
    // shorter.
    const Rows approvable = fixture_->rows(kApprovable, {{"USUARIO", Value::text("DEMO")},
                                                         {"NUMERO_REQUISICAO", number},
                                                         {"ANO_REQUISICAO", year}});
    EXPECT_EQ(approvable.size(), waiting.size()) << "DEMO may approve every group";
    for (const auto& row : approvable) {
        // The row is addressed by year, number and material, taken from columns 1, 0 and 2 of
        // kApprovable. If a material stood on two lines, the first pass would set both and the
        // second would repeat the same values.
        fixture_->db().execute(
            "update /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO \n"
            "  set ITEM_REQUISICAO.quantidade_aprovada = ITEM_REQUISICAO.quantidade_requisitada \n"
            " where ITEM_REQUISICAO.ano_requisicao = :ano_requisicao \n"
            "   and ITEM_REQUISICAO.numero_requisicao = :numero_requisicao \n"
            "   and ITEM_REQUISICAO.codigo_material = :codigo_material ",
            {{"ano_requisicao", Value::real(row[1].toDouble())},
             {"numero_requisicao", Value::real(row[0].toDouble())},
             {"codigo_material", Value::real(row[2].toDouble())}});
    }
    // Runs after the loop and before the header is stamped: the header may be marked approved only
    // once no item is left at zero.
    EXPECT_EQ(count("SELECT /*PRG# 1482*/ COUNT(*) \"QUANTIDADE\" FROM KORVA_MAT.Item_Requisicao\n"
                    "WHERE (numero_requisicao = :numero AND ano_requisicao = :ano AND "
                    "quantidade_aprovada = 0 )",
                    {{"numero", Value::integer(number.toInteger())},
                     {"ano", Value::integer(year.toInteger())}}),
              0);
    // The requisition was chosen with an approver already set, so this replaces that name and also
    // sets the situation.
    fixture_->db().execute(
        "update /*PRG# 1482*/ korva_mat.requisicao \n"
        "   set requisicao.autorizante = :usuario \n"
        "      ,requisicao.situacao = 'A' \n"
        " WHERE requisicao.numero_requisicao = :numero \n"
        "   AND requisicao.ano_requisicao = :ano ",
        {{"usuario", Value::text("DEMO")},
         {"numero", Value::integer(number.toInteger())},
         {"ano", Value::integer(year.toInteger())}});
    const Rows header = fixture_->rows(
        "SELECT AUTORIZANTE, SITUACAO FROM KORVA_MAT.REQUISICAO WHERE ANO_REQUISICAO = :A AND "
        "NUMERO_REQUISICAO = :N",
        {{"A", year}, {"N", number}});
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0][0].toText(), "DEMO");
    EXPECT_EQ(header[0][1].toText(), "A");
    // The approved list has now grown to the full list. In the example of five items it goes from
    // two to five.
    EXPECT_EQ(fixture_->rows(withFilter("AND I.QUANTIDADE_APROVADA > 0"), key).size(), all.size());
}

// The counterpart of the previous test: here the user's rights cover only part of the requisition,
// and the items of other families must not be offered. Nothing is updated.
TEST_F(DemoStatementsTest, ApproverWithSomeGroupsLeavesTheOthersWaiting) {
    // An open requisition holding items of families both inside and outside APROVADOR's 1 to 3.
    const char* const kMixed =
        "SELECT R.ANO_REQUISICAO, R.NUMERO_REQUISICAO FROM KORVA_MAT.REQUISICAO R"
        " WHERE R.AUTORIZANTE IS NULL AND NVL(R.ATENDIDA, 0) <> 1 AND R.DATA_CANCELAMENTO IS NULL"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.MATERIAL M"
        "     WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND M.CODIGO_FAMILIA <= 3"
        "       AND I.ANO_REQUISICAO = R.ANO_REQUISICAO AND I.NUMERO_REQUISICAO = "
        "R.NUMERO_REQUISICAO)"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.MATERIAL M"
        "     WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND M.CODIGO_FAMILIA > 3"
        "       AND I.ANO_REQUISICAO = R.ANO_REQUISICAO AND I.NUMERO_REQUISICAO = "
        "R.NUMERO_REQUISICAO)"
        " ORDER BY R.NUMERO_REQUISICAO";
    // The two EXISTS conditions need one item on each side of the family limit. A requisition
    // wholly inside or outside it could not show that the rights filter separates items.
    const Rows chosen = fixture_->rows(kMixed);
    ASSERT_FALSE(chosen.empty());
    const Value year = chosen[0][0];
    const Value number = chosen[0][1];
    const Rows approvable = fixture_->rows(kApprovable, {{"USUARIO", Value::text("APROVADOR")},
                                                         {"NUMERO_REQUISICAO", number},
                                                         {"ANO_REQUISICAO", year}});
    // Reaches the expected number by family code alone, without reading the rights table. With
    // waiting items in families 2, 3 and 7, both counts are 2, because APROVADOR has no right that
    // matches the item of family 7.
    const std::int64_t inside = count(
        "SELECT COUNT(*) FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.MATERIAL M WHERE "
        "M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
        " AND M.CODIGO_FAMILIA <= 3 AND I.QUANTIDADE_APROVADA = 0 AND I.ANO_REQUISICAO = :A AND "
        "I.NUMERO_REQUISICAO = :N",
        {{"A", year}, {"N", number}});
    EXPECT_EQ(static_cast<std::int64_t>(approvable.size()), inside);
    // Several users can hold rights on one group, so without the user condition the join would
    // return an item once for each of them.
    for (const auto& row : approvable) EXPECT_EQ(row[5].toText(), "APROVADOR");
}

// Takes the first item of an open requisition, compares its stock figures with the reservations,
// then stamps the same requisition through one connection and reads it through another.
TEST_F(DemoStatementsTest, ItemChecksStockFiguresAndImmediateStamp) {
    const Rows open = fixture_->rows(
        "SELECT I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_MATERIAL, I.CODIGO_ALMOXARIFADO"
        "  FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R"
        " WHERE R.ANO_REQUISICAO = I.ANO_REQUISICAO AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO"
        "   AND R.AUTORIZANTE IS NULL AND NVL(R.ATENDIDA, 0) <> 1 AND R.DATA_CANCELAMENTO IS NULL"
        " ORDER BY I.NUMERO_REQUISICAO");
    ASSERT_FALSE(open.empty());
    // This requisition has no approver yet, so the name read at the end can only come from the
    // stamp block.
    const Value year = open[0][0], number = open[0][1], material = open[0][2], store = open[0][3];
    // :material and :almoxarifado occur more than once in the text but are bound once by name. The
    // requisition's own key is passed so that its reservation does not reduce the balance
    // available to it.
    const Rows figures = fixture_->rows(
        "select /*PRG# 2055*/ "
        "korva_mat.pkg_requisicao_reservado.saldo_disponivel(:material,:almoxarifado,"
        "trunc(sysdate),:ano_requisicao, :numero_requisicao) ESTOQUE_DISPONIVEL, "
        "korva_mat.estoque_atual_almoxarifado (:material,:almoxarifado,trunc(sysdate)) "
        "ESTOQUE_MATERIAL, "
        "korva_mat.permite_estoque_negativo(:material) PERMITE_ESTOQUE_NEGATIVO from Dual",
        {{"material", material},
         {"almoxarifado", store},
         {"ano_requisicao", year},
         {"numero_requisicao", number}});
    ASSERT_EQ(figures.size(), 1u);
    // NOT around the pair excludes only this exact requisition; the same number in another year
    // still counts. SUM over no rows is null, which NVL turns into 0.
    const double reserved_by_others =
        fixture_
            ->value(
                "SELECT NVL(SUM(QUANTIDADE), 0) FROM KORVA_MAT.REQUISICAO_RESERVADO WHERE "
                "CODIGO_MATERIAL = :M"
                " AND CODIGO_ALMOXARIFADO = :S AND NOT (ANO_REQUISICAO = :A AND NUMERO_REQUISICAO "
                "= :N)",
                {{"M", material}, {"S", store}, {"A", year}, {"N", number}})
            .toDouble();
    // Stock minus available balance must equal what the others hold. With 100 in stock, 30
    // reserved by others and 10 by this requisition, the available balance is 70 and the
    // difference 30. The tolerance absorbs floating-point rounding.
    EXPECT_NEAR(figures[0][1].toDouble() - figures[0][0].toDouble(), reserved_by_others, 1e-6);
    EXPECT_GE(figures[0][1].toDouble(), 0) << "the demo's stock never goes below zero";

    // The stamp block commits by itself: another connection sees it at once.
    auto editor = fixture_->connect("DEMO", "demo");
    auto other = fixture_->connect("DEMO", "demo");
    // With a transaction open, the update would stay private to this connection until a commit.
    // The test never commits from outside, so only the COMMIT inside the block can publish it.
    editor->startTransaction();
    editor->execute(
        "BEGIN\nUPDATE KORVA_MAT.REQUISICAO\nSET AUTORIZANTE=:autorizante\nWHERE "
        "ANO_REQUISICAO=:ano\n"
        "AND   NUMERO_REQUISICAO=:numero;\nCOMMIT;\nEND;",
        {{"autorizante", Value::text("DEMO")},
         {"ano", Value::integer(year.toInteger())},
         {"numero", Value::real(number.toDouble())}});
    const auto seen = other->prepare(
        "SELECT AUTORIZANTE FROM KORVA_MAT.REQUISICAO WHERE ANO_REQUISICAO = :A AND "
        "NUMERO_REQUISICAO = :N");
    // Both values come straight from the first query, so the reader looks at the very row the
    // block updated.
    seen->bind("A", year);
    seen->bind("N", number);
    seen->execute();
    ASSERT_TRUE(seen->next());
    EXPECT_EQ(seen->value(0).toText(), "DEMO");
}

}  // namespace
}  // namespace korva::database::testing
