#include "korva/requisitions/U_SolicitacoesPendentes.h"

#include <cmath>

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_view.h"

namespace korva::requisitions {

namespace {

// A button on a tool bar shows and hides through its place there, not through itself.
void hideToolBarWidget(QToolBar& bar, QWidget* widget) {
    for (QAction* action : bar.actions())
        if (bar.widgetForAction(action) == widget)
            action->setVisible(false);
}

// One branch per setting of the write-off switch; each joins the configuration row and tests
// the switch, so only one yields rows. With write-offs, a request is what was asked up to the
// date less what was written off up to it; a request with nothing left is no longer pending.
// Without them, a request is pending until its process has a purchase order, and the request
// being edited is left out. The outer join to the stock rows that the design also names adds
// no column and would count a request once per store keeping the material, so it is left out.
const std::vector<std::string> kPendentes = {
    "select s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, s.data,",
    "       sum(case when trunc(s.data) <= :p_data_base then s.quantidade else 0 end) -",
    "       sum(case when s.data_baixa is not null and trunc(s.data_baixa) <= :p_data_base",
    "                then s.quantidade else 0 end) quantidade",
    "  from korva_mat.solicitacao_compra s, korva_mat.material m, korva.config_korva c",
    " where s.codigo_material = :p_codigo_material",
    "   and m.codigo_material = s.codigo_material",
    "   and s.codigo_empresa = decode(:p_codigo_empresa,0,s.codigo_empresa,:p_codigo_empresa)",
    "   and s.codigo_almoxarifado = decode(:p_codigo_almoxarifado,0,s.codigo_almoxarifado,"
    ":p_codigo_almoxarifado)",
    "   and s.aprovado in ('S','P')",
    "   and s.id_item_compra is null",
    "   and nvl(c.utiliza_baixa_solicit_compra,0) = 1",
    " group by s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, s.data",
    "having sum(case when trunc(s.data) <= :p_data_base then s.quantidade else 0 end) -",
    "       sum(case when s.data_baixa is not null and trunc(s.data_baixa) <= :p_data_base",
    "                then s.quantidade else 0 end) > 0",
    "union all",
    "select s.codigo_empresa, s.numero_solicitacao, s.ano_solicitacao, s.data, s.quantidade",
    "  from korva_mat.solicitacao_compra s, korva_mat.material m, korva.config_korva c",
    " where s.codigo_material = :p_codigo_material",
    "   and m.codigo_material = s.codigo_material",
    "   and s.codigo_empresa = decode(:p_codigo_empresa,0,s.codigo_empresa,:p_codigo_empresa)",
    "   and s.codigo_almoxarifado = decode(:p_codigo_almoxarifado,0,s.codigo_almoxarifado,"
    ":p_codigo_almoxarifado)",
    "   and trunc(s.data) <= :p_data_base",
    "   and s.aprovado in ('S','P')",
    "   and s.id_item_compra is null",
    "   and nvl(c.utiliza_baixa_solicit_compra,0) = 0",
    "   and not exists (select 1 from korva_mat.ordem_compra o",
    "                    where o.ano_ordem_compra = s.ano_processo",
    "                      and o.numero_ordem_compra = s.numero_processo)",
    "   and not (s.ano_solicitacao = :p_ano_solicitacao",
    "            and s.numero_solicitacao = :p_numero_solicitacao)",
    " order by 1, 4, 2, 3",
};

}  // namespace

TF_SolicitacoesPendentes::TF_SolicitacoesPendentes(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_SolicitacoesPendentes"));
    setWindowTitle(QStringLiteral("Solicitações Pendentes"));
    resize(690, 402);
    QToolBar& bar = *ToolBar1();
    for (QToolButton* button : {B_Localiza(), b_detalhe(), b_imprime()})
        hideToolBarWidget(bar, button);
    // with nothing left after it, the divider goes too
    for (QAction* action : bar.actions())
        if (action->objectName() == QLatin1String("ToolButton1"))
            action->setVisible(false);

    q_solicitacoes_pendentes_.setSql(kPendentes);
    q_solicitacoes_pendentes_.events.after_open = [](dataset::Query& query) {
        query.fieldByName("QUANTIDADE").setDisplayFormat("###,##0.00");
        query.fieldByName("DATA").setDisplayFormat("dd/mm/yyyy");
    };

    cx_grid1_ = new controls::DataGrid(this);
    cx_grid1_->setObjectName(QStringLiteral("cxGrid1"));
    cx_grid1_db_table_view1_ =
        new controls::DatasetTableModel(ds_solicitacoes_pendentes_, cx_grid1_);
    cx_grid1_db_table_view1_->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cx_grid1_db_table_view1_->setColumns({
        {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 94},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 110},
        {QStringLiteral("ANO_SOLICITACAO"), QStringLiteral("Ano"), 143},
        {QStringLiteral("NUMERO_SOLICITACAO"), QStringLiteral("Número"), 145},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 161},
    });
    cx_grid1_db_table_view1_->setFooterSummaries(
        {{QStringLiteral("QUANTIDADE"), controls::SummaryKind::Sum,
          QStringLiteral(" ,0.00;- ,0.00")}});
    cx_grid1_->setDatasetModel(cx_grid1_db_table_view1_);
    cx_grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    clientLayout().addWidget(cx_grid1_);
}

TF_SolicitacoesPendentes::~TF_SolicitacoesPendentes() {
    q_solicitacoes_pendentes_.close();
}

void TF_SolicitacoesPendentes::atualiza_Grid(double p_codigo_material, double p_codigo_empresa,
                                             double p_codigo_almoxarifado, double p_data_base,
                                             double p_ano_solicitacao,
                                             double p_numero_solicitacao) {
    dataset::Query& query = q_solicitacoes_pendentes_;
    query.close();
    query.paramByName("p_codigo_material").setAsFloat(p_codigo_material);
    query.paramByName("p_codigo_empresa").setAsFloat(p_codigo_empresa);
    query.paramByName("p_codigo_almoxarifado").setAsFloat(p_codigo_almoxarifado);
    query.paramByName("p_data_base").setAsDateTime(std::floor(p_data_base));
    query.paramByName("p_ano_solicitacao").setAsFloat(p_ano_solicitacao);
    query.paramByName("p_numero_solicitacao").setAsFloat(p_numero_solicitacao);
    query.open();
}

}  // namespace korva::requisitions
