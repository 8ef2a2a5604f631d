// The host's own database session: the handle it opens through the engine's C interface after
// the login, set up as the suite's hosts set theirs up (role, language settings, company), and
// the hand-off rows it writes for the module.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "korva/engine.h"

namespace korva::host {

// The module's languages, in the numbering of the hand-off row LANGUAGE.
enum class Language { Portugues = 1, Espanol = 2, English = 3 };

struct Credentials {
    QString database_file;
    QString user;
    QString password;  // used to open the handle, never kept nor handed over
    Language language = Language::Portugues;
};

class HostSession {
  public:
    // Opens the handle in the process's default session and writes the hand-off rows. Throws
    // HostError with a message for the user (unknown user or wrong password, missing file...).
    static std::unique_ptr<HostSession> login(const Credentials& credentials);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    korva_db* handle() const { return handle_; }
    const QString& databaseFile() const { return database_file_; }
    const QString& user() const { return user_; }

    // Runs one statement or block on the handle; throws HostError with the engine's message.
    void execute(const std::string& sql);

    // The rows for the module as NAME=value pairs, in order (DEFAULT COMPANY is taken in the
    // database: the user's first company). Never a password.
    static std::vector<std::pair<std::string, std::string>> handOffRows(
        const Credentials& credentials);

  private:
    HostSession(korva_db* handle, QString database_file, QString user);
    void setUp(const Credentials& credentials);

    korva_db* handle_;  // owned: closed with the session
    QString database_file_;
    QString user_;  // as typed, upper case
};

// The engine's parameter lines that open the handle; throws HostError for a value holding a
// line break, which would add a parameter of its own.
std::string connectParams(const Credentials& credentials);

// A message for the user from the engine's error text.
QString loginFailureMessage(const std::string& engine_error, const QString& database_file);

}  // namespace korva::host
