// TRUNC and ROUND of dates, LAST_DAY, ADD_MONTHS, MONTHS_BETWEEN and SYSDATE over day counts.
#include "oracle_function_harness.h"

namespace korva::engine::sqlite::testing {
namespace {

// Builds SQL text at compile time by joining adjacent string literals, so the argument must itself
// be a literal and not a variable. The result is an expression to be placed inside a larger one.
#define DATE(text) "ora_to_date('" text "', 'DD/MM/YYYY HH24:MI:SS')"

// 05/03/2024 was a Tuesday; 01/03/2024 a Friday; 01/01/2024 a Monday.
#define TUESDAY DATE("05/03/2024 14:07:09")

// Adds nothing to the shared harness; it only gives these tests a suite name of their own.
class OracleDateFunctionTest : public OracleFunctionTest {};

// Without a unit the day is taken, and unit names are read in either case. An unknown unit is
// ORA-01821, while a null date gives null.
TEST_F(OracleDateFunctionTest, TruncToUnits) {
    // The week units differ in where a week starts. IW starts on Monday and may cross the year:
    // 01/01/2021, a Friday, goes back to 28/12/2020. WW starts on the weekday of 1 January, a
    // Monday in 2024, so here it agrees with IW. W starts on the weekday of the first of the
    // month, giving Friday 01/03, and D on Sunday, giving 03/03. Centuries start in year 1, hence
    // 2001 for CC. The value 45292.9999999999 is about 9 microseconds short of the next day and
    // counts as that day, so floating point noise cannot lose a day.
    expectAll({
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ")"), text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'DD')"), text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'MM')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'MONTH')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'mon')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'YYYY')"), text("01/01/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'YEAR')"), text("01/01/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'YY')"), text("01/01/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" DATE("20/11/2024 10:00:00") ", 'Q')"),
         text("01/10/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'IW')"), text("04/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'WW')"), text("04/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'W')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'D')"), text("03/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'HH')"), text("05/03/2024 14:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'HH24')"), text("05/03/2024 14:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'MI')"), text("05/03/2024 14:07:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" TUESDAY ", 'CC')"), text("01/01/2001 00:00:00")},
        {ORACLE_DATE_TEXT("ora_trunc_date(" DATE("01/01/2021 00:00:00") ", 'IW')"),
         text("28/12/2020 00:00:00")},
        {"ora_trunc_date(45292.75)", real(45292.0)},
        {"ora_trunc_date(45292.9999999999)", real(45293.0)},
        {"ora_trunc_date(" TUESDAY ", 'XX')", oraError(1821)},
        {"ora_trunc_date(NULL, 'MM')", null()},
    });
}

// The rows sit on the turning points: noon for a day, the 16th for a month, 1 July for a year, the
// 16th of the middle month for a quarter, minute 30 for an hour and second 30 for a minute.
TEST_F(OracleDateFunctionTest, RoundToUnits) {
    // Rounding up has to carry: 16/12/2024 by month lands in the next year, and 23:59:30 by minute
    // on the next day. For D the nearer Sunday wins: Tuesday afternoon is under three days after
    // 03/03 and goes back, Thursday 07/03 is four days after it and goes on to 10/03.
    expectAll({
        {ORACLE_DATE_TEXT("ora_round_date(" TUESDAY ")"), text("06/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("05/03/2024 11:59:59") ")"),
         text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("05/03/2024 12:00:00") ")"),
         text("06/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" TUESDAY ", 'MM')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("16/03/2024 00:00:00") ", 'MM')"),
         text("01/04/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("16/12/2024 00:00:00") ", 'MM')"),
         text("01/01/2025 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" TUESDAY ", 'YYYY')"), text("01/01/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("01/07/2024 00:00:00") ", 'YYYY')"),
         text("01/01/2025 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("15/02/2024 00:00:00") ", 'Q')"),
         text("01/01/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("16/02/2024 00:00:00") ", 'Q')"),
         text("01/04/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" TUESDAY ", 'HH')"), text("05/03/2024 14:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("05/03/2024 14:30:00") ", 'HH')"),
         text("05/03/2024 15:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("05/03/2024 23:59:30") ", 'MI')"),
         text("06/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" TUESDAY ", 'D')"), text("03/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_round_date(" DATE("07/03/2024 00:00:00") ", 'D')"),
         text("10/03/2024 00:00:00")},
        {"ora_round_date(" TUESDAY ", 'XX')", oraError(1821)},
    });
}

// February covers the leap year rule: 2024 has 29 days, 2023 has 28, and 1900 also has 28, because
// a century year is a leap year only when divisible by 400. A plain text such as '15/04/2024' is
// accepted in place of a date.
TEST_F(OracleDateFunctionTest, LastDayKeepsTheTime) {
    expectAll({
        {ORACLE_DATE_TEXT("ora_last_day(" TUESDAY ")"), text("31/03/2024 14:07:09")},
        {ORACLE_DATE_TEXT("ora_last_day(" DATE("10/02/2024 00:00:00") ")"),
         text("29/02/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_last_day(" DATE("10/02/2023 00:00:00") ")"),
         text("28/02/2023 00:00:00")},
        {ORACLE_DATE_TEXT("ora_last_day(" DATE("10/02/1900 00:00:00") ")"),
         text("28/02/1900 00:00:00")},
        {ORACLE_DATE_TEXT("ora_last_day(" DATE("01/12/2024 00:00:00") ")"),
         text("31/12/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_last_day('15/04/2024')"), text("30/04/2024 00:00:00")},
        {"ora_last_day(NULL)", null()},
    });
}

// Two rules meet here. A day the target month lacks is cut to its last day, so 31/01 plus 1 gives
// 29/02/2024. A start on the last day of its month stays on the last day, so 28/02/2023 plus 1
// gives 31/03 and not 28/03.
TEST_F(OracleDateFunctionTest, AddMonthsKeepsTheEndOfMonth) {
    // Going back must borrow years correctly: 25 months before January 2024 is two years and one
    // month, so December 2021. A fraction of a month is dropped, so 1.9 counts as 1, and the text
    // '2' counts as a number. Adding 120000 months is 10000 years, which passes the year 9999 and
    // is ORA-01841.
    expectAll({
        {ORACLE_DATE_TEXT("ora_add_months(" DATE("31/01/2024 00:00:00") ", 1)"),
         text("29/02/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_add_months(" DATE("29/02/2024 00:00:00") ", 12)"),
         text("28/02/2025 00:00:00")},
        {ORACLE_DATE_TEXT("ora_add_months(" DATE("28/02/2023 00:00:00") ", 1)"),
         text("31/03/2023 00:00:00")},
        {ORACLE_DATE_TEXT("ora_add_months(" DATE("30/04/2024 00:00:00") ", 1)"),
         text("31/05/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_add_months(" DATE("15/01/2024 00:00:00") ", -1)"),
         text("15/12/2023 00:00:00")},
        {ORACLE_DATE_TEXT("ora_add_months(" DATE("31/03/2024 00:00:00") ", -1)"),
         text("29/02/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_add_months(" DATE("15/01/2024 00:00:00") ", -25)"),
         text("15/12/2021 00:00:00")},
        {ORACLE_DATE_TEXT("ora_add_months(" TUESDAY ", 1)"), text("05/04/2024 14:07:09")},
        {ORACLE_DATE_TEXT("ora_add_months(" TUESDAY ", 1.9)"), text("05/04/2024 14:07:09")},
        {ORACLE_DATE_TEXT("ora_add_months(" TUESDAY ", '2')"), text("05/05/2024 14:07:09")},
        {"ora_add_months(" TUESDAY ", 120000)", oraError(1841)},
        {"ora_add_months(" TUESDAY ", NULL)", null()},
    });
}

// The result is a whole number when both dates fall on the same day of the month or both on the
// last day of theirs, and the time of day is then ignored. The sign follows the order of the
// arguments.
TEST_F(OracleDateFunctionTest, MonthsBetween) {
    // Otherwise the remaining days, time included, are divided by 31 whatever the month: 16/03
    // against 15/02 is one month and one day, 1 + 1/31, and a day and a half within March is
    // 1.5/31.
    expectAll({
        {"ora_months_between(" DATE("15/03/2024 00:00:00") ", " DATE("15/01/2024 00:00:00") ")",
         integer(2)},
        {"ora_months_between(" DATE("15/01/2024 00:00:00") ", " DATE("15/03/2024 00:00:00") ")",
         integer(-2)},
        {"ora_months_between(" DATE("31/03/2024 00:00:00") ", " DATE("29/02/2024 00:00:00") ")",
         integer(1)},
        {"ora_months_between(" DATE("01/03/2024 12:00:00") ", " DATE("01/02/2024 00:00:00") ")",
         integer(1)},
        {"ora_months_between(" DATE("16/03/2024 00:00:00") ", " DATE("15/02/2024 00:00:00") ")",
         real(1.0 + 1.0 / 31.0)},
        {"ora_months_between(" DATE("02/03/2024 12:00:00") ", " DATE("01/03/2024 00:00:00") ")",
         real(1.5 / 31.0)},
        {"ora_months_between(NULL, " TUESDAY ")", null()},
    });
}

// The day count times 86400 is a number of seconds, which must be whole. The tolerance of 1e-4 is
// needed because most seconds have no exact binary fraction of a day.
TEST_F(OracleDateFunctionTest, SysdateIsNowInWholeSeconds) {
    // The first row brings its own FROM, with a subquery that names the value s, so both uses of s
    // refer to one column. The type must be real even at midnight, when the count has no fraction.
    // Years of four digits compare as text in the same order as numbers.
    expectAll({
        {"abs(s * 86400 - round(s * 86400)) < 1e-4 FROM (SELECT ora_sysdate() AS s)", integer(1)},
        {"typeof(ora_sysdate())", text("real")},
        {"ora_to_char_date(ora_sysdate(), 'YYYY') >= '2024'", integer(1)},
    });
}

}  // namespace
}  // namespace korva::engine::sqlite::testing
