/*
 * Cuts a SQL script into single statements, with the line each starts on, without parsing them. A
 * scanner walks the text once: step consumes a character, a quoted string or a comment, and finish
 * closes the open statement at a ';', at a line holding only '/', or at the end of the script.
 * When a statement opens, its leading words decide whether it is a PL/SQL unit, inside which ';'
 * is ordinary text.
 */
#include "korva/sql/script.h"

#include "core/ascii_text.h"

namespace korva::sql {

namespace {

bool isWordChar(char c) {
    return engine::isAsciiAlphanumeric(c) || c == '_' || c == '$' || c == '#';
}

// The next few upper-cased words of text, comments and blanks skipped; stops at anything else.
std::vector<std::string> leadingWords(std::string_view text, std::size_t count) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < count && i < text.size()) {
        if (engine::isSqlSpace(text[i])) {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
        } else if (text.substr(i, 2) == "/*") {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else if (isWordChar(text[i])) {
            std::string word;
            while (i < text.size() && isWordChar(text[i])) {
                word += engine::upperAscii(text[i]);
                ++i;
            }
            words.push_back(std::move(word));
        } else {
            break;
        }
    }
    return words;
}

// PL/SQL units contain ';' of their own and end only at a '/' line.
bool opensPlsqlUnit(std::string_view text) {
    // Four words cover the longest accepted opening, CREATE OR REPLACE TRIGGER, where the kind is
    // words[3]; in CREATE TRIGGER it is words[1].
    const std::vector<std::string> words = leadingWords(text, 4);
    if (words.empty())
        return false;
    if (words[0] == "BEGIN" || words[0] == "DECLARE")
        return true;
    if (words[0] != "CREATE")
        return false;
    std::size_t kind = 1;
    if (words.size() > 2 && words[1] == "OR" && words[2] == "REPLACE")
        kind = 3;
    if (kind >= words.size())
        return false;
    return words[kind] == "TRIGGER" || words[kind] == "PROCEDURE" || words[kind] == "FUNCTION" ||
           words[kind] == "PACKAGE";
}

// Length of the line starting at begin when it holds only '/' and blanks; 0 otherwise.
std::size_t slashLineLength(std::string_view script, std::size_t begin) {
    std::size_t end = script.find('\n', begin);
    if (end == std::string_view::npos)
        end = script.size();
    bool slash = false;
    for (std::size_t i = begin; i < end; ++i) {
        if (script[i] == '/' && !slash) {
            slash = true;
        } else if (!engine::isSqlSpace(script[i])) {
            return 0;
        }
    }
    // The newline counts when there is one, so the caller resumes on the next line: a '/' line
    // gives 2, a final '/' without newline gives 1. That leaves 0 free to mean no match.
    return slash ? end - begin + (end < script.size() ? 1 : 0) : 0;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && engine::isSqlSpace(text[begin])) ++begin;
    while (end > begin && engine::isSqlSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

class Splitter {
  public:
    explicit Splitter(std::string_view script) : script_(script) {}

    std::vector<ScriptStatement> run() {
        std::size_t i = 0;
        while (i < script_.size()) {
            // A '/' line inside a quoted string or block comment is passed over, because step
            // consumes those whole. Elsewhere it ends an open statement of either sort; after a
            // ';' nothing is open and finish adds nothing.
            if (atLineStart(i)) {
                if (const std::size_t length = slashLineLength(script_, i)) {
                    finish(i);
                    i += length;
                    line_ += 1;
                    continue;
                }
            }
            i = step(i);
        }
        finish(script_.size());
        return std::move(statements_);
    }

  private:
    bool atLineStart(std::size_t i) const { return i == 0 || script_[i - 1] == '\n'; }

    // Consumes one character, or a whole quoted string or comment, and returns the next index.
    std::size_t step(std::size_t i) {
        const char c = script_[i];
        if (engine::isSqlSpace(c)) {
            if (c == '\n')
                ++line_;
            return i + 1;
        }
        if (c == '-' && script_.substr(i, 2) == "--") {
            // A line comment never opens a statement: notes above one stay out of its text.
            const std::size_t end = script_.find('\n', i);
            return end == std::string_view::npos ? script_.size() : end;
        }
        // Blanks and line comments have returned above, so a statement starts at its first other
        // character, which may open a block comment.
        if (start_ == std::string_view::npos) {
            start_ = i;
            start_line_ = line_;
            in_unit_ = opensPlsqlUnit(script_.substr(i));
        }
        if (c == '/' && script_.substr(i, 2) == "/*")
            return skipPast(i + 2, "*/");
        // The ';' stays out of the text. A lone ';' opens and closes an empty statement, which
        // finish drops because has_code_ is still false.
        if (c == ';' && !in_unit_) {
            finish(i);
            return i + 1;
        }
        has_code_ = true;
        // A doubled quote needs no case of its own: 'it''s' is consumed as 'it' and then 's', with
        // no gap in which a ';' could count.
        if (c == '\'' || c == '"')
            return skipPast(i + 1, std::string_view(&script_[i], 1));
        return i + 1;
    }

    std::size_t skipPast(std::size_t from, std::string_view close) {
        std::size_t end = script_.find(close, from);
        end = end == std::string_view::npos ? script_.size() : end + close.size();
        // Newlines inside the skipped text must be counted, or later statements would report too
        // low a line.
        for (std::size_t i = from; i < end; ++i) {
            if (script_[i] == '\n')
                ++line_;
        }
        return end;
    }

    void finish(std::size_t end) {
        if (start_ != std::string_view::npos && has_code_) {
            statements_.push_back({trimmed(script_.substr(start_, end - start_)), start_line_});
        }
        start_ = std::string_view::npos;
        has_code_ = false;
        in_unit_ = false;
    }

    std::string_view script_;
    std::vector<ScriptStatement> statements_;
    std::size_t start_ = std::string_view::npos;  // first character of the open statement
    std::size_t start_line_ = 1;                  // its line
    std::size_t line_ = 1;                        // line of the scan position
    bool has_code_ = false;                       // the open statement holds more than comments
    bool in_unit_ = false;                        // it is a PL/SQL unit, ended only by '/'
};

}  // namespace

std::vector<ScriptStatement> splitScript(std::string_view script) {
    return Splitter(script).run();
}

}  // namespace korva::sql
