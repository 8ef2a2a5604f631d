#include <cmath>

#include "korva/engine/database.h"
#include "routines/routine_groups.h"
#include "routines/routine_support.h"
#include "routines/stock_queries.h"

namespace korva::database::routines {

double stockBalance(engine::Database& db, const Value& material, const Value& store,
                    const Value& before) {
    return queryValue(db,
                      "SELECT NVL(SUM(DECODE(OPERACAO, 'E', QUANTIDADE, -QUANTIDADE)), 0)"
                      "  FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE"
                      " WHERE CODIGO_MATERIAL = :MATERIAL AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO"
                      "   AND DATA_SALDO < :ATE",
                      {{"MATERIAL", material}, {"ALMOXARIFADO", store}, {"ATE", before}})
        .toDouble();
}

double issuedQuantity(engine::Database& db, const Value& material, const Value& from,
                      const Value& before, const Value& company) {
    if (company.isNull()) {
        return queryValue(db,
                          "SELECT NVL(SUM(QUANTIDADE), 0) FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE"
                          " WHERE CODIGO_MATERIAL = :MATERIAL AND OPERACAO = 'S'"
                          "   AND DATA_SALDO >= :DE AND DATA_SALDO < :ATE",
                          {{"MATERIAL", material}, {"DE", from}, {"ATE", before}})
            .toDouble();
    }
    return queryValue(db,
                      "SELECT NVL(SUM(C.QUANTIDADE), 0)"
                      "  FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE C, KORVA_MAT.ALMOXARIFADO A"
                      " WHERE A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO"
                      "   AND A.CODIGO_EMPRESA = :EMPRESA AND C.CODIGO_MATERIAL = :MATERIAL"
                      "   AND C.OPERACAO = 'S' AND C.DATA_SALDO >= :DE AND C.DATA_SALDO < :ATE",
                      {{"MATERIAL", material}, {"EMPRESA", company}, {"DE", from}, {"ATE", before}})
        .toDouble();
}

namespace {

constexpr int kWeeksOfAverage = 12;  // CONSUMO_MEDIO looks back one quarter

// The factor that turns a quantity in unit into the material's stock unit: the stock unit
// itself, then its sales product's packing, then its equivalent units. Null when none applies.
Value unitFactor(engine::Database& db, const Value& material, const Value& unit) {
    const Bindings bindings = {{"MATERIAL", material}, {"UNIDADE", unit}};
    Value factor = queryValue(db,
                              "SELECT 1 FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :MATERIAL"
                              "   AND CODIGO_UNIDADE_MEDIDA = UPPER(TRIM(:UNIDADE))",
                              bindings);
    if (factor.isNull()) {
        factor = queryValue(db,
                            "SELECT QUANTIDADE_CAIXA FROM KORVA_VEN.PRODUTO"
                            " WHERE CODIGO_MATERIAL = :MATERIAL"
                            "   AND CODIGO_UNIDADE_MEDIDA = UPPER(TRIM(:UNIDADE))",
                            bindings);
    }
    if (factor.isNull()) {
        factor = queryValue(db,
                            "SELECT FATOR_CONVERSAO FROM KORVA_MAT.UNIDADE_EQUIVALENTE"
                            " WHERE CODIGO_MATERIAL = :MATERIAL"
                            "   AND CODIGO_UNIDADE_MEDIDA = UPPER(TRIM(:UNIDADE))",
                            bindings);
    }
    return factor;
}

}  // namespace

void registerStockRoutines() {
    // (material, store, date): entries less issues of the material in the store up to the end
    // of that day.
    addFunction("KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO", 3, 3, engine::ColumnType::Number,
                [](engine::RoutineCall& call) {
                    if (anyNull(call, 3))
                        return Value();
                    return Value::real(stockBalance(call.db, call.args[0], call.args[1],
                                                    endOfDayBound(call.args[2])));
                });

    // (material, store, date[, year, number]): the balance up to the date less what every open
    // requisition reserves of the material in the store, except the requisition named.
    addFunction(
        "KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL", 3, 5, engine::ColumnType::Number,
        [](engine::RoutineCall& call) {
            if (anyNull(call, 3))
                return Value();
            const double balance =
                stockBalance(call.db, call.args[0], call.args[1], endOfDayBound(call.args[2]));
            // Year 0 matches no requisition, so an absent pair leaves none out.
            const Value year = argument(call, 3).isNull() ? Value::integer(0) : call.args[3];
            const Value number = argument(call, 4).isNull() ? Value::integer(0) : call.args[4];
            const double reserved =
                queryValue(call.db,
                           "SELECT NVL(SUM(QUANTIDADE), 0) FROM KORVA_MAT.REQUISICAO_RESERVADO"
                           " WHERE CODIGO_MATERIAL = :MATERIAL"
                           "   AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO"
                           "   AND NOT (ANO_REQUISICAO = :ANO AND NUMERO_REQUISICAO = :NUMERO)",
                           {{"MATERIAL", call.args[0]},
                            {"ALMOXARIFADO", call.args[1]},
                            {"ANO", year},
                            {"NUMERO", number}})
                    .toDouble();
            return Value::real(balance - reserved);
        });

    // (material): the material's PERMITE_ESTOQUE_NEGATIVO switch; 0 for an unknown material.
    addFunction("KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO", 1, 1, engine::ColumnType::Number,
                [](engine::RoutineCall& call) {
                    const Value allowed =
                        queryValue(call.db,
                                   "SELECT NVL(PERMITE_ESTOQUE_NEGATIVO, 0) FROM KORVA_MAT.MATERIAL"
                                   " WHERE CODIGO_MATERIAL = :MATERIAL",
                                   {{"MATERIAL", argument(call, 0)}});
                    return allowed.isNull() ? Value::integer(0) : allowed;
                });

    // (material, date, company): weighted average unit cost of the entries up to the end of the
    // day in the company's stores; 0 when the material never entered them.
    addFunction(
        "KORVA_MAT.CUSTO_MEDIO", 3, 3, engine::ColumnType::Number, [](engine::RoutineCall& call) {
            if (anyNull(call, 3))
                return Value();
            const auto row =
                queryRow(call.db,
                         "SELECT SUM(C.QUANTIDADE * C.VALOR_UNITARIO), SUM(C.QUANTIDADE)"
                         "  FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE C, KORVA_MAT.ALMOXARIFADO A"
                         " WHERE A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO"
                         "   AND A.CODIGO_EMPRESA = :EMPRESA AND C.CODIGO_MATERIAL = :MATERIAL"
                         "   AND C.OPERACAO = 'E' AND C.QUANTIDADE > 0"
                         "   AND C.VALOR_UNITARIO IS NOT NULL AND C.DATA_SALDO < :ATE",
                         {{"MATERIAL", call.args[0]},
                          {"EMPRESA", call.args[2]},
                          {"ATE", endOfDayBound(call.args[1])}});
            const double quantity = row.empty() ? 0 : row[1].toDouble();
            if (quantity <= 0)
                return Value::integer(0);
            return Value::real(row[0].toDouble() / quantity);
        });

    // (material, date): average weekly issues, all stores, over the 12 weeks ending that day.
    addFunction(
        "KORVA_MAT.CONSUMO_MEDIO", 2, 2, engine::ColumnType::Number, [](engine::RoutineCall& call) {
            if (anyNull(call, 2))
                return Value();
            const double end = std::floor(call.args[1].toDouble()) + 1;
            const double issued = issuedQuantity(
                call.db, call.args[0], dayBound(end - 7 * kWeeksOfAverage), dayBound(end), Value());
            return Value::real(issued / kWeeksOfAverage);
        });

    // (material, first date, last date, company): quantity issued from the company's stores
    // from the first date to the end of the last day.
    addFunction("KORVA_MAT.SAIDAS", 4, 4, engine::ColumnType::Number,
                [](engine::RoutineCall& call) {
                    if (anyNull(call, 4))
                        return Value();
                    return Value::real(issuedQuantity(call.db, call.args[0], call.args[1],
                                                      endOfDayBound(call.args[2]), call.args[3]));
                });

    // (material, quantity, unit): the quantity in the material's stock unit, through the unit's
    // factor (stock unit 1, sales packing, equivalent unit); null when the unit does not apply.
    addFunction("KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA", 3, 3,
                engine::ColumnType::Number, [](engine::RoutineCall& call) {
                    if (anyNull(call, 3))
                        return Value();
                    const Value factor = unitFactor(call.db, call.args[0], call.args[2]);
                    if (factor.isNull())
                        return Value();
                    return Value::real(call.args[1].toDouble() * factor.toDouble());
                });
}

}  // namespace korva::database::routines
