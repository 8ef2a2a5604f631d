// TO_CHAR, TO_NUMBER and TO_DATE with Oracle's number and date format models.
#include "oracle_function_harness.h"

#include "korva/engine/error.h"
#include "sqlite/date_format_model.h"

namespace korva::engine::sqlite::testing {
namespace {

// Runs tables of SQL expressions against functions that format numbers and dates by a model, or
// read them back from text. Each row pairs an expression with an exact result, and expectAll
// evaluates it on the fixture's own in-memory connection. Number tests need only the registered
// functions, while date tests also read a one-row table, moment, that their SetUp fills through
// ora_to_date. The default date format is shared by the whole process rather than held per
// connection, so the fixture that changes it has to put it back.
class NumberFormatTest : public OracleFunctionTest {};

// The width is fixed by the model, not the value: one column per model character plus one for the
// sign. So '09' gives three characters, " 05" or "-05". The minus sits next to the first printed
// character instead of in column one, as in "   -5" for '9999'. A 0 forces digits from its place
// onward, so 5 under '9099' becomes "  005". The sign is decided after rounding: -0.001 rounds to
// .00 and loses its minus.
TEST_F(NumberFormatTest, ToCharKeepsASignPosition) {
    expectAll({
        {"ora_to_char_num(1, '000000000')", text(" 000000001")},
        {"ora_to_char_num(123, '000000000')", text(" 000000123")},
        {"ora_to_char_num(5, '09')", text(" 05")},
        {"ora_to_char_num(-5, '09')", text("-05")},
        {"ora_to_char_num(3, '00')", text(" 03")},
        {"ora_to_char_num(-5, '9999')", text("   -5")},
        {"ora_to_char_num(0, '999')", text("   0")},
        {"ora_to_char_num(0.5, '9.99')", text("  .50")},
        {"ora_to_char_num(0.5, '0.99')", text(" 0.50")},
        {"ora_to_char_num(-0.5, '9.99')", text(" -.50")},
        {"ora_to_char_num(-0.001, '9.99')", text("  .00")},
        {"ora_to_char_num(5, '9099')", text("  005")},
    });
}

TEST_F(NumberFormatTest, ToCharGroupsDecimalsAndRounding) {
    expectAll({
        {"ora_to_char_num(1234.5, '9,999.99')", text(" 1,234.50")},
        {"ora_to_char_num(1234.5, '9G999D99')", text(" 1,234.50")},
        {"ora_to_char_num(123, '9,999')", text("   123")},
        {"ora_to_char_num(1234567, '9,999,999')", text(" 1,234,567")},
        {"ora_to_char_num(2.675, '9.99')", text(" 2.68")},
        {"ora_to_char_num(-2.675, '9.99')", text("-2.68")},
        {"ora_to_char_num(2.5, '9')", text(" 3")},
        {"ora_to_char_num(9.996, '9.99')", text("#####")},
        {"ora_to_char_num(1234, '999')", text("####")},
        {"ora_to_char_num(1e20, '9,999')", text("######")},
        {"ora_to_char_num(12.5, '.99')", text("####")},
        {"ora_to_char_num(0.25, '.99')", text(" .25")},
    });
}

// FM drops the padding and any trailing zeros in 9 places, but keeps places marked 0 and the
// decimal point: 1 gives "1." and 123 under 'FM999.009' gives "123.00". With S or MI the sign
// takes its own model position and no extra column is added, so '99S' is three wide. PR reserves a
// column on both sides, which is why 5 under '99PR' ends in a blank. The last row is above 2^53
// and odd, so a detour through double would change it.
TEST_F(NumberFormatTest, ToCharFillModeSignsAndCurrency) {
    expectAll({
        {"ora_to_char_num(1.5, 'FM9.99')", text("1.5")},
        {"ora_to_char_num(1, 'FM9.99')", text("1.")},
        {"ora_to_char_num(123, 'FM999.009')", text("123.00")},
        {"ora_to_char_num(-1234.5, 'FM9,999.00')", text("-1,234.50")},
        {"ora_to_char_num(7, 'FM000')", text("007")},
        {"ora_to_char_num(0.5, 'FM990.00')", text("0.50")},
        {"ora_to_char_num(-0.5, 'FM990.00')", text("-0.50")},
        {"ora_to_char_num(1234.567, 'FM999G999G990D00')", text("1,234.57")},
        {"ora_to_char_num(1234567.891, 'fm999g999g990d00')", text("1,234,567.89")},
        {"ora_to_char_num(5, 'S99')", text(" +5")},
        {"ora_to_char_num(-5, 'S99')", text(" -5")},
        {"ora_to_char_num(5, '99S')", text(" 5+")},
        {"ora_to_char_num(-5, '99MI')", text(" 5-")},
        {"ora_to_char_num(5, '99MI')", text(" 5 ")},
        {"ora_to_char_num(-5, '99PR')", text(" <5>")},
        {"ora_to_char_num(5, '99PR')", text("  5 ")},
        {"ora_to_char_num(5, 'FM99PR')", text("5")},
        {"ora_to_char_num(-5, 'FM99PR')", text("<5>")},
        {"ora_to_char_num(5, '$999')", text("   $5")},
        {"ora_to_char_num(-5, '$999')", text("  -$5")},
        {"ora_to_char_num(1.5, 'TM9')", text("1.5")},
        {"ora_to_char_num(0.5)", text(".5")},
        {"ora_to_char_num(12345678901234567)", text("12345678901234567")},
    });
}

// Two error numbers separate the causes: 1722 for a value that is no number, 1481 for a model that
// cannot be parsed. A date element such as DD counts as a bad number model, and so does 'FM' with
// no digit places after it. NULL in either argument gives NULL, not an error.
TEST_F(NumberFormatTest, ToCharArgumentsAndInvalidModels) {
    expectAll({
        {"ora_to_char_num('12', '99')", text(" 12")},
        {"ora_to_char_num('x', '99')", oraError(1722)},
        {"ora_to_char_num(5, '99X')", oraError(1481)},
        {"ora_to_char_num(5, 'DD')", oraError(1481)},
        {"ora_to_char_num(5, ',99')", oraError(1481)},
        {"ora_to_char_num(5, '9.9.9')", oraError(1481)},
        {"ora_to_char_num(5, 'FM')", oraError(1481)},
        {"ora_to_char_num(NULL, '99')", null()},
        {"ora_to_char_num(5, NULL)", null()},
    });
}

// group_concat folds the rows into one value, because evaluate reads just the first row of a
// result. In the first case the model goes '09', 'FM999', '09', so the third value shows whether
// the parsed model switches back. In the second the model stays constant while the value changes,
// and 333 overflows to three '#'.
TEST_F(NumberFormatTest, ModelIsParsedPerArgumentValue) {
    // One statement, several rows: a cached model must not leak into a row with another model.
    expectAll({
        {"group_concat(ora_to_char_num(n, f), '|') FROM "
         "(SELECT 1 AS n, '09' AS f UNION ALL SELECT 2, 'FM999' UNION ALL SELECT 3, '09')",
         text(" 01|2| 03")},
        {"group_concat(ora_to_char_num(n, '09'), '|') FROM "
         "(SELECT 1 AS n UNION ALL SELECT 22 UNION ALL SELECT 333)",
         text(" 01| 22|###")},
    });
}

// Whole results come back as INTEGER and fractional ones as REAL, and the comparison checks that
// difference. The model is an upper limit on the text: '1234' may omit the comma of '9,999', but a
// digit too many on either side of the point is error 1722, not rounding. MI and PR place the sign
// in the text, so both '12-' and '<12>' read as -12.
TEST_F(NumberFormatTest, ToNumberWithAndWithoutModel) {
    expectAll({
        {"ora_to_number('12')", integer(12)},
        {"ora_to_number(' 1.5 ')", real(1.5)},
        {"ora_to_number(12)", integer(12)},
        {"ora_to_number('abc')", oraError(1722)},
        {"ora_to_number('1,5')", oraError(1722)},
        {"ora_to_number('1,234.50', '9,999.99')", real(1234.5)},
        {"ora_to_number('1234', '9,999')", integer(1234)},
        {"ora_to_number('-12', '99')", integer(-12)},
        {"ora_to_number('12-', '99MI')", integer(-12)},
        {"ora_to_number('<12>', '99PR')", integer(-12)},
        {"ora_to_number('$12', '$99')", integer(12)},
        {"ora_to_number('007', '000')", integer(7)},
        {"ora_to_number('1,234.57', 'FM999G999G990D00')", real(1234.57)},
        {"ora_to_number('123', '99')", oraError(1722)},
        {"ora_to_number('1.234', '9.99')", oraError(1722)},
        {"ora_to_number('1.5', '99')", oraError(1722)},
        {"ora_to_number('', '99')", null()},
        {"ora_to_number('12', 'XX')", oraError(1481)},
    });
}

// 2024-03-05 was a Tuesday, in the tenth week of the year.
class DateFormatTest : public OracleFunctionTest {
  protected:
    // The base SetUp has to run first, since it opens db_ and registers ora_to_date, which the
    // CREATE TABLE statement calls.
    void SetUp() override {
        OracleFunctionTest::SetUp();
        // The model is spelled out, so the stored moment does not depend on the process default.
        // As the value comes from ora_to_date itself, a fault there fails every test of this
        // fixture before its body runs.
        ASSERT_EQ(sqlite3_exec(db_,
                               "CREATE TABLE moment AS SELECT "
                               "ora_to_date('05/03/2024 14:07:09', 'DD/MM/YYYY HH24:MI:SS') AS d",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
};

// Dates are also accepted as day counts from 30/12/1899: 0.5 is noon of that day and 45292 is
// 01/01/2024. SSSSS is seconds since midnight, here 14*3600 + 7*60 + 9 = 50829. WW counts sevens
// from 1 January, so day 65 falls in week 10, while IW follows ISO weeks and puts 31/12/2024 in
// week 01 and 01/01/2021 in week 53. FM acts from where it stands, hence "0099 99" for 'YYYY
// FMYYYY'.
TEST_F(DateFormatTest, ToCharNumericElements) {
    expectAll({
        {"ora_to_char_date(d, 'DD/MM/YYYY') FROM moment", text("05/03/2024")},
        {"ora_to_char_date(d) FROM moment", text("05/03/2024")},
        {"ora_to_char_date(d, 'DD/MM/YYYY HH24:MI:SS') FROM moment", text("05/03/2024 14:07:09")},
        {"ora_to_char_date(d, 'YY RR YYY Y RRRR') FROM moment", text("24 24 024 4 2024")},
        {"ora_to_char_date(d, 'HH HH12 AM pm A.M.') FROM moment", text("02 02 PM pm P.M.")},
        {"ora_to_char_date(d, 'D Q WW IW W J DDD SSSSS CC') FROM moment",
         text("3 1 10 10 1 2460375 065 50829 21")},
        {"ora_to_char_date(d, 'FMDD/MM/YYYY HH24') FROM moment", text("5/3/2024 14")},
        {"ora_to_char_date(d, 'YYYYMMDD') FROM moment", text("20240305")},
        {"ora_to_char_date(d, 'dd/mm/yyyy hh24:mi:ss') FROM moment", text("05/03/2024 14:07:09")},
        {"ora_to_char_date(ora_to_date('01/01/0099', 'DD/MM/YYYY'), 'YYYY FMYYYY')",
         text("0099 99")},
        {"ora_to_char_date(ora_to_date('31/12/2024', 'DD/MM/YYYY'), 'IW WW DDD')",
         text("01 53 366")},
        {"ora_to_char_date(ora_to_date('01/01/2021', 'DD/MM/YYYY'), 'IW WW D')", text("53 01 6")},
        {"ora_to_char_date(ora_to_date('01/01/2024 00:30', 'DD/MM/YYYY HH24:MI'), 'HH12 AM')",
         text("12 AM")},
        {"ora_to_char_date(0.5, 'DD/MM/YYYY HH24:MI:SS')", text("30/12/1899 12:00:00")},
        {"ora_to_char_date(45292, 'DD/MM/YYYY')", text("01/01/2024")},
        {"ora_to_char_date('05/03/2024', 'DD \"de\" MM')", text("05 de 03")},
    });
}

// Without FM, names are padded to the longest one: nine characters for months (FEVEREIRO) and
// thirteen for days (SEGUNDA-FEIRA). The padding counts characters, not bytes, so the two-byte Ç
// in MARÇO still leaves four blanks. The '|' in some models makes the end of the padding visible.
// Mixed case also capitalises after the hyphen, as in Terça-Feira. A lowercase fm in mid-model
// leaves the earlier DD as "05".
TEST_F(DateFormatTest, ToCharPortugueseNamesFollowTheModelCase) {
    expectAll({
        {"ora_to_char_date(d, 'MONTH') FROM moment", text("MARÇO    ")},
        {"ora_to_char_date(d, 'Month') FROM moment", text("Março    ")},
        {"ora_to_char_date(d, 'month') FROM moment", text("março    ")},
        {"ora_to_char_date(d, 'FMMonth') FROM moment", text("Março")},
        {"ora_to_char_date(d, 'MON Mon mon') FROM moment", text("MAR Mar mar")},
        {"ora_to_char_date(d, 'DAY|') FROM moment", text("TERÇA-FEIRA  |")},
        {"ora_to_char_date(d, 'FMDay') FROM moment", text("Terça-Feira")},
        {"ora_to_char_date(d, 'DY Dy') FROM moment", text("TER Ter")},
        {"ora_to_char_date(d, '\"Dia\" DD \"de\" fmMonth \"de\" YYYY') FROM moment",
         text("Dia 05 de Março de 2024")},
        {"ora_to_char_date(d, 'DD-MON-YY') FROM moment", text("05-MAR-24")},
        {"ora_to_char_date(ora_to_date('03/03/2024', 'DD/MM/YYYY'), 'D FMDAY')", text("1 DOMINGO")},
        {"ora_to_char_date(ora_to_date('09/03/2024', 'DD/MM/YYYY'), 'FMDay Dy')",
         text("Sábado Sáb")},
        {"ora_to_char_date(ora_to_date('01/02/2024', 'DD/MM/YYYY'), 'MONTH|')", text("FEVEREIRO|")},
    });
}

// A digit in the model is not taken as punctuation, and a quoted literal has to be closed; both
// cases give 1821 just like an unknown element. NULL as date or as model gives NULL.
TEST_F(DateFormatTest, ToCharRejectsUnknownElements) {
    expectAll({
        {"ora_to_char_date(d, 'DD/XX') FROM moment", oraError(1821)},
        {"ora_to_char_date(d, '\"open') FROM moment", oraError(1821)},
        {"ora_to_char_date(d, 'DD5') FROM moment", oraError(1821)},
        {"ora_to_char_date(NULL, 'DD')", null()},
        {"ora_to_char_date(d, NULL) FROM moment", null()},
    });
}

// Separators in the text may differ from the model or be absent, numbers may have fewer digits,
// and trailing time elements may be left out and count as zero. MON also takes a full month name.
// RR expands two digits (24 to 2024, 95 to 1995) but keeps four as given, whereas YYYY takes 24
// literally as year 0024. A missing year is the current one, so that row compares with ora_sysdate
// instead of a fixed year. A numeric argument without a model passes through unchanged.
TEST_F(DateFormatTest, ToDateIsLenientAsOracle) {
    expectAll({
        {ORACLE_DATE_TEXT("ora_to_date('31/12/2024', 'DD-MM-YYYY')"), text("31/12/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('01/ 03/2024', 'DD/MM/YYYY')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('1/3/2024', 'DD/MM/YYYY')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('01032024', 'DDMMYYYY')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('01032024', 'DD/MM/YYYY')"), text("01/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('  29/02/2024  ', 'DD/MM/YYYY')"),
         text("29/02/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('2024-03-05 14:07', 'YYYY-MM-DD HH24:MI:SS')"),
         text("05/03/2024 14:07:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05 de março de 2024', 'DD \"de\" MONTH \"de\" YYYY')"),
         text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05-Mar-2024', 'DD-MON-YYYY')"),
         text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05-FEVEREIRO-2024', 'DD-MON-YYYY')"),
         text("05/02/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('terça-feira, 05/03/2024', 'DAY, DD/MM/YYYY')"),
         text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05/03/24', 'DD/MM/RR')"), text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05/03/95', 'DD/MM/RR')"), text("05/03/1995 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05/03/1950', 'DD/MM/RR')"), text("05/03/1950 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05/03/24', 'DD/MM/YYYY')"), text("05/03/0024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('2024 060', 'YYYY DDD')"), text("29/02/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('2460375', 'J')"), text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05/03/2024 50829', 'DD/MM/YYYY SSSSS')"),
         text("05/03/2024 14:07:09")},
        {"ora_to_char_date(ora_to_date('02:30 PM', 'HH:MI AM'), 'HH24:MI')", text("14:30")},
        {"ora_to_char_date(ora_to_date('12:05 a.m.', 'HH12:MI A.M.'), 'HH24:MI')", text("00:05")},
        {"ora_to_char_date(ora_to_date('15/06', 'DD/MM'), 'YYYY') = "
         "ora_to_char_date(ora_sysdate(), 'YYYY')",
         integer(1)},
        {"ora_to_date(45292.5)", real(45292.5)},
        {"ora_to_date(NULL, 'DD/MM/YYYY')", null()},
    });
}

// The default date model may be followed by a time, with or without seconds. For '2024-03-05', DD
// takes "20" and MM then takes "24", which explains the month error 1843 rather than a complaint
// about separators.
TEST_F(DateFormatTest, ToDateWithoutModelUsesTheDefaultFormat) {
    expectAll({
        {ORACLE_DATE_TEXT("ora_to_date('05/03/2024')"), text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('05/03/2024 14:07:09')"), text("05/03/2024 14:07:09")},
        {ORACLE_DATE_TEXT("ora_to_date('05/03/2024 14:07')"), text("05/03/2024 14:07:00")},
        {"ora_to_date('2024-03-05')", oraError(1843)},
        {"ora_to_date('05/03/2024 x')", oraError(1830)},
    });
}

// The process default changes TO_CHAR(date) and TO_DATE(text) without a model.
class DefaultDateFormatTest : public DateFormatTest {
  protected:
    // GoogleTest runs TearDown even after a failed assertion, so the default is restored for later
    // tests in the same process. Rows without a model in the other fixtures expect exactly this
    // value.
    void TearDown() override {
        setDefaultDateFormat("DD/MM/YYYY");
        DateFormatTest::TearDown();
    }
};

// The default changes after SetUp has registered the functions, so they must look it up when
// called, not when registered. It also governs implicit conversion, as the text argument of
// ora_last_day shows. '05/03/2024' now fails with 1830: YYYY takes "05", MM "03", DD "20", and
// "24" is left over.
TEST_F(DefaultDateFormatTest, FollowsTheProcessDefault) {
    setDefaultDateFormat("YYYY-MM-DD");
    expectAll({
        {"ora_to_char_date(d) FROM moment", text("2024-03-05")},
        {ORACLE_DATE_TEXT("ora_to_date('2024-03-05')"), text("05/03/2024 00:00:00")},
        {ORACLE_DATE_TEXT("ora_to_date('2024-03-05 14:07:09')"), text("05/03/2024 14:07:09")},
        {ORACLE_DATE_TEXT("ora_last_day('2024-02-10')"), text("29/02/2024 00:00:00")},
        {"ora_to_date('05/03/2024')", oraError(1830)},
    });
}

TEST_F(DefaultDateFormatTest, RejectsAnInvalidDefault) {
    try {
        setDefaultDateFormat("DD/XX");
        // FAIL leaves the test body at once, and TearDown still restores the default that was
        // wrongly replaced.
        FAIL() << "an invalid model was accepted";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), 1821);
    }
    // A rejected model must leave the previous default in force, so the format has to be validated
    // before it is stored.
    expectAll({{"ora_to_char_date(d) FROM moment", text("05/03/2024")}});
}

// Each kind of bad input has its own number, so a change in the order of checks shows up here. The
// day is checked against the month and year, which makes 29/02/2023 a 1847. The whole model is
// parsed even when the text ends early, hence 1821 for the trailing XX. Q can be printed but not
// read, giving 1820. Blank text is 1840, but a lone slash is 1858 because a digit was expected.
TEST_F(DateFormatTest, ToDateErrors) {
    expectAll({
        {"ora_to_date('29/02/2023', 'DD/MM/YYYY')", oraError(1847)},
        {"ora_to_date('31/04/2024', 'DD/MM/YYYY')", oraError(1847)},
        {"ora_to_date('32/01/2024', 'DD/MM/YYYY')", oraError(1847)},
        {"ora_to_date('00/01/2024', 'DD/MM/YYYY')", oraError(1847)},
        {"ora_to_date('01/13/2024', 'DD/MM/YYYY')", oraError(1843)},
        {"ora_to_date('05-Xyz-2024', 'DD-MON-YYYY')", oraError(1843)},
        {"ora_to_date('01/01/2024 extra', 'DD/MM/YYYY')", oraError(1830)},
        {"ora_to_date('1x01/2024', 'DD/MM/YYYY')", oraError(1861)},
        {"ora_to_date('05 of 03', 'DD \"de\" MM')", oraError(1861)},
        {"ora_to_date('abc', 'DD/MM/YYYY')", oraError(1858)},
        {"ora_to_date('01/01/2024', 'DD/MM/YYYY XX')", oraError(1821)},
        {"ora_to_date('01/01/0000', 'DD/MM/YYYY')", oraError(1841)},
        {"ora_to_date('25:00', 'HH24:MI')", oraError(1850)},
        {"ora_to_date('13:00', 'HH12:MI')", oraError(1849)},
        {"ora_to_date('10:60', 'HH24:MI')", oraError(1851)},
        {"ora_to_date('10:10:60', 'HH24:MI:SS')", oraError(1852)},
        {"ora_to_date('10 XM', 'HH AM')", oraError(1855)},
        {"ora_to_date('2023 366', 'YYYY DDD')", oraError(1848)},
        {"ora_to_date('1', 'Q')", oraError(1820)},
        {"ora_to_date('   ', 'DD/MM/YYYY')", oraError(1840)},
        {"ora_to_date(' / ', 'DD/MM/YYYY')", oraError(1858)},
        {"ora_to_date('xyz, 05/03/2024', 'DY, DD/MM/YYYY')", oraError(1846)},
    });
}

// A date reaches the function as a plain number, so the argument alone cannot tell the two apart
// and the model decides. '09' is a valid number model; 'XX' is not, and the error 1821 shows that
// it was then tried as a date model. With no model, numbers get their plain text and text stays as
// it is.
TEST_F(DateFormatTest, ToCharOfUnknownTypeChoosesByModel) {
    expectAll({
        {"ora_to_char_any(5, '09')", text(" 05")},
        {"ora_to_char_any(d, 'DD/MM/YYYY') FROM moment", text("05/03/2024")},
        {"ora_to_char_any(1.5)", text("1.5")},
        {"ora_to_char_any('abc')", text("abc")},
        {"ora_to_char_any(5, 'XX')", oraError(1821)},
        {"ora_to_char_any(NULL, '09')", null()},
    });
}

}  // namespace
}  // namespace korva::engine::sqlite::testing
