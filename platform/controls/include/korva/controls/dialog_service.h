// One door for every dialog a window shows: message boxes, input box, file-open dialog,
// clipboard, "open with the associated program", temporary folder and beep. Windows call
// dialogs(); tests install a ScriptedDialogService with ScopedDialogService.
#pragma once

#include <QString>

class QPrinter;

namespace korva::controls {

enum class MessageKind { Error, Warning, Information, Confirmation };

// The buttons of a confirmation box; Esc answers No or Cancel.
enum class ConfirmButtons { YesNo, YesNoCancel };

enum class Answer { Yes, No, Cancel };

class DialogService {
  public:
    virtual ~DialogService() = default;

    // Error, warning or information box with an OK button.
    virtual void showMessage(MessageKind kind, const QString& caption, const QString& text) = 0;
    virtual Answer confirm(const QString& caption, const QString& text, ConfirmButtons buttons) = 0;
    // The text typed; `default_value` when the box is cancelled, as the original input box.
    virtual QString inputBox(const QString& title, const QString& prompt,
                             const QString& default_value) = 0;
    // The chosen file, empty when cancelled. `filter` as in QFileDialog ("PDF (*.pdf)").
    virtual QString openFileName(const QString& caption, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter) = 0;
    // The print dialog: sets `printer` up; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
    // False when no program could be started for the file.
    virtual bool openWithAssociatedProgram(const QString& path) = 0;
    virtual QString temporaryFolder() = 0;
    virtual void beep() = 0;

    // Shorthands with the captions the module's boxes use when none is given.
    void error(const QString& text, const QString& caption = QStringLiteral("Erro"));
    void warning(const QString& text, const QString& caption = QStringLiteral("Atenção"));
    void information(const QString& text, const QString& caption = QStringLiteral("Informação"));
    Answer confirmYesNo(const QString& text,
                        const QString& caption = QStringLiteral("Confirmação"));
    Answer confirmYesNoCancel(const QString& text,
                              const QString& caption = QStringLiteral("Confirmação"));
};

// The installed service, or the one that shows real Qt dialogs.
DialogService& dialogs();

// Installs `service` for the lifetime of this object, then puts the previous one back.
class ScopedDialogService {
  public:
    explicit ScopedDialogService(DialogService& service);
    ~ScopedDialogService();
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;

  private:
    DialogService* previous_;  // restored on destruction
};

}  // namespace korva::controls
