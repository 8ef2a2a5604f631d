// The module's main window, "Manutenção de Requisições": the requisitions of one company by
// period, movement type, kind and status. It owns the header row the requisition editor and
// the item editor edit in place (Q_Requisicao), validates every post of it, and creates one
// requisition editor for its whole life.
#pragma once

#include <cstdint>

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/engine/value.h"
#include "korva/framework/C_EntryGrid2.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korva::controls {
class DataGrid;
class DataLookupComboBox;
class DateEdit;
class DatasetTableModel;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_Requisicao_Novo_Detalhe;

class TF_Requisicao_Novo : public framework::TF_EntryGrid2 {
    Q_OBJECT
  public:
    explicit TF_Requisicao_Novo(QWidget* parent = nullptr);
    ~TF_Requisicao_Novo() override;

    // 1: the next show runs the full start-up; the filter button sets 0 for a light re-show.
    std::uint8_t executa_show = 1;
    // The Oracle user name, read once at creation: the "current user" of the ownership tests.
    std::string UsuarioLogado;

    dataset::Query Q_Requisicao{"Data_Base"};
    dataset::UpdateSql UpdateSQL1;
    dataset::DataSource DSQ_Requisicao{&Q_Requisicao};
    dataset::Query Q_Requisicoes_Materiais{"Data_Base"};     // template, never opened
    dataset::Query Q_Requisicoes_Funcionarios{"Data_Base"};  // template, never opened
    dataset::Query Q_Funcionario{"Data_Base"};               // the user's deletion right
    dataset::Query Q_Username{"Data_Base"};                  // the user and the users he manages
    dataset::Query Q_Empresa{"Data_Base"};
    dataset::DataSource DS_Empresa{&Q_Empresa};

    QToolButton* B_Pesquisa = nullptr;
    QToolButton* sbConsultar = nullptr;
    QToolButton* sbAprovar = nullptr;
    controls::DataLookupComboBox* Combo_Empresa = nullptr;
    controls::DateEdit* DataInicialEd = nullptr;
    controls::DateEdit* DataFinalEd = nullptr;
    QLineEdit* edtTipoMovimentacao = nullptr;
    QToolButton* b_tipo = nullptr;
    QLabel* lbltipomov = nullptr;
    QRadioButton* rbReqMat = nullptr;
    QRadioButton* rbReqMatFunc = nullptr;
    QCheckBox* CheckNAtendidas = nullptr;
    QCheckBox* CheckAtendidas = nullptr;
    QCheckBox* CheckCanceladas = nullptr;
    QCheckBox* CheckExpiradas = nullptr;
    controls::DataGrid* DBGrid1 = nullptr;

    // The one requisition editor, created with this window.
    TF_Requisicao_Novo_Detalhe& editor() const { return *editor_; }

    // The user's PERMITE_ALTERAR_REQUISICAO is 1 and the current row is attended ("Sim").
    bool permiteAlterarRequisicao();
    // The user's PERMITE_ALTERAR_REQUISICAO is 1, whatever the row.
    bool permiteAlterarRequisicaoContabil();
    // Reloads the list from the filter panel.
    void localiza();
    // The connected user's EXCLUIR_REQUISICAO; 0 without an employee row.
    double excluirRequisicao() const;
    // Q_Empresa.codigo_empresa: the company chosen in the combo; null before the list opens.
    engine::Value empresaSelecionada() const;
    // "Funcionários" is offered and checked: the list shows employee requisitions.
    bool requisicoesDeFuncionarios() const;
    // The status text of the current row: "Sim", "Não", "Cancelada" or empty.
    std::string situacaoAtual() const;
    // A column the header's update statements write differs from its stored value.
    bool cabecalhoAlterado() const;

    void FormShow() override;
    void B_FiltroClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    void B_NovoClick(QObject* sender);
    void btLocalizarClick();
    void sbConsultarClick();
    void sbAprovarClick();
    void rbReqMatClick();
    void Combo_EmpresaClick();
    void CheckNAtendidasClick();
    void edtTipoMovimentacaoExit();
    void b_tipoClick();

    void Q_RequisicaoAfterOpen(dataset::Query& DataSet);
    void Q_RequisicaoAfterInsert(dataset::Query& DataSet);
    void Q_RequisicaoAfterEdit(dataset::Query& DataSet);
    void Q_RequisicaoBeforePost(dataset::Query& DataSet);
    void Q_RequisicaoBeforeDelete(dataset::Query& DataSet);
    void Q_RequisicaoAfterScroll(dataset::Query& DataSet);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildFilterPanel();
    void buildGrid();
    void loadStatement();  // the template of the chosen kind
    // Reloads; `neither` is bound to ATENDIDA when no status box is checked.
    void reload(int neither);
    void bindStatus(int atendida);
    // The box "Atenção" with `text`, then a silent abort.
    [[noreturn]] void refuse(const QString& text);
    bool rowIsOwn() const;
    // The login confirmation when UTILIZA_REQUISICAO asks for it; false when it did not succeed.
    bool confirmaLogin();
    // The current row's requester is the user or one of the users he manages.
    bool pertenceAoUsuario();
    void showCancelledColumns();

    controls::DatasetTableModel* grid_model_ = nullptr;
    TF_Requisicao_Novo_Detalhe* editor_ = nullptr;
};

// The list while it exists; the editors reach it here.
extern TF_Requisicao_Novo* F_Requisicao_Novo;

}  // namespace korva::requisitions
