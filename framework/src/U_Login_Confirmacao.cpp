/*
 * Asks for a user name and password and checks them by opening a second database connection,
 * leaving the main one as it is. The result is left in conectou and, on a match, current_user; the
 * ways of cancelling set conectou to false. Showing the dialog opens a small query and arms a
 * one-time fill of the user name, and hiding it closes the query and clears the password.
 */
#include "korva/framework/U_Login_Confirmacao.h"

#include <memory>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/dataset/database.h"
#include "korva/engine/database.h"
#include "korva/library/global_routines.h"

namespace korva::framework {

namespace {

constexpr int kEditWidth = 159;

// A padlock, drawn rather than shipped as a file.
QPixmap padlockPicture() {
    QPixmap picture(45, 47);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 100), 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(13, 24);
    shackle.lineTo(13, 15);
    // Qt counts angles counter-clockwise from three o'clock, so this starts at the left and sweeps
    // clockwise over the top to x = 32, which is 13 + 19.
    shackle.arcTo(QRectF(13, 4, 19, 20), 180, -180);
    shackle.lineTo(32, 24);
    painter.drawPath(shackle);
    painter.setPen(QPen(QColor(120, 80, 0), 1.5));
    painter.setBrush(QColor(222, 170, 40));
    // Drawn after the shackle to cover its ends: the body starts at y = 22, the ends reach 24.
    painter.drawRoundedRect(QRectF(6, 22, 33, 23), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 45, 0));
    painter.drawEllipse(QPointF(22.5, 31), 3.5, 3.5);
    painter.drawRect(QRectF(21, 32, 3, 8));
    return picture;
}

QLabel* rightAlignedLabel(QWidget& parent, const char* object_name, const QString& caption) {
    auto* label = new QLabel(caption, &parent);
    label->setObjectName(QString::fromLatin1(object_name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Opens a second handle of the default session with the host's parameter list, the server the
// main connection is on and the typed user name and password, and closes it again at once.
// Only success or failure is wanted: the handle goes before this returns, and with it the
// only copy of the parameters that holds the password.
bool credentialsOpenAConnection(dataset::Database& main_connection, const QString& user,
                                const QString& password) {
    // The changes below go into a copy, so the main connection's own parameters keep their user
    // and password.
    engine::ConnectParams params = main_connection.params();
    // The server may be absent from the engine's parameters; then the copy keeps whatever it
    // already had.
    if (const auto server = main_connection.engine().params().value("SERVER NAME"))
        params.set("SERVER NAME", *server);
    params.set("USER NAME", user.toStdString());
    params.set("PASSWORD", password.toStdString());
    const std::unique_ptr<engine::Database> database_login =
        engine::Database::open(params, engine::Session::defaultSession());
    // A failed open can show itself as a null handle or as an exception; B_OKClick treats both as
    // no match.
    return database_login != nullptr;
}

}  // namespace

TF_Login_Confirmacao::TF_Login_Confirmacao(QWidget* parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Login_Confirmacao"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(356, 151);
    // Enter is the password box's alone: elsewhere it does nothing.
    dropEnterMovesFocus();

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(45, 47);
    image1_->setPixmap(padlockPicture());

    label1_ = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = rightAlignedLabel(*this, "Label2", QStringLiteral("Usuário"));
    label3_ = rightAlignedLabel(*this, "Label3", QStringLiteral("Senha"));

    usuario_ = new controls::DataEdit(this);
    usuario_->setObjectName(QStringLiteral("Usuario"));
    usuario_->setFixedWidth(kEditWidth);
    usuario_->setCharCase(controls::CharCase::Upper);
    usuario_->setOnExit([this](controls::DataEdit&) { UsuarioExit(); });
    usuario_->setOnKeyDown(
        [this](controls::DataEdit&, QKeyEvent& key) { return UsuarioKeyDown(key); });

    senha_ = new controls::DataEdit(this);
    senha_->setObjectName(QStringLiteral("Senha"));
    senha_->setFixedWidth(kEditWidth);
    senha_->setCharCase(controls::CharCase::Lower);
    senha_->setEchoMode(QLineEdit::Password);
    senha_->setOnKeyDown([this](controls::DataEdit&, QKeyEvent& key) { return SenhaKeyDown(key); });

    auto* fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    fields->addWidget(label1_, 0, 0, 1, 2);
    fields->addWidget(label2_, 1, 0);
    fields->addWidget(usuario_, 1, 1);
    fields->addWidget(label3_, 2, 0);
    fields->addWidget(senha_, 2, 1);
    // The empty third column takes the spare width, so labels and edits stay together on the left.
    fields->setColumnStretch(2, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(image1_, 0, Qt::AlignTop);
    row->addLayout(fields, 1);
    clientLayout().setContentsMargins(14, 12, 14, 10);
    clientLayout().addLayout(row);
    clientLayout().addStretch(1);
    setTabOrder(usuario_, senha_);

    // Its rows are of no interest: running it shows whether the main connection still answers.
    query1_.setSqlText("SELECT /*PRG #4760*/ * FROM DUAL");
}

TF_Login_Confirmacao::~TF_Login_Confirmacao() = default;

void TF_Login_Confirmacao::B_OKClick() {
    bool matched = false;
    // Every failure here (the main connection gone, a wrong password, a user the server does
    // not know, bad parameters) means the same to the user: the pair did not match. The
    // engine's message is not shown, since it would tell which part was wrong.
    try {
        // Closed first, as showEvent has already opened it; only a fresh run tests the connection
        // now. A failure here ends in the catch below, before the typed credentials are tried.
        query1_.close();
        query1_.open();
        matched = credentialsOpenAConnection(*query1_.database(), usuario_->text(), senha_->text());
    } catch (const std::exception&) {
        matched = false;
    }
    if (matched) {
        current_user = usuario_->text();
        conectou = true;
        // The dialog closes only on a match. Otherwise it stays open with the focus in the
        // password box for another try.
        closeWith(controls::ModalResult::Ok);
        return;
    }
    conectou = false;
    controls::dialogs().error(QStringLiteral("Senha e usuário não combinam !"));
    senha_->setFocus(Qt::OtherFocusReason);
}

void TF_Login_Confirmacao::B_CancelaClick() {
    TFilter::B_CancelaClick();
    conectou = false;
}

// QDialog comes here for Escape and for the title bar's close button, so a true left in conectou
// by an earlier check does not outlive a cancelled dialog.
void TF_Login_Confirmacao::reject() {
    conectou = false;
    TFilter::reject();
}

void TF_Login_Confirmacao::UsuarioExit() {
    usuario_->setText(usuario_->text().toUpper());
}

// Returns true for a key dealt with here and false for one the edit should handle itself.
bool TF_Login_Confirmacao::UsuarioKeyDown(QKeyEvent& key) {
    if (key.key() != Qt::Key_Escape)
        return false;
    B_Cancela()->click();
    return true;
}

bool TF_Login_Confirmacao::SenhaKeyDown(QKeyEvent& key) {
    // Going through click() makes the keys behave like the buttons, which also means that a
    // disabled button ignores them.
    if (isEnter(key))
        B_OK()->click();
    else if (key.key() == Qt::Key_Escape)
        B_Cancela()->click();
    else
        return false;
    return true;
}

// Asks about the user typed in the dialog, not the one logged in. It can be called after the
// dialog has closed, since hiding clears only the password. A field value of 1 means yes, other
// values mean no.
bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
    dataset::Query query("Data_Base");
    query.setSql({"SELECT PERMITE_CLIENTE_DEV_ROMANEIO", "  FROM KORVA_RH.FUNCIONARIO",
                  " WHERE USERNAME = :USUARIO"});
    query.paramByName("USUARIO").setAsString(usuario_->text().toStdString());
    query.open();
    return query.fieldByName("PERMITE_CLIENTE_DEV_ROMANEIO").asInteger() == 1;
}

void TF_Login_Confirmacao::showEvent(QShowEvent* event) {
    TFilter::showEvent(event);
    // Armed at each showing, so that FormActivate runs once per showing.
    activation_pending_ = true;
    controls::runReported([this] { query1_.open(); });
}

void TF_Login_Confirmacao::changeEvent(QEvent* event) {
    TFilter::changeEvent(event);
    // ActivationChange is also sent when the window loses activation, hence the test of
    // isActiveWindow(). With the flag cleared, coming back from the error message does not
    // overwrite the user name already typed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && activation_pending_) {
        activation_pending_ = false;
        controls::runReported([this] { FormActivate(); });
    }
}

void TF_Login_Confirmacao::FormActivate() {
    usuario_->setText(QString::fromStdString(library::UsuarioAtual()));
}

void TF_Login_Confirmacao::hideEvent(QHideEvent* event) {
    // The password goes with the check, not with the dialog.
    senha_->clear();
    // Pairs with the open() in showEvent, so the next showing starts with a closed query.
    query1_.close();
    TFilter::hideEvent(event);
}

}  // namespace korva::framework
