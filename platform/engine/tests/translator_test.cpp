// Oracle statements and the SQLite text the translator must write for them, the statements it
// must refuse with Oracle's error, and the result columns it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korva/engine/error.h"
#include "sql/parser.h"
#include "sql/translator.h"
#include "tests/fake_catalog.h"

namespace korva::sql {
namespace {

// One row of a translation table, filled by position from a brace list, so the field order is part
// of every table below. The pointers refer to string literals, which live for the whole program,
// so a row owns nothing.
struct TranslationCase {
    // Goes into the trace of a failing row. One test runs many rows through the same assertion, so
    // without it a failure would not say which statement broke.
    const char* name;
    const char* oracle;
    // Compared as a whole, character by character: spacing, quoting, parentheses and the AS name
    // of each result column all count. A change in how the translator lays out its text therefore
    // shows up in many rows at once.
    const char* sqlite;
};

// googletest builds a new fixture for each TEST_F, so catalog and translator start fresh in each
// test. Within one test the same translator handles row after row, so the tables also show that
// nothing carries over: the first parameter of each statement is ?1 again, whatever the rows
// before it used.
class TranslatorTest : public ::testing::Test {
  protected:
    // The statement with every conversion written in SQL.
    std::string sqlite(const std::string& oracle) const {
        // The tables expect conversions such as ora_num(?1) inside the text. Reading backend.sql
        // here instead would break those rows, because that text has a bare placeholder where a
        // parameter is converted to a number.
        return translator_.translate(oracle)->backend.convertingSql();
    }
    // Runs every row even when some fail: a wrong text is a non-fatal failure, and a refused
    // statement is caught inside the loop.
    void expectTranslations(const std::vector<TranslationCase>& cases) const {
        for (const auto& row : cases) {
            // The trace lasts until the end of this pass through the loop, so it covers both the
            // comparison and the failure added in the handler.
            SCOPED_TRACE(row.name);
            // Caught per row, since an exception leaving the loop would end the test and hide the
            // results of the rows after it. Only EngineError is expected here; another exception
            // type still ends the test.
            try {
                EXPECT_EQ(sqlite(row.oracle), row.sqlite);
            } catch (const engine::EngineError& error) {
                // Shows the translator's own error, which tells more than a missing text would:
                // the statement was refused, not translated differently.
                ADD_FAILURE() << error.what();
            }
        }
    }

    // Must stay declared before translator_. Members are built in declaration order, and the
    // translator's initializer takes this object; with the two swapped it would be handed a
    // catalog that does not exist yet.
    testing::FakeCatalog catalog_;
    Translator translator_{catalog_};
};

// Schema and table become a single quoted name with a dot inside, such as "KORVA_MAT.REQUISICAO",
// so each table also gets an alias, and columns are qualified by that. The alias is the one
// written, or else the bare table name, which is why a three-part name shrinks to
// "REQUISICAO"."DATA". Unquoted names are folded to upper case (korva_gER still finds KORVA_GER),
// while a quoted alias keeps its case. A star is expanded into named columns, table by table in
// FROM order.
TEST_F(TranslatorTest, NamesAreQualifiedByAliasOrBareTableName) {
    // The raw strings need the ~ delimiter because the SQL itself can contain a parenthesis
    // followed by a quote, as in "MAX(I.QUANTIDADE_REQUISITADA)", which would end a plain raw
    // string early. Adjacent literals are joined without a separator, so the space at the end of a
    // piece is part of the expected text.
    expectTranslations({
        {"bare table name", "select codigo_empresa from korva_mat.requisicao",
         R"~(SELECT "REQUISICAO"."CODIGO_EMPRESA" AS "CODIGO_EMPRESA" FROM "KORVA_MAT.REQUISICAO" AS "REQUISICAO")~"},
        {"table name qualifier", "select requisicao.autorizante from korva_mat.requisicao",
         R"~(SELECT "REQUISICAO"."AUTORIZANTE" AS "AUTORIZANTE" FROM "KORVA_MAT.REQUISICAO" AS "REQUISICAO")~"},
        {"three-part name", "select korva_mat.requisicao.data from korva_mat.requisicao",
         R"~(SELECT "REQUISICAO"."DATA" AS "DATA" FROM "KORVA_MAT.REQUISICAO" AS "REQUISICAO")~"},
        {"alias and item alias", "select r.data d from korva_mat.requisicao r",
         R"~(SELECT "R"."DATA" AS "D" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"quoted alias kept verbatim", "select m.nome \"Nome Material\" from korva_mat.material m",
         R"~(SELECT "M"."NOME" AS "Nome Material" FROM "KORVA_MAT.MATERIAL" AS "M")~"},
        {"dual through the public synonym", "select user from dual",
         R"~(SELECT ora_user() AS "USER" FROM "SYS.DUAL" AS "DUAL")~"},
        {"rowid of the alias", "select r.rowid from korva_mat.requisicao r",
         R"~(SELECT "R".rowid AS "ROWID" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"star in FROM order", "select * from korva_fin.cliente c, korva_gER.objeto_custo o",
         R"~(SELECT "C"."CODIGO_CLIENTE" AS "CODIGO_CLIENTE", "C"."RAZAO_SOCIAL" AS "RAZAO_SOCIAL", )~"
         R"~("O"."CODIGO_OBJETO_CUSTO" AS "CODIGO_OBJETO_CUSTO", "O"."DESCRICAO" AS "DESCRICAO" )~"
         R"~(FROM "KORVA_FIN.CLIENTE" AS "C", "KORVA_GER.OBJETO_CUSTO" AS "O")~"},
        {"qualified star", "select o.*, 1 from korva_fin.cliente c, korva_ger.objeto_custo o",
         R"~(SELECT "O"."CODIGO_OBJETO_CUSTO" AS "CODIGO_OBJETO_CUSTO", "O"."DESCRICAO" AS "DESCRICAO", )~"
         R"~(1 AS "1" FROM "KORVA_FIN.CLIENTE" AS "C", "KORVA_GER.OBJETO_CUSTO" AS "O")~"},
        {"unnamed inline view", "select * from (select nome from korva_mat.material)",
         R"~(SELECT "$VIEW1"."NOME" AS "NOME" FROM (SELECT "MATERIAL"."NOME" AS "NOME" FROM )~"
         R"~("KORVA_MAT.MATERIAL" AS "MATERIAL") AS "$VIEW1")~"},
        {"correlated subquery",
         "select (select max(i.quantidade_requisitada) from korva_mat.item_requisicao i "
         "where i.numero_requisicao = r.numero_requisicao) q from korva_mat.requisicao r",
         R"~(SELECT (SELECT MAX("I"."QUANTIDADE_REQUISITADA") AS "MAX(I.QUANTIDADE_REQUISITADA)" )~"
         R"~(FROM "KORVA_MAT.ITEM_REQUISICAO" AS "I" WHERE "I"."NUMERO_REQUISICAO" = "R"."NUMERO_REQUISICAO") )~"
         R"~(AS "Q" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
    });
}

// The type of an operand, as far as it is known before running, decides what is written. A date
// column in a concatenation is formatted through ora_to_char_date, while a number is passed on as
// it is. Division needs a function because SQLite's 7 / 2 on integers gives 3 where Oracle gives
// 3.5. DECODE uses IS rather than =, because Oracle lets a null match a null there and = would
// never be true for it.
TEST_F(TranslatorTest, OracleSemanticsBecomeFunctions) {
    // A parameter has no type of its own, so its surroundings choose. to_char(:p,'dd/mm/yyyy') has
    // a date model and becomes ora_to_char_date, '990' leaves it open and gives ora_to_char_any,
    // and round(:n) without a model is taken as a number. In the casts, FLOAT(5) counts binary
    // digits: 5 x 0.30103 = 1.505, which becomes 2 decimal digits, while INTEGER is written as 38
    // digits with scale 0. The form -(-1) matters because two adjacent minus signs would start an
    // SQL comment.
    expectTranslations({
        {"empty string is NULL", "select '' from dual",
         R"~(SELECT NULL AS "''" FROM "SYS.DUAL" AS "DUAL")~"},
        {"concat chain flattened", "select 'a' || m.nome || 1 x from korva_mat.material m",
         R"~(SELECT ora_concat('a', "M"."NOME", 1) AS "X" FROM "KORVA_MAT.MATERIAL" AS "M")~"},
        {"concat formats a date", "select r.data || '!' x from korva_mat.requisicao r",
         R"~(SELECT ora_concat(ora_to_char_date("R"."DATA"), '!') AS "X" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"decode matches null with null",
         "select decode(r.atendida,1,decode(r.data_cancelamento,null,'Sim','Cancelada'),'Não') x "
         "from korva_mat.requisicao r",
         R"~(SELECT CASE WHEN "R"."ATENDIDA" IS 1 THEN CASE WHEN "R"."DATA_CANCELAMENTO" IS NULL )~"
         R"~(THEN 'Sim' ELSE 'Cancelada' END ELSE 'Não' END AS "X" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"decode without default",
         "select decode(r.atendida,1,'Sim',null,'Não') x from korva_mat.requisicao r",
         R"~(SELECT CASE WHEN "R"."ATENDIDA" IS 1 THEN 'Sim' WHEN "R"."ATENDIDA" IS NULL THEN 'Não' END )~"
         R"~(AS "X" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"decode converts a parameter compared and returned as a number",
         "select decode(:a,2,nvl(r.atendida,0),:a) x from korva_mat.requisicao r",
         R"~(SELECT CASE WHEN ora_num(?1) IS 2 THEN COALESCE("R"."ATENDIDA", 0) ELSE ora_num(?1) END )~"
         R"~(AS "X" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"nvl and nvl2",
         "select nvl(r.atendida,0) a, nvl2(r.autorizante,1,0) b from korva_mat.requisicao r",
         R"~(SELECT COALESCE("R"."ATENDIDA", 0) AS "A", CASE WHEN "R"."AUTORIZANTE" IS NOT NULL THEN 1 )~"
         R"~(ELSE 0 END AS "B" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"division and mod", "select 7 / 2 a, mod(7, 2) b from dual",
         R"~(SELECT ora_div(7, 2) AS "A", ora_mod(7, 2) AS "B" FROM "SYS.DUAL" AS "DUAL")~"},
        {"arithmetic precedence kept", "select (1 + 2) * 3 a, 1 - (2 - 3) b, -(1 + 2) c from dual",
         R"~(SELECT (1 + 2) * 3 AS "A", 1 - (2 - 3) AS "B", -(1 + 2) AS "C" FROM "SYS.DUAL" AS "DUAL")~"},
        {"double minus is not a comment", "select - -1 a, 2 - -1 b from dual",
         R"~(SELECT -(-1) AS "A", 2 - -1 AS "B" FROM "SYS.DUAL" AS "DUAL")~"},
        {"date arithmetic stays native",
         "select r.data + 1 a, r.data - r.data b from korva_mat.requisicao r",
         R"~(SELECT "R"."DATA" + 1 AS "A", "R"."DATA" - "R"."DATA" AS "B" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"text in arithmetic", "select m.nome * 2 a from korva_mat.material m",
         R"~(SELECT ora_num("M"."NOME") * 2 AS "A" FROM "KORVA_MAT.MATERIAL" AS "M")~"},
        {"sequence, sysdate and user",
         "select korva_mat.sq_id_requisicao.nextval, sq_numero_requisicao.currval, sysdate, user "
         "from dual",
         R"~(SELECT ora_nextval('KORVA_MAT.SQ_ID_REQUISICAO') AS "NEXTVAL", )~"
         R"~(ora_currval('KORVA_MAT.SQ_NUMERO_REQUISICAO') AS "CURRVAL", ora_sysdate() AS "SYSDATE", )~"
         R"~(ora_user() AS "USER" FROM "SYS.DUAL" AS "DUAL")~"},
        {"to_char dispatch on type and format model",
         "select to_char(r.data,'DD/MM/YYYY') a, to_char(r.numero_requisicao,'000000000') b, "
         "to_char(:p,'dd/mm/yyyy') c, to_char(:p,'990') d, to_char(r.solicitante) e from "
         "korva_mat.requisicao r",
         R"~(SELECT ora_to_char_date("R"."DATA", 'DD/MM/YYYY') AS "A", )~"
         R"~(ora_to_char_num("R"."NUMERO_REQUISICAO", '000000000') AS "B", ora_to_char_date(?1, 'dd/mm/yyyy') AS "C", )~"
         R"~(ora_to_char_any(?1, '990') AS "D", ora_text("R"."SOLICITANTE") AS "E" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"trunc and round dispatch",
         "select trunc(sysdate) a, trunc(1.5) b, round(r.data, 'MM') c, trunc(:d, 'MM') e, "
         "round(:n) f "
         "from korva_mat.requisicao r",
         R"~(SELECT ora_trunc_date(ora_sysdate()) AS "A", ora_trunc_num(1.5) AS "B", )~"
         R"~(ora_round_date("R"."DATA", 'MM') AS "C", ora_trunc_date(?1, 'MM') AS "E", )~"
         R"~(ora_round_num(ora_num(?2)) AS "F" FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"text functions",
         "select substr(m.nome,1,3) a, upper(m.nome) b, lpad(m.nome,5,'0') c, "
         "trim(m.nome) d, trim(leading '0' from m.nome) e from korva_mat.material m",
         R"~(SELECT ora_substr("M"."NOME", 1, 3) AS "A", ora_upper("M"."NOME") AS "B", )~"
         R"~(ora_lpad("M"."NOME", 5, '0') AS "C", ora_trim("M"."NOME") AS "D", )~"
         R"~(ora_trim_leading('0', "M"."NOME") AS "E" FROM "KORVA_MAT.MATERIAL" AS "M")~"},
        {"date functions", "select last_day(sysdate) a, add_months(sysdate, 1) b from dual",
         R"~(SELECT ora_last_day(ora_sysdate()) AS "A", ora_add_months(ora_sysdate(), 1) AS "B" )~"
         R"~(FROM "SYS.DUAL" AS "DUAL")~"},
        {"aggregates native",
         "select count(*), count(distinct r.solicitante) n from korva_mat.requisicao r "
         "group by r.codigo_empresa having count(*) > 1",
         R"~(SELECT COUNT(*) AS "COUNT(*)", COUNT(DISTINCT "R"."SOLICITANTE") AS "N" FROM "KORVA_MAT.REQUISICAO" )~"
         R"~(AS "R" GROUP BY "R"."CODIGO_EMPRESA" HAVING COUNT(*) > 1)~"},
        {"stored routines qualified, unqualified and without parentheses",
         "select korva_mat.custo_medio(i.codigo_material, sysdate, 1) a, custo_medio(1, 2, 3) b, "
         "korva.pkg_korva.get_empresa c from korva_mat.item_requisicao i",
         R"~(SELECT "KORVA_MAT.CUSTO_MEDIO"("I"."CODIGO_MATERIAL", ora_sysdate(), 1) AS "A", )~"
         R"~("KORVA_MAT.CUSTO_MEDIO"(1, 2, 3) AS "B", "KORVA.PKG_KORVA.GET_EMPRESA"() AS "C" )~"
         R"~(FROM "KORVA_MAT.ITEM_REQUISICAO" AS "I")~"},
        {"cast to text",
         "select cast(r.numero_requisicao as varchar2(20)) a, cast(r.data as varchar2(10)) b "
         "from korva_mat.requisicao r",
         R"~(SELECT ora_cast_text("R"."NUMERO_REQUISICAO", 20, 0) AS "A", )~"
         R"~(ora_cast_text(ora_to_char_date("R"."DATA"), 10, 0) AS "B" )~"
         R"~(FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
        {"cast to numbers rounds to the scale",
         "select cast(r.numero_requisicao as number(5,1)) a, cast(r.numero_requisicao as integer) "
         "b,"
         " cast(r.numero_requisicao as float(5)) c, cast(r.numero_requisicao as number) d "
         "from korva_mat.requisicao r",
         R"~(SELECT ora_cast_num("R"."NUMERO_REQUISICAO", 5, 1) AS "A", )~"
         R"~(ora_cast_num("R"."NUMERO_REQUISICAO", 38, 0) AS "B", )~"
         R"~(ora_cast_float("R"."NUMERO_REQUISICAO", 2) AS "C", )~"
         R"~(ora_cast_num("R"."NUMERO_REQUISICAO", NULL, NULL) AS "D" )~"
         R"~(FROM "KORVA_MAT.REQUISICAO" AS "R")~"},
    });
}

// When the sides differ in type, the text side is converted: to a number against a number, to a
// date against a date. SQLite would not do this for literals, where '10' = 10 is false, so the
// conversion has to be written out. LIKE goes the other way and turns its left side into text. A
// value assigned to a column is converted to the type of that column.
TEST_F(TranslatorTest, ComparisonsConvertAsOracleDoes) {
    // In the first row :emp is ?1 and :usr is ?2, and the second :emp reuses ?1. Both uses of :emp
    // meet numeric columns and get ora_num, while :usr meets a text column and stays bare. A
    // parameter compared with a date column stays bare too. Parentheses are rebuilt from
    // precedence: the doubled ones around each comparison vanish, but the pair around OR stays,
    // since AND binds tighter. NOT needs none before a comparison.
    expectTranslations({
        {"numeric column against a parameter, the parameter reused",
         "select 1 from korva_mat.requisicao r where r.codigo_empresa = :emp and r.solicitante = "
         ":usr "
         "and r.ano_requisicao = :emp",
         R"~(SELECT 1 AS "1" FROM "KORVA_MAT.REQUISICAO" AS "R" WHERE "R"."CODIGO_EMPRESA" = ora_num(?1) )~"
         R"~(AND "R"."SOLICITANTE" = ?2 AND "R"."ANO_REQUISICAO" = ora_num(?1))~"},
        {"text literal against a number", "select 1 from dual where '10' = 10",
         R"~(SELECT 1 AS "1" FROM "SYS.DUAL" AS "DUAL" WHERE ora_num('10') = 10)~"},
        {"text column against a number", "select 1 from korva_mat.material m where m.nome = 1",
         R"~(SELECT 1 AS "1" FROM "KORVA_MAT.MATERIAL" AS "M" WHERE ora_num("M"."NOME") = 1)~"},
        {"numeric columns compare natively",
         "select 1 from korva_mat.requisicao r, korva_mat.item_requisicao i "
         "where i.numero_requisicao = r.numero_requisicao and r.atendida = 1",
         R"~(SELECT 1 AS "1" FROM "KORVA_MAT.REQUISICAO" AS "R", "KORVA_MAT.ITEM_REQUISICAO" AS "I" )~"
         R"~(WHERE "I"."NUMERO_REQUISICAO" = "R"."NUMERO_REQUISICAO" AND "R"."ATENDIDA" = 1)~"},
        {"parameter in a number list", "select 1 from dual where :a in (0,1,2)",
         R"~(SELECT 1 AS "1" FROM "SYS.DUAL" AS "DUAL" WHERE ora_num(?1) IN (0, 1, 2))~"},
        {"between dates keeps date parameters",
         "select 1 from korva_mat.requisicao r where r.data between :di and :df",
         R"~(SELECT 1 AS "1" FROM "KORVA_MAT.REQUISICAO" AS "R" WHERE "R"."DATA" BETWEEN ?1 AND ?2)~"},
        {"date against text converts the text",
         "select 1 from korva_mat.requisicao r where r.data > '01/01/2025'",
         R"~(SELECT 1 AS "1" FROM "KORVA_MAT.REQUISICAO" AS "R" WHERE "R"."DATA" > ora_to_date('01/01/2025'))~"},
        {"or inside and keeps its parentheses",
         "select 1 from korva_mat.tipo_movimentacao t where ((t.classificacao = 'R') or "
         "(t.classificacao = 'T')) "
         "and t.descricao like 'A\\_%' escape '\\' and t.descricao is not null and not "
         "t.requer_objeto_custo = 1",
         R"~(SELECT 1 AS "1" FROM "KORVA_MAT.TIPO_MOVIMENTACAO" AS "T" WHERE ("T"."CLASSIFICACAO" = 'R' OR )~"
         R"~("T"."CLASSIFICACAO" = 'T') AND "T"."DESCRICAO" LIKE 'A\_%' ESCAPE '\' AND "T"."DESCRICAO" IS NOT NULL )~"
         R"~(AND NOT "T"."REQUER_OBJETO_CUSTO" = 1)~"},
        {"like compares numbers and dates as text",
         "select 1 from korva_mat.requisicao r where r.numero_requisicao like '1%' and r.data like "
         "'%2025'",
         R"~(SELECT 1 AS "1" FROM "KORVA_MAT.REQUISICAO" AS "R" WHERE ora_text("R"."NUMERO_REQUISICAO") LIKE '1%' )~"
         R"~(AND ora_to_char_date("R"."DATA") LIKE '%2025')~"},
        {"values stored in a text column are written as text",
         "update korva_mat.material m set m.nome = m.codigo_material, m.codigo_unidade_medida = "
         "sysdate",
         R"~(UPDATE "KORVA_MAT.MATERIAL" AS "M" SET "NOME" = ora_text("M"."CODIGO_MATERIAL"), )~"
         R"~("CODIGO_UNIDADE_MEDIDA" = ora_to_char_date(ora_sysdate()))~"},
    });
}

// A condition with (+) moves into the ON clause of the optional table it marks, and the other
// conditions stay in WHERE. This also holds for a constant condition such as t.classificacao(+) =
// 'R': left in WHERE, it would drop the rows where T found no match, because the column is null
// there, and turn the outer join into an inner one.
TEST_F(TranslatorTest, OuterJoinsBecomeLeftJoins) {
    // Tables without a marker come first in their written order, then each optional table after
    // the one it depends on. In the chain row FROM lists I, O, M, R, with O hanging from M and M
    // from I. The result is I, R, then M, then O, so each ON refers to tables already joined. The
    // star row shows that the result columns do not follow this reordering: O's columns still come
    // before C's, though C is now the first table.
    expectTranslations({
        {"two optional tables, one with a constant condition",
         "select r.numero_requisicao from korva_mat.requisicao r, korva_mat.tipo_movimentacao t, "
         "korva_fin.cliente c "
         "where r.codigo_tipo_movimentacao = t.codigo_tipo_movimentacao(+) and c.codigo_cliente(+) "
         "= r.codigo_cliente "
         "and t.classificacao(+) = 'R' and r.atendida = 1",
         R"~(SELECT "R"."NUMERO_REQUISICAO" AS "NUMERO_REQUISICAO" FROM "KORVA_MAT.REQUISICAO" AS "R" )~"
         R"~(LEFT JOIN "KORVA_MAT.TIPO_MOVIMENTACAO" AS "T" ON "R"."CODIGO_TIPO_MOVIMENTACAO" = )~"
         R"~("T"."CODIGO_TIPO_MOVIMENTACAO" AND "T"."CLASSIFICACAO" = 'R' LEFT JOIN "KORVA_FIN.CLIENTE" AS "C" )~"
         R"~(ON "C"."CODIGO_CLIENTE" = "R"."CODIGO_CLIENTE" WHERE "R"."ATENDIDA" = 1)~"},
        {"chain written before the table it hangs from",
         "select i.codigo_material from korva_mat.item_requisicao i, korva_ger.objeto_custo o, "
         "korva_mat.material m, "
         "korva_mat.requisicao r where o.codigo_objeto_custo(+) = m.codigo_material "
         "and m.codigo_material(+) = i.codigo_material and r.numero_requisicao = "
         "i.numero_requisicao",
         R"~(SELECT "I"."CODIGO_MATERIAL" AS "CODIGO_MATERIAL" FROM "KORVA_MAT.ITEM_REQUISICAO" AS "I", )~"
         R"~("KORVA_MAT.REQUISICAO" AS "R" LEFT JOIN "KORVA_MAT.MATERIAL" AS "M" ON "M"."CODIGO_MATERIAL" = )~"
         R"~("I"."CODIGO_MATERIAL" LEFT JOIN "KORVA_GER.OBJETO_CUSTO" AS "O" ON "O"."CODIGO_OBJETO_CUSTO" = )~"
         R"~("M"."CODIGO_MATERIAL" WHERE "R"."NUMERO_REQUISICAO" = "I"."NUMERO_REQUISICAO")~"},
        {"two columns and a function in the condition",
         "select a.nome from korva_mat.item_requisicao i, korva_mat.almoxarifado a "
         "where a.codigo_almoxarifado(+) = i.codigo_almoxarifado and a.codigo_empresa(+) = "
         "nvl(i.codigo_material, 0)",
         R"~(SELECT "A"."NOME" AS "NOME" FROM "KORVA_MAT.ITEM_REQUISICAO" AS "I" LEFT JOIN "KORVA_MAT.ALMOXARIFADO" )~"
         R"~(AS "A" ON "A"."CODIGO_ALMOXARIFADO" = "I"."CODIGO_ALMOXARIFADO" AND "A"."CODIGO_EMPRESA" = )~"
         R"~(COALESCE("I"."CODIGO_MATERIAL", 0))~"},
        {"star keeps FROM order after the rewrite",
         "select * from korva_ger.objeto_custo o, korva_fin.cliente c where "
         "o.codigo_objeto_custo(+) = c.codigo_cliente",
         R"~(SELECT "O"."CODIGO_OBJETO_CUSTO" AS "CODIGO_OBJETO_CUSTO", "O"."DESCRICAO" AS "DESCRICAO", )~"
         R"~("C"."CODIGO_CLIENTE" AS "CODIGO_CLIENTE", "C"."RAZAO_SOCIAL" AS "RAZAO_SOCIAL" FROM "KORVA_FIN.CLIENTE" )~"
         R"~(AS "C" LEFT JOIN "KORVA_GER.OBJETO_CUSTO" AS "O" ON "O"."CODIGO_OBJETO_CUSTO" = "C"."CODIGO_CLIENTE")~"},
        {"ANSI joins written natively",
         "select c.razao_social from korva_mat.requisicao r left join korva_fin.cliente c on "
         "c.codigo_cliente = r.codigo_cliente",
         R"~(SELECT "C"."RAZAO_SOCIAL" AS "RAZAO_SOCIAL" FROM "KORVA_MAT.REQUISICAO" AS "R" LEFT JOIN )~"
         R"~("KORVA_FIN.CLIENTE" AS "C" ON "C"."CODIGO_CLIENTE" = "R"."CODIGO_CLIENTE")~"},
    });
}

// Oracle sorts nulls as the highest values and SQLite as the lowest, so the placement is written
// for every sort key: NULLS LAST when ascending, NULLS FIRST when descending, unless the statement
// names one itself. An unqualified name that matches a result column is replaced by its position,
// and in a union the names come from the first SELECT.
TEST_F(TranslatorTest, OrderByRownumAndSetOperations) {
    // In the first row the keys r.data desc, 2, d and numero_requisicao become the column itself,
    // 2, 1 and 2: the qualified name stays an expression, while D is result column 1. A ROWNUM
    // bound is taken out of WHERE and written as LIMIT. The remaining conditions stay, and when
    // the bound was the sole condition the WHERE clause disappears.
    expectTranslations({
        {"nulls placed as Oracle sorts them; aliases and names by position",
         "select r.data d, r.numero_requisicao from korva_mat.requisicao r "
         "order by r.data desc, 2, d, numero_requisicao nulls first",
         R"~(SELECT "R"."DATA" AS "D", "R"."NUMERO_REQUISICAO" AS "NUMERO_REQUISICAO" FROM "KORVA_MAT.REQUISICAO" )~"
         R"~(AS "R" ORDER BY "R"."DATA" DESC NULLS FIRST, 2 NULLS LAST, 1 NULLS LAST, 2 NULLS FIRST)~"},
        {"union ordered by output name",
         "select nome from korva_mat.material union select descricao from korva_ger.objeto_custo "
         "order by nome desc",
         R"~(SELECT "MATERIAL"."NOME" AS "NOME" FROM "KORVA_MAT.MATERIAL" AS "MATERIAL" UNION SELECT )~"
         R"~("OBJETO_CUSTO"."DESCRICAO" AS "DESCRICAO" FROM "KORVA_GER.OBJETO_CUSTO" AS "OBJETO_CUSTO" )~"
         R"~(ORDER BY 1 DESC NULLS FIRST)~"},
        {"minus", "select 1 from dual minus select 2 from dual",
         R"~(SELECT 1 AS "1" FROM "SYS.DUAL" AS "DUAL" EXCEPT SELECT 2 AS "2" FROM "SYS.DUAL" AS "DUAL")~"},
        {"rownum bound becomes a limit",
         "select nome from korva_mat.material where rownum <= 10 and nome is not null",
         R"~(SELECT "MATERIAL"."NOME" AS "NOME" FROM "KORVA_MAT.MATERIAL" AS "MATERIAL" WHERE "MATERIAL"."NOME" )~"
         R"~(IS NOT NULL LIMIT 10)~"},
        {"rownum below a parameter", "select nome from korva_mat.material where rownum < :n",
         R"~(SELECT "MATERIAL"."NOME" AS "NOME" FROM "KORVA_MAT.MATERIAL" AS "MATERIAL" LIMIT ora_num(?1) - 1)~"},
        {"first row", "select nome from korva_mat.material m where rownum = 1",
         R"~(SELECT "M"."NOME" AS "NOME" FROM "KORVA_MAT.MATERIAL" AS "M" LIMIT 1)~"},
    });
}

// Omitted columns that have a default in the catalog are appended after the listed ones, here
// ID_REQUISICAO, DATA_CRIACAO and USUARIO_CRIACAO, so values given in the statement keep their
// places. Without a column list, the columns are written out in catalog order. SQLite accepts just
// a bare column name on the left of SET, so qualifiers are dropped there but kept on the right and
// in WHERE.
TEST_F(TranslatorTest, DataManipulation) {
    // For INSERT ... SELECT the query is wrapped as "$INSERT" and the defaults are added next to
    // its star. They are thus evaluated for each row, and the inner select list stays as it was.
    // Assigned values follow the column type: '1' for the numeric ATENDIDA becomes ora_num('1'), a
    // text for DATA becomes ora_to_date, and '' is stored as NULL.
    expectTranslations({
        {"insert adds the defaults of omitted columns",
         "insert into korva_mat.requisicao (ano_requisicao, numero_requisicao, data, solicitante) "
         "values (:ano, korva_mat.sq_numero_requisicao.nextval, :data, user)",
         R"~(INSERT INTO "KORVA_MAT.REQUISICAO" ("ANO_REQUISICAO", "NUMERO_REQUISICAO", "DATA", "SOLICITANTE", )~"
         R"~("ID_REQUISICAO", "DATA_CRIACAO", "USUARIO_CRIACAO") VALUES (ora_num(?1), )~"
         R"~(ora_nextval('KORVA_MAT.SQ_NUMERO_REQUISICAO'), ?2, ora_user(), ora_nextval('KORVA_MAT.SQ_ID_REQUISICAO'), )~"
         R"~(ora_sysdate(), ora_user()))~"},
        {"insert without a column list", "insert into korva_mat.material values (1, 'x', '')",
         R"~(INSERT INTO "KORVA_MAT.MATERIAL" ("CODIGO_MATERIAL", "NOME", "CODIGO_UNIDADE_MEDIDA") VALUES (1, 'x', NULL))~"},
        {"insert from a query with defaults",
         "insert into korva_mat.requisicao (ano_requisicao, numero_requisicao) select 2025, "
         "numero_requisicao from korva_mat.item_requisicao",
         R"~(INSERT INTO "KORVA_MAT.REQUISICAO" ("ANO_REQUISICAO", "NUMERO_REQUISICAO", "ID_REQUISICAO", "DATA_CRIACAO", )~"
         R"~("USUARIO_CRIACAO") SELECT "$INSERT".*, ora_nextval('KORVA_MAT.SQ_ID_REQUISICAO'), ora_sysdate(), ora_user() )~"
         R"~(FROM (SELECT 2025 AS "2025", "ITEM_REQUISICAO"."NUMERO_REQUISICAO" AS "NUMERO_REQUISICAO" FROM )~"
         R"~("KORVA_MAT.ITEM_REQUISICAO" AS "ITEM_REQUISICAO") AS "$INSERT")~"},
        {"update strips qualifiers on the left",
         "update korva_mat.requisicao set requisicao.autorizante = :usuario, "
         "korva_mat.requisicao.atendida = '1' "
         "where ano_requisicao = :ano and numero_requisicao = :numero",
         R"~(UPDATE "KORVA_MAT.REQUISICAO" AS "REQUISICAO" SET "AUTORIZANTE" = ?1, "ATENDIDA" = ora_num('1') )~"
         R"~(WHERE "REQUISICAO"."ANO_REQUISICAO" = ora_num(?2) AND "REQUISICAO"."NUMERO_REQUISICAO" = ora_num(?3))~"},
        {"update with an alias",
         "update korva_mat.requisicao r set r.data = '01/02/2025' where r.autorizante is null",
         R"~(UPDATE "KORVA_MAT.REQUISICAO" AS "R" SET "DATA" = ora_to_date('01/02/2025') WHERE "R"."AUTORIZANTE" IS NULL)~"},
        {"set qualified by the alias, the table name or schema and table",
         "update korva_mat.requisicao r set r.autorizante = 'x', korva_mat.requisicao.atendida = "
         "1, "
         "requisicao.solicitante = 'y'",
         R"~(UPDATE "KORVA_MAT.REQUISICAO" AS "R" SET "AUTORIZANTE" = 'x', "ATENDIDA" = 1, "SOLICITANTE" = 'y')~"},
        {"delete without FROM", "delete korva_mat.requisicao r where r.ano_requisicao = :ano",
         R"~(DELETE FROM "KORVA_MAT.REQUISICAO" AS "R" WHERE "R"."ANO_REQUISICAO" = ora_num(?1))~"},
    });
}

// One statement that must not translate. The same positional rule applies as for TranslationCase,
// with the error in place of the SQLite text.
struct RefusalCase {
    const char* name;
    const char* oracle;
    // The bare number of the ORA code, without leading zeros: 942 means ORA-00942.
    int code;
    const char* message;  // expected text after "ORA-nnnnn: ", or null when only the code matters
};

// Checks the code for every row and the message where the row gives one. The ROWNUM rows with 3001
// differ from their neighbours: Oracle accepts those statements, and the translator rejects them
// because it has no SQLite form for them.
TEST_F(TranslatorTest, RefusesWhatOracleRefuses) {
    // ROWNUM with ORDER BY is refused because Oracle counts rows before sorting and LIMIT cuts
    // after it, so the two could return different rows. In the cycle row each table is optional to
    // the other, which leaves none to start the join list with. The value counts depend on the
    // fake catalog: MATERIAL has three columns, so two values without a column list are too few,
    // while two values for (nome) are too many.
    const std::vector<RefusalCase> cases = {
        {"unknown table", "select 1 from korva_mat.nada", 942, "table or view does not exist"},
        {"unknown qualified column", "select r.foo from korva_mat.requisicao r", 904,
         "\"R\".\"FOO\": invalid identifier"},
        {"unknown column", "select foo from korva_mat.requisicao", 904,
         "\"FOO\": invalid identifier"},
        {"unknown qualifier", "select x.data from korva_mat.requisicao r", 904,
         "\"X\".\"DATA\": invalid identifier"},
        {"unknown function", "select nada(1) from dual", 904, "\"NADA\": invalid identifier"},
        {"column in two tables",
         "select numero_requisicao from korva_mat.requisicao, korva_mat.item_requisicao", 918,
         "column ambiguously defined"},
        {"same bare name twice",
         "select requisicao.data from korva_mat.requisicao, korva_mat.requisicao", 918, nullptr},
        {"unknown sequence", "select korva_mat.sq_nada.nextval from dual", 2289,
         "sequence does not exist"},
        {"outer join under OR",
         "select 1 from korva_mat.requisicao r, korva_fin.cliente c where c.codigo_cliente(+) = "
         "r.codigo_cliente or r.atendida = 1",
         1719, nullptr},
        {"outer join in an IN list",
         "select 1 from korva_mat.requisicao r, korva_fin.cliente c where c.codigo_cliente(+) in "
         "(1, 2) and c.codigo_cliente(+) = r.codigo_cliente",
         1719, nullptr},
        {"outer join in an IN subquery",
         "select 1 from korva_mat.requisicao r, korva_fin.cliente c where c.codigo_cliente(+) in "
         "(select 1 from dual) and c.codigo_cliente(+) = r.codigo_cliente",
         1719, nullptr},
        {"outer joined to two tables",
         "select 1 from korva_mat.requisicao r, korva_mat.item_requisicao i, korva_mat.material m "
         "where m.codigo_material(+) = i.codigo_material and m.codigo_material(+) = "
         "r.numero_requisicao",
         1417, nullptr},
        {"outer join cycle",
         "select 1 from korva_mat.requisicao r, korva_mat.item_requisicao i "
         "where r.numero_requisicao(+) = i.numero_requisicao and i.ano_requisicao(+) = "
         "r.ano_requisicao",
         1416, nullptr},
        {"outer join mixed with ANSI joins",
         "select 1 from korva_mat.requisicao r join korva_mat.item_requisicao i on "
         "i.numero_requisicao = r.numero_requisicao, "
         "korva_fin.cliente c where c.codigo_cliente(+) = r.codigo_cliente",
         25156, nullptr},
        {"outer join marker in the select list",
         "select c.razao_social(+) from korva_fin.cliente c", 30563, nullptr},
        {"rownum in the select list", "select rownum from dual", 3001,
         "unimplemented feature: ROWNUM"},
        {"rownum lower bound", "select 1 from dual where rownum > 5", 3001,
         "unimplemented feature: ROWNUM"},
        {"rownum with order by",
         "select nome from korva_mat.material where rownum <= 5 order by nome", 3001, nullptr},
        {"union ordered by an expression",
         "select nome from korva_mat.material union select descricao from korva_ger.objeto_custo "
         "order by upper(nome)",
         1785, nullptr},
        {"union ordered by a name it does not return",
         "select nome from korva_mat.material union select descricao from korva_ger.objeto_custo "
         "order by descricao",
         904, "\"DESCRICAO\": invalid identifier"},
        {"order by position out of range", "select nome from korva_mat.material order by 2", 1785,
         nullptr},
        {"union with different widths", "select 1, 2 from dual union select 1 from dual", 1789,
         nullptr},
        {"insert with too many values", "insert into korva_mat.material (nome) values (1, 2)", 913,
         "too many values"},
        {"insert with too few values", "insert into korva_mat.material values (1, 2)", 947,
         "not enough values"},
        {"insert into an unknown column", "insert into korva_mat.material (foo) values (1)", 904,
         "\"FOO\": invalid identifier"},
        {"update of a column of another table",
         "update korva_mat.requisicao r set x.data = sysdate", 904, nullptr},
        {"wrong argument count of a built-in", "select substr('a') from dual", 909, nullptr},
        {"wrong argument count of a routine", "select korva_mat.custo_medio(1) from dual", 6553,
         nullptr},
        {"cast to an unknown type", "select cast(1 as blob) from dual", 3001, nullptr},
        {"scalar subquery with two columns", "select (select 1, 2 from dual) from dual", 913,
         nullptr},
    };
    for (const auto& row : cases) {
        // Set outside the try block so that it is still in force in the handler, where the code
        // and message are compared.
        SCOPED_TRACE(row.name);
        try {
            // Returning at all is the failure here. The result is kept so that the next statement
            // can show what the translator wrote for a statement it had to refuse.
            const auto translation = translator_.translate(row.oracle);
            ADD_FAILURE() << "translated to " << translation->backend.sql;
        } catch (const engine::EngineError& error) {
            // Non-fatal, so a wrong code does not stop the message check or the remaining rows.
            // The full error text is added because the number alone rarely shows which rule fired.
            EXPECT_EQ(error.code(), row.code) << error.what();
            // Rows with a null message skip the comparison, which leaves their wording free to
            // change. A null pointer must not reach the comparison, since it is no text to compare
            // with.
            if (row.message) {
                EXPECT_EQ(error.message(), row.message);
            }
        }
    }
}

// One wide select covers the naming rules: a quoted alias is kept verbatim, an unquoted one is put
// in upper case, a plain column gives its name without the qualifier, and other expressions give
// their own text in upper case without spaces, so max(r.data) + 1 is reported as MAX(R.DATA)+1.
TEST_F(TranslatorTest, ReportsResultColumnsAsOracleNamesAndTypesThem) {
    const auto translation = translator_.translate(
        "select r.ano_requisicao || ' / ' || to_char(numero_requisicao,'000000000') "
        "\"Requisição\", "
        "r.data, r.solicitante, nvl(t.requer_objeto_custo,0) requer, max(r.data) + 1, "
        "decode(r.atendida,1,'Sim','Não') \"ATENDIDA\", count(*), to_date(:d), r.data_criacao - 1 "
        "\"x\", "
        "korva_fro.descricao_equipamento(1) e, cast(r.solicitante as varchar2(50)) c, "
        "(select max(m.nome) from korva_mat.material m) n, nvl(:p, r.data) w, "
        "korva.pkg_korva.get_empresa "
        "from korva_mat.requisicao r, korva_mat.tipo_movimentacao t "
        "where t.codigo_tipo_movimentacao(+) = r.codigo_tipo_movimentacao "
        "group by r.ano_requisicao, numero_requisicao, r.data, r.solicitante, "
        "t.requer_objeto_custo, r.atendida, r.data_criacao");
    // Listed in select-list order as name, type and length. A date plus or minus a number stays a
    // date, and nvl(:p, r.data) takes its type from the column because the parameter has none. The
    // length is 0 for numbers and dates, and also for text of no known length such as the
    // concatenation. For the decode it is 3, counted in characters: 'Não' takes four bytes in
    // UTF-8. The 60 of M.NOME passes through both MAX and the subquery.
    const std::vector<ResultColumn> expected = {
        {"Requisição", DataType::Text, 0},
        {"DATA", DataType::Date, 0},
        {"SOLICITANTE", DataType::Text, 30},
        {"REQUER", DataType::Number, 0},
        {"MAX(R.DATA)+1", DataType::Date, 0},
        {"ATENDIDA", DataType::Text, 3},
        {"COUNT(*)", DataType::Number, 0},
        {"TO_DATE(:D)", DataType::Date, 0},
        {"x", DataType::Date, 0},
        {"E", DataType::Text, 0},
        {"C", DataType::Text, 50},
        {"N", DataType::Text, 60},
        {"W", DataType::Date, 0},
        {"KORVA.PKG_KORVA.GET_EMPRESA", DataType::Number, 0},
    };
    // Fatal on purpose: the loop indexes the reported columns up to the expected count, and a
    // shorter list would be read past its end.
    ASSERT_EQ(translation->columns.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].name);
        // Name, type and length are compared one at a time, so a failure tells which of them is
        // wrong without a printer for ResultColumn.
        EXPECT_EQ(translation->columns[index].name, expected[index].name);
        EXPECT_EQ(translation->columns[index].type, expected[index].type);
        EXPECT_EQ(translation->columns[index].length, expected[index].length);
    }
}

// Numbering follows the text from left to right and goes through subqueries, so :a inside the
// scalar subquery comes before :c in the outer WHERE. Later uses of a name add nothing to the
// list.
TEST_F(TranslatorTest, ParametersAreNumberedInOrderOfFirstAppearance) {
    const auto translation = translator_.translate(
        "select :b, (select :a from dual) from korva_mat.requisicao r where r.solicitante = :c and "
        ":a = :b");
    // :b, :a and :c give B = 1, A = 2 and C = 3, with the names in upper case. The closing :a = :b
    // must therefore read ?2 = ?1.
    const std::vector<std::string> expected = {"B", "A", "C"};
    EXPECT_EQ(translation->parameters, expected);
    // No parameter is converted to a number in this statement, so placeholder numbers and
    // positions in this list agree. The next test covers the case where they part.
    EXPECT_EQ(translation->backend.parameters, expected);
    // Searches for a fragment, so the rest of the layout does not matter here. The unnamed
    // subquery column is called ":A" after its expression, which ties the placeholder to the right
    // parameter.
    EXPECT_NE(translation->backend.sql.find("?2 AS \":A\" FROM"), std::string::npos)
        << translation->backend.sql;
    // Neither side of this comparison has a known type, so both placeholders stay bare.
    EXPECT_NE(translation->backend.sql.find("?2 = ?1"), std::string::npos)
        << translation->backend.sql;
}

// Two texts are produced for one statement. In sql a placeholder stands for a pair of name and
// conversion, and the conversion itself is absent from the text; in checked_sql a placeholder
// stands for a name, and ora_num is written around it.
TEST_F(TranslatorTest, ParametersConvertedToNumbersTakePlaceholdersOfTheirOwn) {
    // :emp converted twice, :usr and the second :a unconverted, :a converted once.
    const auto translation = translator_.translate(
        "select decode(:a, 2, 'x', :a) from korva_mat.requisicao r where r.codigo_empresa = :emp "
        "and r.solicitante = :usr and r.ano_requisicao = :emp");
    // A reference into the translation, which must outlive it; the named variable above sees to
    // that.
    const auto& backend = translation->backend;
    // One entry per name, although :a takes two placeholders in sql. The extra parentheses in
    // these assertions are required: the preprocessor would otherwise split the macro arguments at
    // the commas between the braces.
    EXPECT_EQ(backend.parameters, (std::vector<std::string>{"A", "EMP", "USR"}));
    // Entry n describes placeholder ?n of sql, and true marks a value needed as a number. The
    // first :a is compared with 2 and becomes ?1, the second is just returned and becomes ?2, :emp
    // is ?3 and :usr is ?4. The second :emp needs the same conversion as the first, so it shares
    // ?3 and adds no entry.
    EXPECT_EQ(backend.placeholders,
              (std::vector<Placeholder>{{"A", true}, {"A", false}, {"EMP", true}, {"USR", false}}));
    // Since ora_num is missing here, the flags in placeholders are the sole sign that ?1 and ?3
    // need numbers. Binding this text by the positions in parameters would go wrong: ?2 is A here,
    // but the second name there is EMP.
    EXPECT_EQ(backend.sql,
              R"~(SELECT CASE WHEN ?1 IS 2 THEN 'x' ELSE ?2 END AS "DECODE(:A,2,'X',:A)" )~"
              R"~(FROM "KORVA_MAT.REQUISICAO" AS "R" WHERE "R"."CODIGO_EMPRESA" = ?3 )~"
              R"~(AND "R"."SOLICITANTE" = ?4 AND "R"."ANO_REQUISICAO" = ?3)~");
    // Numbered by the positions in parameters: A is ?1 in both of its uses, EMP is ?2 and USR is
    // ?3. The same number can thus mean different parameters in the two texts, so each text must
    // be bound by its own list.
    EXPECT_EQ(
        backend.checked_sql,
        R"~(SELECT CASE WHEN ora_num(?1) IS 2 THEN 'x' ELSE ?1 END AS "DECODE(:A,2,'X',:A)" )~"
        R"~(FROM "KORVA_MAT.REQUISICAO" AS "R" WHERE "R"."CODIGO_EMPRESA" = ora_num(?2) )~"
        R"~(AND "R"."SOLICITANTE" = ?3 AND "R"."ANO_REQUISICAO" = ora_num(?2))~");

    // A comparison with text and one between two untyped parameters both leave the parameters as
    // they are, so each name has a single unconverted placeholder.
    const auto unconverted = translator_.translate("select 1 from dual where :b = 'x' or :a = :b");
    EXPECT_EQ(unconverted->backend.placeholders,
              (std::vector<Placeholder>{{"B", false}, {"A", false}}));
    // Empty means that no second text was needed, not that translation failed. Code that reads
    // checked_sql has to allow for this and use sql in that case.
    EXPECT_TRUE(unconverted->backend.checked_sql.empty());
}

// The target is set for the table a statement changes and stays null for a query, so a caller has
// to test it before use.
TEST_F(TranslatorTest, DmlReportsItsTargetTable) {
    const auto update = translator_.translate("update korva_mat.material set nome = 'x'");
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(update->target, nullptr);
    // The same dotted name that appears in quotes in the translated statements, here without the
    // quotes.
    EXPECT_EQ(update->target->backendName(), "KORVA_MAT.MATERIAL");
    EXPECT_EQ(translator_.translate("select 1 from dual")->target, nullptr);
}

// The parameters of a block are gathered over its items into one list, in the order they are
// written. COMMIT contributes none.
TEST_F(TranslatorTest, BlocksCollectTheParametersOfTheirItems) {
    const auto translation = translator_.translate(
        "BEGIN UPDATE KORVA_MAT.REQUISICAO SET AUTORIZANTE=:autorizante WHERE ANO_REQUISICAO=:ano "
        "AND NUMERO_REQUISICAO=:numero; COMMIT; END;");
    const std::vector<std::string> expected = {"AUTORIZANTE", "ANO", "NUMERO"};
    EXPECT_EQ(translation->parameters, expected);
    // A block has no SQLite text of its own, so an empty sql is the normal result here and must
    // not be handed to the database as a statement.
    EXPECT_TRUE(translation->backend.sql.empty());
}

// Arguments are translated as a query that yields one row, with one column per argument in call
// order. This lets SQLite evaluate expressions such as 'x' || 1 before the procedure gets its
// values.
TEST_F(TranslatorTest, ProcedureArgumentsBecomeASelect) {
    // Parsed directly rather than through translate(), because the arguments are taken from the
    // parsed item. The block has to stay alive while item is in use, since item refers into it.
    const StatementPtr block =
        parseStatement("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa, 'x' || 1); END;");
    // at() throws if the parser produced no item, where operator[] would read past the end.
    const auto& item = block->as<BlockStatement>().items.at(0);
    const BackendSql sql = translator_.translateArguments(item.args);
    // The columns have no names and there is no FROM, which SQLite allows. The values are thus
    // told apart by position alone.
    EXPECT_EQ(sql.sql, "SELECT ?1, ora_concat('x', 1)");
    EXPECT_EQ(sql.parameters, std::vector<std::string>{"EMPRESA"});
}

// A row expression is tied to one given relation and written without a table alias, unlike the
// columns of a query. Otherwise the usual rules hold: NVL still becomes COALESCE.
TEST_F(TranslatorTest, RowExpressionsUseUnqualifiedColumns) {
    // Fetched from the same catalog the translator was built with. Its columns are what the bare
    // names in the expressions refer to.
    const CatalogRelation* table = catalog_.findRelation("KORVA_MAT", "REQUISICAO");
    // Fatal, because both translations below dereference the pointer.
    ASSERT_NE(table, nullptr);
    const ExprPtr check =
        parseExpression("tipo_requisicao in ('A', 'F') and nvl(atendida, 0) <= 1");
    EXPECT_EQ(translator_.translateRowExpression(*check, *table),
              R"~("TIPO_REQUISICAO" IN ('A', 'F') AND COALESCE("ATENDIDA", 0) <= 1)~");
    // Parsed before the try block, so an error from the parser would not be mistaken for the
    // refusal under test: the parameter is valid syntax, and the translation has to reject it.
    const ExprPtr with_parameter = parseExpression("atendida = :x");
    // The translation returns plain text with no parameter list beside it, so a placeholder in it
    // could not be matched to a value.
    try {
        translator_.translateRowExpression(*with_parameter, *table);
        // Without this line the test would pass when nothing is thrown, because the check of the
        // code sits in the handler.
        ADD_FAILURE() << "a parameter in a row expression was accepted";
    } catch (const engine::EngineError& error) {
        EXPECT_EQ(error.code(), 1027);
    }
}

}  // namespace
}  // namespace korva::sql
