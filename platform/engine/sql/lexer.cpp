/*
 * Turns SQL text into a flat list of tokens in one forward pass, and converts byte offsets into
 * line and column for error messages. tokenize() runs a Scanner, whose loop skips blanks and
 * comments and then lets next() pick a token reader by the first character. The readers share the
 * position pos_: a reader moves it past its token, and make() then measures the token's length
 * from it. Malformed text ends the pass with an exception, so a caller gets a complete list or
 * none.
 */
#include "sql/lexer.h"

#include <string>

#include "core/ascii_text.h"
#include "korva/engine/error.h"

namespace korva::sql {

namespace {

constexpr int kInvalidCharacter = 911;       // ORA-00911
constexpr int kMissingDoubleQuote = 1740;    // ORA-01740
constexpr int kZeroLengthIdentifier = 1741;  // ORA-01741
constexpr int kCommentNotTerminated = 1742;  // ORA-01742
constexpr int kQuoteNotTerminated = 1756;    // ORA-01756

// Bytes of multi-byte UTF-8 characters count as letters: names such as DESCRIÇÃO.
bool isNameStart(char c) {
    // The cast matters because plain char may be signed, which would make bytes from 0x80 up
    // negative.
    return engine::isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}
bool isNamePart(char c) {
    // Digits, _, $ and # may continue a name but not start one: A_1 is one name, while a leading _
    // is an invalid character.
    return isNameStart(c) || engine::isAsciiDigit(c) || c == '_' || c == '$' || c == '#';
}

// Holds a view of the text, not a copy, so the text must outlive the scan. An instance serves one
// run(), since pos_ is not reset.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanksAndComments(pos_);
            if (pos_ >= text_.size())
                break;
            tokens.push_back(next());
        }
        // Even empty input gives this one token, so a parser has something to look at and an error
        // at the end has an offset.
        tokens.push_back(Token{TokenKind::End, {}, text_.size(), 0});
        return tokens;
    }

  private:
    // Gives a NUL past the end, so lookahead such as at(i + 1) needs no bounds check of its own.
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    // Works on the position it is handed, so next() can look ahead with a scratch index and leave
    // pos_ alone. It loops because blanks and comments may alternate.
    void skipBlanksAndComments(std::size_t& i) const {
        for (;;) {
            if (i < text_.size() && engine::isSqlSpace(text_[i])) {
                ++i;
            } else if (at(i) == '-' && at(i + 1) == '-') {
                while (i < text_.size() && text_[i] != '\n') ++i;
            } else if (at(i) == '/' && at(i + 1) == '*') {
                std::size_t close = text_.find("*/", i + 2);
                if (close == std::string_view::npos) {
                    throwSyntaxError(kCommentNotTerminated, "comment not terminated properly",
                                     text_, i);
                }
                i = close + 2;
            } else {
                return;
            }
        }
    }

    // The reader must have moved pos_ past the token before this call, because the length is pos_
    // - start.
    Token make(TokenKind kind, std::string text, std::size_t start) {
        return Token{kind, std::move(text), start, pos_ - start};
    }

    Token next() {
        const std::size_t start = pos_;
        const char c = text_[pos_];
        if (isNameStart(c)) {
            while (pos_ < text_.size() && isNamePart(text_[pos_])) ++pos_;
            return make(TokenKind::Identifier,
                        engine::toUpperAscii(text_.substr(start, pos_ - start)), start);
        }
        if (engine::isAsciiDigit(c) || (c == '.' && engine::isAsciiDigit(at(pos_ + 1))))
            return number(start);
        if (c == '\'')
            return string(start);
        if (c == '"')
            return quotedIdentifier(start);
        if (c == ':')
            return colon(start);
        if (c == '(') {
            // The outer-join marker may be written with blanks: ( + ).
            std::size_t i = pos_ + 1;
            skipBlanksAndComments(i);
            if (at(i) == '+') {
                ++i;
                skipBlanksAndComments(i);
                if (at(i) == ')') {
                    // The token text is the fixed (+), while its length covers any blanks or
                    // comments inside. Without a match pos_ has not moved, and the parenthesis is
                    // read as a plain symbol below.
                    pos_ = i + 1;
                    return make(TokenKind::Symbol, "(+)", start);
                }
            }
        }
        static constexpr std::string_view kTwoCharSymbols[] = {
            "||", "<>", "!=", "^=", "<=", ">=", "=>"};
        // Pairs are tried before single characters; otherwise <= would come out as < and =.
        for (std::string_view symbol : kTwoCharSymbols) {
            if (text_.substr(pos_, 2) == symbol) {
                pos_ += 2;
                return make(TokenKind::Symbol, std::string(symbol), start);
            }
        }
        static constexpr std::string_view kOneCharSymbols = "()+-*/=<>,.;";
        if (kOneCharSymbols.find(c) != std::string_view::npos) {
            ++pos_;
            return make(TokenKind::Symbol, std::string(1, c), start);
        }
        throwSyntaxError(kInvalidCharacter, "invalid character", text_, start);
    }

    Token number(std::size_t start) {
        while (engine::isAsciiDigit(at(pos_))) ++pos_;
        // A point followed by another point is not taken into the number, so 1..n yields 1, two
        // points and N.
        if (at(pos_) == '.' && at(pos_ + 1) != '.') {
            ++pos_;
            while (engine::isAsciiDigit(at(pos_))) ++pos_;
        }
        // An exponent only when digits follow, so "1e" stays the number 1 and the name E.
        if (at(pos_) == 'e' || at(pos_) == 'E') {
            // i probes past the e and an optional sign, and pos_ follows only if a digit is there:
            // 1e+3 is one number, 1e+x stops after the 1.
            std::size_t i = pos_ + 1;
            if (at(i) == '+' || at(i) == '-')
                ++i;
            if (engine::isAsciiDigit(at(i))) {
                pos_ = i;
                while (engine::isAsciiDigit(at(pos_))) ++pos_;
            }
        }
        return make(TokenKind::Number, std::string(text_.substr(start, pos_ - start)), start);
    }

    Token string(std::size_t start) {
        std::string content;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) {
                throwSyntaxError(kQuoteNotTerminated, "quoted string not properly terminated",
                                 text_, start);
            }
            if (text_[pos_] == '\'') {
                // Of two quotes in a row the first is stepped over and the second appended, so
                // 'it''s' has length 7 and a content of 4 characters.
                if (at(pos_ + 1) != '\'')
                    break;
                ++pos_;
            }
            content += text_[pos_++];
        }
        ++pos_;
        return make(TokenKind::String, std::move(content), start);
    }

    Token quotedIdentifier(std::size_t start) {
        // The next double quote ends the name, since doubling is no escape here. With the quotes
        // at offsets 0 and 4, the name is the 3 bytes from offset 1.
        std::size_t close = text_.find('"', pos_ + 1);
        if (close == std::string_view::npos) {
            throwSyntaxError(kMissingDoubleQuote, "missing double quote in identifier", text_,
                             start);
        }
        if (close == pos_ + 1) {
            throwSyntaxError(kZeroLengthIdentifier, "illegal zero-length identifier", text_, start);
        }
        std::string name(text_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
        return make(TokenKind::QuotedIdentifier, std::move(name), start);
    }

    Token colon(std::size_t start) {
        ++pos_;
        if (at(pos_) == '=') {
            ++pos_;
            return make(TokenKind::Symbol, ":=", start);
        }
        // A digit may come first here, unlike in a name, which lets :1 through.
        const std::size_t name_start = pos_;
        while (pos_ < text_.size() && (isNamePart(text_[pos_]))) ++pos_;
        if (pos_ == name_start) {
            throwSyntaxError(kInvalidCharacter, "invalid character", text_, start);
        }
        return make(TokenKind::Parameter,
                    engine::toUpperAscii(text_.substr(name_start, pos_ - name_start)), start);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// The tokens own their text, so the list stays usable after the source text is gone.
std::vector<Token> tokenize(std::string_view text) {
    return Scanner(text).run();
}

SourceLocation locate(std::string_view text, std::size_t offset) {
    SourceLocation location;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++location.line;
            location.column = 1;
        } else if ((c & 0xC0) != 0x80) {  // continuation bytes belong to the previous character
            ++location.column;
        }
    }
    return location;
}

void throwSyntaxError(int code, const std::string& message, std::string_view text,
                      std::size_t offset) {
    const SourceLocation location = locate(text, offset);
    throw engine::EngineError(code, message + " (line " + std::to_string(location.line) +
                                        ", column " + std::to_string(location.column) + ")");
}

}  // namespace korva::sql
