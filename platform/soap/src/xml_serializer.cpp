/*
 * Turns contract objects into XML and back by letting each object's element list call into a
 * writer or reader that knows the registry. Both sides recurse: an object's elements lead to
 * values, nested objects or array items, and these lead to objects again. During the recursion
 * they remember the current class and property, because the name of array items depends on them. A
 * new writer or reader is made for every top-level call, so an exception leaves no state behind
 * for the next one.
 */
#include "korva/soap/xml_serializer.h"

#include "korva/soap/attribute_text.h"
#include "korva/soap/soap_error.h"

namespace korva::soap {

namespace {

// The XML Schema instance namespace: where nil is said.
const QString xsi_namespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Contracts may refer to themselves; a hostile message must not nest without end.
constexpr int max_depth = 256;

// Treats an entry of the wrong kind like a missing one. The message knows two kinds, which is
// enough because the callers ask for classes and enumerations. The reference points into the
// registry, so the type must stay registered while it is used.
const RegisteredType& requireType(const RemotableClassRegistry& registry, std::type_index type,
                                  TypeKind kind) {
    const RegisteredType* entry = registry.find(type);
    if (entry == nullptr || entry->kind != kind) {
        throw SoapError(QStringLiteral("O tipo %1 não está registrado como %2")
                            .arg(QString::fromLatin1(type.name()),
                                 kind == TypeKind::Class ? QStringLiteral("classe")
                                                         : QStringLiteral("enumeração")));
    }
    return *entry;
}

// Items of an array property go under the property's array item name, else under the name the
// contract gives the item class.
QString arrayItemName(const RegisteredType& owner, const QString& property,
                      const RegisteredType& item) {
    const QString text = owner.externalPropertyName(property);
    if (!text.isEmpty()) {
        // A text may carry other attributes alone, such as [Namespace="urn:x"]; the item class's
        // contract name is then used.
        if (auto name = attributeValue(text, QStringLiteral("ArrayItemName"))) {
            return *name;
        }
    }
    return item.contractName();
}

// Writes one object tree. writeObject passes this writer to every specified element, whose start
// and end tags it writes itself; the other overrides fill in what stands between them.
class XmlElementWriter final : public ElementWriter {
  public:
    XmlElementWriter(QXmlStreamWriter& writer, const RemotableClassRegistry& registry)
        : writer_(writer), registry_(registry) {}

    void writeElement(const Remotable& object) {
        const RegisteredType& entry = requireType(registry_, typeid(object), TypeKind::Class);
        if (!entry.xml_namespace.isEmpty()) {
            // Must come before the start tag: with no element begun, QXmlStreamWriter puts the
            // declaration on the next one. Elements in this namespace then need no prefix.
            writer_.writeDefaultNamespace(entry.xml_namespace);
        }
        writer_.writeStartElement(entry.xml_namespace, entry.contractName());
        writeObject(object);
        writer_.writeEndElement();
    }

    void writeText(const QString& text) override { writer_.writeCharacters(text); }

    // Has to be called right after the start tag, before any content, since attributes belong to
    // the open tag. The stream writer declares a prefix for the namespace by itself.
    void writeNil() override { writer_.writeAttribute(xsi_namespace, "nil", "true"); }

    void writeObject(const Remotable& object) override {
        const RegisteredType& entry = requireType(registry_, typeid(object), TypeKind::Class);
        // Kept because a nested object or array item comes back into this method and overwrites
        // both fields. They are put back at the end, so the outer level again sees its own class
        // and property.
        const RegisteredType* outer_class = class_;
        QString outer_property = property_;
        // Walking the elements changes nothing; the element list binds the object's storage.
        for (const ElementRef& element : const_cast<Remotable&>(object).elements()) {
            // Unspecified differs from nil: an unspecified date writes no element at all, while a
            // specified null date writes an empty element marked nil.
            if (!element.specified()) {
                continue;
            }
            class_ = &entry;
            property_ = element.name();
            // The element takes the namespace of the class that owns the property, even when its
            // value is an object from another namespace.
            writer_.writeStartElement(entry.xml_namespace, property_);
            element.write(*this);
            writer_.writeEndElement();
        }
        class_ = outer_class;
        property_ = std::move(outer_property);
    }

    void writeEnumeration(std::type_index type, std::size_t ordinal) override {
        const RegisteredType& entry = requireType(registry_, type, TypeKind::Enumeration);
        // With two names registered, ordinals 0 and 1 pass and 2 throws. The size is cast because
        // Qt's sizes are signed.
        if (ordinal >= static_cast<std::size_t>(entry.value_names.size())) {
            throw SoapError(
                QStringLiteral("Valor %1 fora da enumeração %2").arg(ordinal).arg(entry.xml_name));
        }
        writer_.writeCharacters(entry.value_names[static_cast<qsizetype>(ordinal)]);
    }

    void writeArrayItems(std::type_index item_type,
                         const std::vector<const Remotable*>& items) override {
        const RegisteredType& item_entry = requireType(registry_, item_type, TypeKind::Class);
        // Needs a property's element to be open, because writeObject sets class_ there and it is
        // null before. A property Motoristas with the text [ArrayItemName="Motorista"] holds items
        // named Motorista.
        const QString item_name = arrayItemName(*class_, property_, item_entry);
        for (const Remotable* item : items) {
            writer_.writeStartElement(item_entry.xml_namespace, item_name);
            // Goes through writeObject, not writeElement, because the item's tag was just written
            // under the array's item name. The pointer is dereferenced, so items must not be null.
            writeObject(*item);
            writer_.writeEndElement();
        }
    }

  private:
    QXmlStreamWriter& writer_;
    const RemotableClassRegistry& registry_;
    const RegisteredType* class_ = nullptr;  // the class whose element is being written
    QString property_;                       // that element's property
};

// Reads one object tree. The methods that consume an element start on its start tag and leave the
// stream on its end tag; nextChild depends on this to tell a further child from the end of the
// parent.
class XmlElementReader final : public ElementReader {
  public:
    XmlElementReader(QXmlStreamReader& reader, const RemotableClassRegistry& registry)
        : reader_(reader), registry_(registry) {}

    void readElement(Remotable& object) {
        // Passes over the XML declaration, comments and the like before the first element. The
        // stream also reports its end after an error, so a broken start cannot keep the loop
        // running.
        while (!reader_.isStartElement()) {
            if (reader_.atEnd()) {
                fail(QStringLiteral("A mensagem não contém elemento"));
            }
            reader_.readNext();
        }
        const RegisteredType& entry = requireType(registry_, typeid(object), TypeKind::Class);
        expectElement(entry.xml_namespace, entry.contractName());
        readObject(object);
    }

    bool isNil() override {
        const QXmlStreamAttributes attributes = reader_.attributes();  // the view below reads it
        const QStringView nil = attributes.value(xsi_namespace, QStringLiteral("nil"));
        // Both spellings of a true xs:boolean count. A missing attribute gives an empty view and
        // so means not nil.
        if (nil != u"true" && nil != u"1") {
            return false;
        }
        // Moves to the end tag and drops any content, so after a true answer the caller must go on
        // to the next element without reading this one.
        reader_.skipCurrentElement();
        return true;
    }

    QString readText() override {
        // A child element inside the text is an error. An empty element gives an empty string.
        QString text = reader_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        checkReader();
        return text;
    }

    void readObject(Remotable& object) override {
        // Counts nested objects, not XML elements: the root is 1, an object at level 256 is still
        // read and one at 257 is refused. The element around an array's items adds nothing.
        if (++depth_ > max_depth) {
            fail(QStringLiteral("Elementos aninhados demais"));
        }
        const RegisteredType& entry = requireType(registry_, typeid(object), TypeKind::Class);
        // The list must outlive the loop, since the matched element is a pointer into it.
        const Elements elements = object.elements();
        const RegisteredType* outer_class = class_;
        QString outer_property = property_;
        // Copied now because the stream's name is a view of the current tag, and the message below
        // is built after the stream has moved on to a child.
        const QString object_name = reader_.name().toString();
        // Children are matched by name whatever their order, and an absent one raises no error
        // here.
        while (nextChild()) {
            const ElementRef* element = nullptr;
            for (const ElementRef& candidate : elements) {
                if (reader_.name() == candidate.name()) {
                    element = &candidate;
                    break;
                }
            }
            if (element == nullptr) {
                fail(QStringLiteral("Elemento inesperado %1 em %2")
                         .arg(reader_.name().toString(), object_name));
            }
            // The name has just matched, so what this adds is the namespace check.
            expectElement(entry.xml_namespace, element->name());
            class_ = &entry;
            property_ = element->name();
            // Must consume the whole child up to its end tag. Values go straight into the object,
            // so a later failure leaves it partly filled.
            element->read(*this);
        }
        class_ = outer_class;
        property_ = std::move(outer_property);
        --depth_;
    }

    std::size_t readEnumeration(std::type_index type) override {
        const RegisteredType& entry = requireType(registry_, type, TypeKind::Enumeration);
        const QString name = elementName();
        const QString text = readText();
        // The comparison is exact, with no trimming and with case respected. For the names Nenhum
        // and Producao, the text Producao gives 1.
        const qsizetype ordinal = entry.value_names.indexOf(text);
        if (ordinal < 0) {
            fail(QStringLiteral("O elemento %1 traz \"%2\", que não é valor da enumeração %3")
                     .arg(name, text, entry.xml_name));
        }
        return static_cast<std::size_t>(ordinal);
    }

    void readArrayItems(std::type_index item_type,
                        const std::function<Remotable*()>& add_item) override {
        const RegisteredType& item_entry = requireType(registry_, item_type, TypeKind::Class);
        const QString item_name = arrayItemName(*class_, property_, item_entry);
        while (nextChild()) {
            expectElement(item_entry.xml_namespace, item_name);
            // Asked after the name check, because a nil item is skipped as a side effect and the
            // stream would then no longer stand on its start tag.
            if (isNil()) {
                fail(QStringLiteral("Um item de matriz não pode ser nulo: %1").arg(item_name));
            }
            // The item is added once its element has passed both checks, then filled in place. An
            // array element without children adds none.
            readObject(*add_item());
        }
    }

    QString elementName() const override { return reader_.name().toString(); }

  private:
    // Moves to the next child element of the current one; false at the current one's end.
    bool nextChild() {
        // Starts from the parent's start tag or from the end tag of the child just read. An end
        // tag met here is therefore the parent's own.
        for (;;) {
            const auto token = reader_.readNext();
            // Must follow every step: after an error or a cut-off message the token is Invalid,
            // which the default branch would pass over again and again.
            checkReader();
            switch (token) {
                case QXmlStreamReader::StartElement:
                    return true;
                case QXmlStreamReader::EndElement:
                    return false;
                case QXmlStreamReader::Characters:
                    // Indentation between elements is allowed; any other text between them is
                    // refused.
                    if (!reader_.isWhitespace()) {
                        fail(QStringLiteral("Texto inesperado: \"%1\"")
                                 .arg(reader_.text().toString()));
                    }
                    break;
                default:
                    // Comments and processing instructions carry no contract data and are passed
                    // over.
                    break;
            }
        }
    }

    void expectElement(const QString& xml_namespace, const QString& name) {
        // Compares the local name and the namespace address, so the prefix chosen by the sender
        // does not matter.
        if (reader_.name() != name || reader_.namespaceUri() != xml_namespace) {
            fail(QStringLiteral("Esperado o elemento {%1}%2, encontrado {%3}%4")
                     .arg(xml_namespace, name, reader_.namespaceUri().toString(),
                          reader_.name().toString()));
        }
    }

    void checkReader() {
        // QXmlStreamReader records errors instead of throwing, so they are turned into SoapError
        // here.
        if (reader_.hasError()) {
            fail(reader_.errorString());
        }
    }

    [[noreturn]] void fail(const QString& message) {
        throw SoapError(QStringLiteral("Mensagem XML inválida (linha %1): %2")
                            .arg(reader_.lineNumber())
                            .arg(message));
    }

    QXmlStreamReader& reader_;
    const RemotableClassRegistry& registry_;
    int depth_ = 0;
    const RegisteredType* class_ = nullptr;  // the class whose element is being read
    QString property_;                       // that element's property
};

}  // namespace

void writeElement(QXmlStreamWriter& writer, const Remotable& object,
                  const RemotableClassRegistry& registry) {
    XmlElementWriter(writer, registry).writeElement(object);
}

void readElement(QXmlStreamReader& reader, Remotable& object,
                 const RemotableClassRegistry& registry) {
    // Returns with the stream on the element's end tag, so a caller can go on reading an enclosing
    // document.
    XmlElementReader(reader, registry).readElement(object);
}

QByteArray toXml(const Remotable& object, const RemotableClassRegistry& registry) {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writeElement(writer, object, registry);
    writer.writeEndDocument();
    return xml;
}

void fromXml(const QByteArray& xml, Remotable& object, const RemotableClassRegistry& registry) {
    QXmlStreamReader reader(xml);
    // Reading stops at the root's end tag; what follows it in the bytes is not looked at.
    readElement(reader, object, registry);
}

}  // namespace korva::soap
