// The services' settings file and the ${NAME} references in namespaces and actions.
#include "korva/services/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korva::services {
namespace {

// The file name is fixed, so a second call with the same directory replaces the first file. QFile
// closes and flushes when the function ends, so the caller can read the path at once.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("servicos.conf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(ServicesSettings, ReadsNameValueLinesAndExpandsReferences) {
    QTemporaryDir dir;
    // Covers the line rules together: comment and blank lines are skipped, blanks around the "="
    // are dropped, and only the first "=" splits, so "a=b=c" stays whole as a value.
    const Settings settings =
        Settings::fromFile(writeFile(dir,
                                     "# hosts\n"
                                     "toolkit.types.host = http://contratos.exemplo\n"
                                     "\n"
                                     "WS_CEP.token=a=b=c\n"));
    EXPECT_EQ(settings.value("toolkit.types.host"), "http://contratos.exemplo");
    EXPECT_EQ(settings.value("WS_CEP.token"), "a=b=c");
    EXPECT_EQ(settings.value("ausente"), "");

    // An unknown name expands to nothing, a reference may occur more than once, %operationName% is
    // left for later, and a "${" without its closing brace is copied as it stands.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"${toolkit.types.host}/2004/07/SGT.WebService",
         "http://contratos.exemplo/2004/07/SGT.WebService"},
        {"${ausente}ICargas/%operationName%", "ICargas/%operationName%"},
        {"urn:ATMWebSvr#%operationName%", "urn:ATMWebSvr#%operationName%"},
        {"${toolkit.types.host}${toolkit.types.host}",
         "http://contratos.exemplohttp://contratos.exemplo"},
        {"${incompleto", "${incompleto"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(settings.expand(row.text), row.expanded) << row.text;
    }
}

TEST(ServicesSettings, AMalformedLineIsNamedWithoutItsText) {
    QTemporaryDir dir;
    // The bad line is the second, hence "linha 2" below. Its text must stay out of the message,
    // since a line lacking its "=" may still hold a secret.
    const QString path = writeFile(dir, "ok=1\nsegredo-sem-igual\n");
    try {
        Settings::fromFile(path);
        FAIL() << "a line without '=' was accepted";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("linha 2"), std::string::npos) << message;
        EXPECT_EQ(message.find("segredo"), std::string::npos) << message;
    }
    // A file that is named but does not exist is an error, unlike a variable that is not set,
    // which gives empty settings in the next test.
    EXPECT_THROW(Settings::fromFile(dir.filePath("ausente.conf")), std::runtime_error);
}

TEST(ServicesSettings, TheEnvironmentNamesTheFile) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "WS_MDE.namespace=urn:mde\n");
    qputenv("KORVA_SERVICES_SETTINGS", path.toLocal8Bit());
    EXPECT_EQ(Settings::fromEnvironment().value("WS_MDE.namespace"), "urn:mde");
    qunsetenv("KORVA_SERVICES_SETTINGS");
    EXPECT_EQ(Settings::fromEnvironment().value("WS_MDE.namespace"), "");
}

}  // namespace
}  // namespace korva::services
