/*
 * Records which C++ type stands for which XML type and answers look-ups by either side. The three
 * register calls for types end in add, which holds the common checks; property texts are attached
 * afterwards to a class already present. The list owns the entries in registration order while the
 * map by type points to them, so both are changed together.
 */
#include "korva/soap/remotable_class_registry.h"

#include <algorithm>

#include "korva/soap/attribute_text.h"
#include "korva/soap/soap_error.h"

namespace korva::soap {

QString RegisteredType::externalPropertyName(const QString& property) const {
    for (const auto& name : external_property_names) {
        if (name.property == property) {
            return name.text;
        }
    }
    return {};
}

void RemotableClassRegistry::registerClass(std::type_index type, const QString& xml_namespace,
                                           const QString& xml_name, const QString& external_name) {
    // The values follow the member order of RegisteredType. A class starts without property texts;
    // registerExternalPropertyName adds them later.
    add({type, TypeKind::Class, xml_namespace, xml_name, external_name, std::nullopt, {}, {}});
}

void RemotableClassRegistry::registerArray(std::type_index type, std::type_index item_type,
                                           const QString& xml_namespace, const QString& xml_name,
                                           const QString& external_name) {
    // The item class is stored without a look-up, so the array may be registered before it.
    add({type, TypeKind::Array, xml_namespace, xml_name, external_name, item_type, {}, {}});
}

void RemotableClassRegistry::registerEnumeration(std::type_index type, const QString& xml_namespace,
                                                 const QString& xml_name,
                                                 const QStringList& value_names) {
    if (value_names.isEmpty()) {
        throw SoapError(QStringLiteral("A enumeração %1 não tem valores").arg(xml_name));
    }
    add({type, TypeKind::Enumeration, xml_namespace, xml_name, {}, std::nullopt, value_names, {}});
}

void RemotableClassRegistry::registerExternalPropertyName(std::type_index type,
                                                          const QString& property,
                                                          const QString& text) {
    const auto found = by_type_.find(type);
    // Arrays and enumerations are refused too, even when registered: property texts belong to
    // classes.
    if (found == by_type_.end() || found->second->kind != TypeKind::Class) {
        throw SoapError(
            QStringLiteral("Nome externo da propriedade %1 para uma classe não registrada")
                .arg(property));
    }
    // The result is dropped; the call is there to throw before anything is stored. It also refuses
    // an empty text, which lets the next check take a non-empty answer as proof that the property
    // already has one.
    parseAttributes(text);
    RegisteredType& entry = *found->second;
    if (!entry.externalPropertyName(property).isEmpty()) {
        throw SoapError(QStringLiteral("A propriedade %1 da classe %2 já tem nome externo")
                            .arg(property, entry.xml_name));
    }
    entry.external_property_names.push_back({property, text});
}

void RemotableClassRegistry::unregisterType(std::type_index type) {
    // Destroying the entry below ends the life of pointers that find returned for it. Types are
    // unique, so one entry at most goes, and a twin with the same XML name stays.
    if (by_type_.erase(type) == 0) {
        return;
    }
    std::erase_if(entries_, [&](const auto& entry) { return entry->type == type; });
}

const RegisteredType* RemotableClassRegistry::find(std::type_index type) const {
    const auto found = by_type_.find(type);
    return found == by_type_.end() ? nullptr : found->second;
}

const RegisteredType* RemotableClassRegistry::findByXmlName(const QString& xml_namespace,
                                                            const QString& xml_name) const {
    const auto all = findAllByXmlName(xml_namespace, xml_name);
    return all.empty() ? nullptr : all.front();
}

std::vector<const RegisteredType*> RemotableClassRegistry::findAllByXmlName(
    const QString& xml_namespace, const QString& xml_name) const {
    std::vector<const RegisteredType*> found;
    for (const auto& entry : entries_) {
        // Compares the registered name, not the external one: a class registered as X2 with the
        // external name X is found under X2.
        if (entry->xml_namespace == xml_namespace && entry->xml_name == xml_name) {
            found.push_back(entry.get());
        }
    }
    return found;
}

void RemotableClassRegistry::add(RegisteredType entry) {
    if (entry.xml_name.isEmpty()) {
        throw SoapError(QStringLiteral("Um tipo não pode ser registrado sem nome XML"));
    }
    // The C++ type is the unique key. An XML name already in use is no reason to refuse.
    if (by_type_.contains(entry.type)) {
        throw SoapError(QStringLiteral("O tipo %1 já está registrado").arg(entry.xml_name));
    }
    // Heap storage keeps the entry's address fixed while the list grows, so the map and callers
    // can hold plain pointers until it is unregistered.
    auto owned = std::make_unique<RegisteredType>(std::move(entry));
    by_type_.emplace(owned->type, owned.get());
    entries_.push_back(std::move(owned));
}

RemotableClassRegistry& remotableClassRegistry() {
    static RemotableClassRegistry registry;
    return registry;
}

}  // namespace korva::soap
