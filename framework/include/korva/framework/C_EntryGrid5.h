// The browse window of the second family: the tool bar and context menu, buttons that follow
// the row count and the session's restrictions, the criterion rows of the last filter kept in
// Q_Criterio_Filtro2, ordering by a clicked title, the printed listing, and Spanish and English
// captions through the language dispatcher. A derived window gives MainTable its statement and
// update statements, binds B_Novo and replaces the change and delete handlers.
#pragma once

#include <QStringList>

#include "korva/controls/modal_window.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"

class QAction;
class QToolButton;
class QVBoxLayout;

namespace korva::controls {
class DataGrid;
class PopupMenu;
}  // namespace korva::controls

namespace korva::i18n {
class WindowTranslation;
}

namespace korva::report {
class Report;
}

namespace korva::framework {

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    report::Report* Report = nullptr;            // free for the derived window
    controls::DataGrid* Grid = nullptr;          // printed as a plain grid
    controls::DataGrid* cxGridTV = nullptr;      // printed as a table view when Grid is not set
    controls::DataGrid* cxGridBandTV = nullptr;  // printed as a banded view otherwise
    QStringList ReportFields;                    // free for the derived window
    QString Log_Korva;                           // free for the derived window

    dataset::Query MainTable{"Data_Base"};  // the derived window gives its statement
    dataset::UpdateSql UPD_MainTable;
    dataset::DataSource DS_MainTable{&MainTable};
    dataset::Query Q_Criterio_Filtro2{"Data_base"};  // criterion rows of the last filter
    dataset::UpdateSql Upd_Criterio;

    QToolButton* B_Novo() const { return buttons_.novo; }
    QToolButton* B_Altera() const { return buttons_.altera; }
    QToolButton* B_Exclui() const { return buttons_.exclui; }
    QToolButton* B_Localiza() const { return buttons_.localiza; }
    QToolButton* B_Pesquisa_Principal() const { return buttons_.pesquisa; }
    QToolButton* B_Filtro() const { return buttons_.filtro; }
    QToolButton* B_Print() const { return buttons_.print; }
    QToolButton* B_Sair() const { return buttons_.sair; }
    QAction* menuItem(const char* object_name) const;
    i18n::WindowTranslation& siLang_F_EntryGrid5() const { return *translation_; }

    bool noInsert() const { return NO_Insert; }
    bool noUpdate() const { return NO_Update; }
    bool noDelete() const { return NO_Delete; }

    // The buttons follow the row count and the restrictions.
    void Ativa_Desativa_Botoes();

    virtual void B_SairClick();
    virtual void B_PrintClick();
    virtual void B_FiltroClick();
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void FormShow();
    virtual void FormClose();
    // Orders MainTable-like data sets by a clicked title: CliqueTitulo always ascending,
    // CliqueTituloCxGrid against the view's current order of that column.
    virtual void CliqueTitulo(controls::DataGrid& grid, const QString& field_name);
    virtual void CliqueTituloCxGrid(controls::DataGrid& pGrid, const QString& field_name);

  protected:
    QVBoxLayout& clientLayout() const { return *client_layout_; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Buttons {
        QToolButton* novo = nullptr;
        QToolButton* altera = nullptr;
        QToolButton* exclui = nullptr;
        QToolButton* localiza = nullptr;
        QToolButton* pesquisa = nullptr;
        QToolButton* filtro = nullptr;
        QToolButton* print = nullptr;
        QToolButton* sair = nullptr;
    };
    void buildTranslation();

    Buttons buttons_;
    QVBoxLayout* client_layout_ = nullptr;
    controls::PopupMenu* popup_menu1_ = nullptr;
    i18n::WindowTranslation* translation_ = nullptr;
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;  // the filter dialog while it is open
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

}  // namespace korva::framework
