// The remotable-class registry: which C++ class, array or enumeration stands for which XML type.
// Entries are kept in registration order; two classes may carry the same XML name (two units with
// identical contracts), and a look-up by XML name then finds the first one registered.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

namespace korva::soap {

enum class TypeKind { Class, Array, Enumeration };

struct ExternalPropertyName {
    QString property;  // the C++ property
    QString text;      // attribute text, such as [ArrayItemName="ModeloVeicular"]
};

struct RegisteredType {
    std::type_index type;                      // the C++ class, array type or enumeration
    TypeKind kind;                             // what the entry describes
    QString xml_namespace;                     // the XML type's namespace
    QString xml_name;                          // the name it is registered under
    QString external_name;                     // the contract's name when it differs (twin X2 is X)
    std::optional<std::type_index> item_type;  // arrays: the class of one item
    QStringList value_names;                   // enumerations: the contract's names, by ordinal
    std::vector<ExternalPropertyName> external_property_names;  // classes only

    // The name the contract uses for the type: the external name, else the registered one.
    const QString& contractName() const {
        return external_name.isEmpty() ? xml_name : external_name;
    }
    // The attribute text registered for a property; empty when none.
    QString externalPropertyName(const QString& property) const;
};

class RemotableClassRegistry {
  public:
    void registerClass(std::type_index type, const QString& xml_namespace, const QString& xml_name,
                       const QString& external_name = {});
    void registerArray(std::type_index type, std::type_index item_type,
                       const QString& xml_namespace, const QString& xml_name,
                       const QString& external_name = {});
    void registerEnumeration(std::type_index type, const QString& xml_namespace,
                             const QString& xml_name, const QStringList& value_names);
    // The attribute text must be a well-formed attribute list.
    void registerExternalPropertyName(std::type_index type, const QString& property,
                                      const QString& text);
    // Removing a type that is not registered does nothing, so a unit can always clean up.
    void unregisterType(std::type_index type);

    const RegisteredType* find(std::type_index type) const;
    template <class T>
    const RegisteredType* find() const {
        return find(typeid(T));
    }
    const RegisteredType* findByXmlName(const QString& xml_namespace,
                                        const QString& xml_name) const;
    std::vector<const RegisteredType*> findAllByXmlName(const QString& xml_namespace,
                                                        const QString& xml_name) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

  private:
    void add(RegisteredType entry);

    std::vector<std::unique_ptr<RegisteredType>> entries_;  // in registration order
    std::unordered_map<std::type_index, RegisteredType*> by_type_;
};

// The process's registry, as the SOAP runtime keeps it from load to unload.
RemotableClassRegistry& remotableClassRegistry();

}  // namespace korva::soap
