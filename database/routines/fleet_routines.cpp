#include "korva/engine/database.h"
#include "routines/routine_groups.h"
#include "routines/routine_support.h"

namespace korva::database::routines {

void registerFleetRoutines() {
    // (equipment): its description (or its asset's) followed by " - " and the plate when it
    // has one; null for an unknown equipment.
    addFunction("KORVA_FRO.DESCRICAO_EQUIPAMENTO", 1, 1, engine::ColumnType::Text,
                [](engine::RoutineCall& call) {
                    // Most rows of a list have no equipment: no query for them.
                    if (anyNull(call, 1))
                        return Value();
                    const auto row = queryRow(call.db,
                                              "SELECT NVL(E.DESCRICAO, B.DESCRICAO), E.NUMERO_PLACA"
                                              "  FROM KORVA_FRO.EQUIPAMENTO E"
                                              "  LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = E.ID_BEM"
                                              " WHERE E.CODIGO_EQUIPAMENTO = :EQUIPAMENTO",
                                              {{"EQUIPAMENTO", argument(call, 0)}});
                    if (row.empty())
                        return Value();
                    const std::string description = row[0].toText();
                    const std::string plate = row[1].toText();
                    if (plate.empty())
                        return Value::text(description);
                    return Value::text(description.empty() ? plate : description + " - " + plate);
                });
}

}  // namespace korva::database::routines
