// Writes a data-contract object as an XML element and reads it back, with the names and
// namespaces of the remotable-class registry: only specified elements, in contract order.
#pragma once

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "korva/soap/remotable.h"
#include "korva/soap/remotable_class_registry.h"

namespace korva::soap {

// The element is named after the object's class as the contract names it, in its namespace.
// Throws SoapError when a class, array item or enumeration it meets is not registered.
void writeElement(QXmlStreamWriter& writer, const Remotable& object,
                  const RemotableClassRegistry& registry = remotableClassRegistry());

// Reads the element the reader stands on (or the next one) into the object, which must be empty.
// Throws SoapError when the element or one of its children does not fit the contract.
void readElement(QXmlStreamReader& reader, Remotable& object,
                 const RemotableClassRegistry& registry = remotableClassRegistry());

QByteArray toXml(const Remotable& object,
                 const RemotableClassRegistry& registry = remotableClassRegistry());
void fromXml(const QByteArray& xml, Remotable& object,
             const RemotableClassRegistry& registry = remotableClassRegistry());

}  // namespace korva::soap
