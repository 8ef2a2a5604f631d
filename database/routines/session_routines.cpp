#include <string>

#include "korva/engine/database.h"
#include "routines/routine_groups.h"
#include "routines/routine_support.h"

namespace korva::database::routines {

namespace {

// A package variable of KORVA.PKG_KORVA, kept per connection: null until set.
void addPackageVariable(const std::string& variable) {
    const std::string key = "KORVA.PKG_KORVA." + variable;
    addProcedure("KORVA.PKG_KORVA.SET_" + variable, 1, 1,
                 [key](engine::RoutineCall& call) { call.db.packageState()[key] = call.args[0]; });
    addFunction("KORVA.PKG_KORVA.GET_" + variable, 0, 0, engine::ColumnType::Number,
                [key](engine::RoutineCall& call) {
                    const auto& state = call.db.packageState();
                    const auto found = state.find(key);
                    return found == state.end() ? Value() : found->second;
                });
}

}  // namespace

void registerSessionRoutines() {
    // The connection's current company (SET_EMPRESA / GET_EMPRESA) and the host's restrictions
    // on the running program: 1 forbids inserting, updating or deleting; null allows.
    addPackageVariable("EMPRESA");
    addPackageVariable("NO_INSERT");
    addPackageVariable("NO_UPDATE");
    addPackageVariable("NO_DELETE");

    // Sets the session's Brazilian conventions (language, territory, dates as DD/MM/YYYY,
    // comma as the decimal separator) as package variables of the session.
    addProcedure("KORVA.SET_NLS_PARAMETERS", 0, 0, [](engine::RoutineCall& call) {
        auto& state = call.db.packageState();
        state["NLS_LANGUAGE"] = Value::text("BRAZILIAN PORTUGUESE");
        state["NLS_TERRITORY"] = Value::text("BRAZIL");
        state["NLS_DATE_FORMAT"] = Value::text("DD/MM/YYYY");
        state["NLS_NUMERIC_CHARACTERS"] = Value::text(",.");
    });

    // (company): 1 when KORVA.USUARIO_EMPRESA lets the connected user work in the company.
    addFunction(
        "KORVA.PERMISSAO_EMPRESA", 1, 1, engine::ColumnType::Number, [](engine::RoutineCall& call) {
            const double count = queryValue(call.db,
                                            "SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA"
                                            " WHERE USUARIO = USER AND CODIGO_EMPRESA = :EMPRESA",
                                            {{"EMPRESA", argument(call, 0)}})
                                     .toDouble();
            return Value::integer(count > 0 ? 1 : 0);
        });
}

}  // namespace korva::database::routines
