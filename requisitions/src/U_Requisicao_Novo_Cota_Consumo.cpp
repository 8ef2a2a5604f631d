/*
 * Shows the requisitions behind the figures of a consumption quota, for one company, cost object,
 * material and span of months within a year. The constructor stores two statements, one for stock
 * already issued and one for reserved items not yet withdrawn, and builds an empty grid. Both
 * statements return the same six column names, so setGridSource can lay one set of columns over
 * the data source it is given. No parameter is bound and no query is opened here, so the values
 * must be set before either query opens.
 */
#include "korva/requisitions/U_Requisicao_Novo_Cota_Consumo.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_styles.h"
#include "korva/controls/grid_view.h"
#include "korva/i18n/style_repository.h"

namespace korva::requisitions {

namespace {

// A period runs from the first day of mes_inicial to the end of the last day of mes_final, so an
// issue made during that last day counts, as it does in the quota's figures.
constexpr const char* kPeriodStart =
    "to_date('01/'||to_char(:mes_inicial,'00')||'/'||:ano, 'DD/MM/YYYY')";
// The bound is exclusive and must stay paired with "<" in both statements. With mes_final 2 and
// ano 2024, last_day gives 29/02/2024 and the added day gives midnight of 01/03/2024: an issue at
// 23:59 on the 29th is in, one at 00:00 on the 1st is out.
constexpr const char* kPeriodEnd =
    "last_day(to_date('01/'||to_char(:mes_final,'00')||'/'||:ano, 'DD/MM/YYYY')) + 1";

// Runs after either query opens. A column the result lacks is skipped, because findField's result
// is tested before use.
void dateFormat(dataset::Query& query) {
    for (const char* name : {"DATA_SALDO", "DATA"}) {
        if (dataset::Field* field = query.findField(name))
            field->setDisplayFormat("dd/mm/yyyy");
    }
}

}  // namespace

TF_Requisicao_Novo_Cota_Consumo::TF_Requisicao_Novo_Cota_Consumo(QWidget* parent)
    : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Requisicao_Novo_Cota_Consumo"));
    setWindowTitle(QStringLiteral("Detalhes Cota Consumo"));
    resize(640, 360);

    // Issues for requisitions charged to the cost object, in the period of a material with quota.
    q_consumido_.setSql(
        {"SELECT /*PRG# 1482*/ r.numero_requisicao, r.ano_requisicao, c.data_saldo, c.quantidade,",
         "       r.solicitante, r.data",
         "  FROM korva_mat.conta_corrente_estoque c, korva_mat.material m,",
         "       korva_mat.almoxarifado a, korva_mat.requisicao r",
         " WHERE c.codigo_material = m.codigo_material",
         "   AND c.codigo_almoxarifado = a.codigo_almoxarifado",
         "   AND m.tipo_material = 'M'",
         "   AND c.codigo_objeto_custo IS NOT NULL",
         "   AND c.documento = r.numero_requisicao",
         "   AND c.especie = 'REQ'",
         "   AND c.operacao = 'S'",
         "   AND a.codigo_empresa = :codigo_empresa",
         "   AND c.codigo_objeto_custo = :codigo_objeto_custo",
         "   AND c.codigo_material = :codigo_material",
         std::string("   AND c.data_saldo >= ") + kPeriodStart,
         std::string("   AND c.data_saldo < ") + kPeriodEnd,
         "   AND EXISTS (SELECT 1 FROM korva_mat.cota_consumo q",
         "                WHERE q.codigo_material = c.codigo_material",
         "                  AND q.codigo_objeto_custo = c.codigo_objeto_custo",
         "                  AND q.codigo_empresa = a.codigo_empresa AND q.ano = :ano)",
         " ORDER BY c.data_saldo"});
    // Approved items reserved and not yet withdrawn, in requisitions dated in the period: what
    // the quota's "Não Retirado" adds up (the reserved quantity is requested less withdrawn).
    q_nao_retirado_.setSql(
        {"SELECT /*PRG# 1482*/ re.numero_requisicao, re.ano_requisicao, NULL data_saldo,",
         "       r.quantidade quantidade, re.solicitante, re.data",
         "  FROM korva_mat.requisicao_reservado r, korva_mat.item_requisicao i,",
         "       korva_mat.requisicao re, korva_mat.almoxarifado a",
         " WHERE i.ano_requisicao = r.ano_requisicao",
         "   AND i.numero_requisicao = r.numero_requisicao",
         "   AND i.codigo_material = r.codigo_material",
         "   AND re.ano_requisicao = i.ano_requisicao",
         "   AND re.numero_requisicao = i.numero_requisicao",
         "   AND a.codigo_almoxarifado = r.codigo_almoxarifado",
         "   AND a.codigo_empresa = :codigo_empresa",
         "   AND i.codigo_objeto_custo = :codigo_objeto_custo",
         "   AND i.codigo_material = :codigo_material", "   AND i.quantidade_aprovada > 0",
         std::string("   AND re.data >= ") + kPeriodStart,
         std::string("   AND re.data < ") + kPeriodEnd, " ORDER BY re.data, re.numero_requisicao"});
    // The second statement selects NULL as data_saldo because a reserved item has no issue yet.
    // The alias has to stay, as the shared grid columns and dateFormat look the field up by that
    // name.
    q_consumido_.events.after_open = dateFormat;
    q_nao_retirado_.events.after_open = dateFormat;

    dbgrid1_ = new controls::DataGrid(this);
    dbgrid1_->setObjectName(QStringLiteral("DBGrid1"));
    dbgrid1_->horizontalHeader()->setStretchLastSection(true);
    dbgrid1_->setGridStyles(
        controls::gridStyles(i18n::mainStyleRepository(), QStringLiteral("Default")));
    clientLayout().addWidget(dbgrid1_);
}

// The queries are members and are destroyed before the QWidget base deletes its child grid.
// Detaching the model first keeps the grid from reading a closed-down query in between.
TF_Requisicao_Novo_Cota_Consumo::~TF_Requisicao_Novo_Cota_Consumo() {
    dbgrid1_->setDatasetModel(nullptr);
}

// Can be called again to point the grid at another source: a new model is built and filled with
// columns, and only then replaces the former one.
void TF_Requisicao_Novo_Cota_Consumo::setGridSource(dataset::DataSource& source) {
    auto* model = new controls::DatasetTableModel(source, dbgrid1_);
    model->setObjectName(QStringLiteral("DBGrid1Model"));
    const auto column = [](const char* field, const char* title, int width) {
        // Field names are plain ASCII, while titles such as "Requisição" are UTF-8 and would come
        // out garbled through fromLatin1.
        controls::GridColumn grid_column(QString::fromLatin1(field), QString::fromUtf8(title),
                                         width);
        grid_column.title_alignment = Qt::AlignCenter;
        return grid_column;
    };
    controls::GridColumn quantity = column("QUANTIDADE", "Quantidade", 90);
    quantity.background = QColor(0xC4, 0xEC, 0xFF);
    model->setColumns(
        {column("NUMERO_REQUISICAO", "Requisição", 80), column("ANO_REQUISICAO", "Ano", 50),
         column("DATA_SALDO", "Data Consumo", 95), quantity,
         column("SOLICITANTE", "Solicitante", 120), column("DATA", "Data Requisição", 100)});
    dbgrid1_->setDatasetModel(model);
    // The former model goes only after the grid has the new one, so the grid never holds a deleted
    // model. Without the delete it would live on as a child of the grid.
    delete model_;
    model_ = model;
}

}  // namespace korva::requisitions
