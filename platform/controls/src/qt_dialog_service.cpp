/*
 * Answers the program's dialog requests with real Qt dialogs, the clipboard and the desktop. The
 * methods that open a dialog wait until the user closes it, and turn Qt's result into the
 * service's own types. Each of them creates its ActivationReturn before the dialog, so that object
 * outlives the dialog.
 */
#include "korva/controls/qt_dialog_service.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

#include "korva/controls/activation_return.h"

namespace korva::controls {
namespace {

// Boxes belong to the window the user is working in, so they stay above it.
QWidget* dialogParent() {
    // Null when none of the application's windows is active; the box then has no parent.
    return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void QtDialogService::showMessage(MessageKind kind, const QString& caption, const QString& text) {
    const ActivationReturn keys_back;
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::Ok, dialogParent());
    box.exec();
}

Answer QtDialogService::confirm(const QString& caption, const QString& text,
                                ConfirmButtons buttons) {
    const ActivationReturn keys_back;
    const bool with_cancel = buttons == ConfirmButtons::YesNoCancel;
    QMessageBox box(QMessageBox::Question, caption, text,
                    with_cancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                : QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    // Esc and the close box count as this button: Cancel when there is one, otherwise No. Enter on
    // a freshly opened box means Yes.
    box.setEscapeButton(with_cancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // Any other code follows the escape button, so a caller that offered only Yes and No
            // never receives Cancel.
            return with_cancel ? Answer::Cancel : Answer::No;
    }
}

QString QtDialogService::inputBox(const QString& title, const QString& prompt,
                                  const QString& default_value) {
    const ActivationReturn keys_back;
    QInputDialog box(dialogParent());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(default_value);
    // A cancelled box gives the default value, the same result as accepting the box unchanged.
    return box.exec() == QDialog::Accepted ? box.textValue() : default_value;
}

QString QtDialogService::openFileName(const QString& caption, const QString& filter) {
    const ActivationReturn keys_back;
    // The result is empty when the user cancels, here and in saveFileName.
    return QFileDialog::getOpenFileName(dialogParent(), caption, QString(), filter);
}

QString QtDialogService::saveFileName(const QString& caption, const QString& filter) {
    const ActivationReturn keys_back;
    return QFileDialog::getSaveFileName(dialogParent(), caption, QString(), filter);
}

bool QtDialogService::choosePrinter(QPrinter& printer) {
    const ActivationReturn keys_back;
    // The dialog writes the user's choices into the caller's printer, which is ready for use only
    // when this returns true.
    QPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogService::setClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

QString QtDialogService::clipboardText() {
    return QApplication::clipboard()->text();
}

bool QtDialogService::openWithAssociatedProgram(const QString& path) {
    // fromLocalFile keeps characters such as '#' as part of the path; parsed as a plain URL, they
    // would cut it short. The result tells whether the desktop took the request, not whether the
    // program could read the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString QtDialogService::temporaryFolder() {
    return QDir::tempPath();
}

void QtDialogService::beep() {
    QApplication::beep();
}

}  // namespace korva::controls
