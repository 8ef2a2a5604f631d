// The lookup dialog over a query its caller fills: with WordSearch the caller's statement holds a
// string parameter WordSearch that the search box fills (a bound value, never statement text);
// a title click re-sorts the list through OrdenaGrid. After a confirmed Open every column of the
// chosen row stays readable through GetResults.
#pragma once

#include <string>
#include <vector>

#include "korva/controls/modal_window.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/engine/value.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korva::controls {
class DataGrid;
class PopupMenu;
}  // namespace korva::controls

namespace korva::framework {

class TF_PesquisaGlobal : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    int ResultField = 1;      // 1-based column Open returns; set by the caller
    bool WordSearch = false;  // shows the search bar; set by the caller

    // The caller fills Query's SQL and parameters first. Column ResultField of the confirmed
    // row, null when cancelled.
    engine::Value Open();
    // After a confirmed Open: column `index` (1-based) of the chosen row.
    engine::Value GetResults(int index) const;

    dataset::Query& Query() { return query_; }
    dataset::DataSource& DataSource1() { return data_source_; }
    controls::DataGrid* DBGrid1() const { return grid_; }
    QFrame* Panel1() const { return panel1_; }
    QLineEdit* Word_Search() const { return word_search_; }
    QRadioButton* RadioButton1() const { return radio_button1_; }
    QRadioButton* RadioButton2() const { return radio_button2_; }
    QRadioButton* RadioButton3() const { return radio_button3_; }
    QToolButton* B_OK() const { return b_ok_; }
    QToolButton* B_Cancela() const { return b_cancela_; }
    QToolButton* B_Pesquisa() const { return b_pesquisa_; }
    QAction* Pesquisar1() const { return pesquisar1_; }

    virtual void B_PesquisaClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FormShow();

    std::vector<engine::Value> Results;  // the confirmed row, one value per column
    dataset::Query query_{"Data_Base"};
    dataset::DataSource data_source_{&query_};
    QToolButton* b_ok_;
    QToolButton* b_cancela_;
    QFrame* panel1_;
    QLabel* label1_;
    QRadioButton* radio_button1_;
    QRadioButton* radio_button2_;
    QRadioButton* radio_button3_;
    QLineEdit* word_search_;
    QToolButton* b_pesquisa_;
    controls::DataGrid* grid_;
    controls::PopupMenu* popup_menu1_;
    QAction* pesquisar1_;
    controls::PopupMenu* popup_menu2_;
    QAction* pesquisar2_;
};

// Re-sorts a grid whose data set is a query by the clicked column: ascending, then descending,
// then ascending again. A statement the database refuses is put back after "Erro no filtro!".
void OrdenaGrid(controls::DataGrid& Grid, const QString& field_name);

// The single-line statement OrdenaGrid opens: `text` (lines each followed by a line break)
// with its condition kept and its ordering replaced.
std::string ordenaGridText(const std::string& text, const std::string& field_name);

// Created at library load, freed by LibExit; null outside that time.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

}  // namespace korva::framework
