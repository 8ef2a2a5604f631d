// The host's tour, for a machine without a display: it logs in, opens the requisition list, a
// requisition in its editor, an item in the item editor and the printed requisition, and saves
// a screenshot of each, and the printed requisition's PDF, into a folder. A window the module
// does not offer is named on standard output and skipped.
#pragma once

#include <memory>

#include <QString>

#include "korva/host/host_session.h"

namespace korva::host {

class LoginWindow;
class MainWindow;

// Saves the login window as it was filled and logs in with it; null (the reason on standard
// error) when the login fails.
std::unique_ptr<HostSession> tourLogin(LoginWindow& login, const QString& folder);

// The rest of the tour from the main window; the exit code.
int runTour(MainWindow& main_window, const QString& folder);

}  // namespace korva::host
