// Running one routine call through SQL and comparing its result with a worked-out value.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/test_database.h"

namespace korva::database::testing {

// Expected number, or nullopt for NULL.
inline void expectNumber(const Value& actual, std::optional<double> expected,
                         const std::string& row) {
    if (!expected) {
        EXPECT_TRUE(actual.isNull()) << row << ": got " << actual.toText();
        return;
    }
    ASSERT_FALSE(actual.isNull()) << row << ": got NULL";
    EXPECT_NEAR(actual.toDouble(), *expected, 1e-6) << row;
}

// A day of 2025 as a date value.
inline Value day2025(int month, int day) {
    return date(2025, month, day);
}

}  // namespace korva::database::testing
