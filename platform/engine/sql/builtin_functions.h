// Oracle's built-in functions as the analyzer knows them: arity, how the result type follows
// from the arguments, and which rewrite each becomes. Any other name is a stored routine.
#pragma once

#include <string_view>

#include "ast.h"

namespace korva::sql {

// How a function call is written; the generator maps each to the backend's spelling.
enum class Builtin {
    Routine,  // a stored routine called by its qualified name
    Native,   // the same name and meaning in every backend: ABS, COUNT, SUM...
    Nvl,
    Nvl2,
    Decode,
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
};

// How the result type of a built-in follows from its arguments.
enum class ResultRule { Fixed, FirstArg, FirstNonNull, Special };

struct BuiltinSpec {
    std::string_view name;
    Builtin builtin;
    int min_args;
    int max_args;
    ResultRule rule;
    DataType type;  // Fixed
    bool aggregate = false;
};

const BuiltinSpec* findBuiltin(std::string_view name);

// A format model with date elements (YYYY, MM, DD, HH24, MON...) rather than number ones.
bool isDateFormatModel(std::string_view model);

}  // namespace korva::sql
