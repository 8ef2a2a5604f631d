// The invokable-interface registry: each service interface with its namespace, encoding, default
// SOAP action, invocation style and, per operation, the names of its return and parameters.
#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <QString>

namespace korva::soap {

// The base of the service interfaces; the registry knows an interface by its C++ type.
class Invokable {
  public:
    virtual ~Invokable() = default;
};

enum class InvokeStyle { Rpc, Document };

struct OperationParameter {
    QString name;       // the parameter's element name
    QString type_name;  // its XML type, when the contract gives it
    QString text;       // attribute text: the type's [Namespace="..."] or its [ArrayItemName="..."]
};

struct RegisteredOperation {
    QString name;                                // the operation
    QString return_name;                         // the response's return element
    QString result_type;                         // its XML type, when the contract gives it
    QString result_item_name;                    // the item element when the result is an array
    std::vector<OperationParameter> parameters;  // in call order
};

struct RegisteredInterface {
    std::type_index type;                         // the C++ interface
    QString name;                                 // the interface's name in the contract
    QString xml_namespace;                        // the service namespace
    QString encoding;                             // the character encoding; empty when not given
    QString soap_action;                          // pattern ending in %operationName%; may be empty
    InvokeStyle style = InvokeStyle::Rpc;         // document style where the service uses it
    QString endpoint;                             // where the service answers (a setting)
    std::vector<RegisteredOperation> operations;  // in contract order

    const RegisteredOperation* operation(const QString& operation_name) const;
    // The SOAP action of one operation: the pattern with the operation's name put in.
    QString soapActionFor(const QString& operation_name) const;
};

class InvokableRegistry {
  public:
    // Refuses a type registered twice, a SOAP action not ending in %operationName%, an operation
    // declared twice and a malformed attribute text.
    void registerInterface(RegisteredInterface entry);
    // Removing an interface that is not registered does nothing.
    void unregisterInterface(std::type_index type);

    const RegisteredInterface* find(std::type_index type) const;
    template <class T>
    const RegisteredInterface* find() const {
        return find(typeid(T));
    }
    // The first interface registered under the name in the namespace.
    const RegisteredInterface* findByName(const QString& xml_namespace, const QString& name) const;
    std::vector<const RegisteredInterface*> findAllByName(const QString& xml_namespace,
                                                          const QString& name) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

  private:
    std::vector<std::unique_ptr<RegisteredInterface>> entries_;  // in registration order
    std::unordered_map<std::type_index, RegisteredInterface*> by_type_;
};

// The process's registry, as the SOAP runtime keeps it from load to unload.
InvokableRegistry& invokableRegistry();

}  // namespace korva::soap
