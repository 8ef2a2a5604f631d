// A monitoring request of the Apisul contract as XML: the elements set and only those, in the
// contract's order, drivers under their item name; read back equal; freed whole.
#include "korva/services/ApisulLog.h"

#include <gtest/gtest.h>

#include "korva/services/WS_PamCard.h"
#include "korva/services/services.h"
#include "korva/soap/xml_serializer.h"

namespace korva::services {
namespace {

using ApisulLog::MotoristaModeloIntegracao2;
using ApisulLog::SMPModeloIntegracao2;

// Must equal the host given in SetUp plus the contract's path, as the expected XML is compared
// character by character.
const QString modelo =
    QStringLiteral("http://contratos.exemplo/2004/07/ApisulLog.Integracao.Modelo");

class SmpModeloIntegracao : public testing::Test {
  protected:
    // The XML takes its element names and namespaces from the registrations, so these must exist
    // before anything is written or read. Only the types' host is set, which leaves the namespaces
    // of other units, such as WS_PamCard, empty.
    void SetUp() override {
        registerAll(Settings(
            std::map<QString, QString>{{"toolkit.types.host", "http://contratos.exemplo"}}));
    }
    void TearDown() override { unregisterAll(); }

    // Set in an order unlike the contract's, with two drivers.
    static std::unique_ptr<SMPModeloIntegracao2> request() {
        auto smp = std::make_unique<SMPModeloIntegracao2>();
        smp->SetStatus("Pendente");
        // This is 2^53 + 1, the first whole number a double cannot hold. Were the value to pass
        // through one on its way to or from XML, it would come out as 9007199254740992.
        smp->SetIdSMP(9'007'199'254'740'993);
        ApisulLog::ArrayOfMotoristaModeloIntegracao motoristas;
        motoristas.append(std::make_unique<MotoristaModeloIntegracao2>());
        motoristas.append(std::make_unique<MotoristaModeloIntegracao2>());
        smp->SetMotoristas(std::move(motoristas));
        smp->SetAnoSMP(2024);
        // The offset is in seconds: -3 * 3600 = -10800, written as "-03:00" after the unchanged
        // local time 14:00.
        smp->SetDataInicioViagem(std::make_unique<soap::XSDateTime>(
            QDateTime(QDate(2024, 3, 5), QTime(14, 0), Qt::OffsetFromUTC, -3 * 3600)));
        smp->SetCNPJEmbarcador("12.345.678/0001-90");
        return smp;
    }
};

// Root and drivers appear without the "2" of their C++ types, under their external names. A driver
// with nothing set still yields an empty element, so the number of drivers survives.
TEST_F(SmpModeloIntegracao, WritesExactlyTheSetElementsInContractOrder) {
    const auto smp = request();
    EXPECT_FALSE(smp->IsObservacaoStored());
    EXPECT_TRUE(smp->IsStatusStored());

    EXPECT_EQ(soap::toXml(*smp).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<SMPModeloIntegracao xmlns=\"" +
                  modelo.toStdString() +
                  "\">"
                  "<AnoSMP>2024</AnoSMP>"
                  "<CNPJEmbarcador>12.345.678/0001-90</CNPJEmbarcador>"
                  "<DataInicioViagem>2024-03-05T14:00:00.000-03:00</DataInicioViagem>"
                  "<IdSMP>9007199254740993</IdSMP>"
                  "<Motoristas><MotoristaModeloIntegracao/>"
                  "<MotoristaModeloIntegracao/></Motoristas>"
                  "<Status>Pendente</Status>"
                  "</SMPModeloIntegracao>\n");
}

TEST_F(SmpModeloIntegracao, ReadsBackEqual) {
    const auto written = request();
    SMPModeloIntegracao2 read;
    soap::fromXml(soap::toXml(*written), read);

    EXPECT_EQ(read.AnoSMP(), 2024);
    EXPECT_EQ(read.CNPJEmbarcador(), "12.345.678/0001-90");
    // Fatal, as the pointer is dereferenced on the next line.
    ASSERT_NE(read.DataInicioViagem(), nullptr);
    EXPECT_EQ(*read.DataInicioViagem(), *written->DataInicioViagem());
    EXPECT_EQ(read.IdSMP(), 9'007'199'254'740'993);
    EXPECT_EQ(read.Motoristas().size(), 2u);
    EXPECT_EQ(read.Status(), "Pendente");
    // Elements absent from the XML must not count as set after reading; otherwise they would turn
    // up when the request is written again.
    for (bool stored :
         {read.IsCNPJTransportadoraStored(), read.IsDocumentoControleStored(),
          read.IsIdEmitenteEmbarcadorStored(), read.IsIdEmitenteTransportadoraStored(),
          read.IsIdRotaStored(), read.IsIdTipoOperacaoStored(), read.IsManifestoStored(),
          read.IsNomeRotaStored(), read.IsNomeSolicitanteStored(), read.IsNumeroSMPStored(),
          read.IsObservacaoStored(), read.IsPontosStored(), read.IsRastreadoresStored(),
          read.IsVeiculosStored()}) {
        EXPECT_FALSE(stored);
    }
    // Also catches differences in what is not compared above, such as the contents of the drivers.
    EXPECT_EQ(soap::toXml(read), soap::toXml(*written));
}

TEST_F(SmpModeloIntegracao, DestroyingARequestFreesItsArraysAndObjects) {
    // The counter covers the whole process, so the test works with differences from this starting
    // value.
    const std::size_t before = soap::Remotable::liveInstances();
    auto smp = request();
    soap::RemotableArray<ApisulLog::VeiculoModeloIntegracao2> veiculos;
    veiculos.append(std::make_unique<ApisulLog::VeiculoModeloIntegracao2>());
    smp->SetVeiculos(std::move(veiculos));
    // One request, two drivers and one vehicle make 4. The arrays were moved into the request, so
    // it is the sole owner and the reset below must free them all.
    EXPECT_EQ(soap::Remotable::liveInstances(), before + 4);
    smp.reset();
    EXPECT_EQ(soap::Remotable::liveInstances(), before);
}

TEST_F(SmpModeloIntegracao, PamCardFieldsGoUnderTheirRegisteredItemName) {
    WS_PamCard::requestTO request;
    soap::RemotableArray<WS_PamCard::fieldTO> fields;
    fields.append(std::make_unique<WS_PamCard::fieldTO>());
    request.Setfields(std::move(fields));
    const std::string xml = soap::toXml(request).toStdString();
    // The outer fields is the property and the inner one its single item, both under the same
    // name. requestTO carries no xmlns because this fixture leaves its namespace unset.
    EXPECT_NE(xml.find("<requestTO><fields><fields/></fields></requestTO>"), std::string::npos)
        << xml;

    WS_PamCard::requestTO read;
    // Reading has to tell the two nested fields elements apart and end up with one item, not none
    // or two.
    soap::fromXml(QByteArray::fromStdString(xml), read);
    EXPECT_EQ(read.fields().size(), 1u);
}

}  // namespace
}  // namespace korva::services
