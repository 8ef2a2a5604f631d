// The dialog service that shows standard Qt dialogs, so a person or a program driving the
// windows from outside can find and answer them.
#pragma once

#include "korva/controls/dialog_service.h"

namespace korva::controls {

class QtDialogService : public DialogService {
  public:
    void showMessage(MessageKind kind, const QString& caption, const QString& text) override;
    Answer confirm(const QString& caption, const QString& text, ConfirmButtons buttons) override;
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& default_value) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    bool choosePrinter(QPrinter& printer) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    bool openWithAssociatedProgram(const QString& path) override;
    QString temporaryFolder() override;
    void beep() override;
};

}  // namespace korva::controls
