/*
 * Looks up Oracle built-ins and CAST target types in two constant tables, and tells date format
 * models from number ones. A call usually goes through the first table twice: by name to a row
 * with its arity and result rule, then by Builtin value to the SQLite name. In between the Builtin
 * may be swapped for one of an unnamed row, which only the second search can find. The tables are
 * never written and live as long as the program, so returned pointers and views stay valid and no
 * call depends on an earlier one.
 */
#include "builtin_functions.h"

#include <string>

#include "core/ascii_text.h"

namespace korva::sql {

namespace {

using R = ResultRule;
using T = DataType;

// Rows without a name are the forms the analyzer picks once it knows the argument types.
constexpr BuiltinSpec kBuiltins[] = {
    {"TO_CHAR", Builtin::ToCharAny, 1, 2, R::Special, T::Text, false, "ora_to_char_any",
     "TO_CHAR of a date or a number; the analyzer picks the form, this one decides at run time"},
    {"", Builtin::ToCharDate, 1, 2, R::Fixed, T::Text, false, "ora_to_char_date",
     "TO_CHAR(date [, fmt]): without fmt the session date format"},
    {"", Builtin::ToCharNumber, 1, 2, R::Fixed, T::Text, false, "ora_to_char_num",
     "TO_CHAR(number [, fmt]): 12, 1.5, .5; '000000000' gives a sign column and zeros"},
    {"", Builtin::ToCharText, 1, 1, R::Fixed, T::Text, false, "ora_text",
     "TO_CHAR(text) is the text itself; numbers written as TO_CHAR(n)"},
    {"TO_DATE", Builtin::ToDate, 1, 2, R::Fixed, T::Date, false, "ora_to_date",
     "TO_DATE(text [, fmt]): without fmt the session date format; bad text ORA-01861 and kin"},
    {"TO_NUMBER", Builtin::ToNumber, 1, 2, R::Fixed, T::Number, false, "ora_to_number",
     "TO_NUMBER(text [, fmt]): text that is not a number is ORA-01722"},
    {"TRUNC", Builtin::TruncNumber, 1, 2, R::Special, T::Number, false, "ora_trunc_num",
     "TRUNC(number [, places]) toward zero; TRUNC(date [, fmt]) is the date form"},
    {"", Builtin::TruncDate, 1, 2, R::Fixed, T::Date, false, "ora_trunc_date",
     "TRUNC(date [, 'MONTH'|'YYYY'|'DD'|'Q'|'IW'...]): start of the unit, day by default"},
    {"ROUND", Builtin::RoundNumber, 1, 2, R::Special, T::Number, false, "ora_round_num",
     "ROUND(number [, places]): halves away from zero, on the decimal value"},
    {"", Builtin::RoundDate, 1, 2, R::Fixed, T::Date, false, "ora_round_date",
     "ROUND(date [, fmt]): to the nearest unit, noon rounding up"},
    {"LAST_DAY", Builtin::LastDay, 1, 1, R::Fixed, T::Date, false, "ora_last_day",
     "last day of the month, keeping the time of day"},
    {"ADD_MONTHS", Builtin::AddMonths, 2, 2, R::Fixed, T::Date, false, "ora_add_months",
     "a month's last day stays the last day (31/01 + 1 = 29/02 in a leap year)"},
    {"MONTHS_BETWEEN", Builtin::MonthsBetween, 2, 2, R::Fixed, T::Number, false,
     "ora_months_between", "whole months when both days match or are last days, else /31"},
    {"SUBSTR", Builtin::Substr, 2, 3, R::Fixed, T::Text, false, "ora_substr",
     "characters, 1-based; position 0 counts as 1, negative counts from the end"},
    {"INSTR", Builtin::Instr, 2, 4, R::Fixed, T::Number, false, "ora_instr",
     "1-based, 0 when absent; a negative position searches backwards"},
    {"LENGTH", Builtin::Length, 1, 1, R::Fixed, T::Number, false, "ora_length",
     "characters, not bytes; NULL for the empty text"},
    {"UPPER", Builtin::Upper, 1, 1, R::Fixed, T::Text, false, "ora_upper",
     "every letter, accented ones included"},
    {"LOWER", Builtin::Lower, 1, 1, R::Fixed, T::Text, false, "ora_lower",
     "every letter, accented ones included"},
    {"INITCAP", Builtin::Initcap, 1, 1, R::Fixed, T::Text, false, "ora_initcap",
     "first letter of each word upper, the rest lower"},
    {"TRIM", Builtin::Trim, 1, 1, R::Fixed, T::Text, false, "ora_trim",
     "blanks at both ends; an all-blank text is NULL"},
    {"LTRIM", Builtin::Ltrim, 1, 2, R::Fixed, T::Text, false, "ora_ltrim",
     "the given characters (blank by default) from the left"},
    {"RTRIM", Builtin::Rtrim, 1, 2, R::Fixed, T::Text, false, "ora_rtrim",
     "the given characters (blank by default) from the right"},
    {"TRIM_LEADING", Builtin::TrimLeading, 2, 2, R::Fixed, T::Text, false, "ora_trim_leading",
     "TRIM(LEADING ch FROM s): one character only"},
    {"TRIM_TRAILING", Builtin::TrimTrailing, 2, 2, R::Fixed, T::Text, false, "ora_trim_trailing",
     "TRIM(TRAILING ch FROM s): one character only"},
    {"TRIM_BOTH", Builtin::TrimBoth, 2, 2, R::Fixed, T::Text, false, "ora_trim_both",
     "TRIM([BOTH] ch FROM s): one character only"},
    {"LPAD", Builtin::Lpad, 2, 3, R::Fixed, T::Text, false, "ora_lpad",
     "to n characters, cutting a longer text; blank by default"},
    {"RPAD", Builtin::Rpad, 2, 3, R::Fixed, T::Text, false, "ora_rpad",
     "to n characters, cutting a longer text; blank by default"},
    {"REPLACE", Builtin::Replace, 2, 3, R::Fixed, T::Text, false, "ora_replace",
     "a NULL or missing replacement removes every occurrence"},
    {"TRANSLATE", Builtin::Translate, 3, 3, R::Fixed, T::Text, false, "ora_translate",
     "characters of from without a partner in to are removed"},
    {"GREATEST", Builtin::Greatest, 1, 255, R::FirstNonNull, T::Unknown, false, "ora_greatest",
     "compared in the first argument's type; NULL when any argument is NULL"},
    {"LEAST", Builtin::Least, 1, 255, R::FirstNonNull, T::Unknown, false, "ora_least",
     "compared in the first argument's type; NULL when any argument is NULL"},
    {"MOD", Builtin::Mod, 2, 2, R::Fixed, T::Number, false, "ora_mod",
     "MOD(a, 0) is a; the sign follows a; works on decimals"},
    {"POWER", Builtin::Power, 2, 2, R::Fixed, T::Number, false, "ora_power",
     "a negative base takes whole exponents only"},
    {"SQRT", Builtin::Sqrt, 1, 1, R::Fixed, T::Number, false, "ora_sqrt",
     "a negative argument is ORA-01428"},
    {"FLOOR", Builtin::Floor, 1, 1, R::Fixed, T::Number, false, "ora_floor", "toward -infinity"},
    {"CEIL", Builtin::Ceil, 1, 1, R::Fixed, T::Number, false, "ora_ceil", "toward +infinity"},
    {"SIGN", Builtin::Sign, 1, 1, R::Fixed, T::Number, false, "ora_sign", "-1, 0 or 1"},
    {"CHR", Builtin::Chr, 1, 1, R::Fixed, T::Text, false, "ora_chr",
     "the character of a code point"},
    {"ASCII", Builtin::Ascii, 1, 1, R::Fixed, T::Number, false, "ora_ascii",
     "the code of the first character"},
    {"ABS", Builtin::Native, 1, 1, R::Fixed, T::Number, false, "", "as SQLite's ABS"},
    {"NVL", Builtin::Nvl, 2, 2, R::Special, T::Unknown, false, "",
     "the second argument, converted to the first one's type, when the first is NULL"},
    {"NVL2", Builtin::Nvl2, 3, 3, R::Special, T::Unknown, false, "",
     "the second argument when the first is not NULL, else the third"},
    {"DECODE", Builtin::Decode, 3, 255, R::Special, T::Unknown, false, "",
     "compares with =, except that NULL matches NULL"},
    {"COALESCE", Builtin::Native, 1, 255, R::FirstNonNull, T::Unknown, false, "",
     "the first argument that is not NULL"},
    {"NULLIF", Builtin::Nullif, 2, 2, R::Special, T::Unknown, false, "nullif",
     "NULL when a = b, else a; a may not be the literal NULL; both of one type, else ORA-00932"},
    {"COUNT", Builtin::Native, 0, 1, R::Fixed, T::Number, true, "", "COUNT(*) counts rows"},
    {"SUM", Builtin::Native, 1, 1, R::Fixed, T::Number, true, "", "NULL over no rows"},
    {"AVG", Builtin::Native, 1, 1, R::Fixed, T::Number, true, "", "NULL over no rows"},
    {"MIN", Builtin::Native, 1, 1, R::FirstArg, T::Unknown, true, "", "NULL over no rows"},
    {"MAX", Builtin::Native, 1, 1, R::FirstArg, T::Unknown, true, "", "NULL over no rows"},
    {"", Builtin::CastNumber, 3, 3, R::Fixed, T::Number, false, "ora_cast_num",
     "CAST AS NUMBER(p,s): rounds half away from zero to s places; ORA-01438 beyond p digits"},
    {"", Builtin::CastFloat, 2, 2, R::Fixed, T::Number, false, "ora_cast_float",
     "CAST AS FLOAT(b): b binary digits, kept as about b * 0.30103 significant decimal ones"},
    {"", Builtin::CastText, 3, 3, R::Fixed, T::Text, false, "ora_cast_text",
     "CAST AS VARCHAR2(n)/CHAR(n): longer than n characters is ORA-25137; CHAR pads"},
};

// An absent precision or scale means that the type has no default, which is not the same as 0.
// DECIMAL without arguments gets 38 and 0, so 2.5 becomes a whole number, while plain NUMBER has
// neither and keeps 2.5. For the Float kind the precision counts binary digits: 126 * 0.30103 is
// about 38 decimal digits, and 63 * 0.30103 about 19. A row with sized false takes no arguments,
// so its precision and scale are final.
constexpr CastTargetSpec kCastTargets[] = {
    {"NUMBER", CastKind::Number, true, std::nullopt, std::nullopt,
     "NUMBER(p,s): rounds half away from zero to s places (0 when only p is given); more "
     "than p - s digits before the point is ORA-01438; plain NUMBER keeps the value"},
    {"DECIMAL", CastKind::Number, true, 38, 0, "NUMBER(p,s); without p it is NUMBER(38)"},
    {"NUMERIC", CastKind::Number, true, 38, 0, "NUMBER(p,s); without p it is NUMBER(38)"},
    {"INTEGER", CastKind::Number, false, 38, 0, "NUMBER(38): rounds to a whole number"},
    {"INT", CastKind::Number, false, 38, 0, "NUMBER(38): rounds to a whole number"},
    {"SMALLINT", CastKind::Number, false, 38, 0, "NUMBER(38): rounds to a whole number"},
    {"FLOAT", CastKind::Float, true, 126, std::nullopt,
     "FLOAT(b), b binary digits (126 by default): about b * 0.30103 significant decimals"},
    {"REAL", CastKind::Float, false, 63, std::nullopt, "FLOAT(63)"},
    {"DOUBLE PRECISION", CastKind::Float, false, 126, std::nullopt, "FLOAT(126)"},
    {"BINARY_DOUBLE", CastKind::Number, false, std::nullopt, std::nullopt,
     "an IEEE double, which is what the engine computes in"},
    {"VARCHAR2", CastKind::Text, true, std::nullopt, std::nullopt,
     "longer than n characters is ORA-25137; numbers as TO_CHAR(n), dates in the session "
     "format"},
    {"VARCHAR", CastKind::Text, true, std::nullopt, std::nullopt, "VARCHAR2(n)"},
    {"NVARCHAR2", CastKind::Text, true, std::nullopt, std::nullopt, "VARCHAR2(n)"},
    {"CHAR", CastKind::FixedText, true, 1, std::nullopt,
     "blank-padded to n characters (1 by default); longer is ORA-25137"},
    {"NCHAR", CastKind::FixedText, true, 1, std::nullopt, "CHAR(n)"},
    {"CLOB", CastKind::Text, false, std::nullopt, std::nullopt, "text without a length"},
    {"NCLOB", CastKind::Text, false, std::nullopt, std::nullopt, "text without a length"},
    {"DATE", CastKind::Date, false, std::nullopt, std::nullopt,
     "text read in the session date format; a number is ORA-00932"},
};

}  // namespace

// Compares the name exactly as given, so it must already be in upper case: SUBSTR is found, substr
// is not. The named rows have distinct names, so their order does not affect the result. For an
// overloaded function the row found is only a starting point: TRUNC gives the number form, and its
// Special rule tells that the argument types still have to be looked at. The argument count is not
// checked here; min_args and max_args are there for the caller.
const BuiltinSpec* findBuiltin(std::string_view name) {
    // Without this test an empty name would equal the name of the first unnamed row and return the
    // date form of TO_CHAR.
    if (name.empty())
        return nullptr;
    // Iterating by reference matters: the address returned below must be that of the table row,
    // not of a copy that dies with the loop.
    for (const auto& spec : kBuiltins) {
        if (spec.name == name)
            return &spec;
    }
    // The CAST forms have no name either, so they are never found here, only through their Builtin
    // value.
    return nullptr;
}

// Searches by enum value, so the unnamed rows are found too: ToCharDate gives ora_to_char_date
// although no name leads to that row. Native stands in several rows and the first one, ABS,
// answers for them all. That works because each Native row leaves its SQLite name empty; a Native
// row with a name of its own would have to come first to be seen, and would then answer for the
// others.
std::string_view sqliteFunction(Builtin builtin) {
    for (const auto& spec : kBuiltins) {
        if (spec.builtin == builtin)
            return spec.sqlite;
    }
    // Routine is the one Builtin value without a row, so it ends here with the same empty result
    // as Native, Nvl, Nvl2 and Decode. An empty result therefore does not tell whether a row
    // exists.
    return {};
}

// Decides by looking for letters that number models do not use, without parsing the model. It
// works on an upper-case copy, so dd/mm/yyyy and DD/MM/YYYY give the same answer.
bool isDateFormatModel(std::string_view model) {
    const std::string text = engine::toUpperAscii(model);
    // One of these letters is enough, as none of them occurs in a number element. HH24:MI is
    // recognised by its H and YYYY by its Y.
    if (text.find_first_of("YHJQWA") != std::string::npos)
        return true;
    // These need the whole sequence because their single letters also occur in number models: D is
    // the decimal point, S the sign, and M and R are part of MI, FM and PR. So DD/MM matches on
    // DD, while S999D99 and 999MI match nothing. MI is left out of the list for the same reason,
    // since it means minutes in one kind of model and a trailing minus in the other.
    for (std::string_view element : {"MM", "MON", "DD", "DY", "SS", "RR"}) {
        if (text.find(element) != std::string::npos)
            return true;
    }
    // Reached by number models such as FM999G990D00, and by an empty model, which thus counts as
    // not a date.
    return false;
}

// The name must match the table's spelling exactly, in upper case and with a single blank in
// DOUBLE PRECISION. Each row here has a name, so an empty one needs no test of its own and finds
// nothing. Synonyms such as INT and INTEGER are separate rows, and a change to one must be
// repeated in the others. Whether a written length or precision is allowed is left to the caller,
// which has sized for that.
const CastTargetSpec* findCastTarget(std::string_view name) {
    for (const auto& spec : kCastTargets) {
        if (spec.name == name)
            return &spec;
    }
    return nullptr;
}

}  // namespace korva::sql
