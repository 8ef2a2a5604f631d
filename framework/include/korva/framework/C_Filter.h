// The bare OK/Cancel dialog the login confirmation is built on: a white tool bar with "&OK" and
// "&Cancela", Enter as Tab.
#pragma once

#include "korva/controls/modal_window.h"

class QToolButton;
class QVBoxLayout;

namespace korva::controls {
class EnterMovesFocus;
}

namespace korva::framework {

class TFilter : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TFilter(QWidget* parent = nullptr);

    QToolButton* B_OK() const { return b_ok_; }
    QToolButton* B_Cancela() const { return b_cancela_; }

    // Both close the dialog: OK with Ok, Cancela with Cancel.
    virtual void B_OKClick();
    virtual void B_CancelaClick();

  protected:
    QVBoxLayout& clientLayout() const { return *client_layout_; }
    // For a dialog whose Enter does nothing but what its own controls make of it.
    void dropEnterMovesFocus();

  private:
    QVBoxLayout* client_layout_;
    QToolButton* b_ok_;
    QToolButton* b_cancela_;
    controls::EnterMovesFocus* enter_moves_focus_;
};

}  // namespace korva::framework
