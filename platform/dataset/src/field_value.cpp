/*
 * Converts between engine values and what each field class stores, reads and shows. storedValue is
 * the centre: values set by code, typed text other than numbers and dates, and loaded rows go
 * through it or its in-place form storeRow, so a field's values have the one type of its class, or
 * are null. valueFromText reads user input, textOf and floatOf read a value back, and
 * displayTextOf adds the display mask. The functions keep no state of their own.
 */
#include "field_value.h"

#include <cmath>

#include "korva/dataset/dataset_error.h"
#include "korva/format/format_date_time.h"
#include "korva/format/format_float.h"
#include "korva/format/parse_date_time.h"
#include "korva/format/parse_number.h"

namespace korva::dataset {

namespace {

using engine::Value;
using engine::ValueType;

// Cuts UTF-8 text after `size` characters (0: no limit), as a string field of that size keeps it.
std::string cutToSize(std::string text, int size) {
    if (size <= 0)
        return text;
    int characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // A character is counted at its first byte, so the cut falls between characters. With size
        // 2, "ação" keeps the 'a' and both bytes of the 'ç' and is cut at byte 3, where the 'ã'
        // begins.
        if ((byte & 0xC0) == 0x80)
            continue;  // continuation byte of the same character
        if (characters == size) {
            text.resize(pos);
            break;
        }
        ++characters;
    }
    return text;
}

std::string bytesText(const Value& value) {
    const auto& bytes = value.blobBytes();
    return std::string(bytes.begin(), bytes.end());
}

std::string blankTrimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks only comes back empty, which valueFromText turns into null for numbers and
    // dates.
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// True when the value, of type `type`, is already what the field class stores.
bool isStored(FieldClass field_class, int size, const Value& value, ValueType type) {
    // False means only that the value must go through the conversion, not that it will change:
    // "ação" has 6 bytes, so for size 4 it goes on to cutToSize, which counts 4 characters and
    // keeps it whole.
    switch (type) {
        case ValueType::Null:
            return true;
        case ValueType::Text:
            // a text no longer in bytes than the field is in characters needs no cut
            return field_class == FieldClass::Memo ||
                   (field_class == FieldClass::String &&
                    (size <= 0 || value.textView().size() <= static_cast<std::size_t>(size)));
        case ValueType::Float:
            return field_class == FieldClass::Float;
        case ValueType::Integer:
            return field_class == FieldClass::Integer;
        case ValueType::DateTime:
            // A Date field takes a date-time as it is only without a time part: 45000.0 passes,
            // while 45000.5 has to be truncated.
            return field_class == FieldClass::DateTime ||
                   (field_class == FieldClass::Date &&
                    value.toDouble() == std::trunc(value.toDouble()));
        case ValueType::Blob:
            return field_class == FieldClass::Blob;
    }
    return false;
}

}  // namespace

Value storedValue(FieldClass field_class, int size, Value value) {
    // Null counts as stored for each class, so the conversions below work on a value that is not
    // null.
    if (isStored(field_class, size, value, value.type()))
        return value;
    switch (field_class) {
        case FieldClass::String:
        case FieldClass::Memo: {
            // A blob gives its raw bytes as the text, with no change of encoding.
            std::string text = value.type() == ValueType::Blob ? bytesText(value) : value.toText();
            // The size limits String fields only; Memo text keeps its full length.
            return Value::text(field_class == FieldClass::String ? cutToSize(std::move(text), size)
                                                                 : std::move(text));
        }
        case FieldClass::Float:
            return Value::real(value.toDouble());
        // llrint follows the current rounding mode, whose default gives 2 for 2.5 and 4 for 3.5.
        case FieldClass::Integer:
            // halves go to the even number, as the platform's Round does
            return Value::integer(std::llrint(value.toDouble()));
        case FieldClass::DateTime:
            return Value::dateTime(value.toDouble());
        case FieldClass::Date:
            // Truncation goes towards zero: 45000.75 gives 45000, and -1.25 gives -1.
            return Value::dateTime(std::trunc(value.toDouble()));
        case FieldClass::Blob: {
            const std::string text = value.toText();
            return Value::blob(std::vector<std::uint8_t>(text.begin(), text.end()));
        }
    }
    return value;
}

void storeRow(const std::vector<std::unique_ptr<Field>>& fields, std::vector<Value>& values) {
    // The row must hold an entry for each field, in field order; readRows lays it out this way
    // before calling.
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const Field& field = *fields[index];
        Value& value = values[index];
        const ValueType type = value.type();
        if (isStored(field.fieldClass(), field.size(), value, type))
            continue;
        if (field.fieldClass() == FieldClass::Float && type == ValueType::Integer) {
            value = Value::real(value.toDouble());  // numbers read as whole: the common case
        } else {
            value = storedValue(field.fieldClass(), field.size(), std::move(value));
        }
    }
}

Value valueFromText(FieldClass field_class, int size, std::string_view text) {
    const std::string trimmed = blankTrimmed(text);
    // Blank input sets a number or date field to null, and blanks around a value are ignored: " 12
    // " in an Integer field is read as 12.
    switch (field_class) {
        case FieldClass::Float:
            return trimmed.empty() ? Value() : Value::real(format::strToFloat(trimmed));
        case FieldClass::Integer:
            return trimmed.empty() ? Value() : Value::integer(format::strToInt(trimmed));
        case FieldClass::DateTime:
            return trimmed.empty() ? Value() : Value::dateTime(format::strToDateTime(trimmed));
        case FieldClass::Date:
            return trimmed.empty() ? Value() : Value::dateTime(format::strToDate(trimmed));
        default:
            // The other classes take the input untrimmed, so typed blanks are kept, within the
            // size of a String field.
            return storedValue(field_class, size, Value::text(std::string(text)));
    }
}

std::string textOf(FieldClass field_class, const Value& value) {
    if (value.isNull())
        return {};
    switch (field_class) {
        case FieldClass::Float:
            return format::floatToStr(value.toDouble());
        case FieldClass::Integer:
            return std::to_string(value.toInteger());
        case FieldClass::DateTime:
            return format::dateTimeToStr(value.toDouble());
        case FieldClass::Date:
            return format::dateToStr(value.toDouble());
        case FieldClass::Blob:
            return bytesText(value);
        default:
            return value.toText();
    }
}

double floatOf(FieldClass field_class, const Value& value) {
    // Null reads as 0 before the class is looked at, so a null blob gives 0 where a filled one
    // throws.
    if (value.isNull())
        return 0;
    switch (field_class) {
        case FieldClass::String:
        case FieldClass::Memo:
            return format::strToFloat(value.toText());
        case FieldClass::Blob:
            throw DatasetError("Um campo BLOB não pode ser lido como número");
        default:
            return value.toDouble();
    }
}

std::string displayTextOf(FieldClass field_class, const std::string& display_format,
                          const Value& value) {
    // Memo and blob content is not shown, only a marker: lower case for null, upper case for
    // filled. This has to come before the null test below, which would leave the null marker out.
    switch (field_class) {
        case FieldClass::Memo:
            return value.isNull() ? "(memo)" : "(MEMO)";
        case FieldClass::Blob:
            return value.isNull() ? "(blob)" : "(BLOB)";
        default:
            break;
    }
    if (value.isNull())
        return {};
    switch (field_class) {
        case FieldClass::Float:
        case FieldClass::Integer:
            return display_format.empty() ? textOf(field_class, value)
                                          : format::formatFloat(display_format, value.toDouble());
        case FieldClass::DateTime:
        case FieldClass::Date:
            return display_format.empty()
                       ? textOf(field_class, value)
                       : format::formatDateTime(display_format, value.toDouble());
        // Only String is left here, and it does not use the display mask.
        default:
            return value.toText();
    }
}

}  // namespace korva::dataset
