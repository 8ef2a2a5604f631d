// The multi-select lookup: a compact lookup whose caller describes the search in
// parametrosPesquisa, may let the user tick several rows (a first column SEL of 0 or 1) and get
// all their keys back, and may restrict the rows to active or inactive ones by a flag column.
// The parameters go back to their defaults after every use, so each call fills them again.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QStringList>

#include "korva/dataset/update_sql.h"
#include "korva/framework/search_lookup_dialog.h"

class QAbstractItemDelegate;
class QCheckBox;

namespace korva::framework {

struct TParametrosPesquisa {
    std::string Sql;             // in multi-select mode its first column is SEL
    int ResultField = 1;         // multi-select: 0-based column returned for each ticked row
    int DefaultField = 2;        // 1-based entry of the column list
    int DefaultOperator = 3;     // 1-based entry of the operator list; 3 is "Contendo"
    std::string nomeCampoAtivo;  // upper case: the column of the active flag (1 active)
    pgStyle Style = pgStyle::pgWordSearch;  // the search bar shows either way
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public SearchLookupDialog {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // Shows the dialog. Single selection: the text of every column of the confirmed row.
    // Multi-select: every column of a result of one row, else column ResultField of every
    // ticked row in the list's order. None when the user cancelled; a failure is shown by the
    // application's exception handler and gives none as well. The parameters are reset.
    std::optional<QStringList> Open();
    void LimpaParametros();

    QToolButton* B_Localiza() const { return b_localiza_; }
    QToolButton* B_Tabela() const { return b_tabela_; }
    QFrame* pnlAtivo() const { return pnl_ativo_; }
    QCheckBox* chkAtivos() const { return chk_ativos_; }
    QCheckBox* chkInativos() const { return chk_inativos_; }
    QFrame* pnlMultiplasSelecao() const { return pnl_multiplas_selecao_; }
    QToolButton* b_SelecionarTodos() const { return b_selecionar_todos_; }
    QToolButton* b_DesmarcarTodos() const { return b_desmarcar_todos_; }
    QToolButton* b_InverterSelecao() const { return b_inverter_selecao_; }

    virtual void B_LocalizaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

  protected:
    void runSearch() override { B_LocalizaClick(); }
    void searchBarShown(bool) override {}
    void FormShow() override;
    // In multi-select mode the row is ticked before it is confirmed.
    void DBGrid1DblClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::optional<QStringList> choose();
    // The wrapped statement, unfiltered.
    SqlLines MontaSQL() const;
    void bindColumns();
    QStringList result();
    // Sets SEL of every row to what `tick` makes of it, then returns to the current row.
    void tickAll(const std::function<bool(bool ticked)>& tick);
    void toggleCurrentRow();
    bool activeShown() const;
    bool multiSelect() const { return parametrosPesquisa.utilizaMultiplasSelecao; }

    QToolButton* b_localiza_;
    QToolButton* b_tabela_;
    QFrame* pnl_ativo_;
    QCheckBox* chk_ativos_;
    QCheckBox* chk_inativos_;
    QFrame* pnl_multiplas_selecao_;
    QToolButton* b_selecionar_todos_;
    QToolButton* b_desmarcar_todos_;
    QToolButton* b_inverter_selecao_;
    QAbstractItemDelegate* check_delegate_;  // the check box column's, in multi-select mode
    dataset::UpdateSql upd_query_;           // no statements: ticks stay in the cached rows
};

// Created at library load, freed by LibExit; null outside that time.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace korva::framework
