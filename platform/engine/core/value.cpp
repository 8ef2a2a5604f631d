#include "korva/engine/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ascii_text.h"
#include "korva/engine/date_time.h"
#include "korva/engine/error.h"

namespace korva::engine {

namespace {

// Oracle's implicit conversion accepts blanks around the number, a sign, digits with an
// optional point and an exponent; anything else (hex, "inf", "1,5") is ORA-01722.
double parseNumber(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos)
        throw EngineError(ora::invalid_number, "invalid number");
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars accepts a leading minus but not a plus.
    if (*first == '+')
        ++first;
    bool has_digit = false;
    // from_chars would read "inf" and "nan", so foreign characters are refused first. The order of
    // the permitted ones is left to from_chars: in "1-2" it stops after the 1, and the stop test
    // below rejects the text.
    for (const char* cursor = first; cursor < last; ++cursor) {
        const char ch = *cursor;
        if (isAsciiDigit(ch)) {
            has_digit = true;
        } else if (ch != '.' && ch != '-' && ch != '+' && ch != 'e' && ch != 'E') {
            throw EngineError(ora::invalid_number, "invalid number");
        }
    }
    double result = 0;
    const auto [stop, error] = std::from_chars(first, last, result);
    // A lone "." has no digit, and "1e999" comes back as out of range; both end here.
    if (!has_digit || error != std::errc() || stop != last) {
        throw EngineError(ora::invalid_number, "invalid number");
    }
    return result;
}

}  // namespace

Value Value::blob(std::vector<std::uint8_t> bytes) {
    Value value;
    // Empty bytes leave the value null. Otherwise the vector is constructed in place, because
    // blob_ holds no live object yet, and the tag then marks it as readable.
    if (!bytes.empty()) {
        new (&value.blob_) std::vector<std::uint8_t>(std::move(bytes));
        value.type_ = ValueType::Blob;
    }
    return value;
}

bool Value::operator==(const Value& other) const {
    // Values of different types are unequal even when the numbers agree: Integer 1 differs from
    // Float 1. Two nulls are equal, unlike in SQL.
    if (type_ != other.type_)
        return false;
    switch (type_) {
        case ValueType::Null:
            return true;
        case ValueType::Integer:
            return integer_ == other.integer_;
        case ValueType::Float:
        case ValueType::DateTime:
            return number_ == other.number_;
        case ValueType::Text:
            return text_ == other.text_;
        case ValueType::Blob:
            return blob_ == other.blob_;
    }
    return false;
}

std::int64_t Value::toInteger() const {
    // Integers bypass double, which cannot hold every whole number above 2^53.
    if (type_ == ValueType::Integer)
        return integer_;
    const double number = toDouble();
    // The bound lies just under 2^63 (about 9.22e18), so llround cannot overflow. Halves round
    // away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) {
        throw EngineError(ora::invalid_number, "invalid number");
    }
    return std::llround(number);
}

double Value::toDouble() const {
    switch (type()) {
        case ValueType::Null:
            return 0;
        case ValueType::Integer:
            return static_cast<double>(integer_);
        case ValueType::Float:
        case ValueType::DateTime:
            return number_;
        case ValueType::Text:
            return parseNumber(text_);
        case ValueType::Blob:
            break;
    }
    throw EngineError(932, "inconsistent datatypes: expected NUMBER got BLOB");
}

std::string Value::toText() const {
    switch (type()) {
        case ValueType::Null:
            return {};
        case ValueType::Integer:
            return std::to_string(integer_);
        case ValueType::Float:
            return formatNumber(number_);
        case ValueType::Text:
            return text_;
        case ValueType::DateTime: {
            // Milliseconds are left out of the text; 0.5 prints as 1899-12-30 12:00:00.
            const CivilDateTime civil = decodeDateTime(number_);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", civil.year,
                          civil.month, civil.day, civil.hour, civil.minute, civil.second);
            return buffer;
        }
        case ValueType::Blob:
            return std::string(blob_.begin(), blob_.end());
    }
    return {};
}

const std::vector<std::uint8_t>& Value::blobBytes() const {
    // The returned reference must outlive the call, so values that are not blobs share this static
    // vector.
    static const std::vector<std::uint8_t> empty;
    return type_ == ValueType::Blob ? blob_ : empty;
}

std::string formatNumber(double v) {
    if (v == 0)
        return "0";  // also -0, which Oracle has no notion of
    // Whole numbers print in full (2025, 1000000000000000), not in exponent form.
    if (std::trunc(v) == v && std::fabs(v) < 1e18) {
        return std::to_string(static_cast<std::int64_t>(v));
    }
    char buffer[64];
    // Writes the shortest digits that read back as the same double, without a terminator, so the
    // string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

}  // namespace korva::engine
