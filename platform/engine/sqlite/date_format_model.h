// Oracle's date format models for TO_CHAR(date, fmt) and TO_DATE(text, fmt): DD, MM, YYYY, YY,
// RR, HH, HH12, HH24, MI, SS, SSSSS, AM/PM, MON, MONTH, DY, DAY, D, Q, WW, IW, W, J, DDD, CC,
// FM, punctuation and "quoted text". Names are Brazilian Portuguese (the suite's session
// language) and follow the case of the element: Month -> Janeiro, MONTH -> JANEIRO.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::engine::sqlite {

class DateFormatModel {
  public:
    // nullopt when the text is not a date format model.
    static std::optional<DateFormatModel> tryParse(std::string_view model);
    // Throws EngineError ORA-01821 when the text is not a date format model.
    static DateFormatModel parse(std::string_view model);

    void format(double days, std::string& out) const;
    // TO_DATE with Oracle's leniency: any punctuation matches any punctuation, blanks before
    // numbers are skipped, input may end early (missing fields take their defaults: the
    // current year and month, day 1, midnight). Throws EngineError ORA-018xx.
    double read(std::string_view text) const;

    enum class Field : std::uint8_t;
    enum class LetterCase : std::uint8_t { Upper, Capital, Lower };
    struct Token {
        Field field;
        LetterCase letter_case = LetterCase::Upper;
        std::string literal;  // Literal only
        bool quoted = false;  // Literal only: "text" must match, punctuation matches loosely
    };

  private:
    std::vector<Token> tokens_;
};

// The process-wide format of TO_CHAR(date) and TO_DATE(text) without a model (NLS_DATE_FORMAT);
// DD/MM/YYYY until set. Throws EngineError ORA-01821 for an invalid model.
void setDefaultDateFormat(std::string_view model);
std::shared_ptr<const DateFormatModel> defaultDateFormat();
// Reads text in the default format; when that format has no time, a trailing HH24:MI:SS is
// accepted too.
double readDefaultDate(std::string_view text);

}  // namespace korva::engine::sqlite
