// Every unit's interface and named types in the registries after registerAll, the two Apisul
// units side by side, settings in namespaces and endpoints, and nothing left after unregisterAll.
#include "korva/services/services.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "korva/services/ApisulLog.h"
#include "korva/services/ApisulLogProd.h"
#include "korva/services/InvoiceCareServices1.h"
#include "korva/services/U_AverbacaoSeguroATM.h"
#include "korva/services/U_RoterizacaoVisilogWS.h"
#include "korva/services/WSCTe.h"
#include "korva/services/WSCargas.h"
#include "korva/services/WSIntegracaoRavex.h"
#include "korva/services/WSIntegracaoSafeTrace.h"
#include "korva/services/WSMDFe.h"
#include "korva/services/WSNFe.h"
#include "korva/services/WS_CEP.h"
#include "korva/services/WS_MDE.h"
#include "korva/services/WS_PamCard.h"
#include "korva/soap/remotable_class_registry.h"
#include "korva/soap/soap_error.h"

namespace korva::services {
namespace {

using soap::InvokeStyle;
using soap::TypeKind;

const QString types_host = QStringLiteral("http://contratos.exemplo");
const QString service_ns = QStringLiteral("http://servicos.exemplo/");

// Keys starting with "toolkit." feed several units, while the others start with the name of the
// unit they belong to. U_AverbacaoSeguroATM has no entry, so its "urn:ATMWebSvr" below must come
// out without any setting. Of the two Apisul units only ApisulLogProd gets an endpoint, which lets
// a later test tell their endpoints apart.
Settings testSettings() {
    return Settings({
        {"toolkit.types.host", types_host},
        {"toolkit.service.namespace", service_ns},
        {"WSIntegracaoRavex.namespace", "http://ravex.exemplo/"},
        {"WSIntegracaoRavex.host", "http://ravex.exemplo"},
        {"WS_PamCard.namespace", "http://pamcard.exemplo/"},
        {"WS_CEP.namespace", "urn:cep"},
        {"WS_MDE.namespace", "urn:mde"},
        {"WSIntegracaoSafeTrace.namespace", "http://safetrace.exemplo/"},
        {"InvoiceCareServices1.namespace", "http://invoicecare.exemplo/"},
        {"U_RoterizacaoVisilogWS.namespace", "http://visilog.exemplo/"},
        {"ApisulLogProd.ISMP.endpoint", "https://apisul.exemplo/SMP.svc"},
    });
}

// The registries outlive a single test, and registering the same types twice throws, so each test
// has to start and end with them empty. GoogleTest runs TearDown even when a fatal assertion has
// ended the test body early, which keeps one failure from spreading to the tests after it.
class ServicesRegistration : public testing::Test {
  protected:
    void SetUp() override { registerAll(testSettings()); }
    void TearDown() override { unregisterAll(); }
};

// What one registered interface is expected to look like. An empty encoding or action is itself an
// expectation: the registered value must be empty too.
struct InterfaceCase {
    // Rows are looked up by C++ type, since name and namespace are not unique: the two ISMP rows
    // agree in every field but this one.
    std::type_index type;
    const char* name;
    QString xml_namespace;
    const char* encoding;
    // The pattern as registered, with %operationName% still in it; the operation's name is filled
    // in only when an action is asked for through soapActionFor.
    QString action;
    InvokeStyle style;
    QStringList operations;
    // When empty, the loop does not compare return names for that row.
    QString return_suffix;  // each operation's return element is its name plus this
};

TEST_F(ServicesRegistration, EachUnitRegistersItsInterfaceWithItsOptionsAndOperations) {
    // These seven operations come first in both WS_CEP and WS_MDE; each row appends its own two.
    // The lists are compared in order, so the position of every name counts.
    const QStringList provider = {"AS_ApplyUpdates",     "AS_GetRecords", "AS_DataRequest",
                                  "AS_GetProviderNames", "AS_GetParams",  "AS_RowRequest",
                                  "AS_Execute"};
    // Both ISMP rows use this one list, so the two Apisul units must offer the same twelve
    // operations in the same order.
    const QStringList smp = {"InsereSMP",           "BuscaSMP",
                             "BuscaListaSMP",       "CancelaSMP",
                             "InserePontoSMP",      "FinalizaSMP",
                             "BuscaTiposCarga",     "BuscaTipoCarga",
                             "BuscaSMPPlanoViagem", "AtualizaPreSMPCarregamento",
                             "ReprogramaSMP",       "InserePreSMP"};
    const InterfaceCase cases[] = {
        {typeid(WSCargas::ICargas),
         "ICargas",
         service_ns,
         "UTF-8",
         service_ns + "ICargas/%operationName%",
         InvokeStyle::Document,
         {"AdicionarCarga", "BuscarCarga", "FecharCarga", "EncerrarCarga",
          "SolicitarCancelamentoDaCarga", "IntegrarValePedagioCarga", "IniciarViagem",
          "FinalizarViagem", "AtualizarPrevisaoEntrega"},
         "Result"},
        {typeid(WSNFe::INFe),
         "INFe",
         service_ns,
         "UTF-8",
         service_ns + "INFe/%operationName%",
         InvokeStyle::Document,
         {"IntegrarNotasFiscais", "IntegrarNotaFiscal", "EnviarArquivoXMLNFe",
          "EnviarImagemCanhoto", "BuscarCanhoto", "ExcluirNotaFiscal"},
         "Result"},
        {typeid(WSCTe::ICTe),
         "ICTe",
         service_ns,
         "UTF-8",
         service_ns + "ICTe/%operationName%",
         InvokeStyle::Document,
         {"BuscarCTes", "BuscarCTePorChave", "EnviarCTe", "GerarCCe", "EnviarCCe", "AnularCTe",
          "QuitarTituloCTe"},
         "Result"},
        {typeid(WSMDFe::IMDFe),
         "IMDFe",
         service_ns,
         "UTF-8",
         service_ns + "IMDFe/%operationName%",
         InvokeStyle::Document,
         {"BuscarMDFes", "BuscarMDFesPorCarga", "BuscarMDFesPorPeriodo", "BuscarMDFePorProtocolo",
          "SolicitarEncerramentoMDFePorChaveCTe", "EnviarArquivoXMLMDFe",
          "ConsultaStatusMDFePorChaveCTe", "SolicitarEmissaoMDFe", "BuscarMDFesPorMDFeManual",
          "EnviarMDFeAquaviario", "AtualizarSituacaoMDFeAquaviario"},
         "Result"},
        {typeid(ApisulLog::ISMP), "ISMP", service_ns, "UTF-8", service_ns + "ISMP/%operationName%",
         InvokeStyle::Document, smp, "Result"},
        {typeid(ApisulLogProd::ISMP), "ISMP", service_ns, "UTF-8",
         service_ns + "ISMP/%operationName%", InvokeStyle::Document, smp, "Result"},
        {typeid(WSIntegracaoRavex::SiviraFullWebServiceSoap),
         "SiviraFullWebServiceSoap",
         "http://ravex.exemplo/",
         "",
         "http://ravex.exemplo/sivirafull/Service.asmx/%operationName%",
         InvokeStyle::Document,
         {"Autenticar", "sgrImportarProgramacao", "ImportarViagem", "ImportarMotorista",
          "ImportarCliente", "RetornarStatusVeiculo", "CancelarViagem"},
         {}},
        {typeid(WSIntegracaoRavex::SiviraFullWebServiceHttpGet),
         "SiviraFullWebServiceHttpGet",
         "http://ravex.exemplo/",
         "",
         "",
         InvokeStyle::Rpc,
         {},
         {}},
        {typeid(WSIntegracaoRavex::SiviraFullWebServiceHttpPost),
         "SiviraFullWebServiceHttpPost",
         "http://ravex.exemplo/",
         "",
         "",
         InvokeStyle::Rpc,
         {},
         {}},
        {typeid(WS_PamCard::WSTransacional),
         "WSTransacional",
         "http://pamcard.exemplo/",
         "",
         "",
         InvokeStyle::Document,
         {"execute"},
         {}},
        {typeid(WS_CEP::WS_CEP),
         "WS_CEP",
         "urn:cep",
         "UTF-8",
         "",
         InvokeStyle::Rpc,
         provider + QStringList{"ConsultaCep", "ConsultaEndereco"},
         {}},
        {typeid(WS_MDE::WS_MDE),
         "WS_MDE",
         "urn:mde",
         "UTF-8",
         "",
         InvokeStyle::Rpc,
         provider + QStringList{"XmlArmazenado", "ConsultaNotasDestinadas"},
         {}},
        {typeid(WSIntegracaoSafeTrace::LeitorCarnesWS),
         "LeitorCarnesWS",
         "http://safetrace.exemplo/",
         "UTF-8",
         "",
         InvokeStyle::Document,
         {"execute"},
         {}},
        {typeid(InvoiceCareServices1::InvoiceCareServicesSoap),
         "InvoiceCareServicesSoap",
         "http://invoicecare.exemplo/",
         "",
         "",
         InvokeStyle::Document,
         {"ObterDadosNFe", "ObterListagemNFe"},
         {}},
        {typeid(U_RoterizacaoVisilogWS::VisiLog_Rotas_PRO_WSSoap),
         "VisiLog_Rotas_PRO_WSSoap",
         "http://visilog.exemplo/",
         "",
         "",
         InvokeStyle::Document,
         {"getRotas", "deletePedidosLote", "getRotasPer"},
         {}},
        {typeid(U_AverbacaoSeguroATM::ATMWebSvrPortType),
         "ATMWebSvrPortType",
         "urn:ATMWebSvr",
         "ISO-8859-1",
         "urn:ATMWebSvr#%operationName%",
         InvokeStyle::Rpc,
         {"averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20", "averbaATM", "listaErros",
          "AddBackMail"},
         {}},
    };
    const auto& registry = soap::invokableRegistry();
    // The lookups below find missing interfaces; this count finds surplus ones, for which no row
    // would ever ask. It does not end the test, so the loop can still name the row that is
    // missing.
    EXPECT_EQ(registry.size(), std::size(cases));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const soap::RegisteredInterface* entry = registry.find(row.type);
        // Fatal because entry is dereferenced next. It ends the whole test, so the rows after a
        // missing interface are not checked in that run.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, row.name);
        EXPECT_EQ(entry->xml_namespace, row.xml_namespace);
        EXPECT_EQ(entry->encoding, row.encoding);
        EXPECT_EQ(entry->soap_action, row.action);
        EXPECT_EQ(entry->style, row.style);
        QStringList operations;
        for (const auto& operation : entry->operations) {
            operations << operation.name;
            // With the suffix "Result", BuscarCarga must return its value in "BuscarCargaResult".
            // Rows without a suffix are left out because no such rule holds for them: execute of
            // WS_PamCard returns "return", as the next test checks.
            if (!row.return_suffix.isEmpty()) {
                EXPECT_EQ(operation.return_name, operation.name + row.return_suffix);
            }
        }
        // Comparing whole lists catches a missing, extra or reordered operation at once. For the
        // HttpGet and HttpPost rows of Ravex it demands that there are no operations at all.
        EXPECT_EQ(operations, row.operations);
        // Asks only that something is found, not that it is entry: both ISMP interfaces share one
        // namespace and name, so a single result cannot equal both of their entries.
        EXPECT_NE(registry.findByName(row.xml_namespace, row.name), nullptr);
    }
}

// Goes below the operation names into what a caller depends on: the action made for one operation,
// result types, item names and the order of parameters, each on a few chosen operations.
TEST_F(ServicesRegistration, OperationsCarryTheirReturnsAndParameters) {
    const auto& registry = soap::invokableRegistry();
    const auto* cargas = registry.find<WSCargas::ICargas>();
    EXPECT_EQ(cargas->soapActionFor("BuscarCarga"), service_ns + "ICargas/BuscarCarga");

    const auto* execute = registry.find<WS_PamCard::WSTransacional>()->operation("execute");
    ASSERT_NE(execute, nullptr);
    EXPECT_EQ(execute->return_name, "return");
    EXPECT_EQ(execute->result_type, "responseTO");
    // responseTO is registered as an array type, so besides the name of the return element the
    // operation carries a name for the array's items.
    EXPECT_EQ(execute->result_item_name, "fields");
    // Fatal, since the lines after it index the first parameter.
    ASSERT_EQ(execute->parameters.size(), 1u);
    EXPECT_EQ(execute->parameters[0].name, "arg0");
    EXPECT_EQ(execute->parameters[0].type_name, "requestTO");

    // Reduces an operation to its parameter names in registered order, so that one list comparison
    // notices a missing, extra or swapped parameter.
    const auto parameterNames = [](const soap::RegisteredOperation* operation) {
        QStringList names;
        for (const auto& parameter : operation->parameters) {
            names << parameter.name;
        }
        return names;
    };
    const auto* cep = registry.find<WS_CEP::WS_CEP>();
    EXPECT_EQ(parameterNames(cep->operation("ConsultaCep")),
              QStringList({"pHashAut", "cep", "pInfo"}));
    // Result types are recorded by XML name, not by C++ type. The array this one names sits in
    // "urn:ActionWebService", not in the "urn:cep" of its interface, as the type table in the next
    // test shows.
    EXPECT_EQ(cep->operation("ConsultaEndereco")->result_type, "CepStructArray");
    EXPECT_EQ(
        parameterNames(cep->operation("ConsultaEndereco")),
        QStringList({"pHashAut", "endereco", "bairro", "nome_munic", "uf", "limit", "pInfo"}));
    const auto* mde = registry.find<WS_MDE::WS_MDE>();
    EXPECT_EQ(parameterNames(mde->operation("XmlArmazenado")), QStringList({"grupo", "chave"}));
    EXPECT_EQ(mde->operation("ConsultaNotasDestinadas")->result_type, "NFeStructArray");
    EXPECT_EQ(parameterNames(mde->operation("ConsultaNotasDestinadas")),
              QStringList({"grupo", "cnpj", "datainicial", "datafinal", "limit", "customwhere"}));
    EXPECT_EQ(parameterNames(
                  registry.find<WSIntegracaoSafeTrace::LeitorCarnesWS>()->operation("execute")),
              QStringList({"xml", "codigoEmpresa", "senha"}));
}

// One expected type registration. external_name is filled where the name in XML differs from the
// registered one: SMPModeloIntegracao2 is written as SMPModeloIntegracao. It is empty where the
// two are the same.
struct TypeCase {
    std::type_index type;
    TypeKind kind;
    QString xml_namespace;
    const char* xml_name;
    const char* external_name;
};

// The table is a selection, and unlike the interface test this one makes no count, so a type
// registered without a row here goes unnoticed.
TEST_F(ServicesRegistration, EachNamedTypeIsRegisteredUnderItsXmlName) {
    const QString modelo = types_host + "/2004/07/ApisulLog.Integracao.Modelo";
    const QString cte = types_host + "/2004/07/Dominio.ObjetosDeValor.Embarcador.CTe";
    const QString carga = types_host + "/2004/07/Dominio.ObjetosDeValor.WebService.Carga";
    const QString webservice = types_host + "/2004/07/SGT.WebService";
    const QString pamcard = "http://pamcard.exemplo/";
    const QString invoicecare = "http://invoicecare.exemplo/";
    // The selection covers classes, arrays and enumerations, and pairs such as Certificado2 and
    // Certificado, which end up with the same name in XML and are kept apart by their registered
    // names. The "urn:ActionWebService" of the WS_CEP types is not in testSettings(); the WS_MDE
    // types do use the configured "urn:mde".
    const TypeCase cases[] = {
        {typeid(ApisulLog::SMPModeloIntegracao2), TypeKind::Class, modelo, "SMPModeloIntegracao2",
         "SMPModeloIntegracao"},
        {typeid(ApisulLog::SMPModeloIntegracao), TypeKind::Class, modelo, "SMPModeloIntegracao",
         ""},
        {typeid(ApisulLog::MotoristaModeloIntegracao2), TypeKind::Class, modelo,
         "MotoristaModeloIntegracao2", "MotoristaModeloIntegracao"},
        {typeid(ApisulLog::Certificado2), TypeKind::Class, modelo, "Certificado2", "Certificado"},
        {typeid(ApisulLog::Certificado), TypeKind::Class, modelo, "Certificado", ""},
        {typeid(ApisulLog::ArrayOfMotoristaModeloIntegracao), TypeKind::Array, modelo,
         "ArrayOfMotoristaModeloIntegracao", ""},
        {typeid(ApisulLogProd::SMPModeloIntegracao2), TypeKind::Class, modelo,
         "SMPModeloIntegracao2", "SMPModeloIntegracao"},
        {typeid(WSCargas::ArrayOfPedido), TypeKind::Array, carga, "ArrayOfPedido", ""},
        {typeid(WSCargas::ArrayOfPedido2), TypeKind::Array, webservice, "ArrayOfPedido2",
         "ArrayOfPedido"},
        {typeid(WSCTe::TipoAmbiente), TypeKind::Enumeration, cte, "TipoAmbiente", ""},
        {typeid(WSCTe::TipoPagamento), TypeKind::Enumeration, cte, "TipoPagamento", ""},
        {typeid(WS_PamCard::requestTO), TypeKind::Class, pamcard, "requestTO", ""},
        {typeid(WS_PamCard::fieldTO), TypeKind::Class, pamcard, "fieldTO", ""},
        {typeid(WS_PamCard::responseTO), TypeKind::Array, pamcard, "responseTO", ""},
        {typeid(WS_CEP::CepStruct), TypeKind::Class, "urn:ActionWebService", "CepStruct", ""},
        {typeid(WS_CEP::CepStructArray), TypeKind::Array, "urn:ActionWebService", "CepStructArray",
         ""},
        {typeid(WS_MDE::NFeStruct), TypeKind::Class, "urn:mde", "NFeStruct", ""},
        {typeid(WS_MDE::NFeStructArray), TypeKind::Array, "urn:mde", "NFeStructArray", ""},
        {typeid(InvoiceCareServices1::ObterDadosNFeResult), TypeKind::Class, invoicecare,
         "ObterDadosNFeResult", ""},
        {typeid(InvoiceCareServices1::ObterListagemNFeResult), TypeKind::Class, invoicecare,
         "ObterListagemNFeResult", ""},
    };
    const auto& registry = soap::remotableClassRegistry();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.xml_name);
        const soap::RegisteredType* entry = registry.find(row.type);
        // Fatal for the same reason as in the interface loop: the entry is read right after.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, row.kind);
        EXPECT_EQ(entry->xml_namespace, row.xml_namespace);
        EXPECT_EQ(entry->xml_name, row.xml_name);
        EXPECT_EQ(entry->external_name, row.external_name);
        // Only presence can be asked for here too, as both Apisul units register
        // SMPModeloIntegracao2 under the same namespace and name.
        EXPECT_NE(registry.findByXmlName(row.xml_namespace, row.xml_name), nullptr);
    }
    // The names are compared as an ordered list, so swapping two enumeration values fails just as
    // a misspelt one does.
    EXPECT_EQ(registry.find<WSCTe::TipoAmbiente>()->value_names,
              QStringList({"Nenhum", "Producao", "Homologacao"}));
    EXPECT_EQ(registry.find<WSCTe::TipoPagamento>()->value_names,
              QStringList({"Pago", "A_Pagar", "Outros"}));
    // The options of a property are kept as bracketed text. This one gives the items of the fields
    // array their element name, which the serializer test for requestTO sees in the XML.
    EXPECT_EQ(registry.find<WS_PamCard::requestTO>()->externalPropertyName("fields"),
              R"([ArrayItemName="fields"])");
}

// The units declare separate C++ types under equal XML names, so a lookup by type must tell them
// apart while a lookup by name meets both.
TEST_F(ServicesRegistration, BothApisulUnitsHoldIdenticalContractsSideBySide) {
    const auto& interfaces = soap::invokableRegistry();
    const auto* log = interfaces.find<ApisulLog::ISMP>();
    const auto* prod = interfaces.find<ApisulLogProd::ISMP>();
    ASSERT_NE(log, nullptr);
    ASSERT_NE(prod, nullptr);
    EXPECT_NE(log, prod);
    // findAllByName returns every match, where findByName gives back a single one.
    EXPECT_EQ(interfaces.findAllByName(service_ns, "ISMP").size(), 2u);
    EXPECT_EQ(prod->endpoint, "https://apisul.exemplo/SMP.svc");  // each unit its own endpoint
    // testSettings() has no endpoint for this unit, and that yields an empty string, not an error
    // or the other unit's address.
    EXPECT_EQ(log->endpoint, "");

    const auto& types = soap::remotableClassRegistry();
    const QString modelo = types_host + "/2004/07/ApisulLog.Integracao.Modelo";
    for (const char* name : {"SMPModeloIntegracao2", "SMPModeloIntegracao", "Certificado2",
                             "ArrayOfMotoristaModeloIntegracao"}) {
        const auto both = types.findAllByXmlName(modelo, name);
        // Fatal, because the second element is read below.
        ASSERT_EQ(both.size(), 2u) << name;
        // Two entries alone would not prove that each unit contributed one; differing C++ types
        // do.
        EXPECT_NE(both[0]->type, both[1]->type) << name;
        EXPECT_EQ(both[0]->external_name, both[1]->external_name) << name;
    }

    // Unloading one unit leaves the other whole.
    ApisulLog::unregisterContracts();
    // TearDown still calls unregisterAll after this, with ApisulLog already gone, so that call has
    // to cope with a unit that has nothing registered.
    EXPECT_EQ(interfaces.find<ApisulLog::ISMP>(), nullptr);
    // Compares with the pointer fetched before the removal, so taking out one entry must leave the
    // address of the remaining one unchanged.
    EXPECT_EQ(interfaces.findByName(service_ns, "ISMP"), prod);
    // While both units were registered this name had two matches; now the lookup can only yield
    // the type of the unit that stayed.
    EXPECT_EQ(types.findByXmlName(modelo, "SMPModeloIntegracao2")->type,
              std::type_index(typeid(ApisulLogProd::SMPModeloIntegracao2)));
}

// Does without the fixture because it has to look at the registries after unregisterAll, which the
// fixture calls only once the body is over.
TEST(ServicesUnregistration, LeavesNothingRegistered) {
    registerAll(testSettings());
    // Without these two checks the test would also pass if registerAll had registered nothing.
    ASSERT_FALSE(soap::invokableRegistry().empty());
    ASSERT_FALSE(soap::remotableClassRegistry().empty());
    unregisterAll();
    EXPECT_TRUE(soap::invokableRegistry().empty());
    EXPECT_TRUE(soap::remotableClassRegistry().empty());
}

// The second call fails on types the first one registered, and afterwards those are gone as well:
// the clean-up covers everything registered, not just what the failing call added. That is why no
// unregisterAll follows.
TEST(ServicesUnregistration, AFailedRegistrationLeavesNothingBehind) {
    registerAll(testSettings());
    EXPECT_THROW(registerAll(testSettings()), soap::SoapError);  // every type is already there
    EXPECT_TRUE(soap::invokableRegistry().empty());
    EXPECT_TRUE(soap::remotableClassRegistry().empty());
}

// A setting that is absent counts as empty text, so registration succeeds and only the
// configurable front part of each name drops out.
TEST(ServicesRegistrationSettings, WithoutSettingsTheContractPartsOfNamespacesRemain) {
    registerAll(Settings());
    const auto* cargas = soap::invokableRegistry().find<WSCargas::ICargas>();
    EXPECT_EQ(cargas->soap_action, "ICargas/%operationName%");
    EXPECT_EQ(cargas->endpoint, "");
    EXPECT_EQ(soap::remotableClassRegistry().find<WSCTe::TipoAmbiente>()->xml_namespace,
              "/2004/07/Dominio.ObjetosDeValor.Embarcador.CTe");
    // Outside the fixture each test clears the registries itself; leftovers would make the next
    // registerAll throw.
    unregisterAll();
}

// Calls registerAll without arguments, the form that finds its settings through
// KORVA_SERVICES_SETTINGS.
TEST(ServicesRegistrationSettings, TheLoadTimeRegistrationReadsTheFileTheEnvironmentNames) {
    QTemporaryDir dir;
    QFile file(dir.filePath("servicos.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("toolkit.service.namespace=urn:servicos/\n");
    // Closing writes out the buffered text, which must be on disk before registerAll opens the
    // file by name.
    file.close();
    qputenv("KORVA_SERVICES_SETTINGS", file.fileName().toLocal8Bit());
    registerAll();
    // The settings have been read by now, so the variable can go. It is removed before the check
    // so that it cannot reach later tests in the same process.
    qunsetenv("KORVA_SERVICES_SETTINGS");
    EXPECT_EQ(soap::invokableRegistry().find<ApisulLog::ISMP>()->xml_namespace, "urn:servicos/");
    unregisterAll();
}

}  // namespace
}  // namespace korva::services
