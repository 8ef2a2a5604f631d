// Turns an engine error text into the sentence the error dialog shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korva::database::routines {

// The first "ORA-nnnnn" of the text, if any.
std::optional<int> oracleErrorCode(std::string_view text);

// What an application error (ORA-20000 to ORA-20999) says, already written for the user: the
// text after "ORA-2nnnn: " up to the end of its line.
std::string applicationErrorText(std::string_view text);

inline constexpr std::string_view kGeneralErrorMessage =
    "Não foi possível concluir a operação no banco de dados. Verifique os dados informados e "
    "tente novamente; se o problema continuar, informe o suporte.";

}  // namespace korva::database::routines
