// Stock figures a test needs on the demo database: one ledger entry or issue brings a
// material's available balance in a store to an exact value.
#pragma once

#include <string>
#include <vector>

#include "korva/engine/value.h"
#include "korva/library/U_Datamodule_Library.h"

namespace korva::requisitions::testing {

inline engine::Database& demoEngine() {
    return library::DataModule_Library->Database1().engine();
}

// The first column of each row of `sql`.
inline std::vector<engine::Value> column(const std::string& sql) {
    auto statement = demoEngine().prepare(sql);
    statement->execute();
    std::vector<engine::Value> values;
    while (statement->next()) values.push_back(statement->value(0));
    return values;
}

inline engine::Value scalar(const std::string& sql) {
    const auto values = column(sql);
    return values.empty() ? engine::Value() : values.front();
}

// The session's company, as DBSync sets it from the host's DEFAULT COMPANY.
inline void setSessionCompany(int company) {
    demoEngine().execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(company) +
                         "); END;");
}

inline double availableStock(double material, double store) {
    return scalar("SELECT KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(" +
                  std::to_string(material) + ", " + std::to_string(store) +
                  ", TRUNC(SYSDATE)) FROM DUAL")
        .toDouble();
}

// Yesterday's entry (or issue) that makes today's available balance `wanted`.
inline void setAvailableStock(double material, double store, double wanted) {
    const double difference = wanted - availableStock(material, store);
    if (difference == 0)
        return;
    demoEngine().execute(
        "INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_MATERIAL,"
        " CODIGO_ALMOXARIFADO, DATA_SALDO, QUANTIDADE, VALOR_UNITARIO, OPERACAO)"
        " SELECT NVL(MAX(ID_CONTA_CORRENTE_ESTOQUE), 0) + 1, :MATERIAL, :ALMOXARIFADO,"
        " TRUNC(SYSDATE) - 1, :QUANTIDADE, 10, :OPERACAO FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE",
        {{"MATERIAL", engine::Value::real(material)},
         {"ALMOXARIFADO", engine::Value::real(store)},
         {"QUANTIDADE", engine::Value::real(difference > 0 ? difference : -difference)},
         {"OPERACAO", engine::Value::text(difference > 0 ? "E" : "S")}});
}

}  // namespace korva::requisitions::testing
