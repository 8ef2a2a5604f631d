// Asks again for a database user name and password and checks them by opening a second
// connection with the host's parameters. The typed password lives only as long as that check:
// it is never logged, the second connection is closed before the check returns, and the
// password box is emptied whenever the dialog closes.
#pragma once

#include <cstdint>

#include <QString>

#include "korva/dataset/query.h"
#include "korva/framework/C_Filter.h"

class QKeyEvent;
class QLabel;

namespace korva::controls {
class DataEdit;
}

namespace korva::framework {

class TF_Login_Confirmacao : public TFilter {
    Q_OBJECT
  public:
    explicit TF_Login_Confirmacao(QWidget* parent = nullptr);
    ~TF_Login_Confirmacao() override;

    QLabel* Image1() const { return image1_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    controls::DataEdit* Usuario() const { return usuario_; }
    controls::DataEdit* Senha() const { return senha_; }
    dataset::Query& Query1() { return query1_; }

    // A match closes the dialog with conectou set; otherwise the error box, the focus in Senha
    // and the dialog stays open.
    void B_OKClick() override;
    void B_CancelaClick() override;
    void UsuarioExit();

    // Whether the employee whose user name is in Usuario may take returns from a customer on a
    // delivery list.
    bool permiteClienteDevRomaneio();

    bool conectou = false;  // the last check succeeded
    QString current_user;   // the user name that passed
    std::int32_t codigo_user = 0;

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool UsuarioKeyDown(QKeyEvent& key);
    bool SenhaKeyDown(QKeyEvent& key);
    void FormActivate();

    QLabel* image1_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    controls::DataEdit* usuario_;
    controls::DataEdit* senha_;
    dataset::Query query1_{"Data_Base"};
    bool activation_pending_ = false;  // the user name is filled once per showing
};

}  // namespace korva::framework
