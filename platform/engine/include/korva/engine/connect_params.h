// The NAME=value parameter lines a database handle is opened from. Order is kept and unknown
// names are carried, so a caller can hand the whole list on; look-ups ignore letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::engine {

class ConnectParams {
  public:
    ConnectParams() = default;
    // Lines separated by LF or CR LF; blank lines are skipped; a line without '=' is a name
    // with an empty value.
    static ConnectParams parse(std::string_view lines);

    std::optional<std::string> value(std::string_view name) const;
    std::string valueOr(std::string_view name, std::string fallback) const;
    void set(std::string_view name, std::string value);  // replaces or appends
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    std::string toLines() const;  // NAME=value lines joined by "\r\n"

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace korva::engine
