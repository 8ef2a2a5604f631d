// The model of one service's description file and its parser. The file format is described in
// services/README.md.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korva::services::generator {

struct Property {
    std::string name;       // the element and property name
    std::string type;       // int16, int32, int64, string, datetime, a declared type or Class[]
    std::string item_name;  // array item name, when the property carries one
    int line = 0;           // where it is declared, for messages
};

enum class DeclarationKind { Class, Array, Enumeration };

struct Declaration {
    DeclarationKind kind;
    std::string name;                  // the C++ name, also the registered XML name
    std::string namespace_alias;       // the alias of its XML namespace
    std::string external_name;         // the contract's name when it differs
    std::string base;                  // classes: the type this element twin derives from
    std::string item_class;            // arrays: the class of one item
    std::vector<std::string> values;   // enumerations: value names in order
    std::vector<Property> properties;  // classes: in contract order
    int line = 0;
};

struct Parameter {
    std::string name;
    std::string type;
    std::string namespace_alias;  // the alias of its type's namespace, when given
    std::string item_name;        // its array item name, when given
};

struct Operation {
    std::string name;
    std::string result_type;
    std::string return_name;  // overrides the interface's pattern
    std::string result_item_name;
    std::vector<Parameter> parameters;
};

struct Interface {
    std::string name;
    std::string namespace_alias;
    std::string encoding;
    std::string action;
    bool document_style = false;
    std::string return_name_pattern;  // %operationName% stands for the operation
    std::vector<Operation> operations;
    int line = 0;
};

struct Description {
    std::string unit;
    std::vector<std::filesystem::path> files;       // every file read, for the build's depfile
    std::map<std::string, std::string> namespaces;  // alias -> namespace text with ${settings}
    std::vector<Declaration> declarations;          // in registration order
    std::vector<Interface> interfaces;
    std::string summary;

    const Declaration* find(const std::string& name) const;
};

// Reads <directory>/<unit>.contract and checks that every name it uses is declared.
// Throws std::runtime_error("file:line: message") on the first fault.
Description readDescription(const std::filesystem::path& directory, const std::string& unit);

// Scalar property types and the C++ storage each maps to.
std::optional<std::string> scalarStorage(const std::string& type);

}  // namespace korva::services::generator
