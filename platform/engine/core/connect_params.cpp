/*
 * Keeps NAME=value parameters as an ordered list of pairs and converts it to and from text. parse
 * only appends, so a repeated name stays in the list twice; value and set both stop at the first
 * match, so they agree on which entry counts. Stored names are trimmed on entry and the name asked
 * for is trimmed on look-up, while values keep their blanks.
 */
#include "korva/engine/connect_params.h"

#include "ascii_text.h"

namespace korva::engine {

ConnectParams ConnectParams::parse(std::string_view lines) {
    ConnectParams params;
    while (!lines.empty()) {
        const std::size_t newline = lines.find('\n');
        std::string_view line = lines.substr(0, newline);
        // npos has to be tested first: npos + 1 wraps to 0, which would hand back the same text
        // and loop forever.
        lines = newline == std::string_view::npos ? std::string_view() : lines.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (trimmed(line).empty())
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            params.entries_.emplace_back(std::string(trimmed(line)), std::string());
        } else {
            // The split is at the first '=', so "A = b=c" gives the name "A" and the value " b=c".
            params.entries_.emplace_back(std::string(trimmed(line.substr(0, equals))),
                                         std::string(line.substr(equals + 1)));
        }
    }
    return params;
}

std::optional<std::string> ConnectParams::value(std::string_view name) const {
    for (const auto& [entry_name, entry_value] : entries_) {
        if (equalsIgnoreCase(entry_name, trimmed(name)))
            return entry_value;
    }
    return std::nullopt;
}

std::string ConnectParams::valueOr(std::string_view name, std::string fallback) const {
    auto found = value(name);
    return found ? *found : std::move(fallback);
}

void ConnectParams::set(std::string_view name, std::string value) {
    for (auto& [entry_name, entry_value] : entries_) {
        if (equalsIgnoreCase(entry_name, trimmed(name))) {
            entry_value = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::string(trimmed(name)), std::move(value));
}

std::string ConnectParams::toLines() const {
    std::string lines;
    for (const auto& [entry_name, entry_value] : entries_) {
        if (!lines.empty())
            lines += "\r\n";
        lines += entry_name + "=" + entry_value;
    }
    return lines;
}

}  // namespace korva::engine
