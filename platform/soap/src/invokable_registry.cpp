/*
 * Keeps the registered service interfaces and finds them by C++ type or by namespace and name.
 * registerInterface checks the whole entry before it stores anything, so a refused entry leaves
 * the registry as it was. The entries are owned by a list in registration order, and a map by type
 * points into them; both must change together.
 */
#include "korva/soap/invokable_registry.h"

#include <algorithm>
#include <set>

#include "korva/soap/attribute_text.h"
#include "korva/soap/soap_error.h"

namespace korva::soap {

namespace {

const QString operation_name_marker = QStringLiteral("%operationName%");

void checkInterface(const RegisteredInterface& entry) {
    if (entry.name.isEmpty()) {
        throw SoapError(QStringLiteral("Uma interface não pode ser registrada sem nome"));
    }
    // An empty action is accepted. Otherwise the marker must come last, so an action ending in
    // %operationName%/x is refused.
    if (!entry.soap_action.isEmpty() && !entry.soap_action.endsWith(operation_name_marker)) {
        throw SoapError(QStringLiteral("A ação SOAP da interface %1 não termina em %2: %3")
                            .arg(entry.name, operation_name_marker, entry.soap_action));
    }
    std::set<QString> operation_names;
    for (const auto& operation : entry.operations) {
        if (!operation_names.insert(operation.name).second) {
            throw SoapError(
                QStringLiteral("A operação %1 da interface %2 está declarada duas vezes")
                    .arg(operation.name, entry.name));
        }
        for (const auto& parameter : operation.parameters) {
            if (!parameter.text.isEmpty()) {
                // Called for its exception alone: a malformed text is refused at registration
                // instead of at first use.
                parseAttributes(parameter.text);
            }
        }
    }
}

}  // namespace

const RegisteredOperation* RegisteredInterface::operation(const QString& operation_name) const {
    for (const auto& candidate : operations) {
        if (candidate.name == operation_name) {
            return &candidate;
        }
    }
    return nullptr;
}

QString RegisteredInterface::soapActionFor(const QString& operation_name) const {
    // Works on a copy because QString::replace changes the string in place. An empty action stays
    // empty, and the name is not checked against the declared operations.
    QString action = soap_action;
    return action.replace(operation_name_marker, operation_name);
}

void InvokableRegistry::registerInterface(RegisteredInterface entry) {
    checkInterface(entry);
    if (by_type_.contains(entry.type)) {
        throw SoapError(QStringLiteral("A interface %1 já está registrada").arg(entry.name));
    }
    // The entry lives on the heap, so its address stays the same when the list grows and the map's
    // pointer stays valid. The type is read from the new object because the parameter has been
    // moved from.
    auto owned = std::make_unique<RegisteredInterface>(std::move(entry));
    by_type_.emplace(owned->type, owned.get());
    entries_.push_back(std::move(owned));
}

void InvokableRegistry::unregisterInterface(std::type_index type) {
    // The map's answer tells whether the type was registered at all. The list's erase then
    // destroys the entry, so pointers handed out for it earlier must no longer be used.
    if (by_type_.erase(type) == 0) {
        return;
    }
    std::erase_if(entries_, [&](const auto& entry) { return entry->type == type; });
}

const RegisteredInterface* InvokableRegistry::find(std::type_index type) const {
    const auto found = by_type_.find(type);
    return found == by_type_.end() ? nullptr : found->second;
}

const RegisteredInterface* InvokableRegistry::findByName(const QString& xml_namespace,
                                                         const QString& name) const {
    const auto all = findAllByName(xml_namespace, name);
    return all.empty() ? nullptr : all.front();
}

std::vector<const RegisteredInterface*> InvokableRegistry::findAllByName(
    const QString& xml_namespace, const QString& name) const {
    std::vector<const RegisteredInterface*> found;
    for (const auto& entry : entries_) {
        if (entry->xml_namespace == xml_namespace && entry->name == name) {
            found.push_back(entry.get());
        }
    }
    return found;
}

InvokableRegistry& invokableRegistry() {
    static InvokableRegistry registry;
    return registry;
}

}  // namespace korva::soap
