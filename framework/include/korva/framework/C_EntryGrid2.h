// The browse window of the first family: a tool bar and context menu with New, Change, Delete,
// Filter, Print and Exit, the session's restrictions on the buttons at each show, the filter
// exchange with its memory, ordering by a clicked title, and the printed listing of the grid.
// A derived window sets MainTable and Grid, binds B_Novo and replaces the change and delete
// handlers.
#pragma once

#include <string>

#include <QStringList>

#include "korva/framework/tool_bar_window.h"

class QAction;
class QToolButton;

namespace korva::controls {
class DataGrid;
class PopupMenu;
}  // namespace korva::controls

namespace korva::dataset {
class Field;
class Query;
}  // namespace korva::dataset

namespace korva::report {
class Report;
}

namespace korva::framework {

class TF_EntryGrid2 : public ToolBarWindow {
    Q_OBJECT
  public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);
    ~TF_EntryGrid2() override;

    std::string SQL_INICIAL_Filtro;      // MainTableFiltro's statement at the last show
    std::string ULTIMO_CRITERIO_Filtro;  // criterion of the last filter that changed it
    std::string ULTIMO_ORDER_BY_Filtro;  // ordering of the last filter or title click
    std::string ULTIMA_CONDICAO_EXTRA;   // extra condition of the last AplicaFiltro
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    dataset::Query* MainTableFiltro = nullptr;   // what the filter rewrites; MainTable by default
    report::Report* Report = nullptr;            // free for the derived window
    controls::DataGrid* Grid = nullptr;          // printed with TF_Listagem
    controls::DataGrid* cxGridTV = nullptr;      // printed as a table view when Grid is not set
    controls::DataGrid* cxGridBandTV = nullptr;  // printed as a banded view otherwise
    dataset::Query* MainTable = nullptr;         // the list query, set by the derived window
    QStringList ReportFields;                    // free for the derived window
    QString Log_Korva;                           // free for the derived window

    QToolButton* B_Novo() const { return b_novo_; }
    QToolButton* B_Altera() const { return b_altera_; }
    QToolButton* B_Exclui() const { return b_exclui_; }
    QToolButton* B_Filtro() const { return b_filtro_; }
    QToolButton* B_Print() const { return b_print_; }
    QToolButton* B_Sair() const { return b_sair_; }
    controls::PopupMenu* PopupMenu1() const { return popup_menu1_; }
    QAction* menuItem(const char* object_name) const;

    void SetMaintableFiltro(dataset::Query* Query) { MainTableFiltro = Query; }
    const std::string& GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    const std::string& GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // The remembered filter again with `Condicao` as extra condition, without the dialog.
    void AplicaFiltro(const std::string& Condicao);
    // Reads the current row of MainTable again from the database, by the column pChaveUnica.
    void AtualizaValueFields(const std::string& pChaveUnica);

    // Handlers a derived window may replace.
    virtual void B_SairClick();
    virtual void B_PrintClick();
    virtual void B_FiltroClick();
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void FormShow();
    virtual void Novo1Click();
    virtual void Altera1Click();
    virtual void Exclui1Click();
    virtual void Filtro1Click();
    virtual void Imprime1Click();
    virtual void Sair1Click();
    // Orders the clicked column's data set ascending, then descending on the next click.
    virtual void OnCliqueTitulo(controls::DataGrid& grid, const QString& field_name);

    // Binds `grid`'s title clicks to OnCliqueTitulo.
    void bindTitleClicks(controls::DataGrid& grid);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void runFilter(const std::string& extra_condition, bool hidden);

    QToolButton* b_novo_ = nullptr;
    QToolButton* b_altera_ = nullptr;
    QToolButton* b_exclui_ = nullptr;
    QToolButton* b_filtro_ = nullptr;
    QToolButton* b_print_ = nullptr;
    QToolButton* b_sair_ = nullptr;
    controls::PopupMenu* popup_menu1_ = nullptr;
};

// Orders `grid`'s data set ascending by the clicked field (the grid itself is not used).
void OrdenaTitulo(controls::DataGrid* grid, const dataset::Field& column);

}  // namespace korva::framework
