// The host program from start to end: the login (typed, or from --db and the environment), the
// module loaded and handed the session, the main window; or, with a tour folder, the tour.
#pragma once

#include <QString>

#include "korva/host/host_session.h"

namespace korva::host {

struct HostOptions {
    QString database_file;  // --db; empty: the remembered one
    QString tour_folder;    // --tour; empty: no tour
};

// The login given by --db and KORVA_USER_NAME / KORVA_USER_PASSWORD; the password stays empty
// when the environment has none.
Credentials credentialsFromEnvironment(const HostOptions& options);

// Runs the program; the process's exit code.
int runHost(const HostOptions& options);

}  // namespace korva::host
