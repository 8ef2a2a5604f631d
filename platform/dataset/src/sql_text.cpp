/*
 * Scans SQL text just far enough to find its parameters and its first word, without parsing it.
 * Both scans rely on skipNonCode to step over comments, and parameterNames also uses it for
 * literals and quoted names, so a colon inside any of these is never taken for a parameter. The
 * line helpers convert between a list of lines and one text. Nothing here keeps state between
 * calls.
 */
#include "sql_text.h"

#include <cctype>

#include "text_case.h"

namespace korva::dataset {

namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 accented letter does not cut a name
// short. The cast matters: std::isalnum is undefined for a negative char.
bool isNameChar(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_' || ch == '$' ||
           ch == '#' || static_cast<unsigned char>(ch) >= 0x80;
}

// Moves past a literal, quoted name or comment starting at `pos`; returns false when none.
bool skipNonCode(std::string_view sql, std::size_t& pos) {
    // `pos` must be inside the text. Anything left unclosed runs to the end of it.
    const char ch = sql[pos];
    if (ch == '\'' || ch == '"') {
        // '' inside a literal closes and reopens it, which this loop handles for free
        const std::size_t close = sql.find(ch, pos + 1);
        pos = close == std::string_view::npos ? sql.size() : close + 1;
        return true;
    }
    if (sql.compare(pos, 2, "--") == 0) {
        const std::size_t end = sql.find('\n', pos);
        pos = end == std::string_view::npos ? sql.size() : end + 1;
        return true;
    }
    if (sql.compare(pos, 2, "/*") == 0) {
        const std::size_t end = sql.find("*/", pos + 2);
        pos = end == std::string_view::npos ? sql.size() : end + 2;
        return true;
    }
    return false;
}

}  // namespace

// The first spelling is kept: ":nome || :NOME" gives just "nome".
std::vector<std::string> parameterNames(std::string_view sql) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        if (skipNonCode(sql, pos))
            continue;
        if (sql[pos] != ':' || pos + 1 >= sql.size() || !isNameChar(sql[pos + 1])) {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < sql.size() && isNameChar(sql[end])) ++end;
        const std::string_view name = sql.substr(pos + 1, end - pos - 1);
        bool known = false;
        for (const std::string& seen : names) known = known || equalsNoCase(seen, name);
        if (!known)
            names.emplace_back(name);
        pos = end;
    }
    return names;
}

std::string leadingKeyword(std::string_view sql) {
    std::size_t pos = 0;
    while (pos < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[pos])) != 0) {
            ++pos;
        } else if ((sql.compare(pos, 2, "--") == 0 || sql.compare(pos, 2, "/*") == 0)) {
            skipNonCode(sql, pos);
        } else {
            break;
        }
    }
    std::size_t end = pos;
    while (end < sql.size() && isNameChar(sql[end])) ++end;
    if (end == pos && pos < sql.size())
        ++end;  // a statement opening with a symbol
    return upperAscii(sql.substr(pos, end - pos));
}

// The break after each line keeps a "--" comment from swallowing the next one.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// A final line break adds no empty line: "a\n" gives one line, "a\n\nb" gives three.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace korva::dataset
