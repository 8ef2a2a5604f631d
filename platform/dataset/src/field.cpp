/*
 * Describes one column of a query and gives typed access to it in the active row. A field stores
 * no value itself: reads ask the query for the engine value and convert it, while writes convert
 * to the field's class first and then hand the result to the query, which checks the state. Label,
 * mask and visibility do live here, and changing them notifies the query's sources.
 */
#include "korva/dataset/field.h"

#include "field_value.h"
#include "korva/dataset/query.h"
#include "korva/format/format_float.h"

namespace korva::dataset {

std::string_view className(FieldClass field_class) {
    switch (field_class) {
        case FieldClass::String:
            return "TStringField";
        case FieldClass::Float:
            return "TFloatField";
        case FieldClass::Integer:
            return "TIntegerField";
        case FieldClass::DateTime:
            return "TDateTimeField";
        case FieldClass::Date:
            return "TDateField";
        case FieldClass::Blob:
            return "TBlobField";
        case FieldClass::Memo:
            return "TMemoField";
    }
    return "TField";
}

// index_ is not set here; the query sets it when it adds the field to its list.
Field::Field(Query& data_set, std::string field_name, FieldClass field_class, int size,
             bool calculated)
    : data_set_(&data_set),
      field_name_(std::move(field_name)),
      field_class_(field_class),
      size_(size),
      calculated_(calculated) {}

const std::string& Field::displayLabel() const {
    return display_label_.empty() ? field_name_ : display_label_;
}

void Field::setDisplayLabel(std::string label) {
    // Setting the same label again sends no event, so controls are not refreshed for nothing.
    if (label == display_label_)
        return;
    display_label_ = std::move(label);
    shownChanged();
}

void Field::setDisplayFormat(std::string mask) {
    if (mask == display_format_)
        return;
    display_format_ = std::move(mask);
    shownChanged();
}

void Field::setVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    shownChanged();
}

// Windows often give labels, masks and visibility after the opening (their handler runs once the
// controls showed the row), so what the controls already show is out of date.
void Field::shownChanged() {
    // Nothing is sent while the set is closed; open() notifies the sources itself.
    if (data_set_->active())
        data_set_->notify(DataEventKind::DataSetChanged);
}

engine::Value Field::value() const {
    return data_set_->fieldValue(*this);
}

void Field::setValue(const engine::Value& value) {
    data_set_->setFieldValue(*this, storedValue(field_class_, size_, value));
}

engine::Value Field::oldValue() const {
    return data_set_->oldFieldValue(*this);
}

std::string Field::asString() const {
    return textOf(field_class_, value());
}

void Field::setAsString(std::string_view text) {
    data_set_->setFieldValue(*this, valueFromText(field_class_, size_, text));
}

double Field::asFloat() const {
    return floatOf(field_class_, value());
}

void Field::setAsFloat(double value) {
    // Text is made with floatToStr, the counterpart of the strToFloat that asFloat uses to read
    // text fields.
    if (field_class_ == FieldClass::String || field_class_ == FieldClass::Memo) {
        setValue(engine::Value::text(format::floatToStr(value)));
    } else {
        setValue(engine::Value::real(value));
    }
}

std::int64_t Field::asInteger() const {
    const engine::Value current = value();
    if (current.isNull())
        return 0;
    // Whole values skip the trip through double, which holds each integer exactly only up to 2^53.
    if (current.type() == engine::ValueType::Integer)
        return current.toInteger();
    // Reuses the storing conversion, so reading a fraction as an integer rounds just as storing it
    // would.
    return storedValue(FieldClass::Integer, 0, engine::Value::real(asFloat())).toInteger();
}

void Field::setAsInteger(std::int64_t value) {
    setValue(engine::Value::integer(value));
}

double Field::asDateTime() const {
    return asFloat();
}

void Field::setAsDateTime(double days) {
    // On a Date field the time part is dropped: 45000.75 is stored as 45000.
    setValue(engine::Value::dateTime(days));
}

std::string Field::displayTextOf(const engine::Value& value) const {
    // The qualifier is needed because inside the class the member's name hides the free function.
    return dataset::displayTextOf(field_class_, display_format_, value);
}

}  // namespace korva::dataset
