// The second family's dialog and consultation window: as TF_Single_Form, except that Enter in a
// memo starts a new line and Enter in a cell editor of a grid stays with the grid.
#pragma once

#include "korva/framework/C_Global_Form5.h"

class QAction;
class QToolButton;

namespace korva::controls {
class PopupMenu;
}

namespace korva::framework {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
  public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair() const { return b_sair_; }
    controls::PopupMenu* PopupMenu3() const { return popup_menu3_; }
    QAction* Sair1() const { return sair1_; }

    // Closes the window; a modal one ends with Cancel.
    virtual void B_SairClick();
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
