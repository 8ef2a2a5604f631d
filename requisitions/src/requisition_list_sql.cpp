/*
 * Builds the text of one Oracle SELECT as a list of lines, with values left as named parameters
 * for the caller to bind. The same routine writes each UNION branch and varies only the kind, a
 * label and the closing conditions, so the branches keep the matching column lists that UNION
 * requires. Status parameters switch branches on or off inside the SQL, so the text depends on the
 * kind alone.
 */
#include "requisition_list_sql.h"

namespace korva::requisitions {

namespace {

void add(std::vector<std::string>& lines, std::initializer_list<const char*> more) {
    for (const char* line : more) lines.emplace_back(line);
}

// Appends one complete SELECT. `name` lands inside an SQL comment, so it must not contain the
// closing mark, and each entry in `conditions` must start with AND because it continues the WHERE
// clause.
void branch(std::vector<std::string>& lines, ListKind kind, const char* name,
            std::initializer_list<const char*> conditions) {
    const bool employees = kind == ListKind::Employees;
    lines.push_back(std::string("/* ") + name + " */");
    lines.emplace_back(employees ? "SELECT DISTINCT" : "SELECT");
    add(lines,
        {"  R.ID_REQUISICAO, R.ANO_REQUISICAO, R.NUMERO_REQUISICAO,",
         "  R.ANO_REQUISICAO || ' / ' || TO_CHAR(R.NUMERO_REQUISICAO,'000000000') \"Requisição\",",
         "  R.DATA, R.SOLICITANTE, R.AUTORIZANTE, R.RETIRANTE,"});
    // DECODE treats null as equal to null, so for materials a fulfilled row without a cancellation
    // date reads 'Sim' and one with a date reads 'Cancelada'.
    lines.emplace_back(
        employees
            ? "  DECODE(R.ATENDIDA,1,'Sim',null,'Não') \"ATENDIDA\","
            : "  DECODE(R.ATENDIDA,1,DECODE(R.DATA_CANCELAMENTO,null,'Sim','Cancelada'),'Não') "
              "\"ATENDIDA\",");
    add(lines,
        {"  R.DOCUMENTO, R.CODIGO_CTE, R.TIPO_REQUISICAO, R.USO_INTERNO, R.CODIGO_FUNCIONARIO,",
         "  R.SEQUENCIAL_CONTROLE, R.OBSERVACOES, R.CODIGO_CLIENTE,",
         "  C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, T.DESCRICAO DESCRICAO_TIPO_MOVIMENTACAO,",
         "  T.CLASSIFICACAO, T.INFORMAR_DOCUMENTO_INTEGRACAO,",
         "  NVL(T.REQUER_OBJETO_CUSTO,0) REQUER_OBJETO_CUSTO, R.CODIGO_TIPO_MOVIMENTACAO,"});
    // Materials select a blank constant under the same alias, so a reader finds NOME_FUNCIONARIO
    // in both kinds.
    lines.emplace_back(employees ? "  F.NOME NOME_FUNCIONARIO," : "  '      ' NOME_FUNCIONARIO,");
    add(lines,
        {"  R.CODIGO_EMPRESA, R.SITUACAO, R.CODIGO_ALMOXARIFADO_DESTINO,",
         "  A.NOME NOME_ALMOXARIFADO_DESTINO, AO.NOME NOME_ALMOXARIFADO_ORIGEM,",
         "  R.CODIGO_ALMOXARIFADO_ORIGEM, R.SEQUENCIAL_ORDEM_SERVICO, T.INFORMAR_ORDEM_SERVICO,",
         "  T.ORDEM_SERVICO, OSI.NUMERO_ORDEM_SERVICO NUM_OS_MANUTENCAO_INDUSTRIAL,",
         "  OSI.DESCRICAO_ORDEM_SERVICO DESC_OS_MANUTENCAO_INDUSTRIAL,",
         "  CAST(EQ.CODIGO_EQUIPAMENTO || '-' || "
         "KORVA_FRO.DESCRICAO_EQUIPAMENTO(EQ.CODIGO_EQUIPAMENTO)",
         "       AS VARCHAR2(50)) DESC_OS_FROTAS,",
         "  R.DATA_CRIACAO, R.USUARIO_CRIACAO, B.DESCRICAO DESCRICAO_BEM, B.CODIGO_BEM,",
         "  T.INFORMAR_EQUIPAMENTO, R.ID_BEM, R.DOCUMENTO_INTEGRACAO,",
         "  (SELECT SUM(I.QUANTIDADE_REQUISITADA *",
         "               KORVA_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, R.DATA, R.CODIGO_EMPRESA))",
         "     FROM KORVA_MAT.ITEM_REQUISICAO I", "    WHERE I.ANO_REQUISICAO = R.ANO_REQUISICAO",
         "      AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO) CUSTO_TOTAL"});
    // The select list above ends without a comma, hence the leading one here. DATA_EXPIRACAO is
    // filled only when the company's flag is 1: DATA of 1 March with DIAS_REQUISICAO 10 gives 11
    // March.
    if (!employees)
        add(lines, {"  , R.DATA_CANCELAMENTO,",
                    "  CASE NVL(P.CANCELAR_REQUISICAO_AUTOMATIC,0) WHEN 0 THEN NULL",
                    "       WHEN 1 THEN R.DATA + P.DIAS_REQUISICAO ELSE NULL END DATA_EXPIRACAO"});
    add(lines,
        {"FROM KORVA_MAT.REQUISICAO R, KORVA_MAT.PARAMETRO_MATERIAIS P, KORVA_FIN.CLIENTE C,",
         "     KORVA_MAT.ALMOXARIFADO A, KORVA_MAT.ALMOXARIFADO AO, KORVA_MAT.TIPO_MOVIMENTACAO T,",
         "     KORVA_FRO.ORDEM_SERVICO OSF, KORVA_MAN.ORDEM_SERVICO OSI, KORVA_FRO.EQUIPAMENTO EQ,",
         "     KORVA_FIS.BEM B"});
    if (employees)
        lines.emplace_back("     , KORVA_RH.FUNCIONARIO F");
    // P is joined without (+), so a company with no parameter row lists nothing. The other joins
    // here are outer and keep requisitions that lack a client, warehouse, order or asset; EQ is
    // reached through OSF.
    add(lines, {"WHERE P.CODIGO_EMPRESA = R.CODIGO_EMPRESA",
                "  AND C.CODIGO_CLIENTE(+) = R.CODIGO_CLIENTE",
                "  AND A.CODIGO_ALMOXARIFADO(+) = R.CODIGO_ALMOXARIFADO_DESTINO",
                "  AND AO.CODIGO_ALMOXARIFADO(+) = R.CODIGO_ALMOXARIFADO_ORIGEM",
                "  AND T.CODIGO_TIPO_MOVIMENTACAO(+) = R.CODIGO_TIPO_MOVIMENTACAO",
                "  AND OSF.SEQUENCIAL_ORDEM_SERVICO(+) = R.SEQUENCIAL_ORDEM_SERVICO",
                "  AND OSI.SEQUENCIAL_ORDEM_SERVICO(+) = R.SEQUENCIAL_ORDEM_SERVICO",
                "  AND EQ.CODIGO_EQUIPAMENTO(+) = OSF.CODIGO_EQUIPAMENTO",
                "  AND B.ID_BEM(+) = R.ID_BEM"});
    // The employee join is an inner one and needs the F table added to FROM above under the same
    // test.
    lines.emplace_back(
        employees ? "  AND R.TIPO_REQUISICAO = 'F' AND F.CODIGO_FUNCIONARIO = R.CODIGO_FUNCIONARIO"
                  : "  AND R.TIPO_REQUISICAO = 'A'");
    // A movement type of '0' compares the column with itself and so lets any filled-in type
    // through; another code must match exactly.
    add(lines, {"  AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL",
                "  AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                "  AND r.codigo_tipo_movimentacao = DECODE(:CODIGO_TIPO_MOVIMENTACAO,'0',"
                "r.codigo_tipo_movimentacao,:CODIGO_TIPO_MOVIMENTACAO)"});
    add(lines, conditions);
}

}  // namespace

std::vector<std::string> requisitionListStatement(ListKind kind) {
    std::vector<std::string> lines;
    // With :ATENDIDA 2 the DECODE compares the status with itself and both states pass; 0 also
    // takes null statuses. A value outside 0 to 2, such as 3, empties this branch.
    branch(lines, kind, "Atendidas",
           {"  AND NVL(R.ATENDIDA,0) = DECODE(:ATENDIDA,2,NVL(R.ATENDIDA,0),:ATENDIDA)",
            "  AND R.DATA_CANCELAMENTO IS NULL", "  AND :ATENDIDA IN (0,1,2)"});
    lines.emplace_back("UNION");
    branch(lines, kind, "Canceladas",
           {"  AND R.DATA_CANCELAMENTO IS NOT NULL", "  AND :CANCELADA = 1"});
    lines.emplace_back("UNION");
    // These rows also meet the cancelled branch's conditions, so with both switches at 1 UNION
    // merges the identical copies.
    branch(lines, kind, "Expirada",
           {"  AND R.DATA_CANCELAMENTO IS NOT NULL", "  AND :EXPIRADA = 1",
            "  AND R.DATA + P.DIAS_REQUISICAO < SYSDATE"});
    // Placed after the last branch, this sorts the whole union and relies on these column names
    // staying in the select list.
    lines.emplace_back("ORDER BY DATA DESC, NUMERO_REQUISICAO, ANO_REQUISICAO");
    return lines;
}

}  // namespace korva::requisitions
