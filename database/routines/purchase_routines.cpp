#include <cmath>

#include "korva/engine/database.h"
#include "routines/routine_groups.h"
#include "routines/routine_support.h"
#include "routines/stock_queries.h"

namespace korva::database::routines {

namespace {

constexpr int kQuarterDays = 90;

// Pending purchase requests as the pending-requests panel lists them, so that the editor's
// figure and the panel's total agree. With write-offs in use a request counts until it is
// written off; without, until its process has a purchase order.
double pendingRequests(engine::RoutineCall& call) {
    const Value company = argument(call, 2).isNull() ? Value::integer(0) : call.args[2];
    const Value store = argument(call, 1).isNull() ? Value::integer(0) : call.args[1];
    const Value year = argument(call, 4).isNull() ? Value::integer(0) : call.args[4];
    const Value number = argument(call, 5).isNull() ? Value::integer(0) : call.args[5];
    const Value before = endOfDayBound(call.args[3]);
    const bool write_offs =
        queryValue(call.db, "SELECT NVL(UTILIZA_BAIXA_SOLICIT_COMPRA, 0) FROM KORVA.CONFIG_KORVA",
                   {})
            .toDouble() == 1;
    if (write_offs) {
        return queryValue(
                   call.db,
                   "SELECT NVL(SUM(S.QUANTIDADE), 0) - NVL(SUM(CASE WHEN S.DATA_BAIXA < :ATE"
                   "       THEN S.QUANTIDADE END), 0)"
                   "  FROM KORVA_MAT.SOLICITACAO_COMPRA S"
                   " WHERE S.CODIGO_MATERIAL = :MATERIAL"
                   "   AND S.CODIGO_EMPRESA = DECODE(:EMPRESA, 0, S.CODIGO_EMPRESA, :EMPRESA)"
                   "   AND NVL(S.CODIGO_ALMOXARIFADO, 0) ="
                   "       DECODE(:ALMOXARIFADO, 0, NVL(S.CODIGO_ALMOXARIFADO, 0), :ALMOXARIFADO)"
                   "   AND S.APROVADO IN ('S', 'P') AND S.ID_ITEM_COMPRA IS NULL"
                   "   AND S.DATA < :ATE",
                   {{"MATERIAL", call.args[0]},
                    {"EMPRESA", company},
                    {"ALMOXARIFADO", store},
                    {"ATE", before}})
            .toDouble();
    }
    return queryValue(
               call.db,
               "SELECT NVL(SUM(S.QUANTIDADE), 0) FROM KORVA_MAT.SOLICITACAO_COMPRA S"
               " WHERE S.CODIGO_MATERIAL = :MATERIAL"
               "   AND S.CODIGO_EMPRESA = DECODE(:EMPRESA, 0, S.CODIGO_EMPRESA, :EMPRESA)"
               "   AND NVL(S.CODIGO_ALMOXARIFADO, 0) ="
               "       DECODE(:ALMOXARIFADO, 0, NVL(S.CODIGO_ALMOXARIFADO, 0), :ALMOXARIFADO)"
               "   AND S.APROVADO IN ('S', 'P') AND S.ID_ITEM_COMPRA IS NULL"
               "   AND S.DATA < :ATE"
               "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA O"
               "                    WHERE O.ANO_ORDEM_COMPRA = S.ANO_PROCESSO"
               "                      AND O.NUMERO_ORDEM_COMPRA = S.NUMERO_PROCESSO)"
               "   AND NOT (S.ANO_SOLICITACAO = :ANO AND S.NUMERO_SOLICITACAO = :NUMERO)",
               {{"MATERIAL", call.args[0]},
                {"EMPRESA", company},
                {"ALMOXARIFADO", store},
                {"ATE", before},
                {"ANO", year},
                {"NUMERO", number}})
        .toDouble();
}

}  // namespace

void registerPurchaseRoutines() {
    // (material, date, company): monthly average of the issues from the company's stores over
    // the 90 days ending that day.
    addFunction("KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE", 3, 3,
                engine::ColumnType::Number, [](engine::RoutineCall& call) {
                    if (anyNull(call, 3))
                        return Value();
                    const double end = std::floor(call.args[1].toDouble()) + 1;
                    const double issued =
                        issuedQuantity(call.db, call.args[0], dayBound(end - kQuarterDays),
                                       dayBound(end), call.args[2]);
                    return Value::real(issued / 3);
                });

    // (material, store, company, date, year, number): quantity in purchase requests of the
    // material dated up to that day, approved or awaiting approval, not yet bought; store or
    // company 0 (or null) mean any; the request named by year and number is left out when
    // write-offs are not in use (as the pending-requests panel does).
    addFunction("KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO", 4, 6,
                engine::ColumnType::Number, [](engine::RoutineCall& call) {
                    if (argument(call, 0).isNull() || argument(call, 3).isNull())
                        return Value();
                    return Value::real(pendingRequests(call));
                });

    // (material, date, company): unit price of the latest purchase order item of the material
    // in the company dated up to that day (cancelled orders left out); null when never bought.
    addFunction("KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA", 3, 3,
                engine::ColumnType::Number, [](engine::RoutineCall& call) {
                    if (anyNull(call, 3))
                        return Value();
                    return queryValue(
                        call.db,
                        "SELECT I.VALOR_UNITARIO"
                        "  FROM KORVA_MAT.ITEM_ORDEM_COMPRA I, KORVA_MAT.ORDEM_COMPRA O"
                        " WHERE O.ANO_ORDEM_COMPRA = I.ANO_ORDEM_COMPRA"
                        "   AND O.NUMERO_ORDEM_COMPRA = I.NUMERO_ORDEM_COMPRA"
                        "   AND O.CODIGO_EMPRESA = :EMPRESA"
                        "   AND I.CODIGO_MATERIAL = :MATERIAL"
                        "   AND O.SITUACAO <> 'C' AND O.DATA < :ATE"
                        " ORDER BY O.DATA DESC, I.ID_ITEM_COMPRA DESC",
                        {{"MATERIAL", call.args[0]},
                         {"EMPRESA", call.args[2]},
                         {"ATE", endOfDayBound(call.args[1])}});
                });

    // (material, company): quantity ordered and not yet received in the company's open orders.
    addFunction("KORVA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE", 2, 2, engine::ColumnType::Number,
                [](engine::RoutineCall& call) {
                    if (anyNull(call, 2))
                        return Value();
                    return queryValue(
                        call.db,
                        "SELECT NVL(SUM(I.QUANTIDADE - NVL(I.QUANTIDADE_RECEBIDA, 0)), 0)"
                        "  FROM KORVA_MAT.ITEM_ORDEM_COMPRA I, KORVA_MAT.ORDEM_COMPRA O"
                        " WHERE O.ANO_ORDEM_COMPRA = I.ANO_ORDEM_COMPRA"
                        "   AND O.NUMERO_ORDEM_COMPRA = I.NUMERO_ORDEM_COMPRA"
                        "   AND O.CODIGO_EMPRESA = :EMPRESA AND I.CODIGO_MATERIAL = :MATERIAL"
                        "   AND O.SITUACAO = 'A' AND I.QUANTIDADE > NVL(I.QUANTIDADE_RECEBIDA, 0)",
                        {{"MATERIAL", call.args[0]}, {"EMPRESA", call.args[1]}});
                });
}

}  // namespace korva::database::routines
