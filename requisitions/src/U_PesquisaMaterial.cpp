/*
 * Lets the user pick a material and, beneath the inherited results grid, one of the stores that
 * hold it. Opening or scrolling the material dataset re-runs the stock query for the current
 * material and company, so the lower grid follows the upper one. Confirming copies the current
 * records of both datasets into the result fields, and a click on a stock row first makes that row
 * current and then confirms. The results therefore depend on cursor positions, which must be
 * settled before the OK click is handled.
 */
#include "korva/requisitions/U_PesquisaMaterial.h"

#include <cmath>

#include <QGroupBox>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/library/global_routines.h"

namespace korva::requisitions {

namespace {

// :MATERIAL appears twice, in the balance function and in the filter, and one bound value serves
// both. The (+) joins keep stock rows that have no address or identification, whereas a row
// without a matching unit of measure drops out. The descending sort matters beyond display, since
// B_OKClick takes whichever row is current.
const std::vector<std::string> kEstoque = {
    "SELECT A.NOME, A.CODIGO_ALMOXARIFADO, A.CODIGO_EMPRESA, EA.DESCRICAO ENDERECAMENTO,",
    "       U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, I.DESCRICAO DESCRICAO_IDENTIFICACAO,",
    "       (KORVA.PERMISSAO_EMPRESA(A.CODIGO_EMPRESA)) PERMISSAO,",
    "       KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(:MATERIAL, A.CODIGO_ALMOXARIFADO, "
    "TRUNC(SYSDATE)) ESTOQUE_DISPONIVEL",
    "  FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ALMOXARIFADO A, KORVA_MAT.ENDERECO_ALMOXARIFADO EA,",
    "       KORVA_MAT.UNIDADE_MEDIDA U, KORVA_MAT.IDENTIFICACAO I",
    " WHERE E.CODIGO_ALMOXARIFADO      = A.CODIGO_ALMOXARIFADO",
    "   AND EA.ID_ENDERECO_ALMOXARIFADO(+) = E.ID_ENDERECO_ALMOXARIFADO",
    "   AND U.CODIGO_UNIDADE_MEDIDA    = E.CODIGO_UNIDADE_MEDIDA",
    "   AND I.CODIGO_IDENTIFICACAO(+)  = E.CODIGO_IDENTIFICACAO",
    "   AND E.CODIGO_MATERIAL          = :MATERIAL",
    "   AND A.CODIGO_EMPRESA           = :CODIGO_EMPRESA",
    "   AND E.ATIVO                    = 1",
    " ORDER BY ESTOQUE_DISPONIVEL DESC"};

}  // namespace

// For example, 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3. The rounded value must fit in an int.
int quantidadeInteira(double quantidade) {
    // the default rounding mode rounds halves to the even neighbour
    return static_cast<int>(std::nearbyint(quantidade));
}

TF_PesquisaMaterial::TF_PesquisaMaterial(QWidget* parent) : TF_PesquisaGlobal2(parent) {
    setObjectName(QStringLiteral("F_PesquisaMaterial"));
    setWindowTitle(QStringLiteral("Pesquisa Material"));
    resize(693, 520);

    Q_Estoque.setSql(kEstoque);
    Q_Estoque.paramByName("MATERIAL").setAsFloat(0);
    Q_Estoque.paramByName("CODIGO_EMPRESA").setAsFloat(0);

    DBGrid1()->setFixedHeight(250);
    // With no stretch here and a stretch of 1 on the lower layout, extra window height goes to the
    // stock box.
    windowLayout().setStretchFactor(DBGrid1(), 0);

    gbx_estoque_ = new QGroupBox(QStringLiteral("Estoque Disponível"), this);
    gbx_estoque_->setObjectName(QStringLiteral("GBX_Estoque"));
    auto* box_layout = new QVBoxLayout(gbx_estoque_);
    box_layout->setContentsMargins(6, 6, 6, 6);
    grid_estoque_ = new controls::DataGrid(gbx_estoque_);
    grid_estoque_->setObjectName(QStringLiteral("GridEstoqueMateriais"));
    estoque_model_ = new controls::DatasetTableModel(DS_Estoque, grid_estoque_);
    estoque_model_->setObjectName(QStringLiteral("EstoqueMateriaisDBTV"));
    const Qt::Alignment centred = Qt::AlignCenter;
    std::vector<controls::GridColumn> columns = {
        {QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Código"), 85},
        {QStringLiteral("NOME"), QStringLiteral("Almoxarifado"), 322},
        {QStringLiteral("ESTOQUE_DISPONIVEL"), QStringLiteral("Disponível"), 119}};
    for (auto& column : columns) column.title_alignment = centred;
    estoque_model_->setColumns(std::move(columns));
    grid_estoque_->setDatasetModel(estoque_model_);
    grid_estoque_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_estoque_->horizontalHeader()->setStretchLastSection(true);
    box_layout->addWidget(grid_estoque_);
    // the grid above fills the window's width; the framed box keeps the margin of the bar's
    // controls, so its caption does not sit on the window's edge
    auto* lower = new QVBoxLayout;
    lower->setContentsMargins(6, 4, 6, 6);
    lower->addWidget(gbx_estoque_);
    windowLayout().addLayout(lower, 1);

    // The handle is kept because the destructor needs it to unregister this callback, which
    // captures this.
    data_change_listener_ = DataSource1().addListener([this](const dataset::DataEvent& event) {
        if (event.kind == dataset::DataEventKind::Opened ||
            event.kind == dataset::DataEventKind::Scrolled)
            controls::runReported([this] { DataSource1DataChange(); });
    });
    // connected after the inherited click, which sets the modal result first
    connect(B_OK(), &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_OKClick(); }));
    connect(grid_estoque_, &QAbstractItemView::clicked, this,
            controls::guardedSlot(
                [this](const QModelIndex& index) { EstoqueMateriaisDBTVCellClick(index.row()); }));
}

TF_PesquisaMaterial::~TF_PesquisaMaterial() {
    // Qt drops the signal connections by itself, but this listener would otherwise still point at
    // the destroyed window.
    DataSource1().removeListener(data_change_listener_);
}

void TF_PesquisaMaterial::DataSource1DataChange() {
    Q_Estoque.close();
    // A nonzero FCodigoEmpresa takes precedence; zero means the current company is used.
    Q_Estoque.paramByName("CODIGO_EMPRESA")
        .setAsFloat(FCodigoEmpresa != 0 ? FCodigoEmpresa : library::EmpresaAtual().toDouble());
    dataset::Query& materiais = Query();
    dataset::Param& material = Q_Estoque.paramByName("MATERIAL");
    // With no material the parameter is cleared, and an SQL comparison with null matches nothing,
    // so the query still opens but shows no stores.
    if (materiais.isEmpty())
        material.clear();
    else
        material.setAsFloat(materiais.fieldByName("Material").asFloat());
    Q_Estoque.open();
}

void TF_PesquisaMaterial::B_OKClick() {
    // The active check comes first so that a closed query is never asked for its contents. Without
    // a store, the code becomes an empty string and the quantity 0, while the material is still
    // returned.
    const bool has_store = Q_Estoque.active() && !Q_Estoque.isEmpty();
    FCodigoAlmoxarifado =
        has_store ? Q_Estoque.fieldByName("CODIGO_ALMOXARIFADO").asString() : std::string();
    dataset::Query& materiais = Query();
    FCodigoMaterial =
        materiais.isEmpty() ? std::string() : materiais.fieldByName("Material").asString();
    FQuantidadeMaterial =
        has_store ? quantidadeInteira(Q_Estoque.fieldByName("ESTOQUE_DISPONIVEL").asFloat()) : 0;
}

void TF_PesquisaMaterial::EstoqueMateriaisDBTVCellClick(int row) {
    if (row < 0 || row >= Q_Estoque.recordCount())
        return;
    // Grid rows count from 0 and recNo from 1: clicking row 4 while on record 2 moves by 4 + 1 - 2
    // = 3, to record 5. This must precede the click below, whose handler reads the current record.
    Q_Estoque.moveBy(row + 1 - Q_Estoque.recNo());
    B_OK()->click();
}

}  // namespace korva::requisitions
