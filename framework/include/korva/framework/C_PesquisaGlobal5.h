// The compact lookup dialog: an initial ordering column, a search with exactly one hit confirms
// at once, and a ROWID column is never shown nor offered for searching.
#pragma once

#include "korva/framework/search_lookup_dialog.h"

namespace korva::framework {

class TF_PesquisaGlobal5 : public SearchLookupDialog {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // ResultField, DefaultField and DefaultOperator are 1-based; DefaultOperator 1 is
    // "Iniciado" here and 3 "Contendo". A non-empty OrderField orders the list at first.
    engine::Value Open(const std::string& SQL, int ResultField, int DefaultField,
                       int DefaultOperator, pgStyle Style, const std::string& OrderField);

    QToolButton* B_Localiza() const { return b_localiza_; }
    virtual void B_LocalizaClick();

    int Tag = 0;  // 1 while the search bar is in use

  protected:
    void runSearch() override { B_LocalizaClick(); }
    void columnListFilled() override;
    void searchBarShown(bool shown) override;
    void FormShow() override;

  private:
    void QueryAfterOpen();

    QToolButton* b_localiza_;
    QAction* b_localiza_item_;  // its place on the tool bar, which shows or hides it
};

// The look and keys TF_PesquisaGlobal5 shares with the multi-select lookup.
SearchLookupDialog::Design compactLookupDesign();

// Created at library load, freed by LibExit; null outside that time.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace korva::framework
