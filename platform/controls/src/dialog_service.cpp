/*
 * Gives the program one access point for message boxes and questions. The convenience calls reduce
 * to showMessage and confirm, and dialogs() picks the installed service or the Qt one by default.
 */
#include "korva/controls/dialog_service.h"

#include "korva/controls/qt_dialog_service.h"

namespace korva::controls {
namespace {

// Returns a reference to the pointer, so that ScopedDialogService can assign through it.
DialogService*& installedService() {
    static DialogService* service = nullptr;
    return service;
}

}  // namespace

void DialogService::error(const QString& text, const QString& caption) {
    showMessage(MessageKind::Error, caption, text);
}

void DialogService::warning(const QString& text, const QString& caption) {
    showMessage(MessageKind::Warning, caption, text);
}

void DialogService::information(const QString& text, const QString& caption) {
    showMessage(MessageKind::Information, caption, text);
}

Answer DialogService::confirmYesNo(const QString& text, const QString& caption) {
    return confirm(caption, text, ConfirmButtons::YesNo);
}

Answer DialogService::confirmYesNoCancel(const QString& text, const QString& caption) {
    return confirm(caption, text, ConfirmButtons::YesNoCancel);
}

DialogService& dialogs() {
    // Created at the first call, even when another service is installed.
    static QtDialogService qt_dialogs;
    DialogService* installed = installedService();
    return installed ? *installed : qt_dialogs;
}

// The service must outlive this scope. Nested scopes must end in reverse order, since each
// restores the service it found.
ScopedDialogService::ScopedDialogService(DialogService& service) : previous_(installedService()) {
    installedService() = &service;
}

ScopedDialogService::~ScopedDialogService() {
    installedService() = previous_;
}

}  // namespace korva::controls
