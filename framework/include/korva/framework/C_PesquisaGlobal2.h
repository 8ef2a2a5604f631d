// The lookup dialog with a search bar over the whole window's width; base of the material
// search. Open returns one column of the confirmed row, null when cancelled.
#pragma once

#include "korva/framework/search_lookup_dialog.h"

namespace korva::framework {

class TF_PesquisaGlobal2 : public SearchLookupDialog {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // ResultField, DefaultField and DefaultOperator are 1-based; DefaultOperator 1 is
    // "Contendo" here.
    engine::Value Open(const std::string& SQL, int ResultField, int DefaultField,
                       int DefaultOperator, pgStyle Style);

    QToolButton* B_Pesquisa() const { return b_pesquisa_; }
    virtual void B_PesquisaClick();

  protected:
    void runSearch() override { B_PesquisaClick(); }
    void searchBarShown(bool) override {}  // B_Pesquisa goes with the bar
    void FormShow() override;

  private:
    QToolButton* b_pesquisa_;
};

// Created at library load, freed by LibExit; null outside that time.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace korva::framework
