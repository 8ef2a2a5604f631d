#include <string>

#include "korva/engine/database.h"
#include "routines/routine_groups.h"
#include "routines/routine_support.h"

namespace korva::database::routines {

namespace {

// Pending inconsistencies live in the session's package state, as package variables would in
// the suite's database: they survive the rollback of the operation that failed.
constexpr std::string_view kPendingPrefix = "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTE.";
constexpr std::string_view kPendingCount = "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES";
constexpr const char* kColumns[] = {"CODIGO_EMPRESA", "DATA",      "CHAVE",
                                    "ESPECIE",        "DOCUMENTO", "DESCRICAO_ERRO"};

std::string pendingKey(std::int64_t index, std::string_view column) {
    return std::string(kPendingPrefix) + std::to_string(index) + "." + std::string(column);
}

std::int64_t pendingCount(engine::PackageState& state) {
    const auto found = state.find(kPendingCount);
    return found == state.end() ? 0 : found->second.toInteger();
}

void clearPending(engine::PackageState& state) {
    const std::int64_t count = pendingCount(state);
    for (std::int64_t index = 0; index < count; ++index) {
        for (const char* column : kColumns) state.erase(pendingKey(index, column));
    }
    state.erase(std::string(kPendingCount));
}

}  // namespace

void registerAccountingRoutines() {
    // (account): 1 when other accounts hang from it in the chart, 0 for a leaf.
    addFunction("KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", 1, 1, engine::ColumnType::Number,
                [](engine::RoutineCall& call) {
                    const double children =
                        queryValue(call.db,
                                   "SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL"
                                   " WHERE CODIGO_CONTA_CONTABIL_PAI = :CONTA",
                                   {{"CONTA", argument(call, 0)}})
                            .toDouble();
                    return Value::integer(children > 0 ? 1 : 0);
                });

    // (company, date, key, kind, document, description): records one inconsistency of the
    // accounting run in progress, pending for the session.
    addProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA", 6, 6,
                 [](engine::RoutineCall& call) {
                     auto& state = call.db.packageState();
                     const std::int64_t index = pendingCount(state);
                     for (std::size_t column = 0; column < std::size(kColumns); ++column) {
                         state[pendingKey(index, kColumns[column])] = call.args[column];
                     }
                     state[std::string(kPendingCount)] = Value::integer(index + 1);
                 });

    // Writes the session's pending inconsistencies into INCONSISTENCIA_CONTABILIZACAO and
    // forgets them.
    addProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, 0,
                 [](engine::RoutineCall& call) {
                     auto& state = call.db.packageState();
                     const auto insert = call.db.prepare(
                         "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                         " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                         " VALUES (:CODIGO_EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO,"
                         " :DESCRICAO_ERRO)");
                     const std::int64_t count = pendingCount(state);
                     for (std::int64_t index = 0; index < count; ++index) {
                         for (const char* column : kColumns) {
                             insert->bind(column, state[pendingKey(index, column)]);
                         }
                         insert->execute();
                     }
                     clearPending(state);
                 });

    // Forgets the session's pending inconsistencies.
    addProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, 0,
                 [](engine::RoutineCall& call) { clearPending(call.db.packageState()); });
}

}  // namespace korva::database::routines
