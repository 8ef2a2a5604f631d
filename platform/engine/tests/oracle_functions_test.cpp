// Oracle's character and arithmetic functions as the SQLite generator calls them.
#include "oracle_function_harness.h"

namespace korva::engine::sqlite::testing {
namespace {

// Pins down text and arithmetic functions through tables of expressions, each evaluated on the
// connection its fixture opens. The fixtures add nothing to the base class and just group the
// tests by name. Certain rules recur across the tables: an empty string counts as NULL, positions
// and lengths count characters rather than UTF-8 bytes, and numbers passed to text functions are
// first written without a leading zero. Computed whole numbers are mostly expected as INTEGER, and
// the harness treats that as different from REAL.
class OracleConcatTest : public OracleFunctionTest {};

// NULL adds nothing, and the result is NULL only when no text is left at all, as with '' and NULL.
// 12, 1.5, 0.5 and -0.25 join to "12" + "1.5" + ".5" + "-.25". The last row is 2^53 + 1, which a
// double cannot hold, so integers must be written without passing through one.
TEST_F(OracleConcatTest, IgnoresNullsAndWritesNumbersAsOracle) {
    expectAll({
        {"ora_concat('a', NULL)", text("a")},
        {"ora_concat(NULL, 'b', NULL)", text("b")},
        {"ora_concat(NULL, NULL)", null()},
        {"ora_concat('', NULL)", null()},
        {"ora_concat('ab', 'cd', 'ef')", text("abcdef")},
        {"ora_concat(12, 1.5, 0.5, -0.25)", text("121.5.5-.25")},
        {"ora_concat(3.0, '/', 2025)", text("3/2025")},
        {"ora_concat('(', ora_to_char_num(3, '09'), ') ')", text("( 03) ")},
        {"ora_concat(2025, ' / ', ora_to_char_num(1, '000000000'))", text("2025 /  000000001")},
        {"ora_concat(9007199254740993, '')", text("9007199254740993")},
    });
}

TEST_F(OracleConcatTest, TextOfNumbersWithoutModel) {
    expectAll({
        {"ora_text(12)", text("12")},
        {"ora_text(1.5)", text("1.5")},
        {"ora_text(0.5)", text(".5")},
        {"ora_text(-0.25)", text("-.25")},
        {"ora_text(1e20)", text("100000000000000000000")},
        {"ora_text(0.0001)", text(".0001")},
        {"ora_text(-0.0)", text("0")},
        {"ora_text(0.1 + 0.2)", text(".30000000000000004")},
        {"ora_text(1e100)", text("1E+100")},
        {"ora_text(1.25e-70)", text("1.25E-70")},
        {"ora_text('abc')", text("abc")},
        {"ora_text('')", null()},
        {"ora_text(NULL)", null()},
    });
}

class OracleTextFunctionTest : public OracleFunctionTest {};

// Position 0 means 1, and a negative position counts from the end. One that falls outside the text
// gives NULL instead of being moved to the edge: -7 on six characters is NULL. Fractions are
// truncated, so (2.9, 2.9) acts as (2, 2) and gives "bc". A length below 1 gives NULL.
TEST_F(OracleTextFunctionTest, Substr) {
    expectAll({
        {"ora_substr('abcdef', 2, 3)", text("bcd")},
        {"ora_substr('abcdef', 0, 2)", text("ab")},
        {"ora_substr('abcdef', 1, 2)", text("ab")},
        {"ora_substr('abcdef', -2)", text("ef")},
        {"ora_substr('abcdef', -3, 2)", text("de")},
        {"ora_substr('abcdef', -7)", null()},
        {"ora_substr('abcdef', 7)", null()},
        {"ora_substr('abcdef', 2, 0)", null()},
        {"ora_substr('abcdef', 2, -1)", null()},
        {"ora_substr('abcdef', 5, 10)", text("ef")},
        {"ora_substr('abcdef', 2.9, 2.9)", text("bc")},
        {"ora_substr('ação', 2, 2)", text("çã")},
        {"ora_substr('ação', -1)", text("o")},
        {"ora_substr(12345, 2, 3)", text("234")},
        {"ora_substr('abc', NULL)", null()},
        {"ora_substr('abc', 'x')", oraError(1722)},
    });
}

// The result is always counted from the left, even when a negative start searches backwards. On
// 'abcabc', -3 starts at position 4, and the nearest 'b' at or before it is at 2. Matches may
// overlap: the second 'aa' in 'aaa' begins at 2. A start of 0 or beyond the text finds nothing and
// gives 0, but an occurrence of 0 is error 1428.
TEST_F(OracleTextFunctionTest, Instr) {
    expectAll({
        {"ora_instr('abcabc', 'b')", integer(2)},
        {"ora_instr('abcabc', 'b', 3)", integer(5)},
        {"ora_instr('abcabc', 'b', 1, 2)", integer(5)},
        {"ora_instr('abcabc', 'b', 1, 3)", integer(0)},
        {"ora_instr('abcabc', 'x')", integer(0)},
        {"ora_instr('aaa', 'aa', 1, 2)", integer(2)},
        {"ora_instr('abcabc', 'c', -1)", integer(6)},
        {"ora_instr('abcabc', 'bc', -1)", integer(5)},
        {"ora_instr('abcabc', 'b', -1, 2)", integer(2)},
        {"ora_instr('abcabc', 'b', -3)", integer(2)},
        {"ora_instr('abcabc', 'b', -7)", integer(0)},
        {"ora_instr('abcabc', 'b', 0)", integer(0)},
        {"ora_instr('abcabc', 'b', 9)", integer(0)},
        {"ora_instr('coração', 'ção')", integer(5)},
        {"ora_instr('ãéãé', 'é', -1, 2)", integer(2)},
        {"ora_instr('abc', NULL)", null()},
        {"ora_instr('abc', 'b', 1, 0)", oraError(1428)},
    });
}

// Numbers are measured by their Oracle text, so 0.5 is ".5" and has length 2. An empty string has
// no length of 0 but NULL.
TEST_F(OracleTextFunctionTest, LengthCountsCharacters) {
    expectAll({
        {"ora_length('abc')", integer(3)},
        {"ora_length('ação')", integer(4)},
        {"ora_length(1.5)", integer(3)},
        {"ora_length(0.5)", integer(2)},
        {"ora_length('')", null()},
        {"ora_length(NULL)", null()},
    });
}

// Upper case maps one character to one, so ß stays as it is instead of growing to SS. ÿ and Ÿ lie
// in different Unicode blocks, so a fixed offset does not cover that pair. × and ÷ stand among the
// accented letters, 0x20 apart like a case pair, yet must not change. For ora_initcap a digit is
// part of a word, hence "1st", while an apostrophe or hyphen starts a new one.
TEST_F(OracleTextFunctionTest, CaseOfAccentedLetters) {
    expectAll({
        {"ora_upper('ação')", text("AÇÃO")},
        {"ora_upper('éüõâ àèìòù ñ ÿ')", text("ÉÜÕÂ ÀÈÌÒÙ Ñ Ÿ")},
        {"ora_upper('ąčęłńőšűž')", text("ĄČĘŁŃŐŠŰŽ")},
        {"ora_upper('straße')", text("STRAßE")},
        {"ora_upper('ABC 123')", text("ABC 123")},
        {"ora_lower('AÇÃO')", text("ação")},
        {"ora_lower('ÉÜÕÂ Ÿ ĄČĘŁŃŐŠŰŽ')", text("éüõâ ÿ ąčęłńőšűž")},
        {"ora_lower('×÷')", text("×÷")},
        {"ora_initcap('joão da silva')", text("João Da Silva")},
        {"ora_initcap('ÉRICA o''NEIL-santos')", text("Érica O'Neil-Santos")},
        {"ora_initcap('1st place')", text("1st Place")},
        {"ora_upper(NULL)", null()},
        {"ora_upper(1.5)", text("1.5")},
    });
}

// The second argument of ora_trim, ora_ltrim and ora_rtrim is a set of characters, not a prefix or
// suffix. ã and ç share their first UTF-8 byte, so comparing bytes could cut a character in half.
// ora_trim_both and its two siblings take the trim character first, and it has to be a single one:
// '00' gives 30001.
TEST_F(OracleTextFunctionTest, TrimWithSets) {
    expectAll({
        {"ora_trim('  ab  ')", text("ab")},
        {"ora_ltrim('  ab  ')", text("ab  ")},
        {"ora_rtrim('  ab  ')", text("  ab")},
        {"ora_ltrim('xxyab', 'xy')", text("ab")},
        {"ora_rtrim('abyxx', 'xy')", text("ab")},
        {"ora_trim('xaxx', 'x')", text("a")},
        {"ora_rtrim('abççã', 'ãç')", text("ab")},
        {"ora_ltrim('ããb', 'ã')", text("b")},
        {"ora_trim('   ')", null()},
        {"ora_ltrim('ab', NULL)", null()},
        {"ora_trim_both('0', '00120')", text("12")},
        {"ora_trim_leading('0', '00120')", text("120")},
        {"ora_trim_trailing('0', '00120')", text("0012")},
        {"ora_trim_both('ç', 'çaç')", text("a")},
        {"ora_trim_both('00', '00120')", oraError(30001)},
        {"ora_trim_both(NULL, 'a')", null()},
    });
}

// The length is that of the whole result. 'ab' padded to 7 needs five characters, so 'xy' is
// repeated and cut to "xyxyx". Text that is too long loses its right end, even in ora_lpad. The
// result is capped at 32767 characters, and a length of zero or less gives NULL.
TEST_F(OracleTextFunctionTest, PadCountsCharactersAndTruncates) {
    expectAll({
        {"ora_lpad('7', 3, '0')", text("007")},
        {"ora_rpad('ab', 5)", text("ab   ")},
        {"ora_lpad('ab', 7, 'xy')", text("xyxyxab")},
        {"ora_rpad('ab', 5, 'ç')", text("abççç")},
        {"ora_lpad('ação', 6, '*')", text("**ação")},
        {"ora_lpad('abcdef', 3)", text("abc")},
        {"ora_rpad('ação', 2)", text("aç")},
        {"ora_lpad('ab', 0)", null()},
        {"ora_lpad('ab', -1)", null()},
        {"ora_lpad('ab', 4, NULL)", null()},
        {"ora_lpad(5, 3, 0)", text("005")},
        {"ora_length(ora_rpad('a', 100000))", integer(32767)},
    });
}

// A NULL replacement deletes matches in ora_replace, but makes ora_translate return NULL.
// Characters without a counterpart are dropped by ora_translate: in 'a-.' to 'A', a becomes A
// while the dash and point vanish. ora_chr takes a code point (231 is ç) as well as UTF-8 bytes
// read as one number (50089 is 0xC3A9, é). ora_ascii likewise gives 231 for ç but the three bytes
// 0xE282AC for €.
TEST_F(OracleTextFunctionTest, ReplaceTranslateChrAscii) {
    expectAll({
        {"ora_replace('banana', 'an', 'o')", text("booa")},
        {"ora_replace('banana', 'an')", text("ba")},
        {"ora_replace('banana', 'an', NULL)", text("ba")},
        {"ora_replace('banana', NULL, 'x')", text("banana")},
        {"ora_replace('aa', 'a')", null()},
        {"ora_replace('ação', 'ç', 'c')", text("acão")},
        {"ora_replace(NULL, 'a', 'b')", null()},
        {"ora_translate('ação', 'çã', 'ca')", text("acao")},
        {"ora_translate('a-b.c', 'a-.', 'A')", text("Abc")},
        {"ora_translate('abc', 'a', NULL)", null()},
        {"ora_translate('aaa', 'a', 'b')", text("bbb")},
        {"ora_chr(65)", text("A")},
        {"ora_chr(231)", text("ç")},
        {"ora_chr(50089)", text("é")},
        {"ora_chr(-1)", oraError(1428)},
        {"ora_chr(65535)", oraError(1428)},
        {"ora_ascii('A')", integer(65)},
        {"ora_ascii('ção')", integer(231)},
        {"ora_ascii('€')", integer(0xE282AC)},
        {"ora_ascii(NULL)", null()},
    });
}

class OracleArithmeticTest : public OracleFunctionTest {};

// Plain double division of 0.3 by 0.1 lands just below 3, yet INTEGER 3 is expected. Integers
// divide exactly where possible, so the largest 64-bit value survives division by 1. The smallest
// divided by -1 would be 2^63, which no longer fits and becomes REAL. NULL is tested before zero,
// so NULL / 0 is NULL rather than error 1476.
TEST_F(OracleArithmeticTest, DivisionIsRealAndExactWhereItCan) {
    expectAll({
        {"ora_div(7, 2)", real(3.5)},
        {"ora_div(6, 2)", integer(3)},
        {"ora_div(6.0, 2)", integer(3)},
        {"ora_div(-7, 2)", real(-3.5)},
        {"ora_div(1, 3)", real(1.0 / 3.0)},
        {"ora_div(0.3, 0.1)", integer(3)},
        {"ora_div(9223372036854775807, 1)", integer(9223372036854775807)},
        {"ora_div(-9223372036854775807 - 1, -1)", real(9223372036854775808.0)},
        {"ora_div('7', '2')", real(3.5)},
        {"ora_div(1, 0)", oraError(1476)},
        {"ora_div(1, 0.0)", oraError(1476)},
        {"ora_div(NULL, 0)", null()},
        {"ora_div('x', 2)", oraError(1722)},
    });
}

// The result takes the sign of the dividend, and a divisor of 0 returns the dividend. fmod(0.3,
// 0.1) would leave almost 0.1, and fmod(5.5, 1.1) almost 1.1, because the doubles are inexact;
// both rows expect 0. The smallest 64-bit integer modulo -1 needs its own path, since that
// operation is undefined in C++.
TEST_F(OracleArithmeticTest, ModFollowsTheDividend) {
    expectAll({
        {"ora_mod(7, 3)", integer(1)},
        {"ora_mod(-7, 3)", integer(-1)},
        {"ora_mod(7, -3)", integer(1)},
        {"ora_mod(7, 0)", integer(7)},
        {"ora_mod(7.5, 0)", real(7.5)},
        {"ora_mod(7.5, 2)", real(1.5)},
        {"ora_mod(-7.5, 2)", real(-1.5)},
        {"ora_mod(0.3, 0.1)", integer(0)},
        {"ora_mod(5.5, 1.1)", integer(0)},
        {"ora_mod(-9223372036854775807 - 1, -1)", integer(0)},
        {"ora_mod('10', '4')", integer(2)},
        {"ora_mod(NULL, 2)", null()},
    });
}

// A REAL argument keeps its type (3.0 stays 3.0), but text with a whole value becomes INTEGER,
// even '5.' or '1e3'. Whole numbers beyond 64 bits become REAL. The rows 'inf' and '0x10' exclude
// a bare strtod, which accepts both. Overflow as in '1e999' is 1722 too, not infinity.
TEST_F(OracleArithmeticTest, ImplicitNumberConversion) {
    expectAll({
        {"ora_num(12)", integer(12)},
        {"ora_num(1.5)", real(1.5)},
        {"ora_num(3.0)", real(3.0)},
        {"ora_num('12')", integer(12)},
        {"ora_num(' 12 ')", integer(12)},
        {"ora_num('1.5')", real(1.5)},
        {"ora_num('-3')", integer(-3)},
        {"ora_num('+3')", integer(3)},
        {"ora_num('.5')", real(0.5)},
        {"ora_num('5.')", integer(5)},
        {"ora_num('1e3')", integer(1000)},
        {"ora_num('1.5E-1')", real(0.15)},
        {"ora_num('9223372036854775807')", integer(9223372036854775807)},
        {"ora_num('12345678901234567890')", real(12345678901234567890.0)},
        {"ora_num('abc')", oraError(1722)},
        {"ora_num('1,5')", oraError(1722)},
        {"ora_num('1e')", oraError(1722)},
        {"ora_num('.')", oraError(1722)},
        {"ora_num('inf')", oraError(1722)},
        {"ora_num('0x10')", oraError(1722)},
        {"ora_num('1e999')", oraError(1722)},
        {"ora_num('- 3')", oraError(1722)},
        {"ora_num(NULL)", null()},
    });
}

TEST_F(OracleArithmeticTest, TruncAndRoundToDecimalPlaces) {
    expectAll({
        {"ora_trunc_num(15.79)", integer(15)},        {"ora_trunc_num(-15.79)", integer(-15)},
        {"ora_trunc_num(15.79, 1)", real(15.7)},      {"ora_trunc_num(1234, -2)", integer(1200)},
        {"ora_trunc_num(1299.9, -2)", integer(1200)}, {"ora_trunc_num(0.29, 5)", real(0.29)},
        {"ora_round_num(15.5)", integer(16)},         {"ora_round_num(-15.5)", integer(-16)},
        {"ora_round_num(2.675, 2)", real(2.68)},      {"ora_round_num(1.005, 2)", real(1.01)},
        {"ora_round_num(1250, -2)", integer(1300)},   {"ora_round_num(-1250, -2)", integer(-1300)},
        {"ora_round_num(49, -2)", integer(0)},        {"ora_round_num(50, -2)", integer(100)},
        {"ora_round_num(999.96, 1)", integer(1000)},  {"ora_round_num(0.0004, 3)", integer(0)},
        {"ora_round_num(5, 2)", integer(5)},          {"ora_round_num(15.79, 1.9)", real(15.8)},
        {"ora_round_num(NULL, 1)", null()},           {"ora_trunc_num(1.5, NULL)", null()},
    });
}

// Whole results are INTEGER even from functions that work with fractions, such as a square root of
// 16. Arguments outside the domain give 1428, while a result too large for a number, 10 to the
// power 400, gives 1426 instead of infinity.
TEST_F(OracleArithmeticTest, PowerRootsAndIntegerRounding) {
    expectAll({
        {"ora_power(2, 10)", integer(1024)},
        {"ora_power(2, -1)", real(0.5)},
        {"ora_power(-8, 0.5)", oraError(1428)},
        {"ora_power(10, 400)", oraError(1426)},
        {"ora_sqrt(16)", integer(4)},
        {"ora_sqrt(2)", real(1.4142135623730951)},
        {"ora_sqrt(-1)", oraError(1428)},
        {"ora_floor(-1.5)", integer(-2)},
        {"ora_floor(7)", integer(7)},
        {"ora_ceil(1.1)", integer(2)},
        {"ora_ceil('1.1')", integer(2)},
        {"ora_sign(-3.5)", integer(-1)},
        {"ora_sign(0)", integer(0)},
        {"ora_sign(2)", integer(1)},
        {"ora_floor(NULL)", null()},
    });
}

// The first argument sets the type of comparison and of the result. After 1, '10' is converted to
// a number and 'x' fails with 1722; after '2', the comparison is by text, so '2' beats '10'. Text
// is ordered by code rather than by dictionary, which puts é after z. A single NULL makes the
// result NULL.
TEST_F(OracleArithmeticTest, GreatestAndLeast) {
    expectAll({
        {"ora_greatest(1, 5, 3)", integer(5)},
        {"ora_least(1, 5, 3)", integer(1)},
        {"ora_greatest(2, 10)", integer(10)},
        {"ora_greatest(1.5, 1)", real(1.5)},
        {"ora_greatest(1, '10')", integer(10)},
        {"ora_greatest(1, 'x')", oraError(1722)},
        {"ora_greatest('2', '10')", text("2")},
        {"ora_least('b', 'a', 'c')", text("a")},
        {"ora_greatest('a', 10)", text("a")},
        {"ora_greatest('é', 'z')", text("é")},
        {"ora_greatest(1, NULL, 3)", null()},
        {"ora_least(NULL, 1)", null()},
    });
}

}  // namespace
}  // namespace korva::engine::sqlite::testing
