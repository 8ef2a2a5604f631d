// Date-times are day counts since 1899-12-30 with the time of day as the fraction.
#pragma once

#include <cstdint>

namespace korva::engine {

struct CivilDateTime {
    int year = 1899;
    int month = 12;  // 1..12
    int day = 30;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Whole days from 1899-12-30 to the given proleptic Gregorian date (negative before it).
std::int64_t daysFromCivil(int year, int month, int day);

double encodeDateTime(const CivilDateTime& value);
// Rounds to the nearest millisecond so that 0.5 (noon) and the like decode exactly.
CivilDateTime decodeDateTime(double days);

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// The workstation's local date and time now, as a day count.
double localNow();

}  // namespace korva::engine
