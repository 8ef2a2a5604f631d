// Named parameter values and their binding to the ?N placeholders of backend SQL.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "korva/engine/value.h"

namespace korva::engine::sqlite {

class PreparedStatement;

// Upper-cased parameter name -> value.
using BindMap = std::map<std::string, Value, std::less<>>;

// Binds placeholder N to values[parameters[N-1]]; ORA-01008 for a name without a value.
void bindParameters(PreparedStatement& statement, const std::vector<std::string>& parameters,
                    const BindMap& values);

}  // namespace korva::engine::sqlite
