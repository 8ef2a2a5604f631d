// The schema scripts run on the engine and create what the module relies on.
#include <gtest/gtest.h>

#include "korva/database/schema.h"
#include "tests/test_database.h"

namespace korva::database::testing {
namespace {

// Checks the embedded schema scripts and the database that comes out of them. The first test fixes
// which scripts there are and their order; the others build a database with
// TestDatabase::withSchema and judge it through SQL, by selecting named columns and sequences and
// by inserting rows with columns left out. Each of those tests owns its database, so the rows it
// inserts are not seen by the others.
TEST(SchemaTest, EveryScriptIsEmbeddedInOrder) {
    std::vector<std::string> names;
    for (const SchemaScript& script : schemaScripts()) {
        names.emplace_back(script.schema);
        EXPECT_FALSE(script.text.empty()) << script.schema;
    }
    // The lists are compared whole, so a missing, extra, repeated or swapped script fails. A new
    // script has to be entered here at its place in the order.
    const std::vector<std::string> expected = {"KORVA_GER", "KORVA_FIS", "KORVA_RH",
                                               "KORVA_FIN", "KORVA_FRO", "KORVA_MAN",
                                               "KORVA_MAT", "KORVA_VEN", "KORVA"};
    EXPECT_EQ(names, expected);
}

TEST(SchemaTest, CreatesTheObjectsTheModuleUses) {
    auto fixture = TestDatabase::withSchema();
    // One statement per object: each fails with ORA-00942 if the object is missing.
    const char* const queries[] = {
        "SELECT NAME, C_VALUE, N_VALUE FROM KORVA.KORVA_SESSION",
        "SELECT UTILIZA_REQUISICAO, UTILIZA_REQUISICAO_FUNCIONARIO, PLANO_CONTAS_UNIFICADO,"
        " UTILIZA_BAIXA_SOLICIT_COMPRA, UTILIZA_GRUPO_CONTAS, UTILIZA_LEAD_TIME,"
        " UTILIZA_REPLICACAO_DADOS, DATA_SOLICITACAO_COMPRA FROM KORVA.CONFIG_KORVA",
        "SELECT ID_ENTIDADE, TIPO_MOV_REQUISICAO_DEFAULT FROM KORVA.USUARIO_PREFERENCIAS",
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO"
        " FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
        "SELECT CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO FROM "
        "KORVA_MAT.V_ALMOXARIFADO",
        "SELECT ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE"
        " FROM KORVA_MAT.REQUISICAO_RESERVADO",
        "SELECT ID_SOLICITACAO_COMPRA, ORDEM_COMPRA, DESCRICAO_ORIGIEM, MATERIAL, FAMILIA, GRUPO,"
        " UNIDADE_MEDIDA, ANO_SOLICITACAO, DATA_BAIXA FROM KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO",
        "SELECT CENTRAL FROM KORVA_MAT.ALMOXARIFADO",
        "SELECT PERMITE_CLIENTE_DEV_ROMANEIO FROM KORVA_RH.FUNCIONARIO",
        "SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL, KORVA_MAT.SQ_ID_REQUISICAO.NEXTVAL,"
        " KORVA_MAT.SQ_SOLICITACAO_COMPRA.NEXTVAL, KORVA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS.NEXTVAL"
        " FROM DUAL",
    };
    for (const char* query : queries) {
        // It is enough that the query runs; the tables may be empty. Because the columns are
        // named, a renamed or dropped column fails as well as a missing table.
        EXPECT_NO_THROW(fixture->rows(query)) << query;
    }
    // Settings live in a single row that the schema must bring along. The tests change them with
    // an UPDATE without WHERE, which would silently change nothing on an empty table.
    EXPECT_EQ(fixture->value("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA").toInteger(), 1);
}

TEST(SchemaTest, FillsTheColumnsTheModuleLeavesOut) {
    auto fixture = TestDatabase::withSchema();
    auto& db = fixture->db();
    // Company 1 and movement type 1 go in first because the requisition below refers to both by
    // code.
    db.execute("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'E')");
    // Without a column list the values go by position, so a column added to ESPECIE needs a value
    // here too.
    db.execute("INSERT INTO KORVA_MAT.ESPECIE VALUES (1, 'REQ', 'Requisição')");
    db.execute(
        "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO,"
        " OPERACAO, CLASSIFICACAO) VALUES (1, 'Requisição', 'S', 'R')");
    // ID_REQUISICAO, DATA_CRIACAO and USUARIO_CRIACAO are left out on purpose; the database has to
    // fill them.
    db.execute(
        "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA,"
        " SOLICITANTE, CODIGO_TIPO_MOVIMENTACAO, CODIGO_EMPRESA)"
        " VALUES (2025, 7, SYSDATE, 'ADMIN', 1, 1)");
    const Rows row = fixture->rows(
        "SELECT ID_REQUISICAO, DATA_CRIACAO, USUARIO_CRIACAO FROM KORVA_MAT.REQUISICAO");
    ASSERT_EQ(row.size(), 1u);
    // The number and the date depend on the run, so it is enough that they are filled.
    EXPECT_FALSE(row[0][0].isNull());
    EXPECT_FALSE(row[0][1].isNull());
    EXPECT_EQ(row[0][2].toText(), "ADMIN");
}

}  // namespace
}  // namespace korva::database::testing
