/*
 * Pins down how the engine's value type classifies, converts, compares and copies its contents,
 * and how engine errors render their code. Values are built through the factories and checked
 * through the conversions, so a change in null handling, rounding or text form shows up here. The
 * tests share no state and can run in any order; the table-driven ones print a label or the input
 * on failure.
 */
#include "korva/engine/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "korva/engine/date_time.h"
#include "korva/engine/error.h"

namespace korva::engine {
namespace {

TEST(ValueTest, EmptyTextAndEmptyBlobAreNull) {
    EXPECT_TRUE(Value::text("").isNull());
    EXPECT_TRUE(Value::blob({}).isNull());
    // Equality here is plain C++ equality: null equals null, unlike SQL, where such a comparison
    // is unknown.
    EXPECT_EQ(Value::text(""), Value());
    EXPECT_FALSE(Value::text(" ").isNull());
    EXPECT_EQ(Value::text(" ").type(), ValueType::Text);
}

TEST(ValueTest, TypesOfFactories) {
    EXPECT_EQ(Value::integer(0).type(), ValueType::Integer);
    EXPECT_EQ(Value::real(0).type(), ValueType::Float);
    EXPECT_EQ(Value::dateTime(45000).type(), ValueType::DateTime);
    EXPECT_EQ(Value::blob({1, 2}).type(), ValueType::Blob);
    EXPECT_TRUE(Value::integer(1).isNumber());
    EXPECT_TRUE(Value::real(1).isNumber());
    EXPECT_FALSE(Value::dateTime(1).isNumber());
    EXPECT_FALSE(Value::text("1").isNumber());
    // A date and a number of the same magnitude are different values.
    EXPECT_NE(Value::dateTime(2), Value::real(2));
}

struct TextToNumberCase {
    const char* row;
    const char* text;
    double expected;
};

TEST(ValueTest, NumericTextConvertsAsOracleDoes) {
    const TextToNumberCase cases[] = {
        {"1 integer", "42", 42},           {"2 blanks around", "  42 ", 42},
        {"3 decimal point", "3.25", 3.25}, {"4 leading point", ".5", 0.5},
        {"5 negative", "-7.5", -7.5},      {"6 plus sign", "+8", 8},
        {"7 exponent", "1.5e3", 1500},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Value::text(c.text).toDouble(), c.expected) << c.row;
    }
}

TEST(ValueTest, NonNumericTextIsInvalidNumber) {
    // 0x10, inf and nan are forms that strtod accepts, and 12a and 1 2 begin with a valid number,
    // so the conversion must refuse them explicitly and consume the whole text. The comma is
    // refused too: it is no decimal separator here, whatever the display settings use.
    for (const char* text : {"abc", "1,5", "12a", "0x10", "inf", "nan", "-", ".", "1 2", "--1"}) {
        try {
            (void)Value::text(text).toDouble();
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), ora::invalid_number) << text;
            EXPECT_STREQ(error.what(), "ORA-01722: invalid number") << text;
        }
    }
}

TEST(ValueTest, IntegerConversionRoundsAndKeepsExactIntegers) {
    EXPECT_EQ(Value::integer(9007199254740993).toInteger(), 9007199254740993);
    // Halves go away from zero; rounding to even would give 2 and -2.
    EXPECT_EQ(Value::real(2.5).toInteger(), 3);
    EXPECT_EQ(Value::real(-2.5).toInteger(), -3);
    EXPECT_EQ(Value::text("17").toInteger(), 17);
    EXPECT_EQ(Value().toInteger(), 0);
    EXPECT_THROW((void)Value::real(std::numeric_limits<double>::infinity()).toInteger(),
                 EngineError);
    EXPECT_THROW((void)Value::blob({1}).toDouble(), EngineError);
}

struct TextCase {
    const char* row;
    Value value;
    const char* expected;
};

TEST(ValueTest, ToText) {
    const TextCase cases[] = {
        {"1 null", Value(), ""},
        {"2 integer", Value::integer(-12), "-12"},
        {"3 whole float", Value::real(2025), "2025"},
        {"4 fraction", Value::real(0.1), "0.1"},
        {"5 text", Value::text("abc"), "abc"},
        {"6 date", Value::dateTime(encodeDateTime({2025, 3, 5, 14, 7, 9, 0})),
         "2025-03-05 14:07:09"},
        {"7 midnight", Value::dateTime(0), "1899-12-30 00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toText(), c.expected) << c.row;
}

TEST(ValueTest, FormatNumberIsShortestRoundTrip) {
    // -0.0 loses its sign in the text, and the read-back check still holds because -0.0 == 0.0.
    const std::pair<double, const char*> cases[] = {
        {3.5, "3.5"},
        {2025, "2025"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1e15, "1000000000000000"},
        {-42.125, "-42.125"},
        {1e-7, "1e-07"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(formatNumber(number), expected) << number;
        EXPECT_EQ(std::stod(formatNumber(number)), number) << number;
    }
}

TEST(ValueTest, BlobBytesOfOtherTypesAreEmpty) {
    EXPECT_EQ(Value::blob({1, 2, 3}).blobBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(Value::text("x").blobBytes().empty());
}

// Each kind crosses copies, moves and assignments onto each other kind: a heap payload must
// be copied deeply, released once (AddressSanitizer sees a double free or a leak) and a moved
// value left null.
TEST(ValueTest, CopiesMovesAndAssignmentsKeepEachKind) {
    const std::string long_text(100, 'x');  // beyond the string's inline buffer
    const Value kinds[] = {Value(),
                           Value::integer(-7),
                           Value::real(2.5),
                           Value::text("ab"),
                           Value::text(long_text),
                           Value::dateTime(45000.5),
                           Value::blob({1, 2, 3})};
    for (const Value& source : kinds) {
        const Value copy(source);
        EXPECT_EQ(copy, source);
        EXPECT_EQ(copy.type(), source.type());
        EXPECT_EQ(copy.toText(), source.toText());

        Value moved_from(source);
        const Value moved(std::move(moved_from));
        EXPECT_EQ(moved, source);
        // Only these two kinds must become null after a move; the test leaves the state of a
        // moved-from number or date open.
        if (source.type() == ValueType::Text || source.type() == ValueType::Blob) {
            EXPECT_TRUE(moved_from.isNull());  // NOLINT(bugprone-use-after-move)
        }

        // Seven kinds give 49 source and target pairs, so each assignment must also cope with
        // whatever the target held before.
        for (const Value& target : kinds) {
            Value assigned(target);
            assigned = source;
            EXPECT_EQ(assigned, source) << target.toText() << " <- " << source.toText();
            Value move_assigned(target);
            Value temporary(source);
            move_assigned = std::move(temporary);
            EXPECT_EQ(move_assigned, source) << target.toText() << " <- " << source.toText();
        }
        // Self-assignment fails if the old payload is released before the source is read; the
        // alias avoids spelling out self = self, which compilers may warn about.
        Value self(source);
        const Value& alias = self;
        self = alias;
        EXPECT_EQ(self, source);
    }
    // The comparisons above all expect equality, so these lines catch an operator that ignores
    // content or kind: integer 2 and real 2 differ.
    EXPECT_NE(Value::text("ab"), Value::text("ac"));
    EXPECT_NE(Value::blob({1}), Value::blob({2}));
    EXPECT_NE(Value::integer(2), Value::real(2));
}

TEST(EngineErrorTest, FormatsCodeWithFiveDigits) {
    // 942 is padded to 00942, while 12899 already fills the five digits; message() stays without
    // the prefix.
    const EngineError error(942, "table or view does not exist");
    EXPECT_EQ(error.code(), 942);
    EXPECT_EQ(error.message(), "table or view does not exist");
    EXPECT_STREQ(error.what(), "ORA-00942: table or view does not exist");
    EXPECT_EQ(EngineError::format(12899, "x"), "ORA-12899: x");
}

}  // namespace
}  // namespace korva::engine
