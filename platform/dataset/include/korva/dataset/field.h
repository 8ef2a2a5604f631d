// One column of a query, or a calculated value. Windows tell field kinds apart by the exact
// class name ("TStringField", "TDateTimeField"...), so the class is a plain tag, not a type
// hierarchy: a date-only field is not a date-time field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "korva/engine/value.h"

namespace korva::dataset {

class Query;

enum class FieldClass { String, Float, Integer, DateTime, Date, Blob, Memo };

std::string_view className(FieldClass field_class);

class Field {
  public:
    Field(Query& data_set, std::string field_name, FieldClass field_class, int size,
          bool calculated);

    Query& dataSet() const { return *data_set_; }
    const std::string& fieldName() const { return field_name_; }
    FieldClass fieldClass() const { return field_class_; }
    std::string_view className() const { return dataset::className(field_class_); }
    bool calculated() const { return calculated_; }
    std::size_t index() const { return index_; }  // position in the data set's fields

    int size() const { return size_; }  // characters of a string field, 0 when unlimited
    void setSize(int size) { size_ = size; }
    // A label, mask or visibility changed on an open data set redraws the controls showing it:
    // a grid's titles and columns, the texts of the data-aware controls.
    const std::string& displayLabel() const;  // the field name unless one was set
    void setDisplayLabel(std::string label);
    const std::string& displayFormat() const { return display_format_; }
    void setDisplayFormat(std::string mask);
    bool visible() const { return visible_; }  // a grid without its own columns shows it
    void setVisible(bool visible);
    bool readOnly() const { return read_only_; }
    void setReadOnly(bool read_only) { read_only_ = read_only; }

    // The current row's value, typed by the field class.
    engine::Value value() const;
    void setValue(const engine::Value& value);  // converted to the field class
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(engine::Value()); }
    // The value before the row's pending change (the row as read when nothing is pending).
    engine::Value oldValue() const;

    // Null reads as "", 0 or day 0, as the original platform did.
    std::string asString() const;
    void setAsString(std::string_view text);  // numbers and dates read with the process settings
    double asFloat() const;
    void setAsFloat(double value);
    std::int64_t asInteger() const;
    void setAsInteger(std::int64_t value);
    double asDateTime() const;
    void setAsDateTime(double days);

    // The current value written through displayFormat(): what grids and labels show.
    std::string displayText() const { return displayTextOf(value()); }
    std::string displayTextOf(const engine::Value& value) const;

  private:
    friend class Query;
    void shownChanged();

    Query* data_set_;
    std::string field_name_;
    FieldClass field_class_;
    int size_;
    bool calculated_;
    std::size_t index_ = 0;
    std::string display_label_;
    std::string display_format_;
    bool visible_ = true;
    bool read_only_ = false;
};

}  // namespace korva::dataset
