/*
 * Asks for database file, user, password and language and turns them into an open session. The
 * constructor builds the fields and fills file and user from the last login that worked. accept,
 * reached from the button or called directly by the host, reads the fields through credentials,
 * logs in and keeps the session in session_ until takeSession moves it out. A failure shows its
 * reason and leaves the dialog as it is, so a result of Accepted means that a session was opened.
 */
#include "korva/host/login_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dialog_service.h"

namespace korva::host {

LoginWindow::LoginWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Login"));
    setWindowTitle(QStringLiteral("Korva - Entrar"));

    edtBanco = new QLineEdit(this);
    edtBanco->setObjectName(QStringLiteral("edtBanco"));
    edtBanco->setMinimumWidth(320);
    btnBanco = new QToolButton(this);
    btnBanco->setObjectName(QStringLiteral("btnBanco"));
    btnBanco->setText(QStringLiteral("..."));
    btnBanco->setToolTip(QStringLiteral("Escolher o arquivo do banco de dados"));
    auto* banco_row = new QHBoxLayout;
    banco_row->addWidget(edtBanco);
    banco_row->addWidget(btnBanco);

    edtUsuario = new QLineEdit(this);
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    cbIdioma = new QComboBox(this);
    cbIdioma->setObjectName(QStringLiteral("cbIdioma"));
    // Each item carries its Language number as data, which credentials reads back. The host test
    // picks an item by that number minus one, so it also relies on the order here.
    cbIdioma->addItem(QStringLiteral("Português"), static_cast<int>(Language::Portugues));
    cbIdioma->addItem(QStringLiteral("Español"), static_cast<int>(Language::Espanol));
    cbIdioma->addItem(QStringLiteral("English"), static_cast<int>(Language::English));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Banco de dados:"), banco_row);
    form->addRow(QStringLiteral("Usuário:"), edtUsuario);
    form->addRow(QStringLiteral("Senha:"), edtSenha);
    form->addRow(QStringLiteral("Idioma:"), cbIdioma);

    auto* buttons = new QDialogButtonBox(this);
    btnEntrar = buttons->addButton(QStringLiteral("&Entrar"), QDialogButtonBox::AcceptRole);
    btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
    btnEntrar->setDefault(true);
    btnCancelar = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Goes to the accept below, not straight to QDialog::accept, so the button closes the dialog
    // only after a login that worked.
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoginWindow::reject);
    connect(btnBanco, &QToolButton::clicked, this, &LoginWindow::chooseDatabase);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    const QSettings settings;
    edtBanco->setText(settings.value(kSettingDatabaseFile).toString());
    edtUsuario->setText(settings.value(kSettingUser).toString());
    // the password is the field still to fill when file and user are remembered
    if (!edtBanco->text().isEmpty() && !edtUsuario->text().isEmpty())
        edtSenha->setFocus();
}

LoginWindow::~LoginWindow() = default;

// File and user are trimmed; the password is passed on as typed, since a space at either end may
// belong to it.
Credentials LoginWindow::credentials() const {
    return {edtBanco->text().trimmed(), edtUsuario->text().trimmed(), edtSenha->text(),
            static_cast<Language>(cbIdioma->currentData().toInt())};
}

// Moves the session to the caller: null before a login has worked, and null again on a second
// call.
std::unique_ptr<HostSession> LoginWindow::takeSession() {
    return std::move(session_);
}

void LoginWindow::accept() {
    const Credentials typed = credentials();
    try {
        session_ = HostSession::login(typed);
    } catch (const std::exception& error) {
        // Emptied before the message is shown; file and user stay, so only the password has to be
        // typed again.
        edtSenha->clear();
        controls::dialogs().error(QString::fromUtf8(error.what()));
        edtSenha->setFocus();
        return;
    }
    edtSenha->clear();
    QSettings settings;
    settings.setValue(kSettingDatabaseFile, typed.database_file);
    // Remembers the session's form of the name: a user typed as demo comes back as DEMO.
    settings.setValue(kSettingUser, session_->user());
    QDialog::accept();
}

void LoginWindow::chooseDatabase() {
    const QString file = controls::dialogs().openFileName(
        QStringLiteral("Banco de dados"),
        QStringLiteral("Banco de dados Korva (*.db);;Todos os arquivos (*)"));
    // An empty name keeps the file already in the field.
    if (!file.isEmpty())
        edtBanco->setText(file);
}

}  // namespace korva::host
