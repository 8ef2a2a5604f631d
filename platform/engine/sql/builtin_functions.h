// Oracle's built-in functions as the dialect knows them, in one table: arity, how the result
// type follows from the arguments, the SQLite function each is written as and what Oracle does.
// CAST targets have a table of their own. Any other function name is a stored routine.
#pragma once

#include <optional>
#include <string_view>

#include "ast.h"

namespace korva::sql {

// How a function call is written; the generator maps each to the backend's spelling.
enum class Builtin {
    Routine,  // a stored routine called by its qualified name
    Native,   // the same name and meaning in SQLite: ABS, COUNT, SUM, COALESCE...
    Nvl,
    Nvl2,
    Decode,
    Nullif,
    ToCharDate,
    ToCharNumber,
    ToCharAny,
    ToCharText,
    ToDate,
    ToNumber,
    TruncDate,
    TruncNumber,
    RoundDate,
    RoundNumber,
    LastDay,
    AddMonths,
    MonthsBetween,
    Substr,
    Instr,
    Length,
    Upper,
    Lower,
    Initcap,
    Trim,
    Ltrim,
    Rtrim,
    TrimLeading,
    TrimTrailing,
    TrimBoth,
    Lpad,
    Rpad,
    Replace,
    Translate,
    Greatest,
    Least,
    Mod,
    Power,
    Sqrt,
    Floor,
    Ceil,
    Sign,
    Chr,
    Ascii,
    CastNumber,
    CastFloat,
    CastText,
};

// How the result type of a built-in follows from its arguments.
enum class ResultRule { Fixed, FirstArg, FirstNonNull, Special };

struct BuiltinSpec {
    std::string_view name;  // as called in Oracle; empty for a form the analyzer picks
    Builtin builtin;
    int min_args;
    int max_args;
    ResultRule rule;
    DataType type;            // Fixed
    bool aggregate;           // COUNT, SUM...: DISTINCT allowed
    std::string_view sqlite;  // the SQLite function written; empty: the generator spells it out
    std::string_view oracle;  // what Oracle does, which the SQLite form must match
};

// The entry called name in Oracle; nullptr for any other name.
const BuiltinSpec* findBuiltin(std::string_view name);
// The SQLite function a built-in is written as; empty when the generator writes it otherwise.
std::string_view sqliteFunction(Builtin builtin);

// A format model with date elements (YYYY, MM, DD, HH24, MON...) rather than number ones.
bool isDateFormatModel(std::string_view model);

// What CAST(x AS type) becomes for each type name.
enum class CastKind {
    Number,     // rounded to the scale, precision checked
    Float,      // rounded to the decimal digits of a binary precision
    Text,       // checked against the length
    FixedText,  // checked against the length and blank-padded to it
    Date,
};

struct CastTargetSpec {
    std::string_view name;  // as TypeName holds it
    CastKind kind;
    bool sized;                    // takes (n) or (p, s) after the name
    std::optional<int> precision;  // when none is written (FLOAT: binary digits)
    std::optional<int> scale;      // when none is written
    std::string_view oracle;       // what Oracle does
};

// nullptr for a type CAST does not take.
const CastTargetSpec* findCastTarget(std::string_view name);

}  // namespace korva::sql
