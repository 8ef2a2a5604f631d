// Conversions between engine values and the storage of each field class.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korva/dataset/field.h"
#include "korva/engine/value.h"

namespace korva::dataset {

// The value as the field class stores it: a Float field holds a double, a DateTime field a
// date-time, a String field text cut to `size` characters...
engine::Value storedValue(FieldClass field_class, int size, engine::Value value);
// The same in place for each value of a row, by field index: a value already as its field
// stores it is left untouched.
void storeRow(const std::vector<std::unique_ptr<Field>>& fields,
              std::vector<engine::Value>& values);
// Text typed by the user, read with the process's number and date settings.
engine::Value valueFromText(FieldClass field_class, int size, std::string_view text);

std::string textOf(FieldClass field_class, const engine::Value& value);
double floatOf(FieldClass field_class, const engine::Value& value);
std::string displayTextOf(FieldClass field_class, const std::string& display_format,
                          const engine::Value& value);

}  // namespace korva::dataset
