/*
 * A message dialog for exceptions. Translate() looks at the exception's text: one that mentions
 * CTB_ONLINE leads to the window of accounting inconsistencies, and for others the database
 * supplies the wording shown here. The original text is kept beside the displayed one, so that the
 * context menu can copy both to the clipboard. Button, menu and Enter in the text area lead to the
 * same closing method.
 */
#include "korva/framework/U_Erro.h"

#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "korva/controls/dialog_service.h"
#include "korva/controls/popup_menu.h"
#include "korva/dataset/query.h"
#include "korva/framework/U_ProcessarContabilizacaoInconsistencia.h"

namespace korva::framework {

TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// The background: white, with a soft blue band down the left where the icon's column is.
QPixmap backgroundPicture(const QSize& size) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0, QColor(0x3A, 0x6E, 0xA5));
    band.setColorAt(1, QColor(0xDC, 0xE6, 0xF2));
    painter.fillRect(QRect(0, 0, 150, size.height()), band);
    painter.setPen(QColor(0xB0, 0xB8, 0xC4));
    // An outline of one pixel reaches one past the size given, so the size is reduced by 1 to keep
    // the right and bottom edges inside the picture.
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return picture;
}

// For PL/SQL blocks, which return no rows: hence execSQL() and not open().
void runBlock(const std::string& block) {
    dataset::Query query("Data_Base");
    query.setSqlText(block);
    query.execSQL();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : ModalWindow(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created first, so that the widgets made after it are stacked above this full-size
    // background.
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(rect());
    image1_->setPixmap(backgroundPicture(size()));

    image2_ = new QLabel(this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setGeometry(164, 14, 53, 57);
    image2_->setAlignment(Qt::AlignCenter);
    image2_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setGeometry(159, 71, 305, 90);
    memo1_->setReadOnly(true);
    memo1_->setFrameShape(QFrame::NoFrame);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette navy_text = memo1_->palette();
    navy_text.setColor(QPalette::Text, kNavy);
    navy_text.setColor(QPalette::Base, Qt::white);
    memo1_->setPalette(navy_text);

    speed_button1_ = new QToolButton(this);
    speed_button1_->setObjectName(QStringLiteral("SpeedButton1"));
    speed_button1_->setGeometry(270, 169, 100, 25);
    speed_button1_->setText(QStringLiteral("&OK"));
    speed_button1_->setAutoRaise(true);
    speed_button1_->setCursor(Qt::PointingHandCursor);
    QFont bold = speed_button1_->font();
    bold.setBold(true);
    speed_button1_->setFont(bold);
    QPalette navy_button = speed_button1_->palette();
    navy_button.setColor(QPalette::ButtonText, kNavy);
    speed_button1_->setPalette(navy_button);
    connect(speed_button1_, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    popup_menu1_ = new controls::PopupMenu(*memo1_, QStringLiteral("PopupMenu1"));
    connect(popup_menu1_->addItem(QStringLiteral("Copiarinformaestcnicas1"),
                                  QStringLiteral("Copiar informações técnicas")),
            &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
    // Kept in a member because eventFilter triggers it when Enter is pressed in the text area.
    fechar1_ = popup_menu1_->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                                     controls::ShortcutKey::Enter);
    connect(fechar1_, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    // a text area takes Enter for itself before any shortcut sees it
    memo1_->installEventFilter(this);
}

bool TF_Erro::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
        // event from the text area.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            fechar1_->trigger();
            return true;
        }
    }
    return ModalWindow::eventFilter(watched, event);
}

// Shows one error and returns once the user has closed the window. On the CTB_ONLINE path this
// dialog is not shown and the stored technical text stays as it was.
void TF_Erro::Translate(const std::exception& E) {
    const std::string message = E.what();
    if (message.find("CTB_ONLINE") != std::string::npos) {
        processarInconsistenciasContabeis();
        return;
    }
    s_mensagem_tecnica_ = QString::fromStdString(message);
    {
        // The inner block ends the query before the dialog opens, so it is not held for as long as
        // the user reads.
        dataset::Query query("Data_Base");
        query.setSqlText("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
        query.paramByName("1").setAsString(message);
        query.open();
        memo1_->setPlainText(QString::fromStdString(query.fieldByName("mensagem").asString()));
    }
    showModal();
}

// Stores the inconsistencies, shows them if there are any, and then clears them on success and
// failure alike. The window is destroyed at the end of the try block or while the exception
// unwinds, so its query is closed before the rows are deleted.
void TF_Erro::processarInconsistenciasContabeis() {
    runBlock(std::string("BEGIN") +
             "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
    const auto cleanup = [] {
        runBlock(std::string("BEGIN") +
                 "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                 "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
    };
    try {
        // the window goes with its owner too, but an error must not leave it behind until then
        auto window = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(parentWidget());
        dataset::Query& inconsistencias = window->Q_Inconsistencia();
        // The window's constructor has already opened this query; closing it first makes open()
        // run the select anew.
        inconsistencias.close();
        inconsistencias.open();
        if (!inconsistencias.isEmpty())
            window->showModal();
    } catch (...) {
        try {
            cleanup();
        } catch (...) {
            // the error that brought us here is the one the user must see
        }
        throw;
    }
    // Outside the try block, so that an error of the cleanup itself reaches the caller and does
    // not start a second cleanup.
    cleanup();
}

void TF_Erro::SpeedButton1Click() {
    closeWith(controls::ModalResult::Ok);
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), memo1_->toPlainText(),
                            QString(), QStringLiteral("****** Mensagem Técnica ******"),
                            s_mensagem_tecnica_};
    // each line of the messages becomes a line of the list, ended by CR LF as the clipboard's
    QString text;
    for (const QString& entry : lines) {
        // CR LF stands first in the pattern so that it counts as one break: "a\r\nb" gives two
        // lines and not three. An empty entry still yields one empty line, which separates the two
        // messages.
        for (const QString& line : entry.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            text += line + QStringLiteral("\r\n");
    }
    controls::dialogs().setClipboardText(text);
}

void TF_Erro::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    if (const QScreen* shown_on = screen())
        move(shown_on->availableGeometry().center() - rect().center());
    // The focus belongs in the text area because eventFilter catches Enter only there.
    memo1_->setFocus();
}

}  // namespace korva::framework
