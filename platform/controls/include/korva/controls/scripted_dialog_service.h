// A dialog service for tests: answers come from queues filled beforehand, and every box shown
// is recorded. A dialog asked for with nothing queued is an error, so a test never hangs on
// an unexpected question.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "korva/controls/dialog_service.h"

namespace korva::controls {

enum class DialogKind { Message, Confirmation, InputBox, OpenFile, SaveFile, Printer };

struct ShownDialog {
    DialogKind dialog;    // which dialog was asked for
    MessageKind message;  // for Message: the box's kind; Confirmation otherwise
    QString caption;      // caption or title
    QString text;         // message text or prompt; the filter for file dialogs
};

class UnexpectedDialog : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ScriptedDialogService : public DialogService {
  public:
    void queueAnswer(Answer answer) { answers_.push_back(answer); }
    // std::nullopt stands for Cancel.
    void queueInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }
    // An empty name stands for Cancel.
    void queueFileName(const QString& path) { file_names_.push_back(path); }
    void setTemporaryFolder(const QString& folder) { temporary_folder_ = folder; }

    const std::vector<ShownDialog>& shown() const { return shown_; }
    const std::vector<QString>& openedFiles() const { return opened_files_; }
    int beeps() const { return beeps_; }
    // Answers queued but never asked for.
    std::size_t pendingAnswers() const {
        return answers_.size() + inputs_.size() + file_names_.size();
    }

    void showMessage(MessageKind kind, const QString& caption, const QString& text) override;
    Answer confirm(const QString& caption, const QString& text, ConfirmButtons buttons) override;
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& default_value) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    // Takes a queued answer: Yes prints with the printer as the caller set it up.
    bool choosePrinter(QPrinter& printer) override;
    void setClipboardText(const QString& text) override { clipboard_ = text; }
    QString clipboardText() override { return clipboard_; }
    bool openWithAssociatedProgram(const QString& path) override;
    QString temporaryFolder() override;
    void beep() override { ++beeps_; }

  private:
    QString takeFileName(DialogKind dialog, const QString& caption, const QString& filter);

    std::deque<Answer> answers_;                 // for confirm() and choosePrinter()
    std::deque<std::optional<QString>> inputs_;  // for inputBox()
    std::deque<QString> file_names_;             // for openFileName() and saveFileName()
    std::vector<ShownDialog> shown_;             // every dialog asked for, in order
    std::vector<QString> opened_files_;          // paths given to openWithAssociatedProgram
    QString clipboard_;                          // kept here, not on the system clipboard
    QString temporary_folder_;                   // empty: the system's
    int beeps_ = 0;
};

}  // namespace korva::controls
