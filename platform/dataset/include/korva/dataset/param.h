// Named parameters of a query. A name used several times in the SQL is one parameter with one
// value; names compare without regard to letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korva/engine/value.h"

namespace korva::dataset {

enum class ParamType { Unknown, String, Float, Integer, Date, DateTime, Blob, Boolean };

class Param {
  public:
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    ParamType dataType() const { return data_type_; }
    void setDataType(ParamType type) { data_type_ = type; }

    // The value as it will be bound: typed by dataType(); null when cleared.
    engine::Value value() const;
    bool isNull() const { return value_.isNull(); }
    // True once a value or a type was given: an unassigned parameter cannot be bound.
    bool assigned() const { return data_type_ != ParamType::Unknown; }

    void clear() { value_ = engine::Value(); }  // keeps the type: binds a typed null
    void setAsString(std::string value);
    void setAsFloat(double value);
    void setAsInteger(std::int64_t value);
    void setAsDate(double days);
    void setAsDateTime(double days);
    void setAsBlob(std::vector<std::uint8_t> bytes);
    void setAsBoolean(bool value);
    // Takes the value's own type (text -> String, float -> Float...).
    void setValue(const engine::Value& value);
    // Takes another parameter's type and value, keeping this name.
    void assign(const Param& source);

    std::string asString() const;
    double asFloat() const;

  private:
    std::string name_;
    ParamType data_type_ = ParamType::Unknown;
    engine::Value value_;
};

class Params {
  public:
    std::size_t count() const { return items_.size(); }
    Param& at(std::size_t index) { return items_.at(index); }
    const Param& at(std::size_t index) const { return items_.at(index); }
    Param* find(std::string_view name);
    Param& byName(std::string_view name);  // throws when there is none
    // The parameters of `names` in that order, keeping the type and value of a name already here.
    void rebuild(const std::vector<std::string>& names);

  private:
    std::vector<Param> items_;
};

}  // namespace korva::dataset
