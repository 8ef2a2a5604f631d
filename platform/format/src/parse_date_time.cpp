/*
 * Reads typed dates and times into the double that engine::encodeDateTime produces. The strTo
 * functions trim the text, let scanDate and scanTime fill one CivilDateTime, and encode it only if
 * the scan succeeded; otherwise they throw ConvertError through refuse. The settings decide the
 * separators, the order of day, month and year, the clock markers and the century of short years.
 * Each scanner writes its own fields and leaves the others alone, which lets strToDateTime run
 * both on the same parts.
 */
#include "korva/format/parse_date_time.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "korva/engine/date_time.h"
#include "korva/format/convert_error.h"
#include "text_scan.h"

namespace korva::format {

namespace {

using engine::CivilDateTime;

// Accepts digits alone, so a sign, a blank or an empty field is refused. The length limit, at most
// 4 in the calls here, also keeps the int from overflowing.
std::optional<int> readNumber(std::string_view text, std::size_t max_digits) {
    if (text.empty() || text.size() > max_digits)
        return std::nullopt;
    int value = 0;
    for (char ch : text) {
        if (!isDigit(ch))
            return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end to store the last part. Adjacent separators give an empty part,
    // which readNumber later refuses.
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        if (pos == text.size() || text[pos] == separator) {
            parts.push_back(text.substr(start, pos - start));
            start = pos + 1;
        }
    }
    return parts;
}

// "dmy" for "dd/mm/yyyy": the order in which a typed date gives its fields.
std::string fieldOrder(std::string_view short_date_format) {
    std::string order;
    for (char ch : short_date_format) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if ((lower == 'd' || lower == 'm' || lower == 'y') &&
            order.find(lower) == std::string::npos) {
            order += lower;
        }
    }
    // A format lacking one of the three letters falls back to "dmy", so the result holds each
    // letter exactly once and scanDate can find 'y' in it.
    return order.size() == 3 ? order : "dmy";
}

int currentYear() {
    return engine::decodeDateTime(engine::localNow()).year;
}

bool scanDate(std::string_view text, const FormatSettings& settings, CivilDateTime& parts) {
    const std::vector<std::string_view> fields = split(text, settings.date_separator);
    if (fields.size() != 2 && fields.size() != 3)
        return false;
    std::string order = fieldOrder(settings.short_date_format);
    // With two fields the year is left out and taken from the clock; day and month keep their
    // relative order.
    if (fields.size() == 2)
        order.erase(order.find('y'), 1);
    int day = 0;
    int month = 0;
    int year = currentYear();
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const bool is_year = order[index] == 'y';
        const std::optional<int> number = readNumber(fields[index], is_year ? 4 : 2);
        if (!number)
            return false;
        if (is_year) {
            // The typed length decides, not the value: "24" is expanded to a full year, while
            // "0024" stays year 24.
            year = fields[index].size() <= 2 ? expandTwoDigitYear(*number, currentYear(), settings)
                                             : *number;
        } else if (order[index] == 'd') {
            day = *number;
        } else {
            month = *number;
        }
    }
    // The month is checked before daysInMonth is called with it. The year matters too, as 29
    // February passes only in leap years.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > engine::daysInMonth(year, month)) {
        return false;
    }
    parts.year = year;
    parts.month = month;
    parts.day = day;
    return true;
}

// Strips a trailing AM/PM marker; returns 0 without one, 1 for AM, 2 for PM.
int takeClockMarker(std::string_view& text, const FormatSettings& settings) {
    auto endsWithNoCase = [&](std::string_view suffix) {
        if (suffix.empty() || text.size() < suffix.size())
            return false;
        const std::string_view tail = text.substr(text.size() - suffix.size());
        for (std::size_t index = 0; index < suffix.size(); ++index) {
            if (std::tolower(static_cast<unsigned char>(tail[index])) !=
                std::tolower(static_cast<unsigned char>(suffix[index]))) {
                return false;
            }
        }
        return true;
    };
    // AM and PM markers alternate, since the return value comes from whether the index is even or
    // odd. An empty marker from the settings is skipped, as it would otherwise match any text.
    const std::string_view markers[] = {settings.time_am, settings.time_pm, "am", "pm", "a", "p"};
    for (std::size_t index = 0; index < std::size(markers); ++index) {
        if (endsWithNoCase(markers[index])) {
            // Shortens the caller's view, so scanTime splits "2:30 pm" as "2:30".
            text = trimBlanks(text.substr(0, text.size() - markers[index].size()));
            return index % 2 == 0 ? 1 : 2;
        }
    }
    return 0;
}

bool scanTime(std::string_view text, const FormatSettings& settings, CivilDateTime& parts) {
    const int marker = takeClockMarker(text, settings);
    const std::vector<std::string_view> fields = split(text, settings.time_separator);
    if (fields.size() < 2 || fields.size() > 3)
        return false;
    std::string_view seconds_text = fields.size() == 3 ? fields[2] : "0";
    std::string_view millis_text = "0";
    // Only a third field can carry a fraction; "14:30.5" leaves "30.5" as the minutes and is
    // refused.
    if (const std::size_t dot = seconds_text.find_first_of(".,"); dot != std::string_view::npos) {
        millis_text = seconds_text.substr(dot + 1);
        seconds_text = seconds_text.substr(0, dot);
    }
    const std::optional<int> hour = readNumber(fields[0], 2);
    const std::optional<int> minute = readNumber(fields[1], 2);
    const std::optional<int> second = readNumber(seconds_text, 2);
    const std::optional<int> millisecond = readNumber(millis_text, 3);
    if (!hour || !minute || !second || !millisecond || *minute > 59 || *second > 59)
        return false;
    int hour24 = *hour;
    if (marker != 0) {
        if (hour24 < 1 || hour24 > 12)
            return false;
        // The remainder maps 12 to 0 before the PM half is added: 12 am gives 0, 12 pm gives 12
        // and 2 pm gives 14.
        hour24 = hour24 % 12 + (marker == 2 ? 12 : 0);
    }
    if (hour24 > 23)
        return false;
    parts.hour = hour24;
    parts.minute = *minute;
    parts.second = *second;
    // The digits are a decimal fraction, so they scale by length: ".5" is 500 ms, ".25" is 250 and
    // ".250" is 250.
    parts.millisecond = *millisecond * (millis_text.size() == 1   ? 100
                                        : millis_text.size() == 2 ? 10
                                                                  : 1);
    return true;
}

// Quotes the text as the caller passed it, before trimming.
[[noreturn]] void refuse(std::string_view text, const char* what) {
    throw ConvertError("'" + std::string(text) + "' não é " + what);
}

}  // namespace

// Picks the century that puts the year within the 100 years starting at current_year - window.
// With 2024 and a window of 50 the pivot is 1974: 74 gives 1974, while 73 gives 1973, which is
// below the pivot and becomes 2073. A window of zero or less means the current century.
int expandTwoDigitYear(int year, int current_year, const FormatSettings& settings) {
    const int window = settings.two_digit_year_window;
    if (window <= 0)
        return current_year / 100 * 100 + year;
    const int pivot = current_year - window;
    const int expanded = pivot / 100 * 100 + year;
    return expanded < pivot ? expanded + 100 : expanded;
}

double strToDate(std::string_view text, const FormatSettings& settings) {
    CivilDateTime parts;
    if (!scanDate(trimBlanks(text), settings, parts))
        refuse(text, "uma data válida");
    return engine::encodeDateTime(parts);
}

double strToTime(std::string_view text, const FormatSettings& settings) {
    CivilDateTime parts;
    if (!scanTime(trimBlanks(text), settings, parts))
        refuse(text, "uma hora válida");
    return engine::encodeDateTime(parts);
}

double strToDateTime(std::string_view text, const FormatSettings& settings) {
    const std::string_view trimmed = trimBlanks(text);
    const std::size_t blank = trimmed.find(' ');
    CivilDateTime parts;
    // Cuts at the first space, so later ones stay with the time, as in "15/03/2024 2:30 pm".
    // Without a space substr takes the whole text and a date alone is accepted.
    const bool valid = scanDate(trimmed.substr(0, blank), settings, parts) &&
                       (blank == std::string_view::npos ||
                        scanTime(trimBlanks(trimmed.substr(blank)), settings, parts));
    if (!valid)
        refuse(text, "uma data e hora válida");
    return engine::encodeDateTime(parts);
}

}  // namespace korva::format
