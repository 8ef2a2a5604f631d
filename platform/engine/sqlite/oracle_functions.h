// SQLite functions that carry Oracle's semantics for what SQLite does differently. The SQLite
// generator calls them by these names; every one returns NULL for a NULL argument unless said
// otherwise, and never returns an empty text (Oracle has none: it is NULL). Errors are raised as
// "ORA-nnnnn: message" texts so that the backend can rethrow them as EngineError.
//
// Dates are REAL day counts since 1899-12-30. A "fmt" argument is an Oracle format model.
//
//   ora_concat(a, b, ...)            a || b || ...: NULLs ignored; numbers as TO_CHAR(n) writes
//                                    them (12, 1.5, .5, -.25); all NULL or empty gives NULL
//   ora_text(x)                      TO_CHAR(x) for a number or a text (no format)
//   ora_to_char_num(x [, fmt])       TO_CHAR of a number: '000000000' gives " 000000123"
//   ora_to_char_date(x [, fmt])      TO_CHAR of a date; without fmt the session date format
//                                    (DD/MM/YYYY by default)
//   ora_to_date(text [, fmt])        TO_DATE; a number argument is taken as already a date
//   ora_to_number(x [, fmt])         TO_NUMBER; text that is not a number raises ORA-01722
//   ora_num(x)                       implicit text-to-number conversion where Oracle makes it:
//                                    numbers pass, numeric text converts, other text ORA-01722
//   ora_trunc_date(x [, fmt])        TRUNC(date[, 'MONTH'|'MM'|'YYYY'|'YEAR'|'DD'|'Q'|'IW'...])
//   ora_trunc_num(x [, digits])      TRUNC(number[, digits]) toward zero
//   ora_round_num(x [, digits])      ROUND(number[, digits]), halves away from zero
//   ora_round_date(x [, fmt])        ROUND(date[, fmt])
//   ora_last_day(d)                  LAST_DAY, keeping the time of day
//   ora_add_months(d, n)             ADD_MONTHS with Oracle's end-of-month rule
//   ora_months_between(d1, d2)       MONTHS_BETWEEN
//   ora_substr(s, pos [, len])       SUBSTR: pos 0 counts as 1, negative from the end
//   ora_instr(s, sub [, pos [, n]])  INSTR, 1-based, 0 when absent, negative pos searches back
//   ora_length(s)                    LENGTH in characters (numbers as their text)
//   ora_upper(s), ora_lower(s)       every letter, accented ones included (ç, ã, é, ...)
//   ora_initcap(s)                   INITCAP
//   ora_trim(s [, chars]), ora_ltrim(s [, chars]), ora_rtrim(s [, chars])
//   ora_trim_both(ch, s), ora_trim_leading(ch, s), ora_trim_trailing(ch, s)
//                                    TRIM([BOTH|LEADING|TRAILING] ch FROM s)
//   ora_lpad(s, n [, pad]), ora_rpad(s, n [, pad])
//   ora_replace(s, from [, to])      REPLACE; a NULL "to" removes every "from"
//   ora_translate(s, from, to)       TRANSLATE
//   ora_div(a, b, ...)               a / b / ... as real divisions from the left (7/2 = 3.5);
//                                    a zero divisor raises ORA-01476
//   ora_mod(a, b)                    MOD: b = 0 gives a; the sign follows a; works on reals
//   ora_power(a, b), ora_sqrt(x), ora_floor(x), ora_ceil(x), ora_sign(x)
//   ora_greatest(a, ...), ora_least(a, ...)   NULL when any argument is NULL
//   ora_sysdate()                    local date and time now
//   ora_chr(n), ora_ascii(s)
//   ora_cast_num(x, p, s)            CAST AS NUMBER(p, s) and its ANSI names: rounded half away
//                                    from zero to s places, ORA-01438 beyond p digits; a NULL p
//                                    or s is not checked or rounded to
//   ora_cast_float(x, digits)        CAST AS FLOAT(b): kept to that many significant digits
//   ora_cast_text(x, n, pad)         CAST AS VARCHAR2(n) / CHAR(n) (pad = 1): ORA-25137 when
//                                    longer than n characters; CHAR blank-pads to n
//   ora_to_char_any(x [, fmt])       TO_CHAR when the analyzer could not tell a date from a
//                                    number: a date format model formats a date, otherwise a number
//
// Native SQLite is used where it already agrees with Oracle: COALESCE (for NVL), NULLIF, ABS,
// COUNT, SUM, MIN, MAX, AVG, comparisons, CASE, LIKE with PRAGMA case_sensitive_like = ON.
#pragma once

struct sqlite3;

namespace korva::engine::sqlite {

// Registers every function above on the connection.
void registerOracleFunctions(sqlite3* db);

}  // namespace korva::engine::sqlite
