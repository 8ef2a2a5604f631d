/*
 * Counts the living Remotable objects and converts simple values to and from element text. The
 * integer overloads of readValue share parseInteger, which does the range check for the width
 * asked for. A date is held by pointer, and a null pointer travels as a nil element instead of
 * text.
 */
#include "korva/soap/remotable.h"

#include <atomic>
#include <limits>

#include "korva/soap/soap_error.h"

namespace korva::soap {

namespace {

// Atomic, so that objects created and destroyed on different threads do not lose counts.
std::atomic<std::size_t> live_instances{0};

template <class Integer>
Integer parseInteger(ElementReader& reader) {
    const QString text = reader.readText();
    bool ok = false;
    // Parsed at 64 bits first, then checked against the narrower type: 40000 parses, but is above
    // 32767 and is refused for a 16-bit element. Empty text and values beyond 64 bits already fail
    // in toLongLong.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<Integer>::min() ||
        value > std::numeric_limits<Integer>::max()) {
        throw SoapError(QStringLiteral("O elemento %1 não contém um inteiro de %2 bits: \"%3\"")
                            .arg(reader.elementName())
                            .arg(sizeof(Integer) * 8)
                            .arg(text));
    }
    return static_cast<Integer>(value);
}

}  // namespace

Remotable::Remotable() {
    ++live_instances;
}

Remotable::~Remotable() {
    --live_instances;
}

std::size_t Remotable::liveInstances() {
    return live_instances;
}

void writeValue(ElementWriter& writer, const QString& value) {
    writer.writeText(value);
}
void writeValue(ElementWriter& writer, std::int16_t value) {
    writer.writeText(QString::number(value));
}
void writeValue(ElementWriter& writer, std::int32_t value) {
    writer.writeText(QString::number(value));
}
void writeValue(ElementWriter& writer, std::int64_t value) {
    writer.writeText(QString::number(value));
}
void writeValue(ElementWriter& writer, const std::unique_ptr<XSDateTime>& value) {
    if (value) {
        writer.writeText(value->toXmlText());
    } else {
        writer.writeNil();
    }
}

void readValue(ElementReader& reader, QString& value) {
    value = reader.readText();
}
void readValue(ElementReader& reader, std::int16_t& value) {
    value = parseInteger<std::int16_t>(reader);
}
void readValue(ElementReader& reader, std::int32_t& value) {
    value = parseInteger<std::int32_t>(reader);
}
void readValue(ElementReader& reader, std::int64_t& value) {
    value = parseInteger<std::int64_t>(reader);
}
void readValue(ElementReader& reader, std::unique_ptr<XSDateTime>& value) {
    // Nil must be asked before the text is read. A true answer has already consumed the element in
    // XmlElementReader, so nothing more may be read from it.
    if (reader.isNil()) {
        value.reset();
        return;
    }
    value = std::make_unique<XSDateTime>(XSDateTime::fromXmlText(reader.readText()));
}

}  // namespace korva::soap
