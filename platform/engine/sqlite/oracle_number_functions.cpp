// Oracle's arithmetic and number conversions: real division, MOD with the dividend's sign,
// TRUNC/ROUND to decimal places, TO_CHAR/TO_NUMBER with format models, GREATEST/LEAST.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "sqlite/number_format_model.h"
#include "sqlite/oracle_function_support.h"

namespace korva::engine::sqlite {
namespace {

constexpr int kNumericOverflow = 1426;  // ORA-01426
constexpr int kValueTooPrecise = 1438;  // ORA-01438

// Goes by SQLite's storage type, so the text '12' is not numeric here; callers convert it or, in
// extreme, compare it as text.
bool isNumeric(sqlite3_value* value) {
    const int type = sqlite3_value_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

void num(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    if (isNumeric(args[0]))
        return sqlite3_result_value(context, args[0]);
    resultNumber(context, numberArgument(args[0]));
}

// A stored number is returned before the format model is looked at, so the model matters only for
// text.
void toNumber(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    if (isNumeric(args[0]))
        return sqlite3_result_value(context, args[0]);
    if (args.size() == 1)
        return resultNumber(context, numberArgument(args[0]));
    std::string text_buffer;
    std::string model_buffer;
    const CachedModel<NumberFormatModel> model(context, 1, textArgument(args[1], model_buffer));
    resultNumber(context, model->read(textArgument(args[0], text_buffer)));
}

void toCharNumber(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    const NumberValue value = numberArgument(args[0]);
    // Both branches append without clearing, so they count on scratchText() handing over an empty
    // string.
    std::string& out = scratchText();
    if (args.size() == 1) {
        appendOracleNumber(out, value);
    } else {
        std::string model_buffer;
        const CachedModel<NumberFormatModel> model(context, 1, textArgument(args[1], model_buffer));
        model->format(value.toDouble(), out);
    }
    resultText(context, out);
}

NumberValue divided(const NumberValue& dividend, const NumberValue& divisor) {
    // Checked first because the % below must not see a zero divisor; the double form covers
    // integer 0 and real 0.0 alike.
    if (divisor.toDouble() == 0.0)
        throw EngineError(ora::divisor_is_zero, "divisor is equal to zero");
    // INT64_MIN / -1 overflows (and traps even in %), so it takes the real path.
    const bool overflows =
        dividend.integer == std::numeric_limits<std::int64_t>::min() && divisor.integer == -1;
    // A division without remainder stays in int64, so large quotients keep all their digits: 6 / 3
    // is the integer 2. 7 / 2 leaves a remainder and goes through double to 3.5.
    if (dividend.is_integer && divisor.is_integer && !overflows &&
        dividend.integer % divisor.integer == 0) {
        return NumberValue{true, dividend.integer / divisor.integer, 0.0};
    }
    // 0.3 / 0.1 comes out as 2.9999999999999996, is snapped to 3.0 and ends as the integer 3, so
    // the next step of divide() can be exact again.
    return numberFromDouble(snapToShortDecimal(dividend.toDouble() / divisor.toDouble()));
}

// a / b / c ... from the left, as the nested divisions would run: a NULL so far stays NULL,
// a zero divisor met before any NULL is an error.
void divide(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    NumberValue quotient = numberArgument(args[0]);
    for (sqlite3_value* divisor : args.subspan(1)) {
        // Tested as the loop reaches it, not up front: the arguments 1, NULL, 0 give NULL, while
        // 1, 0, NULL raise the error.
        if (isNull(divisor))
            return sqlite3_result_null(context);
        quotient = divided(quotient, numberArgument(divisor));
    }
    resultNumber(context, quotient);
}

void modulo(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    const NumberValue dividend = numberArgument(args[0]);
    const NumberValue divisor = numberArgument(args[1]);
    // MOD(5, 0) is 5, not an error; returning here also keeps a zero away from the % and the
    // division below.
    if (divisor.toDouble() == 0.0)
        return resultNumber(context, dividend);
    // C++'s % takes the dividend's sign, so -7 and 3 give -1. With divisor -1 the answer is 0 for
    // any integer, and skipping the % avoids the trap on INT64_MIN.
    if (dividend.is_integer && divisor.is_integer) {
        return sqlite3_result_int64(context,
                                    divisor.integer == -1 ? 0 : dividend.integer % divisor.integer);
    }
    // a - b * TRUNC(a / b), with the quotient and the result cleared of binary noise so that
    // MOD(0.3, 0.1) is 0 as in Oracle's decimal arithmetic.
    const double a = dividend.toDouble();
    const double b = divisor.toDouble();
    // Snapped before truncating: std::trunc would cut a quotient of 2.9999999999999996 to 2 and
    // leave a remainder near 0.1.
    const double quotient = std::trunc(snapToShortDecimal(a / b));
    // The remainder's noise sits 15 digits below the larger operand, not below the remainder.
    DecimalDigits remainder = decimalDigits(a - b * quotient);
    // For MOD(0.3, 0.1) the raw remainder is about -5.6E-17. The larger operand 0.3 has
    // point_position 0, so it is rounded to 15 places and nothing is left; roundDecimal drops the
    // minus sign too.
    roundDecimal(remainder,
                 15 - decimalDigits(std::fmax(std::fabs(a), std::fabs(b))).point_position, false);
    resultNumber(context, snapToShortDecimal(toDouble(remainder)));
}

void checkFinite(double result) {
    if (std::isnan(result))
        throwArgumentOutOfRange(result);
    if (std::isinf(result))
        throw EngineError(kNumericOverflow, "numeric overflow");
}

void power(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    // pow reports trouble through its result: -8 to the power 0.5 gives NaN, 10 to the power 400
    // gives infinity, and checkFinite turns each into its own error.
    const double result = std::pow(realArgument(args[0]), realArgument(args[1]));
    checkFinite(result);
    resultNumber(context, result);
}

void squareRoot(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    const double value = realArgument(args[0]);
    if (value < 0)
        throwArgumentOutOfRange(value);
    resultNumber(context, std::sqrt(value));
}

template <double (*Round)(double)>
void roundToInteger(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    const NumberValue value = numberArgument(args[0]);
    // Integers return early: they have nothing to round, and one above 2^53 such as
    // 9007199254740993 would lose its last digit as a double.
    if (value.is_integer)
        return resultNumber(context, value);
    resultNumber(context, Round(value.real));
}

void sign(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    const double value = realArgument(args[0]);
    sqlite3_result_int64(context, value > 0 ? 1 : (value < 0 ? -1 : 0));
}

template <bool Truncate>
void roundNumber(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    const NumberValue value = numberArgument(args[0]);
    const std::int64_t places = args.size() > 1 ? integerArgument(args[1]) : 0;
    // An integer has no decimals to cut. Infinity and NaN must leave here because decimalDigits
    // gives them no digits, and they would come back as 0.
    if ((value.is_integer && places >= 0) || (!value.is_integer && !std::isfinite(value.real))) {
        return resultNumber(context, value);
    }
    // Doubles carry at most 17 significant digits in a range of 10^±308.
    constexpr std::int64_t kPlacesLimit = 400;
    DecimalDigits digits = decimalDigits(value.toDouble());
    // Clamping before the cast keeps a huge place count from wrapping in int. It changes no
    // result: at 400 places a double has nothing to drop, at -400 nothing is left.
    roundDecimal(digits, static_cast<int>(std::clamp(places, -kPlacesLimit, kPlacesLimit)),
                 Truncate);
    resultNumber(context, toDouble(digits));
}

// CAST(x AS NUMBER(p, s)): rounded half away from zero to s places; more than p - s digits
// before the point is ORA-01438. A NULL precision or scale is not checked or not rounded to.
void castNumber(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    NumberValue value = numberArgument(args[0]);
    const bool has_scale = !isNull(args[2]);
    const std::int64_t scale = has_scale ? integerArgument(args[2]) : 0;
    // Refused before decimalDigits, which would turn infinity and NaN into 0.
    if (!value.is_integer && !std::isfinite(value.real))
        throw EngineError(ora::invalid_number, "invalid number");
    // An integer needs rounding only for a negative scale: 1250 at scale -2 becomes 1300.
    if (has_scale && !(value.is_integer && scale >= 0)) {
        DecimalDigits digits = decimalDigits(value.toDouble());
        roundDecimal(digits, static_cast<int>(scale), false);
        value = numberFromDouble(toDouble(digits));
    }
    if (!isNull(args[1])) {
        // Measured after rounding, since a carry can add a digit: 999.996 as NUMBER(5, 2) rounds
        // to 1000, whose point_position 4 exceeds the 3 allowed. A scale above the precision makes
        // the limit negative, which demands zeros after the point: NUMBER(2, 5) takes 0.00012 and
        // refuses 0.001.
        const std::int64_t whole_digits = integerArgument(args[1]) - scale;
        const DecimalDigits digits = decimalDigits(value.toDouble());
        // Zero fits any precision; without the count test its point_position 0 would exceed a
        // negative limit.
        if (digits.count > 0 && digits.point_position > whole_digits) {
            throw EngineError(kValueTooPrecise,
                              "value larger than specified precision allowed for this column");
        }
    }
    resultNumber(context, value);
}

// CAST(x AS FLOAT(b)): kept to the significant decimal digits the binary precision holds.
void castFloat(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    const NumberValue value = numberArgument(args[0]);
    if (!value.is_integer && !std::isfinite(value.real))
        throw EngineError(ora::invalid_number, "invalid number");
    DecimalDigits digits = decimalDigits(value.toDouble());
    if (digits.count == 0)
        return resultNumber(context, value);
    // Subtracting point_position makes roundDecimal keep args[1] significant digits wherever the
    // point stands: 12345 to 3 digits is rounded to -2 places, giving 12300.
    roundDecimal(digits, static_cast<int>(integerArgument(args[1])) - digits.point_position, false);
    resultNumber(context, toDouble(digits));
}

// Oracle compares in the type of the first argument: numbers numerically (a text among them
// converts or raises ORA-01722), texts by their bytes (numbers take their text form).
template <bool Greatest>
void extreme(sqlite3_context* context, FunctionArguments args) {
    if (args.empty() || anyNull(args))
        return sqlite3_result_null(context);
    if (isNumeric(args[0])) {
        // The index is kept beside the double so that a numeric winner is returned as it was
        // stored; the doubles serve for comparing.
        std::size_t best = 0;
        double best_value = realArgument(args[0]);
        for (std::size_t index = 1; index < args.size(); ++index) {
            const double value = realArgument(args[index]);
            // The comparison is strict, so among equal values the earliest argument wins.
            if (Greatest ? value > best_value : value < best_value) {
                best = index;
                best_value = value;
            }
        }
        if (isNumeric(args[best]))
            return sqlite3_result_value(context, args[best]);
        return resultNumber(context, numberArgument(args[best]));
    }
    std::string best_buffer;
    std::string buffer;
    // From here on bytes decide, not amounts: for '9' and 10 the texts '9' and '10' are compared,
    // and GREATEST gives '9'.
    std::string_view best = textArgument(args[0], best_buffer);
    for (std::size_t index = 1; index < args.size(); ++index) {
        const std::string_view value = textArgument(args[index], buffer);
        if (Greatest ? value > best : value < best) {
            // The view may rest on buffer, which the next textArgument call can overwrite, so the
            // winner is copied and best is pointed at the copy.
            best_buffer.assign(value);
            best = best_buffer;
        }
    }
    resultText(context, best);
}

// The two counts are the fewest and the most arguments, with -1 for no upper limit. The functions
// rely on them: args[0], and args[2] in castNumber, are read without a size check.
constexpr FunctionEntry kNumberFunctions[] = {
    {"ora_num", 1, 1, callFunction<num>},
    {"ora_to_number", 1, 2, callFunction<toNumber>},
    {"ora_to_char_num", 1, 2, callFunction<toCharNumber>},
    {"ora_div", 2, -1, callFunction<divide>},
    {"ora_cast_num", 3, 3, callFunction<castNumber>},
    {"ora_cast_float", 2, 2, callFunction<castFloat>},
    {"ora_mod", 2, 2, callFunction<modulo>},
    {"ora_power", 2, 2, callFunction<power>},
    {"ora_sqrt", 1, 1, callFunction<squareRoot>},
    {"ora_floor", 1, 1, callFunction<roundToInteger<std::floor>>},
    {"ora_ceil", 1, 1, callFunction<roundToInteger<std::ceil>>},
    {"ora_sign", 1, 1, callFunction<sign>},
    {"ora_trunc_num", 1, 2, callFunction<roundNumber<true>>},
    {"ora_round_num", 1, 2, callFunction<roundNumber<false>>},
    {"ora_greatest", 1, -1, callFunction<extreme<true>>},
    {"ora_least", 1, -1, callFunction<extreme<false>>},
};

}  // namespace

void registerNumberFunctions(sqlite3* db) {
    registerFunctions(db, kNumberFunctions);
}

}  // namespace korva::engine::sqlite
