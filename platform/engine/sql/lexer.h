// Tokenizer of the Oracle dialect: comments skipped, unquoted names folded to upper case,
// every token keeping its byte offset so that errors can name a line and column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korva::sql {

enum class TokenKind {
    End,               // end of input; pos is the input's size
    Identifier,        // unquoted name, text upper-cased (keywords are identifiers too)
    QuotedIdentifier,  // "Name", text verbatim without the quotes
    Number,            // text as written: 123, 1.5, .5, 1e3
    String,            // text is the content with '' turned into '
    Parameter,         // :name or :1, text upper-cased without the colon
    Symbol,            // operators and punctuation; "(+)" is the outer-join marker
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::size_t pos = 0;     // byte offset of the first character
    std::size_t length = 0;  // bytes spanned in the source, quotes and colon included

    bool isWord(std::string_view word) const {
        return kind == TokenKind::Identifier && text == word;
    }
    bool isSymbol(std::string_view symbol) const {
        return kind == TokenKind::Symbol && text == symbol;
    }
};

// Splits text into tokens, ending with one End token. Throws engine::EngineError
// (ORA-01756 for an open string, ORA-00911 for a stray character...).
std::vector<Token> tokenize(std::string_view text);

struct SourceLocation {
    std::size_t line = 1;    // 1-based
    std::size_t column = 1;  // 1-based, counted in characters (UTF-8 aware)
};
SourceLocation locate(std::string_view text, std::size_t offset);

// Throws engine::EngineError(code, "message (line L, column C)") for the given offset.
[[noreturn]] void throwSyntaxError(int code, const std::string& message, std::string_view text,
                                   std::size_t offset);

}  // namespace korva::sql
