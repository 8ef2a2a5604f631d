// The host's session parameters, handed over through rows of korva.korva_session.
#pragma once

#include <string>

namespace korva::library {

// Reads the rows named "*BDE*<parameter>" in n_value order through Data_Base and deletes them
// (no commit: the delete belongs to the host's transaction). One NAME=value line per row, with
// every "*BDE*" taken out of the name, joined by CR LF.
std::string LeParametrosSessao();

}  // namespace korva::library
