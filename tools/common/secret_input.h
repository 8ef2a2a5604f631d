// Secrets for the command-line tools come from the environment or standard input, never from
// arguments (which every user of the machine sees in ps).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace korva::tools {

// The variable's value, or nothing when it is not set.
std::optional<std::string> secretFromEnvironment(const char* variable);

// One line of in without its line ending. On a terminal the prompt goes to stderr and the
// typed text is not echoed.
std::string readSecretLine(std::istream& in, std::string_view prompt);

// Says on stderr that option puts a secret on the command line and what to use instead.
void warnSecretOption(std::string_view tool, std::string_view option, std::string_view instead);

}  // namespace korva::tools
