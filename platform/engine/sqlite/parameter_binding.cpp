#include "parameter_binding.h"

#include "connection.h"
#include "korva/engine/error.h"

namespace korva::engine::sqlite {

void bindParameters(PreparedStatement& statement, const std::vector<std::string>& parameters,
                    const BindMap& values) {
    for (std::size_t idx = 0; idx < parameters.size(); ++idx) {
        const auto found = values.find(parameters[idx]);
        if (found == values.end()) {
            throw EngineError(ora::not_all_bound, "not all variables bound");
        }
        statement.bind(static_cast<int>(idx + 1), found->second);
    }
}

}  // namespace korva::engine::sqlite
