// korva: the suite's host program for the requisition module. Passwords never come from the
// command line: KORVA_USER_PASSWORD or the login window.
#include <QApplication>
#include <QCommandLineParser>

#include "korva/host/host_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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
        QStringLiteral("Percorre as janelas e grava uma imagem de cada na PASTA."),
        QStringLiteral("PASTA"));
    parser.addOption(db);
    parser.addOption(tour);
    parser.process(application);
    return korva::host::runHost({parser.value(db), parser.value(tour)});
}
