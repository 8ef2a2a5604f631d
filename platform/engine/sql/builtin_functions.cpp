#include "builtin_functions.h"

#include <cctype>
#include <string>

namespace korva::sql {

namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& ch : result) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return result;
}

// Oracle functions the engine knows; anything else must be a stored routine.
constexpr BuiltinSpec kBuiltins[] = {
    {"TO_CHAR", Builtin::ToCharAny, 1, 2, ResultRule::Special, DataType::Text},
    {"TO_DATE", Builtin::ToDate, 1, 2, ResultRule::Fixed, DataType::Date},
    {"TO_NUMBER", Builtin::ToNumber, 1, 2, ResultRule::Fixed, DataType::Number},
    {"TRUNC", Builtin::TruncNumber, 1, 2, ResultRule::Special, DataType::Number},
    {"ROUND", Builtin::RoundNumber, 1, 2, ResultRule::Special, DataType::Number},
    {"LAST_DAY", Builtin::LastDay, 1, 1, ResultRule::Fixed, DataType::Date},
    {"ADD_MONTHS", Builtin::AddMonths, 2, 2, ResultRule::Fixed, DataType::Date},
    {"MONTHS_BETWEEN", Builtin::MonthsBetween, 2, 2, ResultRule::Fixed, DataType::Number},
    {"SUBSTR", Builtin::Substr, 2, 3, ResultRule::Fixed, DataType::Text},
    {"INSTR", Builtin::Instr, 2, 4, ResultRule::Fixed, DataType::Number},
    {"LENGTH", Builtin::Length, 1, 1, ResultRule::Fixed, DataType::Number},
    {"UPPER", Builtin::Upper, 1, 1, ResultRule::Fixed, DataType::Text},
    {"LOWER", Builtin::Lower, 1, 1, ResultRule::Fixed, DataType::Text},
    {"INITCAP", Builtin::Initcap, 1, 1, ResultRule::Fixed, DataType::Text},
    {"TRIM", Builtin::Trim, 1, 1, ResultRule::Fixed, DataType::Text},
    {"LTRIM", Builtin::Ltrim, 1, 2, ResultRule::Fixed, DataType::Text},
    {"RTRIM", Builtin::Rtrim, 1, 2, ResultRule::Fixed, DataType::Text},
    {"TRIM_LEADING", Builtin::TrimLeading, 2, 2, ResultRule::Fixed, DataType::Text},
    {"TRIM_TRAILING", Builtin::TrimTrailing, 2, 2, ResultRule::Fixed, DataType::Text},
    {"TRIM_BOTH", Builtin::TrimBoth, 2, 2, ResultRule::Fixed, DataType::Text},
    {"LPAD", Builtin::Lpad, 2, 3, ResultRule::Fixed, DataType::Text},
    {"RPAD", Builtin::Rpad, 2, 3, ResultRule::Fixed, DataType::Text},
    {"REPLACE", Builtin::Replace, 2, 3, ResultRule::Fixed, DataType::Text},
    {"TRANSLATE", Builtin::Translate, 3, 3, ResultRule::Fixed, DataType::Text},
    {"GREATEST", Builtin::Greatest, 1, 255, ResultRule::FirstNonNull, DataType::Unknown},
    {"LEAST", Builtin::Least, 1, 255, ResultRule::FirstNonNull, DataType::Unknown},
    {"MOD", Builtin::Mod, 2, 2, ResultRule::Fixed, DataType::Number},
    {"POWER", Builtin::Power, 2, 2, ResultRule::Fixed, DataType::Number},
    {"SQRT", Builtin::Sqrt, 1, 1, ResultRule::Fixed, DataType::Number},
    {"FLOOR", Builtin::Floor, 1, 1, ResultRule::Fixed, DataType::Number},
    {"CEIL", Builtin::Ceil, 1, 1, ResultRule::Fixed, DataType::Number},
    {"SIGN", Builtin::Sign, 1, 1, ResultRule::Fixed, DataType::Number},
    {"CHR", Builtin::Chr, 1, 1, ResultRule::Fixed, DataType::Text},
    {"ASCII", Builtin::Ascii, 1, 1, ResultRule::Fixed, DataType::Number},
    {"ABS", Builtin::Native, 1, 1, ResultRule::Fixed, DataType::Number},
    {"NVL", Builtin::Nvl, 2, 2, ResultRule::Special, DataType::Unknown},
    {"NVL2", Builtin::Nvl2, 3, 3, ResultRule::Special, DataType::Unknown},
    {"DECODE", Builtin::Decode, 3, 255, ResultRule::Special, DataType::Unknown},
    {"COALESCE", Builtin::Native, 1, 255, ResultRule::FirstNonNull, DataType::Unknown},
    {"COUNT", Builtin::Native, 0, 1, ResultRule::Fixed, DataType::Number, true},
    {"SUM", Builtin::Native, 1, 1, ResultRule::Fixed, DataType::Number, true},
    {"AVG", Builtin::Native, 1, 1, ResultRule::Fixed, DataType::Number, true},
    {"MIN", Builtin::Native, 1, 1, ResultRule::FirstArg, DataType::Unknown, true},
    {"MAX", Builtin::Native, 1, 1, ResultRule::FirstArg, DataType::Unknown, true},
};

}  // namespace

const BuiltinSpec* findBuiltin(std::string_view name) {
    for (const auto& spec : kBuiltins) {
        if (spec.name == name)
            return &spec;
    }
    return nullptr;
}

bool isDateFormatModel(std::string_view model) {
    const std::string text = upper(model);
    if (text.find_first_of("YHJQWA") != std::string::npos)
        return true;
    for (std::string_view element : {"MM", "MON", "DD", "DY", "SS", "RR"}) {
        if (text.find(element) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace korva::sql
