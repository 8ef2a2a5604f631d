/*
 * Runs a dialog modally and reports how it was closed as a ModalResult. closeWith stores the
 * result before it ends the dialog, and canClose can refuse.
 */
#include "korva/controls/modal_window.h"

#include "korva/controls/activation_return.h"

namespace korva::controls {

ModalWindow::ModalWindow(QWidget* parent) : QDialog(parent) {
    // Minimise like the module's forms; the dialog's context-help button is not theirs.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

ModalResult ModalWindow::showModal() {
    const ActivationReturn keys_back;
    // Cleared on each run, so closing without closeWith counts as Cancel and not as the previous
    // answer.
    result_ = ModalResult::None;
    exec();
    return result_ == ModalResult::None ? ModalResult::Cancel : result_;
}

void ModalWindow::closeWith(ModalResult result) {
    if (!canClose())
        return;
    result_ = result;
    QDialog::done(result == ModalResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace korva::controls
