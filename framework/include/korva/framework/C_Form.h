// The first family's dialog and consultation window: the exit button, Esc from anywhere through
// the context menu's Sair1, and Enter as Tab (in a grid: the next column, wrapping to the first).
#pragma once

#include "korva/framework/C_Global_Form.h"

class QAction;
class QToolButton;

namespace korva::controls {
class PopupMenu;
}

namespace korva::framework {

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
  public:
    explicit TF_Single_Form(QWidget* parent = nullptr);
    ~TF_Single_Form() override;

    QToolButton* B_Sair() const { return b_sair_; }
    controls::PopupMenu* PopupMenu3() const { return popup_menu3_; }
    QAction* Sair1() const { return sair1_; }

    // Handlers a derived window may replace; Sair1Click clicks B_Sair, so a replaced
    // B_SairClick also changes what Esc does.
    virtual void Sair1Click();
    virtual void FormCreate();
    virtual void FormShow() {}
    virtual void FormDestroy() {}

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QToolButton* b_sair_;
    controls::PopupMenu* popup_menu3_;
    QAction* sair1_;
};

}  // namespace korva::framework
