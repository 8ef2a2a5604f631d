// The error dialog: every error no window handles ends in Translate, which shows the database's
// readable sentence for it and keeps the technical text for the support staff. Errors of the
// online accounting integration ("CTB_ONLINE") list the collected inconsistencies instead.
#pragma once

#include <exception>

#include <QString>

#include "korva/controls/modal_window.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace korva::controls {
class PopupMenu;
}

namespace korva::framework {

class TF_Erro : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application's exception handler; returns when the user has closed the dialog.
    // Errors of the translation query and of the accounting package leave it.
    void Translate(const std::exception& E);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    QLabel* Image1() const { return image1_; }
    QLabel* Image2() const { return image2_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    QToolButton* SpeedButton1() const { return speed_button1_; }
    controls::PopupMenu* PopupMenu1() const { return popup_menu1_; }
    const QString& sMensagemTecnica() const { return s_mensagem_tecnica_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void processarInconsistenciasContabeis();

    QLabel* image1_;
    QLabel* image2_;
    QPlainTextEdit* memo1_;
    QToolButton* speed_button1_;
    controls::PopupMenu* popup_menu1_;
    QAction* fechar1_;
    QString s_mensagem_tecnica_;  // the technical message of the last error shown
};

// Created at library load, freed by LibExit; null outside that time.
extern TF_Erro* F_Erro;

}  // namespace korva::framework
