/*
 * Writes a day count as text by walking a mask from left to right. formatDateTime rejects counts
 * outside the supported years, then a DateTimeWriter decodes the count once and turns runs of code
 * letters into pieces of output. Codes that stand for a configured format (c, t, ddddd, dddddd)
 * call the same writer again with the format from the settings, appending to the same string. The
 * other public functions are fixed masks over this path, except dayOfWeek, which also picks the
 * day names.
 */
#include "korva/format/format_date_time.h"

#include <cctype>
#include <cmath>

#include "korva/engine/date_time.h"
#include "korva/format/convert_error.h"
#include "korva/format/format_float.h"

namespace korva::format {

namespace {

using engine::CivilDateTime;

bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
    // pos must not exceed the text's size, or the unsigned subtraction wraps; prefix must be lower
    // case, since only the text is folded.
    if (text.size() - pos < prefix.size())
        return false;
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(text[pos + index])) != prefix[index]) {
            return false;
        }
    }
    return true;
}

// The twelve-hour clock applies to an hour when a marker follows it anywhere in the mask.
bool hasClockMarker(std::string_view mask, std::size_t from) {
    for (std::size_t pos = from; pos < mask.size(); ++pos) {
        if (startsWithNoCase(mask, pos, "am/pm") || startsWithNoCase(mask, pos, "a/p") ||
            startsWithNoCase(mask, pos, "ampm")) {
            return true;
        }
    }
    return false;
}

// The width is a minimum: 7 in width 2 gives 07, while a longer value is kept whole, so 2024 in
// width 2 stays 2024.
std::string padded(int value, int width) {
    std::string text = std::to_string(value);
    while (static_cast<int>(text.size()) < width) text.insert(0, "0");
    return text;
}

// Copies the marker's letter case from the mask: "AM/PM" writes "PM", "am/pm" writes "pm".
std::string markerText(std::string_view written, bool upper) {
    std::string text(written);
    for (char& ch : text) {
        ch = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(ch))
                                     : std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

class DateTimeWriter {
  public:
    DateTimeWriter(double date_time, const FormatSettings& settings)
        : date_time_(date_time), parts_(engine::decodeDateTime(date_time)), settings_(settings) {}

    void write(std::string_view mask, std::string& out) {
        if (mask.empty())
            mask = "c";
        char last_letter = 0;  // the previous code letter, so "m" after an hour means minutes
        for (std::size_t pos = 0; pos < mask.size();) {
            const char ch = mask[pos];
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (ch == '\'' || ch == '"') {
                const std::size_t close = mask.find(ch, pos + 1);
                // An unclosed quote takes the rest of the mask as literal text; end + 1 then lies
                // past the mask and ends the loop.
                const std::size_t end = close == std::string_view::npos ? mask.size() : close;
                out += mask.substr(pos + 1, end - pos - 1);
                pos = end + 1;
                continue;
            }
            if (lower == 'a') {
                pos += writeMarker(mask, pos, out);
                continue;
            }
            // Runs are counted regardless of case, so "Dd" is a two-letter day code. Branches that
            // accept fewer letters than the run shorten it, and the rest is read as a new code:
            // "nnn" writes the minutes twice.
            std::size_t run = 1;
            while (pos + run < mask.size() &&
                   std::tolower(static_cast<unsigned char>(mask[pos + run])) == lower) {
                ++run;
            }
            const int count = static_cast<int>(run);
            switch (lower) {
                case 'c':
                    write(settings_.short_date_format, out);
                    // Comparing with trunc detects a time part for negative counts too: 45000
                    // writes the date alone, 45000.5 adds the time.
                    if (date_time_ != std::trunc(date_time_)) {
                        out += ' ';
                        write(settings_.long_time_format, out);
                    }
                    run = 1;
                    break;
                case 'd':
                    writeDay(count, out);
                    break;
                case 'm':
                    // Separators, quoted text and the marker branch leave last_letter alone, so mm
                    // means minutes in "hh:mm" and in "hh'h'mm" but the month in "dd/mm". Once
                    // minutes are written the last letter is m, so a further mm is the month
                    // again.
                    if (last_letter == 'h') {
                        out += padded(parts_.minute, count >= 2 ? 2 : 1);
                        run = std::min<std::size_t>(run, 2);
                    } else {
                        writeMonth(count, out);
                    }
                    break;
                case 'y':
                    // The year 2005 gives 05 for y or yy and 2005 for longer runs.
                    out += count <= 2 ? padded(parts_.year % 100, 2) : padded(parts_.year, 4);
                    break;
                case 'h': {
                    int hour = parts_.hour;
                    // The search starts after the hour, so a marker placed before it leaves the
                    // 24-hour clock in force. Otherwise 0 and 12 both become 12, and 13 becomes 1.
                    if (hasClockMarker(mask, pos + run)) {
                        hour %= 12;
                        if (hour == 0)
                            hour = 12;
                    }
                    out += padded(hour, count >= 2 ? 2 : 1);
                    run = std::min<std::size_t>(run, 2);
                    break;
                }
                case 'n':
                    out += padded(parts_.minute, count >= 2 ? 2 : 1);
                    run = std::min<std::size_t>(run, 2);
                    break;
                case 's':
                    out += padded(parts_.second, count >= 2 ? 2 : 1);
                    run = std::min<std::size_t>(run, 2);
                    break;
                case 'z':
                    out += padded(parts_.millisecond, count >= 3 ? 3 : 1);
                    run = std::min<std::size_t>(run, 3);
                    break;
                case 't':
                    write(count >= 2 ? settings_.long_time_format : settings_.short_time_format,
                          out);
                    run = std::min<std::size_t>(run, 2);
                    break;
                case '/':
                    out += settings_.date_separator;
                    run = 1;
                    break;
                case ':':
                    out += settings_.time_separator;
                    run = 1;
                    break;
                default:
                    out += ch;
                    run = 1;
                    break;
            }
            if (std::isalpha(static_cast<unsigned char>(ch)))
                last_letter = lower;
            pos += run;
        }
    }

  private:
    void writeDay(int count, std::string& out) {
        // dayOfWeek gives 1 for Sunday, while the name arrays hold Sunday at index 0.
        const int weekday = dayOfWeek(date_time_) - 1;
        switch (count) {
            case 1:
                out += std::to_string(parts_.day);
                break;
            case 2:
                out += padded(parts_.day, 2);
                break;
            case 3:
                out += settings_.short_day_names[static_cast<std::size_t>(weekday)];
                break;
            case 4:
                out += settings_.long_day_names[static_cast<std::size_t>(weekday)];
                break;
            case 5:
                write(settings_.short_date_format, out);
                break;
            default:
                write(settings_.long_date_format, out);
                break;
        }
    }

    void writeMonth(int count, std::string& out) {
        const auto index = static_cast<std::size_t>(parts_.month - 1);
        switch (count) {
            case 1:
                out += std::to_string(parts_.month);
                break;
            case 2:
                out += padded(parts_.month, 2);
                break;
            case 3:
                out += settings_.short_month_names[index];
                break;
            default:
                out += settings_.long_month_names[index];
                break;
        }
    }

    // Returns how many mask characters the marker used; a lone 'a' is literal text.
    std::size_t writeMarker(std::string_view mask, std::size_t pos, std::string& out) {
        const bool afternoon = parts_.hour >= 12;
        if (startsWithNoCase(mask, pos, "am/pm")) {
            // The first letter alone decides the case of the whole marker.
            out += markerText(afternoon ? "pm" : "am", mask[pos] == 'A');
            return 5;
        }
        if (startsWithNoCase(mask, pos, "a/p")) {
            out += markerText(afternoon ? "p" : "a", mask[pos] == 'A');
            return 3;
        }
        if (startsWithNoCase(mask, pos, "ampm")) {
            out += afternoon ? settings_.time_pm : settings_.time_am;
            return 4;
        }
        out += mask[pos];
        return 1;
    }

    double date_time_;
    CivilDateTime parts_;
    const FormatSettings& settings_;
};

}  // namespace

std::string formatDateTime(std::string_view mask, double date_time,
                           const FormatSettings& settings) {
    // years 1 to 9999, as the original platform's dates
    static const double first_day = static_cast<double>(engine::daysFromCivil(1, 1, 1));
    static const double after_last_day =
        static_cast<double>(engine::daysFromCivil(9999, 12, 31)) + 1;
    // Negated as a whole so that NaN, which fails both comparisons, is refused as well. The upper
    // bound is exclusive and one day past the last date, so times during 31 December 9999 pass.
    // The check has to precede the writer, whose constructor already decodes the count.
    if (!(date_time >= first_day && date_time < after_last_day)) {
        throw ConvertError("Valor de data e hora fora do intervalo: " + floatToStr(date_time));
    }
    std::string out;
    DateTimeWriter(date_time, settings).write(mask, out);
    return out;
}

std::string dateToStr(double date_time, const FormatSettings& settings) {
    return formatDateTime(settings.short_date_format, date_time, settings);
}

std::string timeToStr(double date_time, const FormatSettings& settings) {
    return formatDateTime(settings.long_time_format, date_time, settings);
}

// At midnight the time is left out, by the rule of c; timeToStr writes it regardless.
std::string dateTimeToStr(double date_time, const FormatSettings& settings) {
    return formatDateTime("c", date_time, settings);
}

// Decoding first and counting back gives a whole day number that matches the date written for the
// same value. The % operator keeps the sign of a negative count, so 7 is added along with the
// Saturday offset of 6: day 1 gives 14 % 7 = 0, Sunday (1), and day -1 gives 12 % 7 = 5, Friday
// (6).
int dayOfWeek(double date_time) {
    const engine::CivilDateTime parts = engine::decodeDateTime(date_time);
    const std::int64_t days = engine::daysFromCivil(parts.year, parts.month, parts.day);
    // day 0, 1899-12-30, was a Saturday
    return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

}  // namespace korva::format
