/*
 * Checks the SQL tokenizer mostly through tables of inputs. For valid input, the tokens are
 * flattened into one string of kind:text pairs, so a single comparison covers kinds, texts, order
 * and number of tokens. For malformed input, the error must carry the right Oracle code and name
 * the line and column where the trouble starts. Two further tests cover the positions behind those
 * messages: the byte offsets kept in each token, and locate, which turns an offset into a line and
 * a column.
 */
#include "sql/lexer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korva/engine/error.h"

namespace korva::sql {
namespace {

// Tokens written as kind:text, End left out, so a table row reads like the input.
std::string describe(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::End)
            break;
        // Indexed by the numeric value of the kind, so the order must follow TokenKind. The first
        // entry is never printed, since the loop stops at End, but it keeps the others in place.
        static constexpr const char* kKinds[] = {"end", "id", "qid", "num", "str", "par", "sym"};
        if (!out.empty())
            out += ' ';
        out += std::string(kKinds[static_cast<int>(token.kind)]) + ':' + token.text;
    }
    return out;
}

// The name becomes part of the GoogleTest test name, so it must be unique within its table and use
// only letters, digits and underscores.
struct TokenCase {
    const char* name;
    const char* input;
    const char* expected;
};

// Folding to upper case touches ASCII letters only, so descrição becomes DESCRIçãO. The outer join
// marker is one token even with blanks or a comment inside its parentheses, while (+1) stays four.
// An e without digits after it ends the number, so 1e reads as the number 1 and the name E.
const TokenCase kTokenCases[] = {
    {"fold_unquoted", "select Codigo_Empresa from dual",
     "id:SELECT id:CODIGO_EMPRESA id:FROM id:DUAL"},
    {"dollar_and_hash", "v$session num#1", "id:V$SESSION id:NUM#1"},
    {"quoted_kept_verbatim", "\"Descrição\" \"a b\"", "qid:Descrição qid:a b"},
    {"string_with_escape", "'it''s' ''", "str:it's str:"},
    {"numbers", "123 1.5 .5 1e3 2E-2 7.", "num:123 num:1.5 num:.5 num:1e3 num:2E-2 num:7."},
    {"exponent_needs_digits", "1e", "num:1 id:E"},
    {"parameters_upper", ":empresa :1 :Old_Codigo", "par:EMPRESA par:1 par:OLD_CODIGO"},
    {"two_char_operators",
     "a||b <> != ^= <= >= :=", "id:A sym:|| id:B sym:<> sym:!= sym:^= sym:<= sym:>= sym::="},
    {"outer_join_marker", "a.b(+) = c ( + )", "id:A sym:. id:B sym:(+) sym:= id:C sym:(+)"},
    {"outer_join_with_comment", "x(/*c*/+ )", "id:X sym:(+)"},
    {"plus_in_parens_is_not_marker", "(+1)", "sym:( sym:+ num:1 sym:)"},
    {"line_comment", "a -- comment ; 'x\nb", "id:A id:B"},
    {"block_comment_prefix", "/*PRG# 2055*/SELECT 1", "id:SELECT num:1"},
    {"minus_minus_is_comment", "1 - -2 --3", "num:1 sym:- sym:- num:2"},
    {"utf8_unquoted_name", "descrição", "id:DESCRIçãO"},
    {"division_slash", "a/b", "id:A sym:/ id:B"},
};

class TokenTable : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, producesTokens) {
    EXPECT_EQ(describe(tokenize(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lexer, TokenTable, testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lexer, tokensKeepByteOffsetsAndLengths) {
    const std::string text = "SELECT 'a''b', \"X\" FROM t";
    const std::vector<Token> tokens = tokenize(text);
    // SELECT, the string, the comma, the quoted name, FROM, t and the closing End make seven.
    ASSERT_EQ(tokens.size(), 7u);
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        SCOPED_TRACE(i);
        // The end of a token may equal the size of the text, as it does for the last one, hence
        // the + 1.
        EXPECT_LT(tokens[i].pos + tokens[i].length, text.size() + 1);
    }
    // Position and length cover the source as written, with its quotes: the string starts at byte
    // 7 and takes 6 bytes, although its value a'b has only 3 characters.
    EXPECT_EQ(text.substr(tokens[1].pos, tokens[1].length), "'a''b'");
    EXPECT_EQ(text.substr(tokens[3].pos, tokens[3].length), "\"X\"");
    EXPECT_EQ(tokens.back().kind, TokenKind::End);
    EXPECT_EQ(tokens.back().pos, text.size());
}

struct ErrorCase {
    const char* name;
    const char* input;
    int code;
    const char* location;
};

// Unclosed strings, names and comments are reported where they open, not where the input ends.
// Columns count characters and not bytes: in 'ção' ? the question mark is character 7 but byte 9,
// as ç and ã take two bytes each.
const ErrorCase kErrorCases[] = {
    {"open_string", "select 'abc from dual", 1756, "(line 1, column 8)"},
    {"open_string_second_line", "select 1\n from t where a = 'x", 1756, "(line 2, column 19)"},
    {"open_quoted_identifier", "select \"abc from dual", 1740, "(line 1, column 8)"},
    {"empty_quoted_identifier", "select \"\" from dual", 1741, "(line 1, column 8)"},
    {"open_comment", "select 1 /* never closed", 1742, "(line 1, column 10)"},
    {"stray_character", "select a @ b", 911, "(line 1, column 10)"},
    {"column_counts_characters", "'ção' ?", 911, "(line 1, column 7)"},
    {"lone_colon", "a = : b", 911, "(line 1, column 5)"},
    {"lone_bar", "a | b", 911, "(line 1, column 3)"},
};

class LexerErrorTable : public testing::TestWithParam<ErrorCase> {};

TEST_P(LexerErrorTable, reportsCodeAndLocation) {
    const ErrorCase& row = GetParam();
    try {
        tokenize(row.input);
        FAIL() << "no error for " << row.input;
    } catch (const engine::EngineError& error) {
        EXPECT_EQ(error.code(), row.code);
        // Only the code and the location are fixed; the wording around them is left open.
        EXPECT_NE(error.message().find(row.location), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Lexer, LexerErrorTable, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lexer, locateCountsLinesAndCharacters) {
    const std::string text = "ab\nçd\n";
    EXPECT_EQ(locate(text, 0).line, 1u);
    EXPECT_EQ(locate(text, 3).line, 2u);
    EXPECT_EQ(locate(text, 3).column, 1u);
    EXPECT_EQ(locate(text, 5).column, 2u);   // after the two bytes of ç
    EXPECT_EQ(locate(text, 1000).line, 3u);  // past the end clamps to the end
}

}  // namespace
}  // namespace korva::sql
