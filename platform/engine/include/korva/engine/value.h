// A value crossing the engine's boundary. The empty text is NULL everywhere: Value::text("")
// gives a null value, as Oracle stores and returns it.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::engine {

enum class ValueType { Null, Integer, Float, Text, DateTime, Blob };

// A tagged union rather than std::variant: every row a statement reads copies its values, and a
// number or a date then costs one eight-byte copy and no call; the variant's generic copy and
// destruction took a visit through a table of functions per value.
class Value {
  public:
    Value() noexcept : integer_(0) {}  // null
    Value(const Value& other) : type_(other.type_) { constructPayload(other); }
    Value(Value&& other) noexcept : type_(other.type_) { takePayload(other); }
    Value& operator=(const Value& other) {
        if (this != &other) {
            Value copy(other);  // may throw: this keeps its value then
            *this = std::move(copy);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            destroyPayload();
            type_ = other.type_;
            takePayload(other);
        }
        return *this;
    }
    ~Value() { destroyPayload(); }

    static Value integer(std::int64_t v) noexcept {
        Value value;
        value.type_ = ValueType::Integer;
        value.integer_ = v;
        return value;
    }
    static Value real(double v) noexcept { return withNumber(ValueType::Float, v); }
    static Value text(std::string v) {  // "" becomes null
        Value value;
        if (!v.empty()) {
            new (&value.text_) std::string(std::move(v));
            value.type_ = ValueType::Text;
        }
        return value;
    }
    static Value dateTime(double days) noexcept { return withNumber(ValueType::DateTime, days); }
    static Value blob(std::vector<std::uint8_t> bytes);  // empty becomes null

    // Inline: the dataset asks for the type of every value it reads.
    ValueType type() const { return type_; }
    bool isNull() const { return type_ == ValueType::Null; }
    bool isNumber() const { return type_ == ValueType::Integer || type_ == ValueType::Float; }

    // Conversions follow Oracle's implicit rules; a text that is not a number throws ORA-01722.
    std::int64_t toInteger() const;
    double toDouble() const;
    std::string toText()
        const;  // numbers in shortest round-trip form, dates as YYYY-MM-DD HH:MM:SS
    const std::vector<std::uint8_t>& blobBytes() const;
    // The characters of a text value; empty for others.
    std::string_view textView() const {
        return type_ == ValueType::Text ? std::string_view(text_) : std::string_view();
    }

    // Same kind and same content: a date is never equal to the number of its days.
    bool operator==(const Value& other) const;

  private:
    bool holdsHeap() const { return type_ == ValueType::Text || type_ == ValueType::Blob; }
    static Value withNumber(ValueType type, double number) noexcept {
        Value value;
        value.type_ = type;
        value.number_ = number;
        return value;
    }
    // type_ is already other's. Other is a const Value& to copy from or a Value&& to move from.
    template <typename Other>
    void constructPayload(Other&& other) {
        if (type_ == ValueType::Text)
            new (&text_) std::string(std::forward<Other>(other).text_);
        else if (type_ == ValueType::Blob)
            new (&blob_) std::vector<std::uint8_t>(std::forward<Other>(other).blob_);
        else
            std::memcpy(&integer_, &other.integer_, sizeof integer_);  // any scalar, or nothing
    }
    // type_ is already other's; other is left null.
    void takePayload(Value& other) noexcept {
        constructPayload(std::move(other));
        if (other.holdsHeap()) {
            other.destroyPayload();
            other.type_ = ValueType::Null;
            other.integer_ = 0;
        }
    }
    void destroyPayload() noexcept {
        if (type_ == ValueType::Text)
            text_.~basic_string();
        else if (type_ == ValueType::Blob)
            blob_.~vector();
    }

    ValueType type_ = ValueType::Null;
    union {
        std::int64_t integer_;
        double number_;  // a float, or a date's days since the epoch
        std::string text_;
        std::vector<std::uint8_t> blob_;
    };
};

// Shortest text that reads back as the same double, "." as the decimal point: 3.5, 2025, 0.1.
std::string formatNumber(double v);

}  // namespace korva::engine
