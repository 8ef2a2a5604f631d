// The two registries: what they keep, what they refuse, and that removal leaves nothing behind.
#include "korva/soap/invokable_registry.h"
#include "korva/soap/remotable_class_registry.h"

#include <gtest/gtest.h>

#include "korva/soap/attribute_text.h"
#include "korva/soap/soap_error.h"

namespace korva::soap {
namespace {

// These types have no content because the registries use nothing but their type identity. There
// are two classes and two interfaces so that twins under one XML name can be registered.
struct FirstUnitClass {};
struct SecondUnitClass {};
enum class Ambiente { Nenhum, Producao };
struct FirstInterface : Invokable {};
struct SecondInterface : Invokable {};

TEST(AttributeText, ReadsNamedValuesAndRefusesMalformedTexts) {
    EXPECT_EQ(attributeValue(R"([ArrayItemName="ModeloVeicular"])", "ArrayItemName"),
              QStringLiteral("ModeloVeicular"));
    // The wanted attribute comes second, so the parser has to get past the comma and the space
    // after it.
    EXPECT_EQ(attributeValue(R"([Namespace="urn:x", ArrayItemName="fields"])", "ArrayItemName"),
              QStringLiteral("fields"));
    // A well-formed text without the attribute gives nullopt, not an exception.
    EXPECT_EQ(attributeValue(R"([Namespace="urn:x"])", "ArrayItemName"), std::nullopt);
    EXPECT_EQ(attributeText("ReturnName", "BuscarCargaResult"),
              QStringLiteral(R"([ReturnName="BuscarCargaResult"])"));

    // Each text breaks one rule. Case 2 has no equals sign followed by a quote, case 3 finds no
    // closing quote, case 4 has an empty name before the equals sign, and case 5 never enters the
    // loop. In case 6 a B stands where a comma is due, and in case 7 the list ends straight after
    // the comma.
    const char* malformed[] = {
        "ArrayItemName=\"x\"",  // 1 no brackets
        "[ArrayItemName=x]",    // 2 unquoted value
        "[ArrayItemName=\"x]",  // 3 unterminated quote
        "[=\"x\"]",             // 4 no name
        "[]",                   // 5 empty list
        "[A=\"x\" B=\"y\"]",    // 6 missing comma
        "[A=\"x\",]",           // 7 trailing comma
    };
    for (const char* text : malformed) {
        EXPECT_THROW(parseAttributes(text), SoapError) << text;
    }
    // A quote inside a value would end it early when read back, so building such a text is
    // refused.
    EXPECT_THROW(attributeText("Namespace", "a\"b"), SoapError);
}

TEST(RemotableClassRegistry, KeepsClassesArraysAndEnumerationsByTypeAndXmlName) {
    RemotableClassRegistry registry;
    // The twin case: registered under the name with the 2, while the contract knows it without.
    registry.registerClass(typeid(FirstUnitClass), "urn:modelo", "SMPModeloIntegracao2",
                           "SMPModeloIntegracao");
    // The property is plain text to the registry, so the class need not have a member of that
    // name.
    registry.registerExternalPropertyName(typeid(FirstUnitClass), "Motoristas",
                                          R"([ArrayItemName="Motorista"])");
    // The vector type serves as a key; nothing compares its element type with the item type given
    // next to it.
    registry.registerArray(typeid(std::vector<int>), typeid(FirstUnitClass), "urn:modelo",
                           "ArrayOfPedido2", "ArrayOfPedido");
    registry.registerEnumeration(typeid(Ambiente), "urn:cte", "TipoAmbiente",
                                 {"Nenhum", "Producao"});

    const RegisteredType* by_type = registry.find<FirstUnitClass>();
    ASSERT_NE(by_type, nullptr);
    EXPECT_EQ(by_type->kind, TypeKind::Class);
    EXPECT_EQ(by_type->xml_namespace, "urn:modelo");
    EXPECT_EQ(by_type->contractName(), "SMPModeloIntegracao");
    EXPECT_EQ(by_type->externalPropertyName("Motoristas"), R"([ArrayItemName="Motorista"])");
    // A property without a text gives an empty string, which the serializer takes as a sign to use
    // the item class's own name.
    EXPECT_EQ(by_type->externalPropertyName("Pontos"), "");
    // Comparing pointers shows that both look-ups reach the same stored entry, not an equal copy.
    EXPECT_EQ(registry.findByXmlName("urn:modelo", "SMPModeloIntegracao2"), by_type);
    // The namespace is part of the look-up, so the right name in another namespace finds nothing.
    EXPECT_EQ(registry.findByXmlName("urn:other", "SMPModeloIntegracao2"), nullptr);

    const RegisteredType* array = registry.findByXmlName("urn:modelo", "ArrayOfPedido2");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->kind, TypeKind::Array);
    // An array also keeps its registered name and its contract name apart.
    EXPECT_EQ(array->contractName(), "ArrayOfPedido");
    EXPECT_EQ(array->item_type, std::type_index(typeid(FirstUnitClass)));
    EXPECT_EQ(registry.find<Ambiente>()->value_names, QStringList({"Nenhum", "Producao"}));
}

TEST(RemotableClassRegistry, TwoClassesUnderOneXmlNameStayApartAndLeaveOneByOne) {
    RemotableClassRegistry registry;
    registry.registerClass(typeid(FirstUnitClass), "urn:modelo", "Certificado");
    registry.registerClass(typeid(SecondUnitClass), "urn:modelo", "Certificado");

    const auto both = registry.findAllByXmlName("urn:modelo", "Certificado");
    ASSERT_EQ(both.size(), 2u);
    // The order matters: findByXmlName returns the first of these, so it must follow registration
    // order.
    EXPECT_EQ(both[0]->type, std::type_index(typeid(FirstUnitClass)));
    EXPECT_EQ(both[1]->type, std::type_index(typeid(SecondUnitClass)));

    // Removal goes by C++ type, so the twin stays and becomes the first match for the shared name.
    registry.unregisterType(typeid(FirstUnitClass));
    EXPECT_EQ(registry.find<FirstUnitClass>(), nullptr);
    ASSERT_NE(registry.findByXmlName("urn:modelo", "Certificado"), nullptr);
    EXPECT_EQ(registry.findByXmlName("urn:modelo", "Certificado")->type,
              std::type_index(typeid(SecondUnitClass)));

    registry.unregisterType(typeid(FirstUnitClass));  // already gone: nothing happens
    registry.unregisterType(typeid(SecondUnitClass));
    EXPECT_TRUE(registry.empty());
    EXPECT_EQ(registry.findByXmlName("urn:modelo", "Certificado"), nullptr);
}

TEST(RemotableClassRegistry, RefusesWhatWouldMakeAnAmbiguousOrBrokenEntry) {
    RemotableClassRegistry registry;
    registry.registerClass(typeid(FirstUnitClass), "urn:modelo", "Pedido");
    EXPECT_THROW(registry.registerClass(typeid(FirstUnitClass), "urn:modelo", "Pedido"), SoapError);
    // Uses a type that is still free, so the empty name is the one possible reason for the
    // refusal.
    EXPECT_THROW(registry.registerClass(typeid(SecondUnitClass), "urn:modelo", ""), SoapError);
    EXPECT_THROW(registry.registerEnumeration(typeid(Ambiente), "urn:cte", "TipoAmbiente", {}),
                 SoapError);
    // SecondUnitClass has no entry, because its registration above was refused.
    EXPECT_THROW(registry.registerExternalPropertyName(typeid(SecondUnitClass), "fields",
                                                       R"([ArrayItemName="fields"])"),
                 SoapError);
    // The text lacks brackets and quotes. It must leave nothing behind, or the valid registration
    // that follows would be refused as a second one.
    EXPECT_THROW(registry.registerExternalPropertyName(typeid(FirstUnitClass), "fields",
                                                       "ArrayItemName=fields"),
                 SoapError);
    registry.registerExternalPropertyName(typeid(FirstUnitClass), "fields",
                                          R"([ArrayItemName="fields"])");
    // A second text for the same property is refused even though it differs from the first; the
    // earlier one is not replaced.
    EXPECT_THROW(registry.registerExternalPropertyName(typeid(FirstUnitClass), "fields",
                                                       R"([ArrayItemName="other"])"),
                 SoapError);
    // One entry is left, so none of the refused calls added anything.
    EXPECT_EQ(registry.size(), 1u);
}

// Builds a valid interface under whichever type is given, so two types can share one name and
// namespace. Each call returns a fresh value that a test can spoil in one place. The second
// operation has the single parameter with an attribute text, which the tests below reach as
// operations[1].parameters[0].
RegisteredInterface smpInterface(std::type_index type) {
    return {
        .type = type,
        .name = "ISMP",
        .xml_namespace = "urn:service",
        .encoding = "UTF-8",
        .soap_action = "urn:service/ISMP/%operationName%",
        .style = InvokeStyle::Document,
        .endpoint = {},
        .operations =
            {{"InsereSMP", "InsereSMPResult", "", "", {}},
             {"BuscaSMP", "BuscaSMPResult", "", "", {{"smp", "", R"([Namespace="urn:modelo"])"}}}},
    };
}

TEST(InvokableRegistry, KeepsInterfacesWithTheirOperationsAndActions) {
    InvokableRegistry registry;
    registry.registerInterface(smpInterface(typeid(FirstInterface)));
    registry.registerInterface(smpInterface(typeid(SecondInterface)));

    const RegisteredInterface* first = registry.find<FirstInterface>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->style, InvokeStyle::Document);
    // The marker at the end of the action is replaced by the operation's name.
    EXPECT_EQ(first->soapActionFor("BuscaSMP"), "urn:service/ISMP/BuscaSMP");
    ASSERT_NE(first->operation("BuscaSMP"), nullptr);
    EXPECT_EQ(first->operation("BuscaSMP")->return_name, "BuscaSMPResult");
    EXPECT_EQ(first->operation("BuscaSMP")->parameters.at(0).text, R"([Namespace="urn:modelo"])");
    // An undeclared operation gives a null pointer, not an exception.
    EXPECT_EQ(first->operation("FinalizaSMP"), nullptr);

    // Both interfaces match, and the one registered first is returned.
    EXPECT_EQ(registry.findByName("urn:service", "ISMP"), first);
    EXPECT_EQ(registry.findAllByName("urn:service", "ISMP").size(), 2u);

    registry.unregisterInterface(typeid(FirstInterface));
    // With the first one gone, the shared name leads to the second.
    EXPECT_EQ(registry.findByName("urn:service", "ISMP"), registry.find<SecondInterface>());
    registry.unregisterInterface(typeid(SecondInterface));
    EXPECT_TRUE(registry.empty());
}

TEST(InvokableRegistry, RefusesBrokenInterfaces) {
    InvokableRegistry registry;
    registry.registerInterface(smpInterface(typeid(FirstInterface)));
    // A complete and valid entry, refused because its type is already registered.
    EXPECT_THROW(registry.registerInterface(smpInterface(typeid(FirstInterface))), SoapError);

    // The four variants below use the unregistered SecondInterface and spoil one thing each, so a
    // duplicate type cannot be the cause of the refusal.
    auto no_marker = smpInterface(typeid(SecondInterface));
    // The marker is present but not at the end, which is what the check asks for.
    no_marker.soap_action = "urn:service/ISMP/%operationName%/x";
    auto twice = smpInterface(typeid(SecondInterface));
    // Repeats InsereSMP, so the second insertion into the set of names fails.
    twice.operations.push_back(twice.operations.front());
    auto bad_text = smpInterface(typeid(SecondInterface));
    bad_text.operations[1].parameters[0].text = "Namespace=urn:modelo";
    auto nameless = smpInterface(typeid(SecondInterface));
    nameless.name.clear();
    for (auto* entry : {&no_marker, &twice, &bad_text, &nameless}) {
        // Had one variant been stored, the later ones would be refused for their type alone; the
        // size check after the loop rules that out.
        EXPECT_THROW(registry.registerInterface(*entry), SoapError);
    }
    EXPECT_EQ(registry.size(), 1u);

    auto without_action = smpInterface(typeid(SecondInterface));
    without_action.soap_action.clear();  // HTTP bindings carry none
    // Succeeds under the type refused four times above, so those attempts left no trace in the map
    // by type either.
    registry.registerInterface(without_action);
    EXPECT_EQ(registry.find<SecondInterface>()->soapActionFor("BuscaSMP"), "");
}

}  // namespace
}  // namespace korva::soap
