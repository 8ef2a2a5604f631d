// What TF_PesquisaGlobal2 and TF_PesquisaGlobal5 share: a modal lookup over a wrapped caller
// statement, a read-only grid, the search bar (column, operator, value, case) that rewrites the
// WHERE line and the title click that rewrites the ORDER BY line. Each class gives its own
// operator order, layout and extras.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QStringList>

#include "korva/controls/modal_window.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/engine/value.h"
#include "korva/framework/lookup_sql.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace korva::controls {
class DataGrid;
class DatasetTableModel;
class PopupMenu;
}  // namespace korva::controls

namespace korva::framework {

class SearchLookupDialog : public controls::ModalWindow {
    Q_OBJECT
  public:
    // What each class declares differently.
    struct Design {
        QStringList operators;     // ComboBox2, in the class's own order
        QString search_caption;    // Pesquisar1's caption
        QString tool_bar_name;     // ToolBar1 or ToolBar2
        bool glyph_above_caption;  // the tool bar buttons' look
        QSize button_size;
        int tool_bar_height;         // Panel_ToolBar's
        QString localizar_caption;   // PopupMenu2's item
        bool enter_searches_in_bar;  // Enter searches anywhere in the bar, else in Word_Search
    };

    ~SearchLookupDialog() override;

    dataset::Query& Query() { return query_; }
    dataset::DataSource& DataSource1() { return data_source_; }
    controls::DataGrid* DBGrid1() const { return grid_; }
    QFrame* Panel1() const { return panel1_; }
    QComboBox* ComboBox1() const { return combo_box1_; }
    QComboBox* ComboBox2() const { return combo_box2_; }
    QLineEdit* Word_Search() const { return word_search_; }
    QRadioButton* RadioMaiuscula() const { return radio_maiuscula_; }
    QRadioButton* RadioMinuscula() const { return radio_minuscula_; }
    QRadioButton* RadioIdentico() const { return radio_identico_; }
    QToolButton* B_OK() const { return b_ok_; }
    QToolButton* B_Cancela() const { return b_cancela_; }
    controls::PopupMenu* PopupMenu1() const { return popup_menu1_; }
    QAction* Pesquisar1() const { return pesquisar1_; }
    QAction* OK1() const { return ok1_; }
    QAction* Cancela1() const { return cancela1_; }

    std::string Predicado(const std::string& operador, const std::string& valor) const {
        return framework::Predicado(operador, valor);
    }

  protected:
    SearchLookupDialog(const Design& design, QWidget* parent);

    QToolBar* toolBar() const { return tool_bar_; }
    controls::DatasetTableModel& gridModel() const { return *model_; }
    QVBoxLayout& windowLayout() const { return *window_layout_; }

    // The common steps of Open: wraps `sql`, opens it, sets the search bar up, shows the dialog
    // and returns column `result_field` of the confirmed row, null when cancelled.
    engine::Value openLookup(const std::string& sql, int result_field, int default_field,
                             int default_operator, pgStyle style, const std::string& order_field);

    // Rewrites the WHERE line from the search bar and reopens the query (wait cursor).
    void searchFromBar();
    // `lines` with the search condition the bar describes in place of the previous one.
    SqlLines withSearchCondition(SqlLines lines) const;
    // Puts `lines` into the query and opens it (wait cursor).
    void reopen(SqlLines lines);
    // Rewrites the ORDER BY line for a clicked title and reopens the query.
    void orderByTitle(const QString& field_name);
    // The search button's click; the menu item F3 and Enter in the search bar run it.
    virtual void runSearch() = 0;
    // With the column list filled and the defaults chosen: a class drops what it never offers.
    virtual void columnListFilled() {}
    virtual void searchBarShown(bool shown) = 0;
    virtual void FormShow() {}
    // A double click on a row confirms it.
    virtual void DBGrid1DblClick();

    // Selects the search text, also once the dialog has become the active window.
    void selectSearchText();

    // The compact lookups' B_Localiza: after OK and Cancela, disabled until Word_Search holds
    // text, clicked by F3 (Pesquisar1), running `click` inside the guard.
    struct LocalizaButton {
        QToolButton* button;
        QAction* item;  // its place on the tool bar, which shows or hides it
    };
    LocalizaButton addLocalizaButton(std::function<void()> click);
    // The compact lookups' search bar: column and operator over the value, the case radio
    // buttons stacked at the right.
    void layOutCompactSearchBar();
    // After a search of a compact lookup: exactly one row confirms the dialog at once, two or
    // more leave the cursor on the first.
    void confirmSingleHit();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Enter in the search bar: the search, then the focus in the grid.
    void searchAndFocusGrid();

  private:
    SearchCase searchCase() const;

    dataset::Query query_{"Data_Base"};
    dataset::DataSource data_source_{&query_};
    QVBoxLayout* window_layout_;
    QToolBar* tool_bar_;
    QToolButton* b_ok_;
    QToolButton* b_cancela_;
    QFrame* panel1_;
    QComboBox* combo_box1_;
    QComboBox* combo_box2_;
    QLineEdit* word_search_;
    QRadioButton* radio_maiuscula_;
    QRadioButton* radio_minuscula_;
    QRadioButton* radio_identico_;
    controls::DataGrid* grid_;
    controls::DatasetTableModel* model_;
    controls::PopupMenu* popup_menu1_;
    QAction* pesquisar1_;
    QAction* ok1_;
    QAction* cancela1_;
    controls::PopupMenu* popup_menu2_ = nullptr;
    QAction* localizar1_ = nullptr;
    bool select_on_activation_ = false;  // selectSearchText waits for the activation
};

}  // namespace korva::framework
