/*
 * Takes the program from its options to its exit code. runHost gathers what the options and the
 * environment give, fills the login window with it and gets a session in one of three ways: the
 * tour's login, an unattended login, or the window shown to the user. With the session it starts
 * the requisition module, then hands both to the main window, which owns them from there on. A
 * failed tour login or module start ends with 1, a cancelled login with 0.
 */
#include "korva/host/host_app.h"

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QProcessEnvironment>

#include "korva/controls/dialog_service.h"
#include "korva/host/login_window.h"
#include "korva/host/main_window.h"
#include "korva/host/tour.h"

namespace korva::host {

namespace {

// Shown in a box, or on standard error during the tour, which nobody watches.
void report(const HostOptions& options, const QString& message) {
    if (options.tour_folder.isEmpty())
        controls::dialogs().error(message);
    else
        std::fprintf(stderr, "korva: %s\n", message.toLocal8Bit().constData());
}

// The login window filled with what the options and the environment give.
void prefill(LoginWindow& login, const Credentials& given) {
    // An empty value leaves the file or user that the window remembered from the last login.
    if (!given.database_file.isEmpty())
        login.edtBanco->setText(given.database_file);
    if (!given.user.isEmpty())
        login.edtUsuario->setText(given.user);
    login.edtSenha->setText(given.password);
}

}  // namespace

Credentials credentialsFromEnvironment(const HostOptions& options) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Credentials credentials;
    credentials.database_file = options.database_file;
    credentials.user = environment.value(QStringLiteral("KORVA_USER_NAME"));
    credentials.password = environment.value(QStringLiteral("KORVA_USER_PASSWORD"));
    return credentials;
}

int runHost(const HostOptions& options) {
    const Credentials given = credentialsFromEnvironment(options);
    // With one of the three missing, the window is shown for the user to complete it.
    const bool scripted =
        !given.database_file.isEmpty() && !given.user.isEmpty() && !given.password.isEmpty();
    LoginWindow login;
    prefill(login, given);
    std::unique_ptr<HostSession> session;
    if (!options.tour_folder.isEmpty()) {
        session = tourLogin(login, options.tour_folder);
        if (!session)
            return 1;
    } else if (scripted) {
        login.accept();  // a failure shows its box and leaves the window to try again
        session = login.takeSession();
    }
    // Still null when nothing was tried or the unattended login failed; exec then lets the user
    // try until a login works or is cancelled.
    if (!session) {
        if (login.exec() != QDialog::Accepted)
            return 0;
        session = login.takeSession();
    }

    std::unique_ptr<RequisitionModule> module;
    try {
        module = startModule(*session, RequisitionModule::locate());
    } catch (const std::exception& error) {
        report(options, QString::fromUtf8(error.what()));
        return 1;
    }
    MainWindow main_window(std::move(session), std::move(module));
    main_window.show();
    if (!options.tour_folder.isEmpty())
        return runTour(main_window, options.tour_folder);
    return QApplication::exec();
}

}  // namespace korva::host
