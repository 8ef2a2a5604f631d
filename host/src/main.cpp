// korva: the suite's host program for the requisition module. Passwords never come from the
// command line: KORVA_USER_PASSWORD or the login window.
#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>

#include "korva/host/host_app.h"

namespace {

QtMessageHandler qt_messages = nullptr;  // the handler before ours, which gets the rest

// Offscreen there is no window manager to take a window's size hints: every window's first
// show passes them on through its layout and the plugin answers with this line, which says
// nothing about the program. Only this line is dropped.
void withoutSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg &&
        text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    qt_messages(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display Qt's usual platform aborts the program: the help and the tour need no
    // screen, and the windows are refused below with the reason.
    const bool no_display = qEnvironmentVariableIsEmpty("DISPLAY") &&
                            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (no_display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        qt_messages = qInstallMessageHandler(withoutSizeHintNotice);
    QApplication::setOrganizationName(QStringLiteral("Korva"));
    QApplication::setApplicationName(QStringLiteral("korva"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Korva - manutenção de requisições. Usuário e senha: KORVA_USER_NAME e "
                       "KORVA_USER_PASSWORD, ou a janela de entrada."));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("O banco de dados."),
                                QStringLiteral("ARQUIVO"));
    const QCommandLineOption tour(
        QStringLiteral("tour"),
        QStringLiteral("Percorre as janelas e grava na PASTA uma imagem de cada e a "
                       "requisição impressa em PDF."),
        QStringLiteral("PASTA"));
    parser.addOption(db);
    parser.addOption(tour);
    parser.process(application);
    if (no_display && !parser.isSet(tour)) {
        std::fprintf(stderr,
                     "korva: não há tela (DISPLAY e WAYLAND_DISPLAY estão vazios); "
                     "--tour PASTA percorre as janelas fora da tela.\n");
        return 1;
    }
    return korva::host::runHost({parser.value(db), parser.value(tour)});
}
