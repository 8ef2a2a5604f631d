/*
 * Keeps a statement's parameters, each with a name, a data type and an engine value. The typed
 * setters write type and value together, and value() converts by that type when the query binds
 * the parameter. Params finds entries by name without regard to case, and rebuild() refits the
 * list when the SQL changes, so that values set earlier carry over.
 */
#include "korva/dataset/param.h"

#include "korva/dataset/dataset_error.h"
#include "korva/format/format_float.h"
#include "text_case.h"

namespace korva::dataset {

engine::Value Param::value() const {
    // Null leaves before the conversions, so it is bound as null whatever the declared type.
    if (value_.isNull())
        return value_;
    // The declared type decides what is bound: a stored integer 3 under type Float goes out as the
    // real 3.0.
    switch (data_type_) {
        case ParamType::Float:
            return engine::Value::real(value_.toDouble());
        case ParamType::Integer:
        case ParamType::Boolean:
            return engine::Value::integer(value_.toInteger());
        case ParamType::Date:
        case ParamType::DateTime:
            return engine::Value::dateTime(value_.toDouble());
        default:
            return value_;
    }
}

void Param::setAsString(std::string value) {
    data_type_ = ParamType::String;
    value_ = engine::Value::text(std::move(value));
}

void Param::setAsFloat(double value) {
    data_type_ = ParamType::Float;
    value_ = engine::Value::real(value);
}

void Param::setAsInteger(std::int64_t value) {
    data_type_ = ParamType::Integer;
    value_ = engine::Value::integer(value);
}

void Param::setAsDate(double days) {
    data_type_ = ParamType::Date;
    value_ = engine::Value::dateTime(days);
}

void Param::setAsDateTime(double days) {
    data_type_ = ParamType::DateTime;
    value_ = engine::Value::dateTime(days);
}

void Param::setAsBlob(std::vector<std::uint8_t> bytes) {
    data_type_ = ParamType::Blob;
    value_ = engine::Value::blob(std::move(bytes));
}

// The database has no boolean type: true and false travel as 1 and 0.
void Param::setAsBoolean(bool value) {
    data_type_ = ParamType::Boolean;
    value_ = engine::Value::integer(value ? 1 : 0);
}

void Param::setValue(const engine::Value& value) {
    switch (value.type()) {
        case engine::ValueType::Null:
            // A null carries no type, so one set earlier stays: a Float parameter set to null is
            // still Float. Only an Unknown one becomes String.
            if (data_type_ == ParamType::Unknown)
                data_type_ = ParamType::String;
            break;
        case engine::ValueType::Integer:
            // The type follows the value, so a Boolean parameter given an integer becomes Integer;
            // value() converts both alike.
            data_type_ = ParamType::Integer;
            break;
        case engine::ValueType::Float:
            data_type_ = ParamType::Float;
            break;
        case engine::ValueType::Text:
            data_type_ = ParamType::String;
            break;
        case engine::ValueType::DateTime:
            data_type_ = ParamType::DateTime;
            break;
        case engine::ValueType::Blob:
            data_type_ = ParamType::Blob;
            break;
    }
    value_ = value;
}

void Param::assign(const Param& source) {
    // The name is left alone, so a value can pass between parameters that are named differently.
    data_type_ = source.data_type_;
    value_ = source.value_;
}

std::string Param::asString() const {
    if (value_.isNull())
        return {};
    if (value_.isNumber())
        return format::floatToStr(value_.toDouble());
    return value_.toText();
}

double Param::asFloat() const {
    return value_.isNull() ? 0.0 : value_.toDouble();
}

Param* Params::find(std::string_view name) {
    for (Param& param : items_) {
        // The pointer leads into items_, so it holds only until the next rebuild().
        if (equalsNoCase(param.name(), name))
            return &param;
    }
    return nullptr;
}

Param& Params::byName(std::string_view name) {
    Param* param = find(name);
    if (param == nullptr) {
        throw DatasetError("Parâmetro '" + std::string(name) + "' não encontrado");
    }
    return *param;
}

void Params::rebuild(const std::vector<std::string>& names) {
    std::vector<Param> rebuilt;
    rebuilt.reserve(names.size());
    for (const std::string& name : names) {
        // The search still sees the old list, because items_ is replaced only after the loop. With
        // ID = 7 and DT before, and the names ID and NOME now, ID keeps 7, DT is dropped and NOME
        // starts new.
        const Param* kept = find(name);
        rebuilt.push_back(kept != nullptr ? *kept : Param(name));
    }
    items_ = std::move(rebuilt);
}

}  // namespace korva::dataset
