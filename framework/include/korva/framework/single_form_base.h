// What both families' dialog and consultation windows add to their plain base window: the exit
// button B_Sair, Esc from anywhere through the context menu's Sair1, Enter as Tab, and the
// creation, show and destruction handlers. TF_Single_Form and TF_Single_Form5 are this over
// TF_Global_Form and TF_Global_Form5; each family's look and Enter rule are in
// single_form_base.cpp.
#pragma once

#include "korva/framework/C_Global_Form.h"
#include "korva/framework/C_Global_Form5.h"

class QAction;
class QToolButton;

namespace korva::controls {
class PopupMenu;
}

namespace korva::framework {

template <class GlobalForm>
class SingleFormBase : public GlobalForm {
  public:
    ~SingleFormBase() override;

    QToolButton* B_Sair() const { return b_sair_; }
    controls::PopupMenu* PopupMenu3() const { return popup_menu3_; }
    QAction* Sair1() const { return sair1_; }

    // Handlers a derived window may replace. B_SairClick closes the window (a modal one ends
    // with Cancel); Sair1Click clicks B_Sair, so a replaced B_SairClick also changes what Esc does.
    virtual void B_SairClick();
    virtual void Sair1Click();
    virtual void FormCreate();
    virtual void FormShow() {}
    virtual void FormDestroy() {}

  protected:
    explicit SingleFormBase(QWidget* parent);
    void showEvent(QShowEvent* event) override;

  private:
    QToolButton* b_sair_;
    controls::PopupMenu* popup_menu3_;
    QAction* sair1_;
};

extern template class SingleFormBase<TF_Global_Form>;
extern template class SingleFormBase<TF_Global_Form5>;

}  // namespace korva::framework
