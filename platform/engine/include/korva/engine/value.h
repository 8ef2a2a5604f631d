// A value crossing the engine's boundary. The empty text is NULL everywhere: Value::text("")
// gives a null value, as Oracle stores and returns it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korva::engine {

enum class ValueType { Null, Integer, Float, Text, DateTime, Blob };

class Value {
  public:
    Value() = default;  // null

    static Value integer(std::int64_t v);
    static Value real(double v);
    static Value text(std::string v);  // "" becomes null
    static Value dateTime(double days);
    static Value blob(std::vector<std::uint8_t> bytes);  // empty becomes null

    // Inline: the dataset asks for the type of every value it reads.
    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool isNull() const { return type() == ValueType::Null; }
    bool isNumber() const { return type() == ValueType::Integer || type() == ValueType::Float; }

    // Conversions follow Oracle's implicit rules; a text that is not a number throws ORA-01722.
    std::int64_t toInteger() const;
    double toDouble() const;
    std::string toText()
        const;  // numbers in shortest round-trip form, dates as YYYY-MM-DD HH:MM:SS
    const std::vector<std::uint8_t>& blobBytes() const;
    // The characters of a text value; empty for others.
    std::string_view textView() const {
        const auto* text = std::get_if<std::string>(&v_);
        return text != nullptr ? std::string_view(*text) : std::string_view();
    }

    bool operator==(const Value& other) const = default;

  private:
    struct DateTime {
        double days;
        bool operator==(const DateTime&) const = default;
    };
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string, DateTime,
                                 std::vector<std::uint8_t>>;
    Storage v_;
};

// Shortest text that reads back as the same double, "." as the decimal point: 3.5, 2025, 0.1.
std::string formatNumber(double v);

}  // namespace korva::engine
