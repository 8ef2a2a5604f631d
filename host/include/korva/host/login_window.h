// The host's login: database file, user, password and language. The last file and user are
// remembered in the user's settings; the password never is.
#pragma once

#include <memory>

#include <QDialog>

#include "korva/host/host_session.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korva::host {

class LoginWindow : public QDialog {
    Q_OBJECT
  public:
    explicit LoginWindow(QWidget* parent = nullptr);
    ~LoginWindow() override;

    QLineEdit* edtBanco = nullptr;
    QToolButton* btnBanco = nullptr;
    QLineEdit* edtUsuario = nullptr;
    QLineEdit* edtSenha = nullptr;
    QComboBox* cbIdioma = nullptr;
    QPushButton* btnEntrar = nullptr;
    QPushButton* btnCancelar = nullptr;

    Credentials credentials() const;
    // The open session after a successful login; null before.
    std::unique_ptr<HostSession> takeSession();

    // Logs in with what is typed: on success remembers file and user and closes with Accepted;
    // otherwise shows why, clears the password and stays open.
    void accept() override;

  private:
    void chooseDatabase();

    std::unique_ptr<HostSession> session_;
};

// Where the login remembers the last database file and user.
inline constexpr const char* kSettingDatabaseFile = "login/databaseFile";
inline constexpr const char* kSettingUser = "login/user";

}  // namespace korva::host
