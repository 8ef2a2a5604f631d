// The filter dialog of the first browse family: a free-text condition, typed or assembled with
// the operator buttons, and a list of ordering columns. OK builds a new SELECT over the browse
// window's initial statement and tests it against the database before accepting it.
#pragma once

#include <string>
#include <vector>

#include "korva/controls/modal_window.h"
#include "korva/dataset/param.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace korva::dataset {
class Field;
class Query;
}  // namespace korva::dataset

namespace korva::framework {

class TF_FiltroGlobal : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TF_FiltroGlobal(QWidget* parent = nullptr);
    ~TF_FiltroGlobal() override;

    dataset::Query* MTable = nullptr;  // the browse data set handed to Filtro
    std::string SQL_MAINTABLE;         // the browse window's initial statement
    std::string CONDICAO_EXTRA;        // always ANDed in
    QString StrWhere;                  // the criterion as it was when the dialog opened
    std::string ResultCommand;         // the statement built on OK
    int ParametersCount = 0;
    std::vector<dataset::Param> ParametersValues;  // MTable's parameters: name, type and value

    // The statement to use: the new one on OK, MainTable's current one on Cancel. With Oculto
    // nothing is shown and OK is performed at once; a rejected statement is then reported and
    // the caller's operation ends with a silent abort.
    std::string Filtro(dataset::Query& MainTable, bool Oculto);

    // One comparison of the selected column, to append to the criterion; empty when nothing
    // was chosen.
    QString Expressao(const QString& titulo, const QString& operador);
    QString ExpressaoLike(int opcao);

    // The chosen ordering as comma text, as the browse window remembers it.
    QString orderCommaText() const;
    void setOrderCommaText(const QString& text);

    // Builds ResultCommand and tests it; false (after the error box) when it is rejected.
    bool B_OKClick();

    QPlainTextEdit* MemoWhere() const { return memo_where_; }
    QListWidget* ListFieldWhere() const { return list_field_where_; }
    QListWidget* ListFieldOrder() const { return list_field_order_; }
    QListWidget* ListFieldOrderSelect() const { return list_field_order_select_; }
    QCheckBox* ckDesc() const { return ck_desc_; }
    QTabWidget* PageControl1() const { return page_control1_; }

  private:
    void buildCriterionPage();
    void buildOrderingPage();
    QToolButton* addOperator(QGroupBox& box, const char* name, const QString& caption,
                             const QString& hint, int row, int column, int span = 1);
    void appendToCriterion(const QString& text);
    // The field of the selected column, or null without a selection.
    const dataset::Field* selectedField() const;
    void Periodo();
    void addOrdering();
    void removeOrdering();
    void fillOrderList();

    QTabWidget* page_control1_ = nullptr;
    QListWidget* list_field_where_ = nullptr;
    QPlainTextEdit* memo_where_ = nullptr;
    QListWidget* list_field_order_ = nullptr;
    QListWidget* list_field_order_select_ = nullptr;
    QCheckBox* ck_desc_ = nullptr;
};

}  // namespace korva::framework
