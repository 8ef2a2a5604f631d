// Data-contract objects as XML: only specified elements, in contract order, array items under
// their item names, and back again into equal objects; faults in a message are refused.
#include "korva/soap/xml_serializer.h"

#include <gtest/gtest.h>

#include "korva/soap/soap_error.h"

namespace korva::soap {
namespace {

// Drives toXml and fromXml with a small order contract that the fixture registers anew for each of
// its tests. The contract objects hold Element fields, and elements() pairs them with their XML
// names; a field is written only after set() has marked it as specified. Tests compare the text
// written, read it back into a fresh object, or feed in a message that misfits and expect
// SoapError. The ownership tests at the end use no registry: they follow the live-instance count
// while arrays and objects are replaced, and append a null item.
enum class Situacao { Aberta, Fechada };

// Written as the contract generator writes a contract class: one element per property.
class ItemPedido2 : public Remotable {
  public:
    // The position in this list decides the position in the message, so Codigo is written before
    // Nome whichever was set first.
    Elements elements() override { return {{"Codigo", codigo}, {"Nome", nome}}; }
    Element<std::int32_t> codigo;
    Element<QString> nome;
};

// Adds only a type identity of its own: typeid tells it from ItemPedido2, so the registry can hold
// an entry for each.
class ItemPedido : public ItemPedido2 {};

// Also a distinct type, which lets the fixture register it as an array; the plain RemotableArray
// used for Brindes has no registration.
class ArrayOfItemPedido : public RemotableArray<ItemPedido2> {};

class Pedido : public Remotable {
  public:
    Elements elements() override {
        return {{"Numero", numero},   {"Emissao", emissao}, {"Itens", itens},
                {"Brindes", brindes}, {"Cliente", cliente}, {"Situacao", situacao},
                {"Total", total}};
    }
    // Holds -32768 to 32767; the refusal test sends 32768, one too many.
    Element<std::int16_t> numero;
    Element<std::unique_ptr<XSDateTime>> emissao;
    Element<ArrayOfItemPedido> itens;
    Element<RemotableArray<ItemPedido2>> brindes;
    // A pointer element has three states: not specified, specified as null (written as nil) and
    // specified with an object.
    Element<std::unique_ptr<ItemPedido2>> cliente;
    Element<Situacao> situacao;
    Element<std::int64_t> total;
};

// Comparisons are exact to the character: no break between declaration and root, and a single
// newline at the end.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body + "\n";
}

// The caller owns the result and hands it on to append() or set().
std::unique_ptr<ItemPedido2> item(std::int32_t codigo, const QString& nome) {
    auto made = std::make_unique<ItemPedido2>();
    made->codigo.set(codigo);
    made->nome.set(nome);
    return made;
}

class XmlSerializer : public testing::Test {
  protected:
    XmlSerializer() {
        registry.registerClass(typeid(Pedido), "urn:pedido", "Pedido");
        // Renames the items of Itens alone to Produto. Brindes has no such entry, so its items
        // keep the contract name ItemPedido.
        registry.registerExternalPropertyName(typeid(Pedido), "Itens",
                                              R"([ArrayItemName="Produto"])");
        // The last argument is the name used in messages, which makes both twins appear as
        // ItemPedido.
        registry.registerClass(typeid(ItemPedido2), "urn:item", "ItemPedido2", "ItemPedido");
        registry.registerClass(typeid(ItemPedido), "urn:item", "ItemPedido");
        registry.registerArray(typeid(ArrayOfItemPedido), typeid(ItemPedido2), "urn:item",
                               "ArrayOfItemPedido");
        // Names stand in enumerator order: Fechada has the value 1 and takes the second name.
        registry.registerEnumeration(typeid(Situacao), "urn:pedido", "Situacao",
                                     {"Aberta", "Fechada"});
    }

    std::string xmlOf(const Remotable& object) { return toXml(object, registry).toStdString(); }

    RemotableClassRegistry registry;
};

TEST_F(XmlSerializer, WritesOnlyTheSpecifiedElementsInContractOrder) {
    Pedido pedido;
    pedido.situacao.set(Situacao::Fechada);  // set before the elements that come first
    // Beyond the 32-bit maximum of 2147483647, so a narrowing on the way to text would show.
    pedido.total.set(9'000'000'000);
    pedido.numero.set(-7);

    EXPECT_EQ(
        xmlOf(pedido),
        document("<Pedido xmlns=\"urn:pedido\"><Numero>-7</Numero><Situacao>Fechada</Situacao>"
                 "<Total>9000000000</Total></Pedido>"));
}

TEST_F(XmlSerializer, ArrayItemsGoUnderTheRegisteredItemNameElseUnderTheItemContractName) {
    Pedido pedido;
    ArrayOfItemPedido itens;
    itens.append(item(1, "Parafuso"));
    itens.append(item(2, "Porca"));
    pedido.itens.set(std::move(itens));
    RemotableArray<ItemPedido2> brindes;
    brindes.append(item(3, "Caneta"));
    pedido.brindes.set(std::move(brindes));

    // Prefixes are numbered through the whole document, not per array: the two items of Itens take
    // n1 and n2, and the one in Brindes goes on with n3. Each item declares its prefix itself
    // because urn:item differs from the default namespace urn:pedido.
    EXPECT_EQ(xmlOf(pedido),
              document("<Pedido xmlns=\"urn:pedido\"><Itens>"
                       "<n1:Produto xmlns:n1=\"urn:item\"><n1:Codigo>1</n1:Codigo>"
                       "<n1:Nome>Parafuso</n1:Nome></n1:Produto>"
                       "<n2:Produto xmlns:n2=\"urn:item\"><n2:Codigo>2</n2:Codigo>"
                       "<n2:Nome>Porca</n2:Nome></n2:Produto></Itens>"
                       "<Brindes><n3:ItemPedido xmlns:n3=\"urn:item\"><n3:Codigo>3</n3:Codigo>"
                       "<n3:Nome>Caneta</n3:Nome></n3:ItemPedido></Brindes></Pedido>"));
}

TEST_F(XmlSerializer, ReadsBackAnEqualObject) {
    Pedido written;
    written.numero.set(32767);
    written.emissao.set(std::make_unique<XSDateTime>(
        QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250), Qt::UTC)));
    ArrayOfItemPedido itens;
    // The characters <, > and & have to be escaped in the message for this name to come back
    // unchanged.
    itens.append(item(1, "Parafuso <M8> & arruela"));
    // The smallest 32-bit value, written as a subtraction because 2147483648 alone does not fit an
    // int. The empty name must come back as specified and empty, not as absent.
    itens.append(item(-2147483647 - 1, ""));
    written.itens.set(std::move(itens));
    written.cliente.set(item(55, "Cliente"));
    written.situacao.set(Situacao::Aberta);

    Pedido read;
    fromXml(toXml(written, registry), read, registry);

    EXPECT_TRUE(read.numero.specified());
    EXPECT_EQ(read.numero.value(), 32767);
    // ASSERT rather than EXPECT, since the next line dereferences the pointer; the size check
    // below guards the indexing in the same way.
    ASSERT_TRUE(read.emissao.value());
    EXPECT_EQ(*read.emissao.value(), *written.emissao.value());
    ASSERT_EQ(read.itens.value().size(), 2u);
    EXPECT_EQ(read.itens.value()[0]->nome.value(), "Parafuso <M8> & arruela");
    EXPECT_EQ(read.itens.value()[1]->codigo.value(), -2147483647 - 1);
    EXPECT_TRUE(read.itens.value()[1]->nome.specified());
    EXPECT_EQ(read.itens.value()[1]->nome.value(), "");
    ASSERT_TRUE(read.cliente.value());
    EXPECT_EQ(read.cliente.value()->codigo.value(), 55);
    EXPECT_TRUE(read.situacao.specified());
    EXPECT_EQ(read.situacao.value(), Situacao::Aberta);
    // Elements absent from the message stay unspecified in the object read.
    EXPECT_FALSE(read.brindes.specified());
    EXPECT_FALSE(read.total.specified());
    // Comparing the two texts also covers what is not checked one by one above, such as the name
    // of Cliente.
    EXPECT_EQ(toXml(read, registry), toXml(written, registry));
}

TEST_F(XmlSerializer, AnObjectSpecifiedAsNoneTravelsAsNil) {
    Pedido written;
    written.cliente.set(nullptr);
    const std::string xml = xmlOf(written);
    EXPECT_NE(xml.find("<Cliente xmlns:n1=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "n1:nil=\"true\"/>"),
              std::string::npos)
        << xml;

    Pedido fresh;
    fromXml(QByteArray::fromStdString(xml), fresh, registry);
    // A null value alone could also mean that the element never came; specified() is what tells
    // nil from absent.
    EXPECT_TRUE(fresh.cliente.specified());
    EXPECT_EQ(fresh.cliente.value(), nullptr);
}

TEST_F(XmlSerializer, TheElementNameOfATwinIsTheContractName) {
    ItemPedido element;
    element.codigo.set(4);
    EXPECT_EQ(xmlOf(element),
              document("<ItemPedido xmlns=\"urn:item\"><Codigo>4</Codigo></ItemPedido>"));
    ItemPedido2 type;
    type.codigo.set(4);
    EXPECT_EQ(xmlOf(type), xmlOf(element));
}

TEST_F(XmlSerializer, RefusesMessagesThatDoNotFitTheContract) {
    struct Case {
        const char* name;
        const char* xml;
    };
    // Each row breaks one rule. Row 11, for instance, uses the contract name ItemPedido where
    // Itens expects Produto, and row 10 never closes Pedido.
    const Case cases[] = {
        {"1 unknown element", "<Pedido xmlns=\"urn:pedido\"><Desconto>1</Desconto></Pedido>"},
        {"2 16-bit overflow", "<Pedido xmlns=\"urn:pedido\"><Numero>32768</Numero></Pedido>"},
        {"3 not a number", "<Pedido xmlns=\"urn:pedido\"><Numero>sete</Numero></Pedido>"},
        {"4 enumeration value", "<Pedido xmlns=\"urn:pedido\"><Situacao>Paga</Situacao></Pedido>"},
        {"5 root in another namespace", "<Pedido xmlns=\"urn:outro\"/>"},
        {"6 another root", "<Item xmlns=\"urn:pedido\"/>"},
        {"7 element in another namespace",
         "<Pedido xmlns=\"urn:pedido\"><x:Numero xmlns:x=\"urn:x\">1</x:Numero></Pedido>"},
        {"8 text in an object", "<Pedido xmlns=\"urn:pedido\">solto</Pedido>"},
        {"9 element inside a number",
         "<Pedido xmlns=\"urn:pedido\"><Numero><b>1</b></Numero></Pedido>"},
        {"10 unclosed", "<Pedido xmlns=\"urn:pedido\"><Numero>1</Numero>"},
        {"11 item under a wrong name",
         "<Pedido xmlns=\"urn:pedido\"><Itens><i:ItemPedido xmlns:i=\"urn:item\"/></Itens>"
         "</Pedido>"},
        {"12 nil item",
         "<Pedido xmlns=\"urn:pedido\" xmlns:s=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<Itens><i:Produto xmlns:i=\"urn:item\" s:nil=\"true\"/></Itens></Pedido>"},
        {"13 bad date", "<Pedido xmlns=\"urn:pedido\"><Emissao>ontem</Emissao></Pedido>"},
        {"14 no element at all", ""},
    };
    for (const auto& row : cases) {
        // A new object for each row, so nothing read before one refusal carries over to the next.
        Pedido pedido;
        EXPECT_THROW(fromXml(row.xml, pedido, registry), SoapError) << row.name;
    }
}

TEST_F(XmlSerializer, AnUnregisteredClassOrEnumerationCannotBeWritten) {
    RemotableClassRegistry empty;
    Pedido pedido;
    // Fails on the class itself, as no element of the order is set.
    EXPECT_THROW(toXml(pedido, empty), SoapError);

    // Pedido stays registered, so the second refusal can only come from the enumeration. The
    // fixture is rebuilt for each test, and the other tests keep their entry.
    registry.unregisterType(typeid(Situacao));
    pedido.situacao.set(Situacao::Aberta);
    EXPECT_THROW(toXml(pedido, registry), SoapError);
}

TEST(RemotableOwnership, AnObjectFreesItsArraysAndObjects) {
    // Counts are taken relative to this start, so instances alive elsewhere do not matter.
    const std::size_t before = Remotable::liveInstances();
    {
        auto pedido = std::make_unique<Pedido>();
        ArrayOfItemPedido itens;
        itens.append(item(1, "a"));
        itens.append(item(2, "b"));
        pedido->itens.set(std::move(itens));
        RemotableArray<ItemPedido2> brindes;
        brindes.append(item(3, "c"));
        pedido->brindes.set(std::move(brindes));
        pedido->cliente.set(item(4, "d"));
        // One order, two items in itens, one in brindes and one cliente make 5; the arrays
        // themselves are not counted.
        EXPECT_EQ(Remotable::liveInstances(), before + 5);

        pedido->itens.set(ArrayOfItemPedido());  // a replaced array frees its items
        // The two items of the replaced array are gone: 5 - 2 = 3.
        EXPECT_EQ(Remotable::liveInstances(), before + 3);
        pedido->cliente.set(item(5, "e"));
        // The new cliente adds one and the one it replaces takes one away, so the count stays at
        // 3.
        EXPECT_EQ(Remotable::liveInstances(), before + 3);
    }
    EXPECT_EQ(Remotable::liveInstances(), before);
}

TEST(RemotableOwnership, AnArrayRefusesAnEmptySlot) {
    ArrayOfItemPedido itens;
    EXPECT_THROW(itens.append(nullptr), std::invalid_argument);
    // The refused append leaves the array as it was.
    EXPECT_TRUE(itens.empty());
}

}  // namespace
}  // namespace korva::soap
