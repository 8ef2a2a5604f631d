// The attribute texts the registries keep for properties and parameters, such as
// [ArrayItemName="ModeloVeicular"] or [Namespace="urn:x"]: a bracketed list of Name="value" pairs.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

namespace korva::soap {

using Attributes = std::vector<std::pair<QString, QString>>;

// Throws SoapError when the text is not a well-formed attribute list.
Attributes parseAttributes(const QString& text);

// The value of one attribute; nothing when the text lacks it.
std::optional<QString> attributeValue(const QString& text, const QString& name);

// The text that carries one attribute, quoted as parseAttributes reads it back.
QString attributeText(const QString& name, const QString& value);

}  // namespace korva::soap
