/*
 * Turns a parsed Description into C++ text: a header of enums, arrays, classes and interfaces, a
 * source with their accessors and registrations, and an index over the units. Each property passes
 * through shapeOf, which picks its kind and storage, and then accessorsOf, which picks its getter
 * and setter; declarations and definitions both use this path, so their signatures agree. The code
 * only appends to the given stream and relies on a description whose names readDescription has
 * checked. In the generated source, types register before interfaces, and removal runs in reverse.
 */
#include "contract_emitter.h"

#include <set>

namespace korva::services::generator {

namespace {

// Decides how a value crosses the accessors: by copy, by reference, or as an owned pointer that
// the getter only lends out.
enum class PropertyKind { Scalar, DateTime, Object, Array, Enumeration };

struct PropertyShape {
    PropertyKind kind;
    std::string storage;  // the C++ type the Element holds
};

// Maps a property's declared type to its storage. The built-in names and the [] suffix are tested
// first, so only a declared type's name reaches the lookup.
PropertyShape shapeOf(const Description& description, const Property& property) {
    // Tested ahead of the general scalar case, because scalarStorage answers for datetime too and
    // would give it the copying accessors of a scalar instead of the pointer ones.
    if (property.type == "datetime") {
        return {PropertyKind::DateTime, *scalarStorage(property.type)};
    }
    if (auto storage = scalarStorage(property.type)) {
        return {PropertyKind::Scalar, *storage};
    }
    if (property.type.ends_with("[]")) {
        // Dropping the last two characters leaves the item class: Item[] becomes
        // korva::soap::RemotableArray<Item>.
        return {PropertyKind::Array, "korva::soap::RemotableArray<" +
                                         property.type.substr(0, property.type.size() - 2) + ">"};
    }
    // The dereference depends on the type being declared, which readDescription checks before a
    // description gets here.
    const Declaration& type = *description.find(property.type);
    switch (type.kind) {
        case DeclarationKind::Class:
            // A class is held through a pointer, so a property may refer to a class defined
            // further down the header, or to its own class.
            return {PropertyKind::Object, "std::unique_ptr<" + type.name + ">"};
        case DeclarationKind::Array:
            return {PropertyKind::Array, type.name};
        case DeclarationKind::Enumeration:
            return {PropertyKind::Enumeration, type.name};
    }
    // Reached only if kind held something other than the three enumerators, each of which returns
    // above.
    return {PropertyKind::Scalar, {}};
}

// Writes text as a QStringLiteral expression for the generated code. A backslash goes before each
// quote or backslash so that the literal does not end early: a"b becomes QStringLiteral("a\"b").
std::string quoted(const std::string& text) {
    std::string out = "QStringLiteral(\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\")";
}

// Replaces every occurrence of marker, which must not be empty or the loop would not end.
std::string replaced(std::string text, const std::string& marker, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // marker is not expanded again and the loop ends.
    for (auto at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + with.size())) {
        text.replace(at, marker.size(), with);
    }
    return text;
}

// Builds the attribute text for an array's item name, such as [ArrayItemName="Filho"]. The callers
// pass it through quoted, which escapes the inner quotes.
std::string itemNameText(const std::string& item_name) {
    return "[ArrayItemName=\"" + item_name + "\"]";
}

// What the getter returns and the setter takes for each kind of property.
struct Accessors {
    std::string getter_type;
    // A whole statement, placed between the braces of the getter's definition.
    std::string getter_body;
    std::string setter_type;
    // Refers to the parameter as value, the name that emitClass and emitClassDefinitions write in
    // the setter's signature.
    std::string setter_body;
};

// Chooses accessor types and bodies from the shape. Both the class declaration and its definitions
// call this with the same property, so a change here reaches the two together.
Accessors accessorsOf(const PropertyShape& shape, const std::string& field) {
    switch (shape.kind) {
        case PropertyKind::Scalar:
            // A string is read by reference and moved in; the other scalars are returned and taken
            // by value.
            if (shape.storage == "QString") {
                return {"const QString&", "return " + field + ".value();", "QString",
                        field + ".set(std::move(value));"};
            }
            return {shape.storage, "return " + field + ".value();", shape.storage,
                    field + ".set(value);"};
        case PropertyKind::Enumeration:
            return {shape.storage, "return " + field + ".value();", shape.storage,
                    field + ".set(value);"};
        // The getter lends a raw pointer, which is null when nothing is held, while the element
        // keeps ownership. The setter takes a unique_ptr and so takes ownership from its caller.
        case PropertyKind::DateTime:
        case PropertyKind::Object: {
            // The prefix std::unique_ptr< has 16 characters and the closing bracket is one more.
            // For std::unique_ptr<Item>, 21 characters long, this takes 4 characters from position
            // 16: Item. Any other spelling of the pointer storage would break the cut.
            const std::string pointee =
                shape.storage.substr(16, shape.storage.size() - 17);  // std::unique_ptr<...>
            return {"const " + pointee + "*", "return " + field + ".value().get();", shape.storage,
                    field + ".set(std::move(value));"};
        }
        case PropertyKind::Array:
            return {"const " + shape.storage + "&", "return " + field + ".value();", shape.storage,
                    field + ".set(std::move(value));"};
    }
    return {};
}

// Bases before the element twins derived from them; otherwise the description's order.
std::vector<const Declaration*> classesInOrder(const Description& description) {
    // The pointers refer into description.declarations, so the description must outlive the result
    // and stay unchanged.
    std::vector<const Declaration*> ordered;
    std::set<std::string> placed;
    std::vector<const Declaration*> pending;
    for (const auto& declaration : description.declarations) {
        if (declaration.kind == DeclarationKind::Class) {
            pending.push_back(&declaration);
        }
    }
    // Each round places the classes whose base is already placed and defers the others. If Item
    // extends Item2 but comes first, round one places Item2 and defers Item, and round two places
    // Item. With Item2 first, one round is enough.
    while (!pending.empty()) {
        std::vector<const Declaration*> later;
        for (const Declaration* declaration : pending) {
            if (declaration->base.empty() || placed.contains(declaration->base)) {
                ordered.push_back(declaration);
                placed.insert(declaration->name);
            } else {
                later.push_back(declaration);
            }
        }
        // A round that places nothing would repeat forever, since the remaining bases can no
        // longer appear; this is what a cycle of twins leads to.
        if (later.size() == pending.size()) {
            throw std::runtime_error(description.unit + ": element twins derive from each other");
        }
        pending = std::move(later);
    }
    return ordered;
}

// Writes one class definition for the header. The accessors and elements() are only declared here;
// emitClassDefinitions writes their bodies.
void emitClass(const Description& description, const Declaration& declaration, std::ostream& out) {
    // A twin adds no members: it inherits accessors and elements from its base and exists to have
    // a typeid of its own for registration.
    if (!declaration.base.empty()) {
        out << "// The contract's element " << declaration.name << ", of type " << declaration.base
            << ".\n";
        out << "class " << declaration.name << " : public " << declaration.base << " {};\n\n";
        return;
    }
    out << "class " << declaration.name << " : public korva::soap::Remotable {\n  public:\n";
    // Declared here and defined in the source, because destroying a unique_ptr member needs the
    // complete pointee, which at this point in the header may be only forward declared.
    out << "    ~" << declaration.name << "() override;\n";
    out << "    korva::soap::Elements elements() override;\n";
    for (const auto& property : declaration.properties) {
        const Accessors accessors =
            accessorsOf(shapeOf(description, property), "F" + property.name);
        out << "\n    " << accessors.getter_type << " " << property.name << "() const;\n";
        out << "    void Set" << property.name << "(" << accessors.setter_type << " value);\n";
        out << "    bool Is" << property.name << "Stored() const;\n";
    }
    if (!declaration.properties.empty()) {
        out << "\n  private:\n";
    }
    // The storage comes from the same shapeOf call as the accessors, so the field's type fits what
    // their bodies return and set.
    for (const auto& property : declaration.properties) {
        out << "    korva::soap::Element<" << shapeOf(description, property).storage << "> F"
            << property.name << ";\n";
    }
    out << "};\n\n";
}

// Writes the bodies for what emitClass declared. It must skip and cover the same classes and
// members, or the generated unit would fail to compile or link.
void emitClassDefinitions(const Description& description, const Declaration& declaration,
                          std::ostream& out) {
    if (!declaration.base.empty()) {
        return;
    }
    const std::string& name = declaration.name;
    out << name << "::~" << name << "() = default;\n\n";
    out << "korva::soap::Elements " << name << "::elements() {\n";
    if (declaration.properties.empty()) {
        out << "    return {};\n}\n\n";
    } else {
        out << "    return {\n";
        // Pairs each element name with its field in contract order, the order in which the list
        // presents them.
        for (const auto& property : declaration.properties) {
            out << "        {\"" << property.name << "\", F" << property.name << "},\n";
        }
        out << "    };\n}\n\n";
    }
    for (const auto& property : declaration.properties) {
        const std::string field = "F" + property.name;
        const Accessors accessors = accessorsOf(shapeOf(description, property), field);
        out << accessors.getter_type << " " << name << "::" << property.name << "() const { "
            << accessors.getter_body << " }\n";
        out << "void " << name << "::Set" << property.name << "(" << accessors.setter_type
            << " value) { " << accessors.setter_body << " }\n";
        // Asks the element whether it was specified instead of inspecting the value, so a value
        // equal to the default can still count as stored.
        out << "bool " << name << "::Is" << property.name << "Stored() const { return " << field
            << ".specified(); }\n\n";
    }
}

// Writes one registerInterface call. The text uses the locals interfaces, settings and ns_<alias>,
// so emitSource has to write those earlier in the same function.
void emitInterfaceRegistration(const std::string& unit, const Interface& interface,
                               std::ostream& out) {
    // C++ requires designated initializers in the order of the struct's members, so the fields
    // below cannot be reordered freely.
    out << "    interfaces.registerInterface({\n";
    out << "        .type = typeid(" << interface.name << "),\n";
    out << "        .name = " << quoted(interface.name) << ",\n";
    out << "        .xml_namespace = ns_" << interface.namespace_alias << ",\n";
    out << "        .encoding = " << quoted(interface.encoding) << ",\n";
    // Placeholders such as ${host} are resolved when the generated code runs, not during
    // generation, so the host stays out of the generated source. %operationName% is passed on
    // untouched here.
    out << "        .soap_action = settings.expand(" << quoted(interface.action) << "),\n";
    out << "        .style = korva::soap::InvokeStyle::"
        << (interface.document_style ? "Document" : "Rpc") << ",\n";
    // The key joins unit and interface, as in Copia.IBase.endpoint, so a unit that borrows
    // another's contracts still has its own endpoint. A missing setting gives an empty string.
    out << "        .endpoint = settings.value("
        << quoted(unit + "." + interface.name + ".endpoint") << "),\n";
    out << "        .operations = {\n";
    for (const auto& operation : interface.operations) {
        // The operation's own name wins; otherwise the pattern is filled in, so
        // %operationName%Result and Busca give BuscaResult.
        const std::string return_name =
            !operation.return_name.empty()
                ? operation.return_name
                : replaced(interface.return_name_pattern, "%operationName%", operation.name);
        out << "            {\n";
        out << "                .name = " << quoted(operation.name) << ",\n";
        out << "                .return_name = " << quoted(return_name) << ",\n";
        out << "                .result_type = " << quoted(operation.result_type) << ",\n";
        out << "                .result_item_name = " << quoted(operation.result_item_name)
            << ",\n";
        out << "                .parameters = {\n";
        for (const auto& parameter : operation.parameters) {
            // A parameter carries at most one attribute text: its namespace if given, else its
            // array item name, else an empty string.
            std::string text = "QString()";
            if (!parameter.namespace_alias.empty()) {
                text = "korva::soap::attributeText(QStringLiteral(\"Namespace\"), ns_" +
                       parameter.namespace_alias + ")";
            } else if (!parameter.item_name.empty()) {
                text = quoted(itemNameText(parameter.item_name));
            }
            out << "                    {" << quoted(parameter.name) << ", "
                << quoted(parameter.type) << ", " << text << "},\n";
        }
        out << "                },\n            },\n";
    }
    out << "        },\n    });\n";
}

// Collects the aliases the registrations refer to. The set yields each once and sorted, so no ns_
// local is declared twice, the output is stable, and an alias that nothing uses leaves no unused
// local.
std::set<std::string> usedAliases(const Description& description) {
    std::set<std::string> used;
    for (const auto& declaration : description.declarations) {
        used.insert(declaration.namespace_alias);
    }
    for (const auto& interface : description.interfaces) {
        used.insert(interface.namespace_alias);
        for (const auto& operation : interface.operations) {
            for (const auto& parameter : operation.parameters) {
                // A parameter's alias is optional; an empty one would fail the later lookup among
                // the namespaces.
                if (!parameter.namespace_alias.empty()) {
                    used.insert(parameter.namespace_alias);
                }
            }
        }
    }
    return used;
}

}  // namespace

// Writes the header in dependency order: enumerations, forward declarations of classes, arrays,
// then full classes and interfaces.
void emitHeader(const Description& description, std::ostream& out) {
    out << "// Generated from " << description.unit
        << ".contract by korva_contract_generator: edit the description, not this file.\n";
    if (!description.summary.empty()) {
        out << "// " << description.unit << ": " << description.summary << "\n";
    }
    out << "#pragma once\n\n#include <cstdint>\n#include <memory>\n\n#include <QString>\n\n"
           "#include \"korva/services/settings.h\"\n#include \"korva/soap/invokable_registry.h\"\n"
           "#include \"korva/soap/remotable.h\"\n\n";
    out << "namespace korva::services::" << description.unit << " {\n\n";
    // Enumerations come first because class fields hold them by value. Their enumerators keep the
    // listed order: Tipo with A and B becomes enum class Tipo { A, B };
    for (const auto& declaration : description.declarations) {
        if (declaration.kind == DeclarationKind::Enumeration) {
            out << "enum class " << declaration.name << " {";
            for (std::size_t index = 0; index < declaration.values.size(); ++index) {
                out << (index == 0 ? " " : ", ") << declaration.values[index];
            }
            out << " };\n\n";
        }
    }
    for (const auto& declaration : description.declarations) {
        if (declaration.kind == DeclarationKind::Class) {
            out << "class " << declaration.name << ";\n";
        }
    }
    out << "\n";
    // Arrays name their item classes, hence the forward declarations above, and classes hold
    // arrays by value, hence their place before the classes.
    for (const auto& declaration : description.declarations) {
        if (declaration.kind == DeclarationKind::Array) {
            out << "class " << declaration.name << " : public korva::soap::RemotableArray<"
                << declaration.item_class << "> {};\n\n";
        }
    }
    for (const Declaration* declaration : classesInOrder(description)) {
        emitClass(description, *declaration, out);
    }
    for (const auto& interface : description.interfaces) {
        out << "// The service interface " << interface.name
            << "; its operations are registered as data.\n";
        out << "class " << interface.name << " : public korva::soap::Invokable {};\n\n";
    }
    out << "// Registers the unit's types and interfaces, with the namespace hosts and endpoints "
           "of "
           "the settings.\n";
    out << "void registerContracts(const Settings& settings);\n";
    out << "// Removes every registration of the unit; harmless when some are missing.\n";
    out << "void unregisterContracts();\n\n";
    out << "}  // namespace korva::services::" << description.unit << "\n";
}

// Writes the definitions, then registerContracts and unregisterContracts. The same emptiness tests
// guard the registry locals in both functions, so a local is written only when some line uses it.
void emitSource(const Description& description, std::ostream& out) {
    out << "// Generated from " << description.unit
        << ".contract by korva_contract_generator: edit the description, not this file.\n";
    out << "#include \"korva/services/" << description.unit << ".h\"\n\n";
    out << "#include \"korva/soap/attribute_text.h\"\n"
           "#include \"korva/soap/remotable_class_registry.h\"\n\n";
    out << "namespace korva::services::" << description.unit << " {\n\n";
    for (const Declaration* declaration : classesInOrder(description)) {
        emitClassDefinitions(description, *declaration, out);
    }
    out << "void registerContracts(const Settings& settings) {\n";
    if (!description.declarations.empty()) {
        out << "    auto& types = korva::soap::remotableClassRegistry();\n";
    }
    if (!description.interfaces.empty()) {
        out << "    auto& interfaces = korva::soap::invokableRegistry();\n";
    }
    // These locals precede every registration that names them. The at() call throws for an
    // undeclared alias, which readDescription has already ruled out.
    for (const auto& alias : usedAliases(description)) {
        out << "    const QString ns_" << alias << " = settings.expand("
            << quoted(description.namespaces.at(alias)) << ");\n";
    }
    for (const auto& declaration : description.declarations) {
        const std::string type = "typeid(" + declaration.name + ")";
        const std::string ns = "ns_" + declaration.namespace_alias;
        switch (declaration.kind) {
            case DeclarationKind::Class:
                out << "    types.registerClass(" << type << ", " << ns << ", "
                    << quoted(declaration.name) << ", " << quoted(declaration.external_name)
                    << ");\n";
                // Follows the registration of the class itself, since the item name is attached to
                // that registered type.
                for (const auto& property : declaration.properties) {
                    if (!property.item_name.empty()) {
                        out << "    types.registerExternalPropertyName(" << type << ", "
                            << quoted(property.name) << ", "
                            << quoted(itemNameText(property.item_name)) << ");\n";
                    }
                }
                break;
            case DeclarationKind::Array:
                out << "    types.registerArray(" << type << ", typeid(" << declaration.item_class
                    << "), " << ns << ", " << quoted(declaration.name) << ", "
                    << quoted(declaration.external_name) << ");\n";
                break;
            case DeclarationKind::Enumeration:
                out << "    types.registerEnumeration(" << type << ", " << ns << ", "
                    << quoted(declaration.name) << ", {";
                for (std::size_t index = 0; index < declaration.values.size(); ++index) {
                    out << (index == 0 ? "" : ", ") << quoted(declaration.values[index]);
                }
                out << "});\n";
                break;
        }
    }
    for (const auto& interface : description.interfaces) {
        emitInterfaceRegistration(description.unit, interface, out);
    }
    out << "}\n\nvoid unregisterContracts() {\n";
    if (!description.interfaces.empty()) {
        out << "    auto& interfaces = korva::soap::invokableRegistry();\n";
    }
    // Removal mirrors registration: interfaces go before the types they use, and each list is
    // walked backwards.
    for (auto interface = description.interfaces.rbegin();
         interface != description.interfaces.rend(); ++interface) {
        out << "    interfaces.unregisterInterface(typeid(" << interface->name << "));\n";
    }
    if (!description.declarations.empty()) {
        out << "    auto& types = korva::soap::remotableClassRegistry();\n";
    }
    // For Item2, Item, ArrayOfItem, Tipo the order is Tipo, ArrayOfItem, Item, Item2, so a twin
    // leaves before its base when it was declared after it.
    for (auto declaration = description.declarations.rbegin();
         declaration != description.declarations.rend(); ++declaration) {
        out << "    types.unregisterType(typeid(" << declaration->name << "));\n";
    }
    out << "}\n\n}  // namespace korva::services::" << description.unit << "\n";
}

// Writes the functions that run every unit's registration in the given order and its removal in
// reverse.
void emitIndex(const std::vector<std::string>& units, std::ostream& out) {
    out << "// Generated by korva_contract_generator from the build's list of service units.\n";
    out << "#include \"korva/services/services.h\"\n\n";
    for (const auto& unit : units) {
        out << "#include \"korva/services/" << unit << ".h\"\n";
    }
    out << "\nnamespace korva::services {\n\n";
    out << "void registerAll(const Settings& settings) {\n    try {\n";
    for (const auto& unit : units) {
        out << "        " << unit << "::registerContracts(settings);\n";
    }
    // The rollback calls every unit, including those never reached, which works because
    // unregisterContracts tolerates missing registrations. The error is then rethrown to the
    // caller.
    out << "    } catch (...) {\n        // A half-registered library would outlive its "
           "unloading.\n"
           "        unregisterAll();\n        throw;\n    }\n}\n\n";
    out << "void registerAll() { registerAll(Settings::fromEnvironment()); }\n\n";
    out << "void unregisterAll() {\n";
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        out << "    " << *unit << "::unregisterContracts();\n";
    }
    out << "}\n\n}  // namespace korva::services\n";
}

}  // namespace korva::services::generator
