// The process's conventions for writing and reading numbers and dates. One instance serves the
// whole process, as the original platform's global format variables did; the module sets the
// short date format at load and everything else follows Brazilian Portuguese.
#pragma once

#include <array>
#include <string>

namespace korva::format {

struct FormatSettings {
    char decimal_separator = ',';   // "1,5"
    char thousand_separator = '.';  // "1.234"
    char date_separator = '/';      // written where a format has '/'
    char time_separator = ':';      // written where a format has ':'
    std::string short_date_format = "dd/mm/yyyy";
    std::string long_date_format = "dddd, d' de 'mmmm' de 'yyyy";
    std::string short_time_format = "hh:nn";
    std::string long_time_format = "hh:nn:ss";
    std::string time_am = "AM";  // written for "ampm" before noon
    std::string time_pm = "PM";
    std::array<std::string, 12> short_month_names{"jan", "fev", "mar", "abr", "mai", "jun",
                                                  "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> long_month_names{"janeiro",  "fevereiro", "março",    "abril",
                                                 "maio",     "junho",     "julho",    "agosto",
                                                 "setembro", "outubro",   "novembro", "dezembro"};
    std::array<std::string, 7> short_day_names{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    std::array<std::string, 7> long_day_names{"domingo",      "segunda-feira", "terça-feira",
                                              "quarta-feira", "quinta-feira",  "sexta-feira",
                                              "sábado"};
    // A two-digit year is placed in the hundred years ending this many years after the current
    // year minus this window ("05" -> 2005, "80" -> 1980 in 2026); 0 keeps the current century.
    int two_digit_year_window = 50;
};

// The process-wide settings; change them here and every formatter and parser follows.
FormatSettings& formatSettings();

}  // namespace korva::format
