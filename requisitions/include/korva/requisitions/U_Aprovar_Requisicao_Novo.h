// Approval of the items of the requisition current in the list: one by one (a quantity typed in
// the grid is kept), un-approval, or all at once, within the user's group rights and, for families
// with consumption quotas, within the quota of the item's cost object for its period. The quota
// panel shows the current item's figures; its two links open the detail behind them. With
// `consulta` set the window only shows.
#pragma once

#include <array>

#include <QString>

#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"
#include "korva/framework/C_Form.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace korva::controls {
class DataGrid;
class DataLabel;
}  // namespace korva::controls

namespace korva::requisitions {

class TF_Aprovar_Requisicao_Novo : public framework::TF_Single_Form {
    Q_OBJECT
  public:
    // `DSQ_Requisicao` is the list's data source over its requisition query: the window reads
    // the current header (year, number, date, requester, company) from it and never changes it.
    explicit TF_Aprovar_Requisicao_Novo(dataset::DataSource& DSQ_Requisicao,
                                        QWidget* parent = nullptr);
    ~TF_Aprovar_Requisicao_Novo() override;

    int usuario = 0;        // the database's numeric id of the user; set by the caller, not used
    QString nome_usuario;   // trimmed, upper case: whose group rights count
    bool consulta = false;  // consultation: nothing can be changed

    void b_aprovarClick();
    void b_nao_aprovarClick();
    void b_aprovar_todasClick();
    void FormShow() override;
    void FormActivate();
    void FormDestroy() override;
    // Reloads the items for the header and the display filter, then applies the button rule.
    void AtivaQuery();
    // Stamps the header as approved by the current user.
    void Registra_Autorizante();
    // The current item's quota period: mes_final is `mes`, mes_inicial by the quota's kind.
    void atualiza_meses(int mes, const QString& tipo_cota);
    void RadioButton1Click() { AtivaQuery(); }
    void RadioButton2Click() { AtivaQuery(); }
    void RadioButton3Click() { AtivaQuery(); }
    void Label8Click();
    void Label9Click();

    void Q_Item_RequisicaoAfterOpen(dataset::Query& query);
    void Q_Item_RequisicaoAfterInsert(dataset::Query& query);
    void Q_Item_RequisicaoBeforePost(dataset::Query& query);
    void Q_Item_RequisicaoAfterScroll(dataset::Query& query);
    void Q_CotaConsumoAfterOpen(dataset::Query& query);

    QToolButton* b_aprovar() const { return b_aprovar_; }
    QToolButton* b_nao_aprovar() const { return b_nao_aprovar_; }
    QToolButton* b_aprovar_todas() const { return b_aprovar_todas_; }
    QRadioButton* RadioButton1() const { return radio_button1_; }
    QRadioButton* RadioButton2() const { return radio_button2_; }
    QRadioButton* RadioButton3() const { return radio_button3_; }
    controls::DataGrid* DBGrid1() const { return dbgrid1_; }
    QGroupBox* GroupBox1() const { return group_box1_; }
    QLabel* Label6() const { return label6_; }
    QLabel* Label8() const { return label8_; }
    QLabel* Label9() const { return label9_; }
    dataset::Query& Q_Item_Requisicao() { return q_item_requisicao_; }
    dataset::Query& Q_CotaConsumo() { return q_cota_consumo_; }
    dataset::Query& Q_Aprovar_Itens() { return q_aprovar_itens_; }
    dataset::UpdateSql& UpdateSQL1() { return update_sql1_; }
    int mesInicial() const { return mes_inicial_; }
    int mesFinal() const { return mes_final_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // Label8 and Label9 clicks

  private:
    enum class Outcome { Written, ChangedByOther, NoQuota, QuotaExhausted };

    void buildToolBar();
    void buildHeaderPanel();
    void buildGrid();
    void buildQuotaPanel();
    void HabilitaBotoesAprovacao();
    dataset::Query& header() const;
    bool mayChangeItem(dataset::Query& item) const;
    void refuseItemChange();
    void reopenQuota();
    void afterItemAction();
    // Approval (quantity > 0, quota checked when the family asks) or un-approval (0) of the
    // current item, written only when the stored item is still as this window read it.
    void changeCurrentItem(bool approving);
    Outcome writeCurrentItem(bool approving);
    // Approves every item the user may approve; `material` names the one whose quota refused,
    // `unapproved` counts the items left unapproved.
    Outcome writeAllItems(QString& material, int& unapproved);
    // A quantity typed in the grid's approved column, posted to the row.
    void typeApprovedQuantity(int row, const QString& text);
    // The requisitions behind "Não Retirado" or the issues behind "Consumido".
    void showQuotaDetail(bool consumido);

    dataset::DataSource& ds_requisicao_;
    int mes_ = 0;
    int mes_inicial_ = 0;
    int mes_final_ = 0;
    int ano_ = 0;

    QToolButton* b_aprovar_;
    QToolButton* b_nao_aprovar_;
    QToolButton* b_aprovar_todas_;
    QRadioButton* radio_button1_;
    QRadioButton* radio_button2_;
    QRadioButton* radio_button3_;
    controls::DataGrid* dbgrid1_;
    QGroupBox* group_box1_;
    QLabel* label6_;
    QLabel* label8_;
    QLabel* label9_;
    std::array<controls::DataLabel*, 4> quota_texts_{};  // DBText7, DBText6, DBText5, DBText4

    dataset::UpdateSql update_sql1_;
    dataset::Query q_item_requisicao_{"Data_Base"};
    dataset::DataSource ds_item_requisicao_{&q_item_requisicao_};
    dataset::Query q_aprovar_itens_{"Data_Base"};
    dataset::Query q_cota_consumo_{"Data_Base"};
    dataset::DataSource ds_cota_consumo_{&q_cota_consumo_};
};

}  // namespace korva::requisitions
