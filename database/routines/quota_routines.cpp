#include <cmath>
#include <optional>
#include <string>

#include "korva/engine/database.h"
#include "korva/engine/date_time.h"
#include "routines/quota_period.h"
#include "routines/routine_groups.h"
#include "routines/routine_support.h"

namespace korva::database::routines {

namespace {

// Every PKG_COTA_CONSUMO routine takes (company, cost object, material, year, month).
struct QuotaFigures {
    double quota = 0;     // COTA_CONSUMO.QUANTIDADE: the quota of one period
    double reserved = 0;  // approved, not yet withdrawn, in requisitions dated in the period
    double consumed = 0;  // issued for requisitions, charged to the cost object, in the period
};

std::optional<QuotaFigures> quotaFigures(engine::RoutineCall& call, bool with_movements) {
    if (anyNull(call, 5))
        return std::nullopt;
    const Value& company = call.args[0];
    const Value& cost_object = call.args[1];
    const Value& material = call.args[2];
    const double year_number = call.args[3].toDouble();
    const double month_number = call.args[4].toDouble();
    if (year_number != std::floor(year_number) || month_number != std::floor(month_number)) {
        return std::nullopt;
    }
    const auto row =
        queryRow(call.db,
                 "SELECT TIPO_COTA, QUANTIDADE FROM KORVA_MAT.COTA_CONSUMO"
                 " WHERE CODIGO_EMPRESA = :EMPRESA AND ANO = :ANO"
                 "   AND CODIGO_OBJETO_CUSTO = :OBJETO AND CODIGO_MATERIAL = :MATERIAL",
                 {{"EMPRESA", company},
                  {"ANO", call.args[3]},
                  {"OBJETO", cost_object},
                  {"MATERIAL", material}});
    if (row.empty())
        return std::nullopt;
    const int year = static_cast<int>(year_number);
    const auto period = quotaPeriod(row[0].toText(), static_cast<int>(month_number));
    if (!period || year < 1 || year > 9998)
        return std::nullopt;

    QuotaFigures figures;
    figures.quota = row[1].toDouble();
    if (!with_movements)
        return figures;
    const Value from =
        dayBound(static_cast<double>(engine::daysFromCivil(year, period->first_month, 1)));
    const Value before = dayBound(static_cast<double>(
        period->last_month == 12 ? engine::daysFromCivil(year + 1, 1, 1)
                                 : engine::daysFromCivil(year, period->last_month + 1, 1)));
    figures.reserved =
        queryValue(call.db,
                   "SELECT NVL(SUM(RR.QUANTIDADE), 0)"
                   "  FROM KORVA_MAT.REQUISICAO_RESERVADO RR, KORVA_MAT.ITEM_REQUISICAO I,"
                   "       KORVA_MAT.REQUISICAO R, KORVA_MAT.ALMOXARIFADO A"
                   " WHERE I.ANO_REQUISICAO = RR.ANO_REQUISICAO"
                   "   AND I.NUMERO_REQUISICAO = RR.NUMERO_REQUISICAO"
                   "   AND I.CODIGO_MATERIAL = RR.CODIGO_MATERIAL"
                   "   AND R.ANO_REQUISICAO = RR.ANO_REQUISICAO"
                   "   AND R.NUMERO_REQUISICAO = RR.NUMERO_REQUISICAO"
                   "   AND A.CODIGO_ALMOXARIFADO = RR.CODIGO_ALMOXARIFADO"
                   "   AND A.CODIGO_EMPRESA = :EMPRESA AND I.CODIGO_OBJETO_CUSTO = :OBJETO"
                   "   AND RR.CODIGO_MATERIAL = :MATERIAL AND I.QUANTIDADE_APROVADA > 0"
                   "   AND R.DATA >= :DE AND R.DATA < :ATE",
                   {{"EMPRESA", company},
                    {"OBJETO", cost_object},
                    {"MATERIAL", material},
                    {"DE", from},
                    {"ATE", before}})
            .toDouble();
    figures.consumed =
        queryValue(call.db,
                   "SELECT NVL(SUM(C.QUANTIDADE), 0)"
                   "  FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE C, KORVA_MAT.ALMOXARIFADO A"
                   " WHERE A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO"
                   "   AND A.CODIGO_EMPRESA = :EMPRESA AND C.CODIGO_OBJETO_CUSTO = :OBJETO"
                   "   AND C.CODIGO_MATERIAL = :MATERIAL AND C.ESPECIE = 'REQ'"
                   "   AND C.OPERACAO = 'S' AND C.DATA_SALDO >= :DE AND C.DATA_SALDO < :ATE",
                   {{"EMPRESA", company},
                    {"OBJETO", cost_object},
                    {"MATERIAL", material},
                    {"DE", from},
                    {"ATE", before}})
            .toDouble();
    return figures;
}

void addQuotaFunction(const std::string& name, bool with_movements,
                      double (*pick)(const QuotaFigures&)) {
    addFunction("KORVA_MAT.PKG_COTA_CONSUMO." + name, 5, 5, engine::ColumnType::Number,
                [with_movements, pick](engine::RoutineCall& call) {
                    const auto figures = quotaFigures(call, with_movements);
                    return figures ? Value::real(pick(*figures)) : Value();
                });
}

}  // namespace

// All four take (company, cost object, material, year, month) and are null when the material
// has no quota for the cost object in that company and year. The period runs from the first
// month of the quota's period (by TIPO_COTA) to the end of the month given.
void registerQuotaRoutines() {
    // The quota of one period.
    addQuotaFunction("COTA", false, [](const QuotaFigures& f) { return f.quota; });
    // Approved items not yet withdrawn: what the quota already owes. Items awaiting approval do
    // not count, so that approving an item is not held back by its own reservation.
    addQuotaFunction("REQUISITADO", true, [](const QuotaFigures& f) { return f.reserved; });
    // Issues for requisitions charged to the cost object.
    addQuotaFunction("CONSUMIDO", true, [](const QuotaFigures& f) { return f.consumed; });
    // The quota less both.
    addQuotaFunction("SALDO_DISPONIVEL", true,
                     [](const QuotaFigures& f) { return f.quota - f.reserved - f.consumed; });
}

}  // namespace korva::database::routines
