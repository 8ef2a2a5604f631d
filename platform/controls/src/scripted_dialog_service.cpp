/*
 * Answers dialog requests from prepared queues, with no user and no window. Each dialog is first
 * recorded in shown_, then takes the front entry of its queue, so answers must be queued in the
 * order the dialogs will appear. An empty queue throws UnexpectedDialog, and the record of that
 * dialog is kept. Confirmations and the printer choice share one queue, as do opening and saving
 * files.
 */
#include "korva/controls/scripted_dialog_service.h"

#include <QDir>

namespace korva::controls {
namespace {

[[noreturn]] void throwUnexpected(const char* dialog, const QString& caption, const QString& text) {
    // The three texts are filled in by one arg call, so a "%1" inside a caption or message is left
    // as it is and not replaced in turn.
    throw UnexpectedDialog(QStringLiteral("Nenhuma resposta programada para %1 \"%2\": %3")
                               .arg(QString::fromUtf8(dialog), caption, text)
                               .toStdString());
}

}  // namespace

void ScriptedDialogService::showMessage(MessageKind kind, const QString& caption,
                                        const QString& text) {
    // A message has nothing to answer, so it takes no queue entry and cannot throw
    // UnexpectedDialog.
    shown_.push_back({DialogKind::Message, kind, caption, text});
}

Answer ScriptedDialogService::confirm(const QString& caption, const QString& text,
                                      ConfirmButtons buttons) {
    shown_.push_back({DialogKind::Confirmation, MessageKind::Confirmation, caption, text});
    if (answers_.empty())
        throwUnexpected("a confirmação", caption, text);
    const Answer answer = answers_.front();
    answers_.pop_front();
    // A two-button box has no Cancel: Esc there means No.
    if (answer == Answer::Cancel && buttons == ConfirmButtons::YesNo)
        return Answer::No;
    return answer;
}

QString ScriptedDialogService::inputBox(const QString& title, const QString& prompt,
                                        const QString& default_value) {
    shown_.push_back({DialogKind::InputBox, MessageKind::Confirmation, title, prompt});
    if (inputs_.empty())
        throwUnexpected("a caixa de entrada", title, prompt);
    const std::optional<QString> input = inputs_.front();
    inputs_.pop_front();
    // An entry without a value plays the cancelled box, which gives the default as in
    // QtDialogService.
    return input.value_or(default_value);
}

QString ScriptedDialogService::openFileName(const QString& caption, const QString& filter) {
    return takeFileName(DialogKind::OpenFile, caption, filter);
}

QString ScriptedDialogService::saveFileName(const QString& caption, const QString& filter) {
    return takeFileName(DialogKind::SaveFile, caption, filter);
}

QString ScriptedDialogService::takeFileName(DialogKind dialog, const QString& caption,
                                            const QString& filter) {
    // The filter is stored in the place of the text.
    shown_.push_back({dialog, MessageKind::Confirmation, caption, filter});
    if (file_names_.empty())
        throwUnexpected("a escolha de arquivo", caption, filter);
    const QString path = file_names_.front();
    file_names_.pop_front();
    return path;
}

bool ScriptedDialogService::choosePrinter(QPrinter&) {
    shown_.push_back({DialogKind::Printer, MessageKind::Confirmation, QString(), QString()});
    if (answers_.empty())
        throwUnexpected("a impressora", QString(), QString());
    const Answer answer = answers_.front();
    answers_.pop_front();
    // Only Yes picks a printer; No and Cancel both count as cancelling.
    return answer == Answer::Yes;
}

bool ScriptedDialogService::openWithAssociatedProgram(const QString& path) {
    // Nothing is opened: the path is noted and success is reported.
    opened_files_.push_back(path);
    return true;
}

QString ScriptedDialogService::temporaryFolder() {
    // The system's folder is used until another one has been set.
    return temporary_folder_.isEmpty() ? QDir::tempPath() : temporary_folder_;
}

}  // namespace korva::controls
