/*
 * Reads and builds bracketed attribute texts such as [Name="value"]. parseAttributes walks the
 * text once from left to right and yields the pairs in written order, or throws SoapError with the
 * whole text at the first departure from the form. attributeValue parses the text anew on every
 * call, so it throws on a malformed text as well.
 */
#include "korva/soap/attribute_text.h"

#include "korva/soap/soap_error.h"

namespace korva::soap {

namespace {

[[noreturn]] void malformed(const QString& text) {
    throw SoapError(QStringLiteral("Texto de atributos malformado: %1").arg(text));
}

}  // namespace

Attributes parseAttributes(const QString& text) {
    // [Name="value", Name="value"]; values hold no double quotes.
    if (!text.startsWith(u'[') || !text.endsWith(u']')) {
        malformed(text);
    }
    Attributes attributes;
    // For [A="x"] the end is 6: equals is found at 2, closing at 5, the value is the one character
    // at 4, and position moves to 6, which ends the loop.
    qsizetype position = 1;
    const qsizetype end = text.size() - 1;
    while (position < end) {
        const qsizetype equals = text.indexOf(QStringLiteral("=\""), position);
        if (equals < 0 || equals >= end) {
            malformed(text);
        }
        const qsizetype closing = text.indexOf(u'"', equals + 2);
        if (closing < 0 || closing >= end) {
            malformed(text);
        }
        const QString name = text.mid(position, equals - position).trimmed();
        if (name.isEmpty()) {
            malformed(text);
        }
        attributes.emplace_back(name, text.mid(equals + 2, closing - equals - 2));
        position = closing + 1;
        while (position < end && text[position].isSpace()) {
            ++position;
        }
        if (position < end) {
            if (text[position] != u',') {
                malformed(text);
            }
            ++position;
            // A comma promises another pair; without this check the loop would end here and accept
            // a trailing comma.
            if (position >= end) {
                malformed(text);
            }
        }
    }
    if (attributes.empty()) {
        malformed(text);
    }
    return attributes;
}

std::optional<QString> attributeValue(const QString& text, const QString& name) {
    for (const auto& [attribute, value] : parseAttributes(text)) {
        if (attribute == name) {
            return value;
        }
    }
    return std::nullopt;
}

QString attributeText(const QString& name, const QString& value) {
    if (value.contains(u'"')) {
        throw SoapError(
            QStringLiteral("O valor do atributo %1 não pode conter aspas: %2").arg(name, value));
    }
    return QStringLiteral("[%1=\"%2\"]").arg(name, value);
}

}  // namespace korva::soap
