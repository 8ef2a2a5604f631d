// Oracle's date functions over day counts: TO_CHAR and TO_DATE with format models, TRUNC and
// ROUND to a unit, LAST_DAY, ADD_MONTHS, MONTHS_BETWEEN and SYSDATE.
#include <optional>
#include <string>

#include "korva/engine/date_time.h"
#include "sqlite/date_arithmetic.h"
#include "sqlite/date_format_model.h"
#include "sqlite/number_format_model.h"
#include "sqlite/oracle_function_support.h"

namespace korva::engine::sqlite {
namespace {

// The scratch text can be reused by the next call because resultText makes SQLite copy it. A model
// that produces no characters gives NULL.
void formatDate(sqlite3_context* context, double days, const DateFormatModel& model) {
    std::string& out = scratchText();
    model.format(days, out);
    resultText(context, out);
}

void toCharDate(sqlite3_context* context, FunctionArguments args) {
    // The NULL test has to come first, since textArgument may be called only for a non-NULL
    // argument.
    if (anyNull(args))
        return sqlite3_result_null(context);
    const double days = dateArgument(args[0]);
    if (args.size() == 1)
        return formatDate(context, days, *defaultDateFormat());
    // The buffer is declared before the cached model because the model text may be a view into it.
    // CachedModel makes its own copy when it has to parse.
    std::string model_buffer;
    const CachedModel<DateFormatModel> model(context, 1, textArgument(args[1], model_buffer));
    formatDate(context, days, *model);
}

void toDate(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    const int type = sqlite3_value_type(args[0]);
    // A number is already a day count, so it is returned before the format argument is looked at;
    // the model is not even parsed.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        return resultDate(context, sqlite3_value_double(args[0]));
    }
    std::string text_buffer;
    const std::string_view text = textArgument(args[0], text_buffer);
    if (args.size() == 1)
        return resultDate(context, readDefaultDate(text));
    std::string model_buffer;
    const CachedModel<DateFormatModel> model(context, 1, textArgument(args[1], model_buffer));
    resultDate(context, model->read(text));
}

// The conversion is a template argument so that each instance has the plain FunctionBody signature
// that callFunction needs. Without a unit argument the day, 'DD', is used.
template <double (*ToUnit)(double, std::string_view)>
void dateToUnit(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string unit_buffer;
    const std::string_view unit = args.size() > 1 ? textArgument(args[1], unit_buffer) : "DD";
    resultDate(context, ToUnit(dateArgument(args[0]), unit));
}

void lastDayOfMonth(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    resultDate(context, lastDay(dateArgument(args[0])));
}

void addMonthsToDate(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    // The month count is truncated toward zero on the way in: 1.9 adds one month and -1.9 takes
    // one away.
    resultDate(context, addMonths(dateArgument(args[0]), integerArgument(args[1])));
}

void monthsBetweenDates(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    resultNumber(context, monthsBetween(dateArgument(args[0]), dateArgument(args[1])));
}

// SYSDATE is a DATE: whole seconds.
void sysdate(sqlite3_context* context, FunctionArguments) {
    // The milliseconds are cleared on the decoded fields, which avoids rounding the fraction of a
    // binary day count.
    CivilDateTime now = decodeDateTime(localNow());
    now.millisecond = 0;
    resultDate(context, encodeDateTime(now));
}

// A model of either kind, for TO_CHAR of a value whose type the analyzer could not tell.
struct AnyFormatModel {
    // After parse() exactly one of the two is set, and toCharAny relies on that when it
    // dereferences date without a test.
    std::optional<NumberFormatModel> number;
    std::optional<DateFormatModel> date;

    static AnyFormatModel parse(std::string_view text) {
        AnyFormatModel model;
        // The number model goes first because tryParse reports failure without throwing.
        // 'DD/MM/YYYY' fails there at its second D, the first having been taken as a decimal
        // point, and so goes on to the date parser.
        model.number = NumberFormatModel::tryParse(text);
        if (!model.number)
            model.date = DateFormatModel::parse(text);
        return model;
    }
};

void toCharAny(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string& out = scratchText();
    // With no model there is nothing to show that a number is a date, so a day count comes out as
    // plain number text.
    if (args.size() == 1) {
        std::string buffer;
        return resultText(context, textArgument(args[0], buffer));
    }
    std::string model_buffer;
    const CachedModel<AnyFormatModel> model(context, 1, textArgument(args[1], model_buffer));
    // The kind of model decides how the value is read: text is converted as a number in one case
    // and read in the default date format in the other.
    if (model->number) {
        model->number->format(realArgument(args[0]), out);
    } else {
        model->date->format(dateArgument(args[0]), out);
    }
    resultText(context, out);
}

// The bodies index args without checking its size, so these argument ranges must match what they
// read. callFunction adds the guard that keeps exceptions out of SQLite.
constexpr FunctionEntry kDateFunctions[] = {
    {"ora_to_char_date", 1, 2, callFunction<toCharDate>},
    {"ora_to_date", 1, 2, callFunction<toDate>},
    {"ora_trunc_date", 1, 2, callFunction<dateToUnit<truncateDate>>},
    {"ora_round_date", 1, 2, callFunction<dateToUnit<roundDate>>},
    {"ora_last_day", 1, 1, callFunction<lastDayOfMonth>},
    {"ora_add_months", 2, 2, callFunction<addMonthsToDate>},
    {"ora_months_between", 2, 2, callFunction<monthsBetweenDates>},
    // Deterministic so that SQLite evaluates it once per statement run: Oracle's SYSDATE is
    // the same on every row of a statement.
    {"ora_sysdate", 0, 0, callFunction<sysdate>},
    {"ora_to_char_any", 1, 2, callFunction<toCharAny>},
};

}  // namespace

// A refusal throws out of the loop, leaving the entries before it registered.
void registerDateFunctions(sqlite3* db) {
    registerFunctions(db, kDateFunctions);
}

}  // namespace korva::engine::sqlite
