/*
 * Compiles a date format model into a token list, then walks that list either to print a day count
 * as text or to read text back into a day count. Reading has two stages: a cursor over the input
 * gathers raw fields, and once the whole input is consumed they are combined into one date, with
 * today's year and month filling gaps. Range checks that need one field happen while reading;
 * those that depend on the year or month wait for the combination. The default formats are an
 * immutable pair behind a mutex-guarded shared pointer, so a reader keeps its pair while another
 * thread installs a new one.
 */
#include "sqlite/date_format_model.h"

#include <array>
#include <mutex>

#include "core/ascii_text.h"
#include "korva/engine/date_time.h"
#include "korva/engine/error.h"
#include "sqlite/date_arithmetic.h"
#include "sqlite/unicode_case.h"
#include "sqlite/utf8_text.h"

namespace korva::engine::sqlite {

// The header declares this enum with its underlying type but no values, so the enumerators can be
// named only where this definition is visible. A new element needs a row in kElements and a case
// in both readToken and format.
enum class DateFormatModel::Field : std::uint8_t {
    Literal,
    // A switch, not a value: it prints nothing and flips padding for the tokens that follow it.
    FillMode,
    Year4,
    Year3,
    Year2,
    Year1,
    // Reads exactly as RoundYear4 does; the two differ in printing, two digits against four.
    RoundYear2,
    RoundYear4,
    Century,
    Quarter,
    Month,
    MonthName,
    MonthAbbrev,
    WeekOfYear,
    IsoWeek,
    WeekOfMonth,
    DayOfYear,
    Day,
    DayOfWeek,
    DayName,
    DayAbbrev,
    Julian,
    Hour12,
    Hour24,
    Minute,
    Second,
    SecondOfDay,
    Meridian,
    // Matters for printing only: on input, either meridian field accepts the dotted and the plain
    // spelling.
    MeridianDotted,
};

namespace {

using Field = DateFormatModel::Field;
using LetterCase = DateFormatModel::LetterCase;

namespace code {
// Raised for elements such as Q or WW, which can be printed from a date but do not determine one.
constexpr int not_for_input = 1820;  // format code cannot appear in date input format
constexpr int year_range = 1841;
constexpr int not_a_month = 1843;
constexpr int not_a_weekday = 1846;
constexpr int day_of_month = 1847;
constexpr int day_of_year = 1848;
constexpr int hour_12 = 1849;
constexpr int hour_24 = 1850;
constexpr int minutes = 1851;
constexpr int seconds = 1852;
constexpr int seconds_in_day = 1853;
constexpr int julian = 1854;
constexpr int meridian = 1855;
constexpr int not_numeric = 1858;
// Also steers control flow: readDefaultDate retries with a time part on this code alone, so it
// must stay distinct from the other codes a read can raise.
constexpr int input_left = 1830;
constexpr int too_short = 1840;
}  // namespace code

// Day 0 prints as 2415019, and 2415020 is read as day 1, 1899-12-31.
constexpr std::int64_t kJulianDayOfEpoch = 2'415'019;  // Julian day number of 1899-12-30

// The first row that matches at a position wins, so a new spelling has to stand before any shorter
// one it begins with.
struct Element {
    std::string_view text;  // upper case, as written in a model
    Field field;
    int width;  // digits of a numeric field, 0 for the others
};

// Longest first, so that MONTH wins over MON and MM, HH24 over HH, DDD over DD.
constexpr std::array kElements{
    Element{"SSSSS", Field::SecondOfDay, 5},
    Element{"MONTH", Field::MonthName, 0},
    Element{"A.M.", Field::MeridianDotted, 0},
    Element{"P.M.", Field::MeridianDotted, 0},
    Element{"HH24", Field::Hour24, 2},
    Element{"HH12", Field::Hour12, 2},
    Element{"YYYY", Field::Year4, 4},
    Element{"RRRR", Field::RoundYear4, 4},
    Element{"DAY", Field::DayName, 0},
    Element{"DDD", Field::DayOfYear, 3},
    Element{"MON", Field::MonthAbbrev, 0},
    Element{"YYY", Field::Year3, 3},
    Element{"HH", Field::Hour12, 2},
    Element{"MI", Field::Minute, 2},
    Element{"MM", Field::Month, 2},
    Element{"SS", Field::Second, 2},
    Element{"DD", Field::Day, 2},
    Element{"DY", Field::DayAbbrev, 0},
    Element{"YY", Field::Year2, 2},
    Element{"RR", Field::RoundYear2, 2},
    Element{"WW", Field::WeekOfYear, 2},
    Element{"IW", Field::IsoWeek, 2},
    Element{"AM", Field::Meridian, 0},
    Element{"PM", Field::Meridian, 0},
    Element{"FM", Field::FillMode, 0},
    Element{"CC", Field::Century, 2},
    Element{"D", Field::DayOfWeek, 1},
    Element{"J", Field::Julian, 7},
    Element{"Q", Field::Quarter, 1},
    Element{"W", Field::WeekOfMonth, 1},
    Element{"Y", Field::Year1, 1},
};

// Index 0 is January: format looks up month - 1 and readToken stores index + 1. The upper-case
// form is the one compared with upper-cased input.
constexpr std::array<std::string_view, 12> kMonthNames{
    "JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
    "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
constexpr std::array<std::string_view, 12> kMonthAbbreviations{
    "JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Sunday comes first because dayOfWeek counts from 1 = Sunday; the order here and there must
// agree.
constexpr std::array<std::string_view, 7> kDayNames{"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA",
                                                    "QUARTA-FEIRA", "QUINTA-FEIRA",  "SEXTA-FEIRA",
                                                    "SÁBADO"};
constexpr std::array<std::string_view, 7> kDayAbbreviations{"DOM", "SEG", "TER", "QUA",
                                                            "QUI", "SEX", "SÁB"};
// Padding widths are in characters, not bytes, and must follow the tables above if a longer name
// is added.
constexpr std::size_t kLongestMonthName = 9;  // FEVEREIRO
constexpr std::size_t kLongestDayName = 13;   // SEGUNDA-FEIRA

// Counting non-ASCII bytes as word bytes keeps skipSeparator from swallowing the start of an
// accented letter as if it were punctuation.
bool isWordByte(char c) {  // letters, digits and any byte of a non-ASCII character
    return isAsciiAlphanumeric(c) || static_cast<unsigned char>(c) >= 0x80;
}

// Oracle's rule: "Month" capitalises, "month" lowers, "MONTH" (or "MOnth") upper-cases.
LetterCase letterCaseOf(std::string_view written) {
    // The text must not be empty; tryParse passes the matched element, which has at least one
    // character.
    if (isAsciiLower(written[0]))
        return LetterCase::Lower;
    // The size test covers one-letter elements such as D. In "A.m." the second character is a dot,
    // so the element counts as upper case.
    if (written.size() > 1 && isAsciiLower(written[1]))
        return LetterCase::Capital;
    return LetterCase::Upper;
}

// Appends the name in the wanted case, then pads it with blanks up to pad_to characters; 0 means
// no padding.
void appendCased(std::string& out, std::string_view upper_name, LetterCase letter_case,
                 std::size_t pad_to) {
    // The buffer may already hold the output of earlier tokens, so the name's length is measured
    // from this point.
    const std::size_t start = out.size();
    switch (letter_case) {
        case LetterCase::Upper:
            out += upper_name;
            break;
        case LetterCase::Lower:
            appendLower(out, upper_name);
            break;
        case LetterCase::Capital:
            appendInitcap(out, upper_name);
            break;
    }
    // Counts characters because accented letters take two bytes in UTF-8: MARÇO is 6 bytes but 5
    // characters, and needs 4 blanks to reach 9.
    const std::size_t length = utf8Length(std::string_view(out).substr(start));
    if (length < pad_to)
        out.append(pad_to - length, ' ');
}

// Writes a decimal number, zero-padded to width unless fill mode is on. 7 at width 2 gives 07, or
// 7 in fill mode. Width is a minimum, so longer numbers are not cut, and a minus sign is not
// counted in it.
void appendNumber(std::string& out, std::int64_t value, int width, bool fill_mode) {
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    // Holds the digits lowest first, to be copied out backwards; a 64-bit value has at most 19 of
    // them.
    char digits[24];
    int count = 0;
    // The test comes last so that zero still produces one digit.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (!fill_mode) {
        for (int pad = count; pad < width; ++pad) out.push_back('0');
    }
    while (count > 0) out.push_back(digits[--count]);
}

// Fields read by TO_DATE, before they are combined into a date.
struct ReadFields {
    // An empty optional means the input did not supply the field, which combine must tell apart
    // from a zero such as hour 0.
    std::optional<int> year;
    // Separates 24 from 0024, which have the same value: with RR or RRRR the first is placed in a
    // century, the second is year 24.
    int year_digits = 0;  // how many digits the year was written with
    // Tells fullYear how to complete the digits; it has a meaning only when year is set.
    Field year_field = Field::Year4;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> day_of_year;
    std::optional<std::int64_t> julian;
    std::optional<int> hour;
    // Set by HH and HH12, so that combine maps 12 to midnight or noon and applies the meridian.
    bool twelve_hour = false;
    std::optional<bool> after_noon;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> second_of_day;
};

// A forward-only cursor over the input. It keeps a view, so the text must outlive the reader.
// Failures are thrown as EngineError, except in name and meridian, which report a miss to the
// caller.
class DateReader {
  public:
    explicit DateReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    void skipBlanks() {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    // Any punctuation matches any punctuation; it may be left out only after a number
    // written with all its digits (0102 for DDMM, not 12).
    void skipSeparator() {
        // For DD/MM, the input 0102 passes: 01 filled its two digits, so the slash may be missing.
        // A one-digit day followed directly by a letter is refused here.
        if (!atEnd() && isWordByte(text_[pos_]) && !last_complete_) {
            throw EngineError(ora::date_literal_mismatch, "literal does not match format string");
        }
        while (!atEnd() && !isWordByte(text_[pos_])) ++pos_;
    }
    void expectLiteral(std::string_view literal) {
        skipBlanks();
        for (const char c : literal) {
            if (c == ' ')
                continue;  // blanks of a quoted text are as lenient as the input's
            // Blanks are skipped before each character, so a quoted "de" also matches "d e" in the
            // input.
            skipBlanks();
            if (atEnd() || upperAscii(text_[pos_]) != upperAscii(c)) {
                throw EngineError(ora::date_literal_mismatch,
                                  "literal does not match format string");
            }
            ++pos_;
        }
    }
    // Reads up to max_digits digits and stops there, leaving further digits to the next token:
    // 20240131 under YYYYMMDD splits into 2024, 01 and 31. The callers ask for at most 7 digits,
    // so the value cannot overflow.
    std::int64_t number(int max_digits, int& digits_read) {
        skipBlanks();
        std::int64_t value = 0;
        digits_read = 0;
        while (!atEnd() && digits_read < max_digits && isAsciiDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_++] - '0');
            ++digits_read;
        }
        // Zero digits is an error, so a returned 0 was really written in the input.
        if (digits_read == 0) {
            throw EngineError(code::not_numeric,
                              "a non-numeric character was found where a numeric was expected");
        }
        // Remembered for skipSeparator: only a number of full width may be followed by the next
        // field without punctuation.
        last_complete_ = digits_read == max_digits;
        return value;
    }
    // Index of the longest name the input starts with (case-insensitive), or -1.
    template <std::size_t N>
    int name(const std::array<std::string_view, N>& names, std::size_t& matched_length) {
        skipBlanks();
        // The buffer is a member so that its storage can be reused from one lookup to the next.
        upper_.clear();
        // The longest name has 13 characters; a few more bytes cover accented letters.
        appendUpper(upper_, text_.substr(pos_, 32));
        int best = -1;
        std::size_t best_length = 0;
        for (std::size_t index = 0; index < N; ++index) {
            // A candidate must be strictly longer than the best so far, so table order does not
            // matter when one name begins another.
            if (names[index].size() > best_length && upper_.starts_with(names[index])) {
                best = static_cast<int>(index);
                best_length = names[index].size();
            }
        }
        matched_length = best_length;
        // The position has moved past leading blanks only; the caller consumes the name with
        // skipCharacters.
        return best;
    }
    // Moves past a name matched in the upper-cased copy: same number of characters.
    void skipCharacters(std::string_view upper_match) {
        // The match was made in the upper-cased copy, where a letter may take a different number
        // of bytes than in the input. The distance is therefore counted in characters and turned
        // into a byte offset in the original text.
        const std::size_t characters = utf8Length(upper_match);
        pos_ += utf8Offset(text_.substr(pos_), characters);
        // A name is complete whatever its length, so the next separator may be missing, as in
        // 01JAN2024 for DD-MON-YYYY.
        last_complete_ = true;
    }
    bool meridian(bool& after_noon) {
        skipBlanks();
        for (const std::string_view word : {"A.M.", "P.M.", "AM", "PM"}) {
            if (matchesWordAt(text_, pos_, word)) {
                // The first letter decides in both spellings: P is afternoon, A is morning.
                after_noon = word[0] == 'P';
                pos_ += word.size();
                last_complete_ = true;
                return true;
            }
        }
        return false;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool last_complete_ = true;  // the last field read filled its width
    std::string upper_;          // upper-cased look-ahead for matching names
};

// Returns the zero-based index of a name, or -1 with no name consumed. Full names and
// abbreviations are both accepted, whichever of the two the model asks for.
template <std::size_t N>
int readName(DateReader& reader, const std::array<std::string_view, N>& full,
             const std::array<std::string_view, N>& abbreviated) {
    std::size_t length = 0;
    // Full names go first: with the abbreviations first, JANEIRO would match JAN and leave EIRO
    // behind in the input.
    int index = reader.name(full, length);
    if (index >= 0) {
        reader.skipCharacters(full[index]);
        return index;
    }
    index = reader.name(abbreviated, length);
    if (index >= 0)
        reader.skipCharacters(abbreviated[index]);
    return index;
}

[[noreturn]] void fail(int ora_code, const char* message) {
    throw EngineError(ora_code, message);
}

// Compares in 64 bits before narrowing, so the cast to int cannot change the value. Both bounds
// are inclusive.
int checkedRange(std::int64_t value, int low, int high, int ora_code, const char* message) {
    if (value < low || value > high)
        fail(ora_code, message);
    return static_cast<int>(value);
}

// Consumes the input for one token and stores what it found in fields. If a model repeats a field,
// the later value replaces the earlier one. Checks here look at one field alone; combine does
// those that need the whole date.
void readToken(DateReader& reader, const DateFormatModel::Token& token, ReadFields& fields) {
    int digits = 0;
    switch (token.field) {
        case Field::Literal:
            if (token.quoted) {
                reader.expectLiteral(token.literal);
            } else {
                reader.skipSeparator();
            }
            return;
        case Field::FillMode:
            return;
        // The year is kept as raw digits with their count and element, since completing it needs
        // today's date.
        case Field::Year4:
        case Field::RoundYear4:
        case Field::RoundYear2:
        case Field::Year3:
        case Field::Year2:
        case Field::Year1: {
            // RR takes a four-digit year as written, as Oracle does.
            const int max_digits = token.field == Field::RoundYear2 ? 4
                                   : token.field == Field::Year3    ? 3
                                   : token.field == Field::Year2    ? 2
                                   : token.field == Field::Year1    ? 1
                                                                    : 4;
            fields.year = static_cast<int>(reader.number(max_digits, digits));
            fields.year_digits = digits;
            fields.year_field = token.field;
            return;
        }
        case Field::Month:
            fields.month = checkedRange(reader.number(2, digits), 1, 12, code::not_a_month,
                                        "not a valid month");
            return;
        case Field::MonthName:
        case Field::MonthAbbrev: {
            const int index = readName(reader, kMonthNames, kMonthAbbreviations);
            // Tested before the + 1 below, which would turn a miss into month 0.
            if (index < 0)
                fail(code::not_a_month, "not a valid month");
            fields.month = index + 1;
            return;
        }
        case Field::Day:
            // 31 is the limit for any month; whether this month has that day is checked in
            // combine, because the month may come later in the model.
            fields.day = checkedRange(reader.number(2, digits), 1, 31, code::day_of_month,
                                      "day of month must be between 1 and last day of month");
            return;
        case Field::DayOfYear:
            fields.day_of_year = checkedRange(reader.number(3, digits), 1, 366, code::day_of_year,
                                              "day of year must be between 1 and 365 (366 for "
                                              "leap year)");
            return;
        case Field::DayOfWeek:
            // The weekday is checked for range and then dropped: it neither influences the date
            // nor is compared with it.
            checkedRange(reader.number(1, digits), 1, 7, code::not_a_weekday,
                         "not a valid day of the week");
            return;
        case Field::DayName:
        case Field::DayAbbrev:
            // As with the numeric weekday, the name must be valid but is not compared with the
            // date.
            if (readName(reader, kDayNames, kDayAbbreviations) < 0) {
                fail(code::not_a_weekday, "not a valid day of the week");
            }
            return;
        case Field::Julian:
            fields.julian = checkedRange(reader.number(7, digits), 1, 5'373'484, code::julian,
                                         "julian date must be between 1 and 5373484");
            return;
        case Field::Hour12:
            // Hour 0 is refused here, while HH24 accepts it; the value stays as written until the
            // meridian is known, which may come before or after it.
            fields.hour = checkedRange(reader.number(2, digits), 1, 12, code::hour_12,
                                       "hour must be between 1 and 12");
            fields.twelve_hour = true;
            return;
        case Field::Hour24:
            fields.hour = checkedRange(reader.number(2, digits), 0, 23, code::hour_24,
                                       "hour must be between 0 and 23");
            return;
        case Field::Minute:
            fields.minute = checkedRange(reader.number(2, digits), 0, 59, code::minutes,
                                         "minutes must be between 0 and 59");
            return;
        case Field::Second:
            fields.second = checkedRange(reader.number(2, digits), 0, 59, code::seconds,
                                         "seconds must be between 0 and 59");
            return;
        case Field::SecondOfDay:
            fields.second_of_day =
                checkedRange(reader.number(5, digits), 0, 86'399, code::seconds_in_day,
                             "seconds in day must be between 0 and 86399");
            return;
        case Field::Meridian:
        case Field::MeridianDotted: {
            bool after_noon = false;
            if (!reader.meridian(after_noon))
                fail(code::meridian, "AM/A.M. or PM/P.M. required");
            fields.after_noon = after_noon;
            return;
        }
        case Field::Century:
        case Field::Quarter:
        case Field::WeekOfYear:
        case Field::IsoWeek:
        case Field::WeekOfMonth:
            // Reached only while input remains, since read stops at the end of the text before
            // looking at further tokens.
            fail(code::not_for_input, "format code cannot appear in date input format");
    }
}

// Completes a shortened year from the current one; fields.year must be set. With 2024 as the
// current year, YYY 019 gives 2019, YY 99 gives 2099 and Y 5 gives 2025.
int fullYear(const ReadFields& fields, int current_year) {
    const int year = *fields.year;
    switch (fields.year_field) {
        case Field::Year3:
            return current_year / 1000 * 1000 + year;
        case Field::Year2:
            return current_year / 100 * 100 + year;
        case Field::Year1:
            return current_year / 10 * 10 + year;
        case Field::RoundYear2:
        case Field::RoundYear4: {
            // Three or four digits are taken as a full year, so 1999 under RR stays 1999.
            if (fields.year_digits > 2)
                return year;
            // RR: a year in the other half of the century than today's belongs to the
            // neighbouring century.
            const int century = current_year / 100 * 100;
            const int current_two = current_year % 100;
            // In 2060, 10 becomes 2000 + 100 + 10 = 2110.
            if (year < 50 && current_two >= 50)
                return century + 100 + year;
            // In 2024, 75 becomes 2000 - 100 + 75 = 1975, while 23 falls through to 2023.
            if (year >= 50 && current_two < 50)
                return century - 100 + year;
            return century + year;
        }
        default:
            return year;
    }
}

// Builds the date first and the time second, because the Julian and day-of-year branches replace
// the whole result and would wipe out a time set earlier. A Julian day overrides year, month and
// day fields.
double combine(const ReadFields& fields) {
    CivilDateTime today;
    // The clock is consulted only when a year or month is missing or the year is not plain YYYY;
    // otherwise today keeps its initial values and must not be relied on.
    const bool needs_today =
        !fields.julian && (!fields.year || !fields.month || fields.year_field != Field::Year4);
    if (needs_today)
        today = decodeDateTime(localNow());

    CivilDateTime result;
    if (fields.julian) {
        result = decodeDateTime(static_cast<double>(*fields.julian - kJulianDayOfEpoch));
    } else {
        result.year = fields.year ? fullYear(fields, today.year) : today.year;
        // Tested on the completed year, so 00 under YY passes in 2024 as 2000, while 0000 under
        // YYYY is refused.
        if (result.year == 0 || result.year > 9999 || result.year < -4712) {
            fail(code::year_range, "(full) year must be between -4713 and +9999, and not be 0");
        }
        if (fields.day_of_year) {
            // readToken let 366 through, because the year might not have been known yet.
            const int days_in_year = isLeapYear(result.year) ? 366 : 365;
            if (*fields.day_of_year > days_in_year) {
                fail(code::day_of_year,
                     "day of year must be between 1 and 365 (366 for leap year)");
            }
            // Day 1 is January 1, hence the - 1: day 60 of 2024 is January 1 plus 59 days,
            // February 29. A month or day read alongside is ignored.
            result = decodeDateTime(
                static_cast<double>(daysFromCivil(result.year, 1, 1) + *fields.day_of_year - 1));
        } else {
            result.month = fields.month.value_or(today.month);
            result.day = fields.day.value_or(1);
            // Refuses 31/04, and 29/02 outside leap years, instead of rolling over into the next
            // month.
            if (result.day > daysInMonth(result.year, result.month)) {
                fail(code::day_of_month, "day of month must be between 1 and last day of month");
            }
        }
    }
    // 3661 becomes 01:01:01. Hour, minute and second fields are applied afterwards, so each of
    // them overrides its part of this value.
    if (fields.second_of_day) {
        result.hour = *fields.second_of_day / 3600;
        result.minute = *fields.second_of_day / 60 % 60;
        result.second = *fields.second_of_day % 60;
    }
    if (fields.hour) {
        result.hour = *fields.hour;
        // The remainder turns 12 into 0 before noon is added: 12 AM is hour 0, 12 PM is 12 and 1
        // PM is 13. Without a meridian the hour counts as morning.
        if (fields.twelve_hour)
            result.hour = *fields.hour % 12 + (fields.after_noon.value_or(false) ? 12 : 0);
    }
    if (fields.minute)
        result.minute = *fields.minute;
    if (fields.second)
        result.second = *fields.second;
    result.millisecond = 0;
    return encodeDateTime(result);
}

// Built together and replaced together, so the two models cannot come from different settings.
struct DefaultFormats {
    DateFormatModel model;      // NLS_DATE_FORMAT
    DateFormatModel with_time;  // the same followed by HH24:MI:SS
};

// Throws if the model is invalid, before any shared state is touched. The blank in the suffix
// keeps the time elements apart from the end of the given model.
std::shared_ptr<const DefaultFormats> makeDefaultFormats(std::string_view model) {
    return std::make_shared<const DefaultFormats>(DefaultFormats{
        DateFormatModel::parse(model), DateFormatModel::parse(std::string(model) + " HH24:MI:SS")});
}

// A function-local static is initialised on first use, so it is ready even if another static's
// initialisation asks for the format.
std::mutex& defaultFormatsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out the shared pointer itself, so callers must hold defaultFormatsMutex for as long as
// they use the reference.
std::shared_ptr<const DefaultFormats>& defaultFormatsSlot() {
    static std::shared_ptr<const DefaultFormats> formats = makeDefaultFormats("DD/MM/YYYY");
    return formats;
}

// Copies the pointer under the lock. Callers then use the formats without locking, as the pair is
// const and their copy keeps it alive.
std::shared_ptr<const DefaultFormats> defaultFormats() {
    const std::lock_guard lock(defaultFormatsMutex());
    return defaultFormatsSlot();
}

}  // namespace

// Splits the text from left to right; DD/MM/YYYY gives five tokens: day, slash, month, slash,
// year. Empty text yields a model without tokens, which prints nothing and fails every read.
std::optional<DateFormatModel> DateFormatModel::tryParse(std::string_view text) {
    DateFormatModel model;
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        if (c == '"') {
            const std::size_t close = text.find('"', pos + 1);
            // An opening quote without a closing one makes the whole text invalid.
            if (close == std::string_view::npos)
                return std::nullopt;
            model.tokens_.push_back(Token{Field::Literal, LetterCase::Upper,
                                          std::string(text.substr(pos + 1, close - pos - 1)),
                                          true});
            pos = close + 1;
        } else if (isAsciiAlphanumeric(c)) {
            const Element* found = nullptr;
            for (const Element& element : kElements) {
                if (matchesWordAt(text, pos, element.text)) {
                    found = &element;
                    break;
                }
            }
            // Letters and digits outside quotes must belong to an element, so a plain word has to
            // be quoted.
            if (found == nullptr)
                return std::nullopt;
            // The case comes from the text as written in the model, not from the table, whose
            // spellings are upper case.
            model.tokens_.push_back(
                Token{found->field, letterCaseOf(text.substr(pos, found->text.size())), {}, false});
            pos += found->text.size();
        } else if (static_cast<unsigned char>(c) < 0x80) {
            // A run of punctuation and blanks becomes one token, stopping at a quote, a letter, a
            // digit or a non-ASCII byte.
            std::size_t end = pos;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80 &&
                   !isAsciiAlphanumeric(text[end]) && text[end] != '"') {
                ++end;
            }
            model.tokens_.push_back(Token{Field::Literal, LetterCase::Upper,
                                          std::string(text.substr(pos, end - pos)), false});
            pos = end;
        } else {
            // Non-ASCII characters are accepted only between quotes.
            return std::nullopt;
        }
    }
    return model;
}

DateFormatModel DateFormatModel::parse(std::string_view text) {
    auto model = tryParse(text);
    if (!model)
        throw EngineError(ora::bad_date_format, "date format not recognized");
    // The explicit move is needed because the dereferenced optional is an lvalue, and returning it
    // plainly would copy the token list.
    return std::move(*model);
}

// Appends to out without clearing it. The value is decoded once, so all tokens describe the same
// moment.
void DateFormatModel::format(double days, std::string& out) const {
    const CivilDateTime value = decodeDateTime(days);
    const std::int64_t day = dayNumber(value);
    bool fill_mode = false;
    for (const Token& token : tokens_) {
        switch (token.field) {
            case Field::Literal:
                out += token.literal;
                break;
            case Field::FillMode:
                // A second FM turns padding back on.
                fill_mode = !fill_mode;
                break;
            case Field::Year4:
            case Field::RoundYear4:
                appendNumber(out, value.year, 4, fill_mode);
                break;
            case Field::Year3:
                appendNumber(out, value.year % 1000, 3, fill_mode);
                break;
            case Field::Year2:
            case Field::RoundYear2:
                appendNumber(out, value.year % 100, 2, fill_mode);
                break;
            case Field::Year1:
                appendNumber(out, value.year % 10, 1, fill_mode);
                break;
            case Field::Century:
                // A century ends with its hundredth year: 2000 gives 2099 / 100 = 20, and 2001
                // gives 2100 / 100 = 21.
                appendNumber(out, value.year > 0 ? (value.year + 99) / 100 : value.year / 100, 2,
                             fill_mode);
                break;
            case Field::Quarter:
                // Month 3 gives 5 / 3 = 1 and month 4 gives 6 / 3 = 2.
                appendNumber(out, (value.month + 2) / 3, 1, fill_mode);
                break;
            case Field::Month:
                appendNumber(out, value.month, 2, fill_mode);
                break;
            case Field::MonthName:
                appendCased(out, kMonthNames[value.month - 1], token.letter_case,
                            fill_mode ? 0 : kLongestMonthName);
                break;
            case Field::MonthAbbrev:
                appendCased(out, kMonthAbbreviations[value.month - 1], token.letter_case, 0);
                break;
            case Field::WeekOfYear:
                // These weeks start on the weekday of January 1: days 1 to 7 are week 1, day 8 is
                // week 2. IW follows the ISO calendar instead.
                appendNumber(out, (dayOfYear(value) - 1) / 7 + 1, 2, fill_mode);
                break;
            case Field::IsoWeek:
                appendNumber(out, isoWeek(day), 2, fill_mode);
                break;
            case Field::WeekOfMonth:
                // Counts blocks of seven days from the 1st, whatever the weekday: the 7th is in
                // week 1, the 8th in week 2.
                appendNumber(out, (value.day - 1) / 7 + 1, 1, fill_mode);
                break;
            case Field::DayOfYear:
                appendNumber(out, dayOfYear(value), 3, fill_mode);
                break;
            case Field::Day:
                appendNumber(out, value.day, 2, fill_mode);
                break;
            case Field::DayOfWeek:
                appendNumber(out, dayOfWeek(day), 1, fill_mode);
                break;
            case Field::DayName:
                appendCased(out, kDayNames[dayOfWeek(day) - 1], token.letter_case,
                            fill_mode ? 0 : kLongestDayName);
                break;
            case Field::DayAbbrev:
                appendCased(out, kDayAbbreviations[dayOfWeek(day) - 1], token.letter_case, 0);
                break;
            case Field::Julian:
                appendNumber(out, day + kJulianDayOfEpoch, 7, fill_mode);
                break;
            case Field::Hour12:
                // Hours 0 and 12 both print as 12, and 13 prints as 1.
                appendNumber(out, value.hour % 12 == 0 ? 12 : value.hour % 12, 2, fill_mode);
                break;
            case Field::Hour24:
                appendNumber(out, value.hour, 2, fill_mode);
                break;
            case Field::Minute:
                appendNumber(out, value.minute, 2, fill_mode);
                break;
            case Field::Second:
                appendNumber(out, value.second, 2, fill_mode);
                break;
            case Field::SecondOfDay:
                // 18:30:05 gives (18 * 60 + 30) * 60 + 5 = 66605.
                appendNumber(out, (value.hour * 60 + value.minute) * 60 + value.second, 5,
                             fill_mode);
                break;
            case Field::Meridian:
                // The hour decides, not the spelling in the model: a model with AM prints PM in
                // the afternoon.
                appendCased(out, value.hour < 12 ? "AM" : "PM", token.letter_case, 0);
                break;
            case Field::MeridianDotted:
                appendCased(out, value.hour < 12 ? "A.M." : "P.M.", token.letter_case, 0);
                break;
        }
    }
}

// Runs the tokens over the input until either runs out, then demands that at least one field was
// read and that nothing but blanks is left.
double DateFormatModel::read(std::string_view text) const {
    DateReader reader(text);
    ReadFields fields;
    bool field_read = false;
    for (const Token& token : tokens_) {
        // Literals are left out because skipSeparator takes blanks as punctuation itself, and
        // expectLiteral skips them on its own.
        if (token.field != Field::Literal)
            reader.skipBlanks();
        // Leaves the remaining tokens unread; combine supplies defaults for their fields.
        if (reader.atEnd())
            break;
        readToken(reader, token, fields);
        // Punctuation and FM do not count, as they contribute nothing to a date.
        field_read =
            field_read || (token.field != Field::Literal && token.field != Field::FillMode);
    }
    // Fields may run out early, but text without any (blanks, a lone slash) is no date.
    if (!field_read)
        fail(code::too_short, "input value not long enough for date format");
    reader.skipBlanks();
    if (!reader.atEnd()) {
        fail(code::input_left, "date format picture ends before converting entire input string");
    }
    return combine(fields);
}

void setDefaultDateFormat(std::string_view model) {
    // Parsed before the lock is taken: an invalid model throws with the old format still in place,
    // and other threads do not wait for the parsing.
    auto formats = makeDefaultFormats(model);
    const std::lock_guard lock(defaultFormatsMutex());
    defaultFormatsSlot() = std::move(formats);
}

std::shared_ptr<const DateFormatModel> defaultDateFormat() {
    auto formats = defaultFormats();
    // The result points at the model but shares ownership of the whole pair, so it stays valid
    // after the default is replaced.
    return std::shared_ptr<const DateFormatModel>(formats, &formats->model);
}

double readDefaultDate(std::string_view text) {
    // One snapshot serves both attempts, even if another thread changes the default in between.
    const auto formats = defaultFormats();
    try {
        return formats->model.read(text);
    } catch (const EngineError& error) {
        // Only leftover input suggests a time part; errors such as an invalid month are passed on
        // unchanged.
        if (error.code() != code::input_left)
            throw;
    }
    // The default format names no time, yet a date written with one is accepted; text that
    // is no time either keeps the first error.
    try {
        // Starts again from the beginning of the text: 31/12/2024 18:30 leaves 18:30 over in the
        // first attempt and is read completely here, with the seconds missing.
        return formats->with_time.read(text);
    } catch (const EngineError&) {
        fail(code::input_left, "date format picture ends before converting entire input string");
    }
}

}  // namespace korva::engine::sqlite
