/*
 * Checks formatFloat and floatToStr through tables of values and expected texts. The mask table
 * covers sections, rounding, optional digits, literals, grouping and exponents, and a second table
 * covers the general form. Calls without settings expect the Brazilian separators, while one test
 * passes its own to show that the output follows them.
 */
#include "korva/format/format_float.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace korva::format {
namespace {

struct FloatCase {
    // Printed on failure to find the table entry.
    int row;
    double value;
    const char* mask;
    const char* expected;
};

// Brazilian settings: ',' decimal separator, '.' thousands separator.
const FloatCase kMaskCases[] = {
    // the masks the windows use
    {1, 1234.5, ",0.00", "1.234,50"},
    {2, -1234.5, ",0.00", "-1.234,50"},
    {3, 0, ",0.00", "0,00"},
    {4, 1234567.891, ",0.000", "1.234.567,891"},
    {5, 0.123456, ",0.00000", "0,12346"},
    {6, 3.14159, "0.00", "3,14"},
    {7, 1234.5, "###,##0.00", "1.234,50"},
    {8, 12.5, "###,##0.00", "12,50"},
    {9, 0.5, "##,##0.00", "0,50"},
    {10, 1234567.5, "##,##0.00", "1.234.567,50"},
    {11, 12.3456789, "###,##0.000000", "12,345679"},
    {12, 1234567, "###,###,##0", "1.234.567"},
    {13, 0, "###,###,##0", "0"},
    {14, 999.5, "###,###,##0", "1.000"},
    {15, 42.6, "0", "43"},
    {16, 12345, "Total:,0", "Total:12.345"},
    {17, 1234.5, " ,0.00;- ,0.00", " 1.234,50"},
    {18, -1234.5, " ,0.00;- ,0.00", "- 1.234,50"},
    {19, 0, " ,0.00;- ,0.00", " 0,00"},
    // sections
    {20, -0.001, "0.00", "0,00"},
    {21, -0.001, "0.00;(0.00);'zero'", "zero"},
    {22, 5, "0.00;(0.00);'zero'", "5,00"},
    {23, -5, "0.00;(0.00);'zero'", "(5,00)"},
    {24, -5, "0.00;;zero", "-5,00"},
    {25, 0, "0.00;;zero", "zero"},
    {26, -7, "0;", "-7"},
    // halves go away from zero, on the value's 18 significant digits
    {27, 0.125, "0.00", "0,13"},
    {28, 2.5, "0", "3"},
    {29, -2.5, "0", "-3"},
    {30, 0.005, "0.00", "0,01"},
    {31, 1.005, "0.00", "1,00"},
    {32, 0.5, "0", "1"},
    {33, 9.995, "0.00", "9,99"},
    {34, 99.95, "0.0", "100,0"},
    // optional digits
    {35, 1.5, "#.##", "1,5"},
    {36, 1, "#.##", "1"},
    {37, 1.25, "0.0#", "1,25"},
    {38, 1, "0.0#", "1,0"},
    {39, 0.75, "#.00", ",75"},
    {40, 7, "000", "007"},
    // literals among the digits
    {41, 7, "00-00", "00-07"},
    {42, 1234, "00-00", "12-34"},
    {43, 123456, "00-00", "1234-56"},
    {44, 5, "'R$ '0.00", "R$ 5,00"},
    {45, 5, "\"0;#\" 0", "0;# 5"},
    {46, 5, "0 kg", "5 kg"},
    // grouping of large values, ',' anywhere
    {47, 1e20, ",0", "100.000.000.000.000.000.000"},
    {48, 1234567, "0,", "1.234.567"},
    {49, -1234567.125, "#,##0.00", "-1.234.567,13"},
    // scientific
    {50, 12345.678, "0.00E+00", "1,23E+04"},
    {51, 0.000123, "0.0E-0", "1,2E-4"},
    {52, 12345.678, "0.0e-00", "1,2e04"},
    {53, 0, "0.00E+00", "0,00E+00"},
    {54, 99999, "0.0E+0", "1,0E+5"},
    // no mask: the general form
    {55, 1234.5, "", "1234,5"},
};

// The rounding rows depend on how the double is stored: 0.125 is exact and goes up to 0,13, while
// 1.005 is stored as about 1.00499999999999989 and gives 1,00. Rows 20 and 21 check that a value
// rounding to zero loses its minus or takes the zero section.
TEST(FormatFloat, MasksGiveTheTextsTheWindowsShow) {
    for (const FloatCase& item : kMaskCases) {
        EXPECT_EQ(formatFloat(item.mask, item.value), item.expected)
            << "row " << item.row << ": " << item.value << " with \"" << item.mask << "\"";
    }
}

TEST(FormatFloat, FollowsTheSettingsSeparators) {
    // A local object, so the defaults the other tests rely on stay untouched.
    FormatSettings english;
    english.decimal_separator = '.';
    english.thousand_separator = ',';
    // The mask is the same one used with Brazilian settings: its ',' asks for grouping and its '.'
    // marks the point, whatever characters are written.
    EXPECT_EQ(formatFloat(",0.00", 1234567.5, english), "1,234,567.50");
    EXPECT_EQ(floatToStr(0.25, english), "0.25");
}

// These names are returned before the mask is looked at, so no literal or digit count affects
// them.
TEST(FormatFloat, NotANumberAndInfinityAreNamed) {
    EXPECT_EQ(formatFloat(",0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(formatFloat("0", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(formatFloat("0", -std::numeric_limits<double>::infinity()), "-INF");
}

struct GeneralCase {
    int row;
    double value;
    const char* expected;
};

const GeneralCase kGeneralCases[] = {
    {1, 0, "0"},
    {2, 0.1, "0,1"},
    {3, -2.5, "-2,5"},
    {4, 100, "100"},
    {5, 1.0 / 3.0, "0,333333333333333"},
    {6, 123456789012345.0, "123456789012345"},
    {7, 1234567890123456.0, "1,23456789012346E15"},
    {8, 1e20, "1E20"},
    {9, 0.00001, "0,00001"},
    {10, 0.000001, "1E-6"},
    {11, 0.1 + 0.2, "0,3"},
};

// Rows 6 and 7 sit on either side of the upper limit for fixed notation: 15 integer digits are
// written out, while 16 are rounded to 15 and take an exponent. Rows 9 and 10 do the same for
// small values. Row 11 shows the noise in 0.1 + 0.2, about 0.30000000000000004, disappearing at 15
// digits.
TEST(FloatToStr, WritesFifteenSignificantDigits) {
    for (const GeneralCase& item : kGeneralCases) {
        EXPECT_EQ(floatToStr(item.value), item.expected) << "row " << item.row;
    }
}

}  // namespace
}  // namespace korva::format
