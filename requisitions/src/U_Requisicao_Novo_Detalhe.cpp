/*
 * Runs the detail window of one requisition: its header fields, its item grid, and the approve,
 * print and close actions. The header is edited through the list window's own query, while the
 * items have a query here whose cached changes are written through UpdateSQL1. Leaving a code edit
 * runs an exit handler that fills in the matching description, and the lookup buttons end in those
 * same handlers. FormShow loads the items and sets up the panels, and FormActivate works out again
 * what the user may do from the status, the approval and the user's rights. Item inserts and posts
 * pass through an ItemContext that hands the item rules both queries. A requisition is stored
 * before its first item, and closing the window discards one left without items.
 */
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"

#include <cmath>

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/database.h"
#include "korva/framework/C_PesquisaGlobal.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Consulta_Estoque.h"
#include "korva/requisitions/U_Imprime_Requisicao.h"
#include "korva/requisitions/U_Item_Requisicao_Novo2.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/external_workflow.h"
#include "temporary_query.h"
#include "window_parts.h"

namespace korva::requisitions {

// Points at the window while one exists: the constructor sets it as its last step and the
// destructor clears it.
TF_Requisicao_Novo_Detalhe* F_Requisicao_Novo_Detalhe = nullptr;

using detail::Bind;
using detail::firstValue;
using detail::openQuery;
using engine::Value;

namespace {

// The exit handlers also run while a stored requisition is merely shown, since FormShow calls
// DBEdit2Exit. Handlers that can run in that state test this before they write to the header.
bool isEditing(const dataset::Query& query) {
    return query.state() == dataset::DataSetState::Edit ||
           query.state() == dataset::DataSetState::Insert;
}

// The authorizer and the current user are compared through this, so "ana " and "ANA" count as the
// same user.
QString upper(const std::string& text) {
    return QString::fromStdString(text).trimmed().toUpper();
}

// An approved quantity counts as approved for change and delete once it rounds to a whole
// number other than 0.
bool itemAprovado(const dataset::Query& items) {
    // llround rounds halves away from zero: 0.4 gives 0 and is not approved, 0.5 gives 1 and is.
    // ExisteItemAprovado applies another test, a stored quantity above 0.
    return std::llround(items.fieldByName("QUANTIDADE_APROVADA").asFloat()) != 0;
}

// Runs a lookup dialog's result into `field` and the edit's exit handler; null writes nothing.
void takeLookupResult(const Value& result, dataset::Field& field, controls::DataEdit& edit) {
    if (result.isNull())
        return;
    dataset::Query& header = field.dataSet();
    // Picking a value turns a browsed requisition into an edited one. A header already in Insert
    // or Edit is left in its state.
    if (!isEditing(header))
        header.edit();
    // The field is written before the handler runs because the handler reads the code from the
    // field and derives the description from it. A handler that refuses the code throws Abort,
    // which passes through here to the click.
    field.setValue(result);
    if (edit.onExit())
        edit.onExit()(edit);
}

// The lookup dialog is a shared global that must have been created before the first lookup. The
// test turns a missing dialog into an exception with its name instead of a null dereference.
framework::TF_PesquisaGlobal& lookup() {
    if (!framework::F_PesquisaGlobal)
        throw std::runtime_error("F_PesquisaGlobal não foi criado");
    return *framework::F_PesquisaGlobal;
}

framework::TF_PesquisaGlobal2& lookup2() {
    if (!framework::F_PesquisaGlobal2)
        throw std::runtime_error("F_PesquisaGlobal2 não foi criado");
    return *framework::F_PesquisaGlobal2;
}

// F_PesquisaGlobal with a search bar over `lines` (which bind :wordsearch), returning column
// `result_field`.
Value lookupWithWordSearch(std::vector<std::string> lines, int result_field) {
    framework::TF_PesquisaGlobal& dialog = lookup();
    // The dialog is shared, so the statement of the previous lookup is closed and replaced first.
    // The parameter is bound after setSql because wordsearch belongs to the new statement.
    dialog.Query().close();
    dialog.Query().setSql(std::move(lines));
    // "%" matches any text, so the list starts unfiltered until the user types a word.
    dialog.Query().paramByName("wordsearch").setAsString("%");
    // Positions count from 1: both callers select the description first and the code second, and
    // pass 2 to get the code back.
    dialog.ResultField = result_field;
    dialog.WordSearch = true;
    return dialog.Open();
}

// The outer SELECT exists so that VALOR_SAIDA can use the alias CUSTO_MEDIO: 10 requested at an
// average cost of 2.50 gives 25.00. Cost object, commitment, asset and account are outer joined,
// so an item without them still appears. The quoted aliases, such as "Nome Material", are the
// field names the grid looks up, so a renamed alias has to be renamed there too.
const std::vector<std::string> kItemStatement = {
    "SELECT T.*, T.CUSTO_MEDIO * T.QUANTIDADE_REQUISITADA VALOR_SAIDA FROM (",
    "SELECT I.CODIGO_MATERIAL, M.NOME \"Nome Material\", I.ANO_REQUISICAO, I.NUMERO_REQUISICAO,",
    "       I.CODIGO_CTE, I.ANO_ORDEM_SERVICO, I.NUMERO_ORDEM_SERVICO, I.SEQUENCIAL_MATERIAL,",
    "       I.CODIGO_OBJETO_CUSTO, O.DESCRICAO \"Descrição Objeto Custo\",",
    "       I.CODIGO_ALMOXARIFADO, A.NOME \"Descricao Almoxarifado\", I.QUANTIDADE_REQUISITADA,",
    "       M.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO UNIDADE_MEDIDA, I.QUANTIDADE_RETIRADA,",
    "       I.DATA_ATENDIMENTO, I.ORIGEM, I.QUANTIDADE_APROVADA, I.CODIGO_LOCAL, I.ID_BEM,",
    "       EQ.DESCRICAO DESCRICAO_BEM, EQ.CODIGO_BEM, I.VALOR_UNITARIO, I.REQUISICAO_VALOR,",
    "       M.CODIGO_FAMILIA, M.CODIGO_GRUPO, I.QUANTIDADE_DIGITADA, I.CODIGO_UNIDADE_DIGITADA,",
    "       M.FORMA_COMPRA, I.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO,",
    "       R.CODIGO_TIPO_MOVIMENTACAO, F.CONTROLA_COTA_CONSUMO,",
    "       I.QUANTIDADE_DIGITADA_RET - I.QUANTIDADE_TRANSFERIDA RETORNO,",
    "       I.QUANTIDADE_TRANSFERIDA RECEBIDA,", "       (SELECT MAX(EA.DESCRICAO)",
    "          FROM KORVA_MAT.ESTOQUE ES, KORVA_MAT.ENDERECO_ALMOXARIFADO EA",
    "         WHERE EA.ID_ENDERECO_ALMOXARIFADO = ES.ID_ENDERECO_ALMOXARIFADO",
    "           AND ES.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO",
    "           AND ES.CODIGO_MATERIAL = I.CODIGO_MATERIAL) ENDERECO_ALMOXARIFADO,",
    "       C.DESCRICAO, C.CODIGO_CONTA_CONTABIL,",
    "       KORVA_MAT.CUSTO_MEDIO(M.CODIGO_MATERIAL, R.DATA, R.CODIGO_EMPRESA) CUSTO_MEDIO,",
    "       R.USUARIO_CRIACAO",
    "  FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R, KORVA_MAT.MATERIAL M,",
    "       KORVA_MAT.ALMOXARIFADO A, KORVA_GER.OBJETO_CUSTO O, KORVA_MAT.UNIDADE_MEDIDA U,",
    "       KORVA_GER.EMPENHO E, KORVA_FIS.BEM EQ, KORVA_MAT.FAMILIA F,",
    "       KORVA_FIS.CONTA_CONTABIL C", " WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
    "   AND A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO",
    "   AND U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA",
    "   AND F.CODIGO_FAMILIA = M.CODIGO_FAMILIA", "   AND R.ANO_REQUISICAO = I.ANO_REQUISICAO",
    "   AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO",
    "   AND E.CODIGO_EMPENHO(+) = I.CODIGO_EMPENHO",
    "   AND O.CODIGO_OBJETO_CUSTO(+) = I.CODIGO_OBJETO_CUSTO", "   AND EQ.ID_BEM(+) = I.ID_BEM",
    // The commitment's own account, or none: one row per item.
    "   AND C.CODIGO_CONTA_CONTABIL(+) = E.CODIGO_CONTA_CONTABIL",
    "   AND I.ANO_REQUISICAO = :ANO_REQUISICAO", "   AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO",
    ") T"};

}  // namespace

// The list window is both the parent and the source of the header query, so it has to outlive this
// window. The queries are set up before the widgets because the item grid's model is tied to the
// item data source as it is built.
TF_Requisicao_Novo_Detalhe::TF_Requisicao_Novo_Detalhe(TF_Requisicao_Novo& list)
    : framework::TF_DetailGrid2(&list), list_(list) {
    setObjectName(QStringLiteral("F_Requisicao_Novo_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe Requisição"));
    resize(1208, 581);

    Q_Item_Requisicao.setSql(kItemStatement);
    // Zero only gives the parameters a value. reopenItems binds the real year and number from the
    // header before the query is opened.
    Q_Item_Requisicao.paramByName("ANO_REQUISICAO").setAsFloat(0);
    Q_Item_Requisicao.paramByName("NUMERO_REQUISICAO").setAsFloat(0);
    // A posted or deleted item stays in the cache until applyUpdates sends it through UpdateSQL1.
    // The code that applies then calls commitUpdates on success or cancelUpdates on failure, so a
    // refused change does not stay pending.
    Q_Item_Requisicao.setCachedUpdates(true);
    Q_Item_Requisicao.setUpdateObject(&UpdateSQL1);
    // The item query joins many tables, but only columns of ITEM_REQUISICAO are written. Names,
    // costs and withdrawn quantities are for display and are absent here on purpose of the table's
    // own columns: a new editable field must be added to both this statement and the update.
    UpdateSQL1.setInsertSql(
        {"INSERT INTO KORVA_MAT.ITEM_REQUISICAO",
         "  (CODIGO_MATERIAL, ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_OBJETO_CUSTO,",
         "   CODIGO_ALMOXARIFADO, QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA,",
         "   QUANTIDADE_DIGITADA, CODIGO_UNIDADE_DIGITADA, CODIGO_EMPENHO, ID_BEM)", "VALUES",
         "  (:CODIGO_MATERIAL, :ANO_REQUISICAO, :NUMERO_REQUISICAO, :CODIGO_OBJETO_CUSTO,",
         "   :CODIGO_ALMOXARIFADO, :QUANTIDADE_REQUISITADA, :QUANTIDADE_APROVADA,",
         "   :QUANTIDADE_DIGITADA, :CODIGO_UNIDADE_DIGITADA, :CODIGO_EMPENHO, :ID_BEM)"});
    // The row is found by the OLD_ values of its key, and the key is not in the SET list. This
    // statement can therefore change an item's quantities and codes, but not its material or its
    // requisition.
    UpdateSQL1.setModifySql({"UPDATE KORVA_MAT.ITEM_REQUISICAO",
                             "   SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,",
                             "       CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,",
                             "       QUANTIDADE_REQUISITADA = :QUANTIDADE_REQUISITADA,",
                             "       QUANTIDADE_APROVADA = :QUANTIDADE_APROVADA,",
                             "       QUANTIDADE_DIGITADA = :QUANTIDADE_DIGITADA,",
                             "       CODIGO_UNIDADE_DIGITADA = :CODIGO_UNIDADE_DIGITADA,",
                             "       CODIGO_EMPENHO = :CODIGO_EMPENHO,", "       ID_BEM = :ID_BEM",
                             " WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL",
                             "   AND ANO_REQUISICAO = :OLD_ANO_REQUISICAO",
                             "   AND NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO"});
    UpdateSQL1.setDeleteSql({"DELETE FROM KORVA_MAT.ITEM_REQUISICAO",
                             " WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL",
                             "   AND ANO_REQUISICAO = :OLD_ANO_REQUISICAO",
                             "   AND NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO"});
    Q_Item_Requisicao.events.after_open = [](dataset::Query& items) {
        items.fieldByName("QUANTIDADE_REQUISITADA").setDisplayFormat(",0.00000");
        items.fieldByName("CUSTO_MEDIO").setDisplayFormat(",0.00");
        items.fieldByName("VALOR_SAIDA").setDisplayFormat(",0.00");
    };
    // Inserts and posts reach the item rules through these events, so the approve button's post is
    // checked in the same way as one made from the item editor.
    Q_Item_Requisicao.events.after_insert = [this](dataset::Query& items) {
        Q_Item_RequisicaoAfterInsert(items);
    };
    Q_Item_Requisicao.events.before_post = [this](dataset::Query& items) {
        Q_Item_RequisicaoBeforePost(items);
    };

    // No COMMIT of its own: the stamp joins the item save's transaction, so a refused item or
    // a failing write takes it back with the item.
    Q_Requisicao_atualiza.setSql({"BEGIN", "UPDATE KORVA_MAT.REQUISICAO",
                                  "SET AUTORIZANTE=:autorizante", "WHERE ANO_REQUISICAO=:ano",
                                  "AND   NUMERO_REQUISICAO=:numero;", "END;"});
    Q_Requisicao_atualiza.paramByName("autorizante").setAsString({});
    Q_Requisicao_atualiza.paramByName("ano").setAsInteger(0);
    Q_Requisicao_atualiza.paramByName("numero").setAsFloat(0);

    Q_Familia_Grupo.setSql({"SELECT codigo_material, codigo_familia, codigo_grupo",
                            "  FROM korva_mat.material",
                            " WHERE codigo_material = :codigo_material"});
    Q_Familia_Grupo.paramByName("codigo_material").setAsFloat(0);

    // One row holds the quota figures of a material for a cost object and year, worked out for the
    // month in :mes. No row means that the pair has no quota at all, which SpeedButton2Click
    // treats differently from a balance that is too small.
    Q_CotaConsumo.setSql(
        {"SELECT c.codigo_material,",
         "       korva_mat.pkg_cota_consumo.cota(c.codigo_empresa, c.codigo_objeto_custo,",
         "         c.codigo_material, c.ano, :mes) cota,",
         "       korva_mat.pkg_cota_consumo.requisitado(c.codigo_empresa, c.codigo_objeto_custo,",
         "         c.codigo_material, c.ano, :mes) requisitado,",
         "       korva_mat.pkg_cota_consumo.consumido(c.codigo_empresa, c.codigo_objeto_custo,",
         "         c.codigo_material, c.ano, :mes) consumido,",
         "       korva_mat.pkg_cota_consumo.saldo_disponivel(c.codigo_empresa,",
         "         c.codigo_objeto_custo, c.codigo_material, c.ano, :mes) saldo",
         "  FROM korva_mat.cota_consumo c", " WHERE c.codigo_empresa = :codigo_empresa",
         "   AND c.ano = :ano", "   AND c.codigo_objeto_custo = :codigo_objeto_custo",
         "   AND c.codigo_material = :codigo_material"});
    for (const char* name :
         {"mes", "codigo_empresa", "ano", "codigo_objeto_custo", "codigo_material"})
        Q_CotaConsumo.paramByName(name).setAsFloat(0);

    // Both methods add to the same client layout, so this order puts the header panels above the
    // item grid. The panels hidden below exist only once buildHeader has run.
    buildHeader();
    buildItems();
    // The movement type shows the panels it needs.
    for (QFrame* panel :
         {PnlAlmoxaridadoDestino, PnlOrdemServicoFrotas, PnlOrdemServicoManutencaoIndustrial,
          PainelCliente, pnlBem, pnlDocumentoIntegracao})
        panel->hide();
    FirstTabField = DBDateEdit1;
    F_Requisicao_Novo_Detalhe = this;
}

TF_Requisicao_Novo_Detalhe::~TF_Requisicao_Novo_Detalhe() {
    Q_Item_Requisicao.close();
    // The pointer is cleared only while it still names this window, so destroying an older window
    // does not wipe the pointer to a newer one.
    if (F_Requisicao_Novo_Detalhe == this)
        F_Requisicao_Novo_Detalhe = nullptr;
}

// The header is the current record of the list's query, not a copy. Editing, posting, cancelling
// or reopening it here acts on the list's data as well.
dataset::Query& TF_Requisicao_Novo_Detalhe::header() const {
    return list_.Q_Requisicao;
}

// Each code row is an edit on a code field, a lookup button and a text on the description field.
// The end of the method ties them together with an exit handler, F3 and a click, and a new row
// needs all three.
void TF_Requisicao_Novo_Detalhe::buildHeader() {
    using detail::CodeRow;
    dataset::DataSource& source = list_.DSQ_Requisicao;
    QVBoxLayout& layout = clientLayout();
    layout.setSpacing(2);

    // The toolbar is found by its object name and used without a test, so the base window must
    // already have created a child called ToolBar1.
    auto* toolBar = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    controls::addToolBarDivider(*toolBar, QStringLiteral("ToolButton1"));
    B_Print = controls::addToolBarButton(*toolBar, {QStringLiteral("B_Print"),
                                                    QStringLiteral("&Imprime"),
                                                    QStringLiteral("Imprime Documento"),
                                                    QIcon(),
                                                    false,
                                                    {77, 26}});
    // Handlers in this window may throw, Abort among others, and Qt does not support exceptions
    // that leave a slot. For that reason the click is connected through guardedSlot, as are the
    // other buttons.
    connect(B_Print, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_PrintClick(); }));

    Panel1 = detail::addPanel(layout, QStringLiteral("Panel1"), 98);
    auto* grid1 = detail::panelGrid(*Panel1);
    DBText1 = detail::addDataLabel(*Panel1, QStringLiteral("DBText1"), source,
                                   QStringLiteral("Requisição"));
    DBText1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    grid1->addWidget(detail::label(*Panel1, QStringLiteral("Requisição")), 0, 0);
    grid1->addWidget(DBText1, 0, 1, 1, 3);
    DBDateEdit1 = new controls::DataDateEdit(Panel1);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDataSource(&source);
    DBDateEdit1->setFieldName(QStringLiteral("DATA"));
    // as the module's other date edits: the date stays as clear of the calendar button as a
    // code of its lookup button
    DBDateEdit1->setFixedWidth(110);
    Label3 = detail::label(*Panel1, QStringLiteral("Funcionário:"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = detail::label(*Panel1, QStringLiteral("-"));
    Label4->setObjectName(QStringLiteral("Label4"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(DBDateEdit1);
    dateRow->addSpacing(16);
    dateRow->addWidget(Label3);
    dateRow->addWidget(Label4);
    dateRow->addStretch(1);
    grid1->addWidget(detail::label(*Panel1, QStringLiteral("Data")), 1, 0);
    grid1->addLayout(dateRow, 1, 1, 1, 3);
    DBEdit1 = detail::addDataEdit(*Panel1, QStringLiteral("DBEdit1"), source,
                                  QStringLiteral("OBSERVACOES"), 393);
    grid1->addWidget(detail::label(*Panel1, QStringLiteral("Observações")), 2, 0);
    grid1->addWidget(DBEdit1, 2, 1, 1, 3, Qt::AlignLeft);
    const CodeRow movimento =
        detail::addCodeRow(*Panel1, *grid1, 3, QStringLiteral("Tipo Movimentação"), source,
                           {"DBEdit2", "CODIGO_TIPO_MOVIMENTACAO", "b_movimentacao", "DBText2",
                            "DESCRICAO_TIPO_MOVIMENTACAO"});
    DBEdit2 = movimento.edit;
    b_movimentacao = movimento.button;
    DBText2 = movimento.text;

    // This panel's visibility also serves as data: DBEdit2Exit shows it for movement types
    // classified "T", and itemContext passes that visibility on to the item rules.
    PnlAlmoxaridadoDestino = detail::addPanel(layout, QStringLiteral("PnlAlmoxaridadoDestino"), 45);
    auto* grid2 = detail::panelGrid(*PnlAlmoxaridadoDestino);
    const CodeRow origem = detail::addCodeRow(
        *PnlAlmoxaridadoDestino, *grid2, 0, QStringLiteral("Almoxarifado Origem"), source,
        {"DBEdtAlmoxOrigem", "CODIGO_ALMOXARIFADO_ORIGEM", "b_almoxarifadoOrigem",
         "DBTextalmoxOrigem", "NOME_ALMOXARIFADO_ORIGEM"});
    DBEdtAlmoxOrigem = origem.edit;
    b_almoxarifadoOrigem = origem.button;
    DBTextalmoxOrigem = origem.text;
    const CodeRow destino = detail::addCodeRow(
        *PnlAlmoxaridadoDestino, *grid2, 1, QStringLiteral("Almoxarifado Destino"), source,
        {"DBEdit3", "CODIGO_ALMOXARIFADO_DESTINO", "SpeedButton1", "DBText3",
         "NOME_ALMOXARIFADO_DESTINO"});
    DBEdit3 = destino.edit;
    SpeedButton1 = destino.button;
    DBText3 = destino.text;

    // Returns the panel together with its row, so each call below can name both at once. The
    // reference captures are sound because the lambda is used only while this method runs.
    const auto singleRowPanel = [&](const char* panel_name, const char* caption,
                                    const CodeRow::Names& names) {
        QFrame* panel = detail::addPanel(layout, QString::fromLatin1(panel_name), 24);
        auto* grid = detail::panelGrid(*panel);
        return std::pair{
            panel, detail::addCodeRow(*panel, *grid, 0, QString::fromUtf8(caption), source, names)};
    };
    const auto [frotas, frota] =
        singleRowPanel("PnlOrdemServicoFrotas", "Ordem Serviço (Frotas)",
                       {"DBEdit5", "SEQUENCIAL_ORDEM_SERVICO", "b_pesquisaOrdemServicoFrotas",
                        "DBText5", "DESC_OS_FROTAS"});
    PnlOrdemServicoFrotas = frotas;
    DBEdit5 = frota.edit;
    b_pesquisaOrdemServicoFrotas = frota.button;
    DBText5 = frota.text;
    const auto [industria, industrial] = singleRowPanel(
        "PnlOrdemServicoManutencaoIndustrial", "Ordem Serviço (Man. Ind.)",
        {"DBEdit4", "NUM_OS_MANUTENCAO_INDUSTRIAL", "b_pesquisaOrdemServicoManutencaoIndustrial",
         "DBText6", "DESC_OS_MANUTENCAO_INDUSTRIAL"});
    PnlOrdemServicoManutencaoIndustrial = industria;
    DBEdit4 = industrial.edit;
    b_pesquisaOrdemServicoManutencaoIndustrial = industrial.button;
    DBText6 = industrial.text;
    const auto [clientes, cliente] = singleRowPanel(
        "PainelCliente", "Cliente",
        {"DBEdit6", "CODIGO_CLIENTE", "SpeedButton6", "DBText4", "RAZAO_SOCIAL_CLIENTE"});
    PainelCliente = clientes;
    DBEdit6 = cliente.edit;
    SpeedButton6 = cliente.button;
    DBText4 = cliente.text;
    const auto [bens, bem] = singleRowPanel(
        "pnlBem", "Bem", {"edtBem", "CODIGO_BEM", "btnBem", "txtBem", "DESCRICAO_BEM"});
    pnlBem = bens;
    edtBem = bem.edit;
    btnBem = bem.button;
    txtBem = bem.text;

    pnlDocumentoIntegracao = detail::addPanel(layout, QStringLiteral("pnlDocumentoIntegracao"), 24);
    auto* grid3 = detail::panelGrid(*pnlDocumentoIntegracao);
    edtDocumentoIntegracao =
        detail::addDataEdit(*pnlDocumentoIntegracao, QStringLiteral("edtDocumentoIntegracao"),
                            source, QStringLiteral("DOCUMENTO_INTEGRACAO"), 201);
    edtDocumentoIntegracao->setMaxLength(30);
    grid3->addWidget(detail::label(*pnlDocumentoIntegracao, QStringLiteral("Documento Integração")),
                     0, 0);
    grid3->addWidget(edtDocumentoIntegracao, 0, 1, 1, 3, Qt::AlignLeft);

    // Exit handlers, and F3 in each code edit clicks its lookup button.
    const auto exitWith = [](controls::DataEdit* edit, auto handler) {
        // The handler is copied into the closure because the edit keeps it long after this method
        // has returned. The edit that was left is not passed on, as the handlers read the header
        // fields.
        edit->setOnExit([handler](controls::DataEdit&) { handler(); });
    };
    exitWith(DBEdit2, [this] { DBEdit2Exit(); });
    exitWith(DBEdtAlmoxOrigem, [this] { DBEdtAlmoxOrigemExit(); });
    exitWith(DBEdit3, [this] { DBEdit3Exit(); });
    exitWith(DBEdit5, [this] { DBEdit5Exit(); });
    exitWith(DBEdit4, [this] { DBEdit4Exit(); });
    exitWith(DBEdit6, [this] { DBEdit6Exit(); });
    exitWith(edtBem, [this] { edtBemExit(); });
    exitWith(edtDocumentoIntegracao, [this] { edtBemExit(); });
    detail::f3Clicks(*DBEdit2, *b_movimentacao);
    detail::f3Clicks(*DBEdtAlmoxOrigem, *b_almoxarifadoOrigem);
    detail::f3Clicks(*DBEdit3, *SpeedButton1);
    detail::f3Clicks(*DBEdit5, *b_pesquisaOrdemServicoFrotas);
    detail::f3Clicks(*DBEdit4, *b_pesquisaOrdemServicoManutencaoIndustrial);
    detail::f3Clicks(*DBEdit6, *SpeedButton6);
    detail::f3Clicks(*edtBem, *btnBem);
    detail::f3Clicks(*edtDocumentoIntegracao, *btnBem);
    // The member pointer is captured by value, since the connection outlives the lambda's
    // parameters. The compiler checks it against the void() signature, so a handler with arguments
    // cannot be connected this way.
    const auto click = [this](QToolButton* button, void (TF_Requisicao_Novo_Detalhe::*handler)()) {
        connect(button, &QToolButton::clicked, this,
                controls::guardedSlot([this, handler](bool) { (this->*handler)(); }));
    };
    click(b_movimentacao, &TF_Requisicao_Novo_Detalhe::b_movimentacaoClick);
    click(b_almoxarifadoOrigem, &TF_Requisicao_Novo_Detalhe::b_almoxarifadoOrigemClick);
    click(SpeedButton1, &TF_Requisicao_Novo_Detalhe::SpeedButton1Click);
    click(b_pesquisaOrdemServicoFrotas,
          &TF_Requisicao_Novo_Detalhe::b_pesquisaOrdemServicoFrotasClick);
    click(b_pesquisaOrdemServicoManutencaoIndustrial,
          &TF_Requisicao_Novo_Detalhe::b_pesquisaOrdemServicoManutencaoIndustrialClick);
    click(SpeedButton6, &TF_Requisicao_Novo_Detalhe::SpeedButton6Click);
    click(btnBem, &TF_Requisicao_Novo_Detalhe::btnBemClick);
}

void TF_Requisicao_Novo_Detalhe::buildItems() {
    auto* panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(panel2);
    row->setContentsMargins(0, 4, 0, 0);
    clientLayout().addWidget(panel2, 1);

    DBGrid1 = new controls::DataGrid(panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model is kept in a member because DBEdit2Exit later shows or hides its RECEBIDA and
    // RETORNO columns.
    items_model_ = new controls::DatasetTableModel(DS_Item_Requisicao, DBGrid1);
    const auto info = [](controls::GridColumn column) {
        column.background = QColor(255, 255, 225);  // the info-background colour
        return column;
    };
    // The first text of each column must match a name or alias in kItemStatement, including the
    // space in "Nome Material". The quantity shown is the one typed, in the unit typed, while
    // VALOR_SAIDA is worked out from QUANTIDADE_REQUISITADA.
    items_model_->setColumns({
        {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material"), 70},
        {QStringLiteral("Nome Material"), QStringLiteral("Nome"), 240},
        info({QStringLiteral("QUANTIDADE_DIGITADA"), QStringLiteral("Quantidade"), 90}),
        info({QStringLiteral("CODIGO_UNIDADE_DIGITADA"), QStringLiteral("Und"), 40}),
        {QStringLiteral("QUANTIDADE_RETIRADA"), QStringLiteral("Qtd Retirada"), 95},
        {QStringLiteral("CUSTO_MEDIO"), QStringLiteral("Unitário"), 80},
        {QStringLiteral("VALOR_SAIDA"), QStringLiteral("Total"), 80},
        {QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 100},
        {QStringLiteral("ENDERECO_ALMOXARIFADO"), QStringLiteral("Endereço"), 150},
        {QStringLiteral("RECEBIDA"), QStringLiteral("Recebida"), 70},
        {QStringLiteral("RETORNO"), QStringLiteral("Retorno"), 70},
        {QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"), 100},
        {QStringLiteral("CODIGO_CONTA_CONTABIL"), QStringLiteral("Conta Contábil"), 110},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200},
    });
    DBGrid1->setDatasetModel(items_model_);
    // Cells cannot be typed in, so items change through the item editor and the buttons, where the
    // rights are tested first.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    usePopupMenu2(*DBGrid1);
    row->addWidget(DBGrid1, 1);
    // A double click opens the stock query for the item, not the item editor; changing an item
    // takes the button or the menu.
    connect(DBGrid1, &controls::DataGrid::rowDoubleClicked, this,
            controls::guardedSlot([this](int) { b_estoqueClick(); }));
    connect(DBGrid1, &controls::DataGrid::titleClicked, this,
            controls::guardedSlot([this](int, const QString& field_name) {
                framework::OrdenaGrid(*DBGrid1, field_name);
            }));

    auto* panel3 = new QFrame(panel2);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFixedWidth(80);
    auto* buttons = new QVBoxLayout(panel3);
    buttons->setContentsMargins(3, 0, 2, 0);
    buttons->setSpacing(3);
    row->addWidget(panel3);
    // Makes one button of the right-hand column and connects it. The outer lambda captures by
    // reference and is used only here, while the inner one copies the handler because the
    // connection lasts as long as the button.
    const auto button = [&](const char* name, const char* caption, const char* hint,
                            void (TF_Requisicao_Novo_Detalhe::*handler)()) {
        QToolButton* made = detail::itemButton(*panel3, QString::fromLatin1(name),
                                               QString::fromUtf8(caption), QString::fromUtf8(hint));
        buttons->addWidget(made);
        connect(made, &QToolButton::clicked, this,
                controls::guardedSlot([this, handler](bool) { (this->*handler)(); }));
        return made;
    };
    SpeedButton3 = button("SpeedButton3", "A&diciona", "Adicionar Item",
                          &TF_Requisicao_Novo_Detalhe::SpeedButton3Click);
    SpeedButton4 = button("SpeedButton4", "&Modifica", "Modificar Item",
                          &TF_Requisicao_Novo_Detalhe::SpeedButton4Click);
    SpeedButton5 = button("SpeedButton5", "&Exclui", "Excluir Item",
                          &TF_Requisicao_Novo_Detalhe::SpeedButton5Click);
    b_estoque = button("b_estoque", "Es&toque", "Consulta estoque",
                       &TF_Requisicao_Novo_Detalhe::b_estoqueClick);
    SpeedButton2 =
        button("SpeedButton2", "&Aprovar", "", &TF_Requisicao_Novo_Detalhe::SpeedButton2Click);
    buttons->addStretch(1);

    // The grid's menu items call the handlers even while a button is disabled: the handlers
    // test the buttons themselves.
    const auto item = [this](const char* name, void (TF_Requisicao_Novo_Detalhe::*handler)()) {
        connect(menuItem(name), &QAction::triggered, this,
                controls::guardedSlot([this, handler](bool) { (this->*handler)(); }));
    };
    item("Adiciona1", &TF_Requisicao_Novo_Detalhe::SpeedButton3Click);
    item("Modifica1", &TF_Requisicao_Novo_Detalhe::SpeedButton4Click);
    item("Exclui1", &TF_Requisicao_Novo_Detalhe::SpeedButton5Click);
}

// ---- show and activation

void TF_Requisicao_Novo_Detalhe::MostraFuncionario() {
    // Both labels are hidden first, so a list that does not deal with employees leaves them
    // hidden. Otherwise the text is code and name joined by a hyphen, or "-" when no employee
    // matches, which includes a null code because "=" matches no row for it.
    Label3->hide();
    Label4->hide();
    if (!list_.requisicoesDeFuncionarios())
        return;
    const auto employee =
        openQuery({"SELECT Nome, Codigo_Funcionario FROM KORVA_RH.Funcionario",
                   " WHERE Codigo_Funcionario = :codigo"},
                  {{"codigo", header().fieldByName("CODIGO_FUNCIONARIO").value()}});
    if (!employee->isEmpty())
        Label4->setText(
            QString::fromStdString(employee->fieldByName("Codigo_Funcionario").asString() + "-" +
                                   employee->fieldByName("Nome").asString()));
    else
        Label4->setText(QStringLiteral("-"));
    Label3->show();
    Label4->show();
}

// Loads the family and group of a material into Q_Familia_Grupo. It must run before groupRight,
// which reads both from the query's current row, otherwise the right would be tested for the
// previous material.
void TF_Requisicao_Novo_Detalhe::AtivaFamilia_Grupo(double material) {
    Q_Familia_Grupo.close();
    Q_Familia_Grupo.paramByName("codigo_material").setAsFloat(material);
    Q_Familia_Grupo.open();
}

// Asks the database, not the item grid, so it counts approvals that are stored and leaves out
// changes still in the cache. NVL makes an item with no approved quantity count as 0.
bool TF_Requisicao_Novo_Detalhe::ExisteItemAprovado(int ano, int numero) {
    return !openQuery({"SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I",
                       " WHERE I.ANO_REQUISICAO = :ANO_REQUISICAO",
                       "   AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO",
                       "   AND NVL(I.QUANTIDADE_APROVADA,0) > 0"},
                      {{"ANO_REQUISICAO", Value::integer(ano)},
                       {"NUMERO_REQUISICAO", Value::integer(numero)}})
                ->isEmpty();
}

// Reads the key from the header on each call, because the list's query may stand on another
// requisition than the last time. The query is closed first so that the new parameters take effect
// on opening.
void TF_Requisicao_Novo_Detalhe::reopenItems() {
    Q_Item_Requisicao.close();
    Q_Item_Requisicao.paramByName("ANO_REQUISICAO")
        .setAsFloat(header().fieldByName("ANO_REQUISICAO").asFloat());
    Q_Item_Requisicao.paramByName("NUMERO_REQUISICAO")
        .setAsFloat(header().fieldByName("NUMERO_REQUISICAO").asFloat());
    Q_Item_Requisicao.open();
}

// A header counts as approved by its status "A" or by the mere presence of an authorizer.
// SpeedButton2Click writes the authorizer, so approving a single item from the grid is enough to
// make this true.
bool TF_Requisicao_Novo_Detalhe::headerApproved() const {
    return header().fieldByName("SITUACAO").asString() == "A" ||
           !header().fieldByName("AUTORIZANTE").asString().empty();
}

// The order matters: the items are loaded first, then DBEdit2Exit refreshes the movement type's
// flags in a header being edited, and the two panel methods read those flags at the end. The
// buttons set in between are a first setting that FormActivate goes over again.
void TF_Requisicao_Novo_Detalhe::FormShow() {
    framework::TF_DetailGrid2::FormShow();
    attended_warned_ = false;
    MostraFuncionario();
    dataset::Query& requisition = header();
    // Builds the heading shown in DBText1 and used by the print, for example "2024 / 15" for year
    // 2024 and number 15.
    requisition.fieldByName("Requisição")
        .setAsString(requisition.fieldByName("ANO_REQUISICAO").asString() + " / " +
                     requisition.fieldByName("NUMERO_REQUISICAO").asString());
    reopenItems();
    DBEdit2Exit();
    const std::string status = list_.situacaoAtual();
    // An attended and approved requisition takes no new items; changing and deleting depend on the
    // user's rights. A requisition still being inserted has no items yet, so only adding makes
    // sense. Other cases are left to FormActivate.
    if (status == "Sim" && headerApproved()) {
        SpeedButton3->setEnabled(false);
        SpeedButton4->setEnabled(list_.permiteAlterarRequisicao());
        const bool may_delete = list_.excluirRequisicao() == 1;
        SpeedButton5->setEnabled(may_delete);
        menuItem("Exclui1")->setEnabled(may_delete);
    } else if (requisition.state() == dataset::DataSetState::Insert) {
        SpeedButton3->setEnabled(true);
        SpeedButton4->setEnabled(false);
        SpeedButton5->setEnabled(false);
        b_estoque->setEnabled(false);
    }
    showIndustrialAndFleetPanels();
    // The approve button disappears when approval is handled by the external workflow.
    SpeedButton2->setVisible(!workflowAprovacaoExterno());
    showAssetAndDocumentPanels();
}

// Needs the flag at 1 and a matching kind: "F" shows the fleet panel, "I" the industrial one, and
// another kind or flag shows neither. The kind is a single value, so both panels can never be
// visible together.
void TF_Requisicao_Novo_Detalhe::showIndustrialAndFleetPanels() {
    const bool informs = header().fieldByName("INFORMAR_ORDEM_SERVICO").asFloat() == 1;
    const std::string kind = header().fieldByName("ORDEM_SERVICO").asString();
    PnlOrdemServicoFrotas->setVisible(informs && kind == "F");
    PnlOrdemServicoFrotas->setEnabled(informs && kind == "F");
    PnlOrdemServicoManutencaoIndustrial->setVisible(informs && kind == "I");
    PnlOrdemServicoManutencaoIndustrial->setEnabled(informs && kind == "I");
}

// The two flags are independent, so both panels, one or none may appear. Visibility and enabling
// are set together because HabilitaControles may have changed the enabled state on its own.
void TF_Requisicao_Novo_Detalhe::showAssetAndDocumentPanels() {
    const bool asset = header().fieldByName("INFORMAR_EQUIPAMENTO").asFloat() == 1;
    const bool document = header().fieldByName("INFORMAR_DOCUMENTO_INTEGRACAO").asFloat() == 1;
    pnlBem->setVisible(asset);
    pnlBem->setEnabled(asset);
    pnlDocumentoIntegracao->setVisible(document);
    pnlDocumentoIntegracao->setEnabled(document);
}

// Runs at each activation, so the buttons are worked out again when the user comes back from
// another window. The blocks go from general to specific, and a later one may narrow what an
// earlier one allowed.
void TF_Requisicao_Novo_Detalhe::FormActivate() {
    framework::TF_DetailGrid2::FormActivate();
    dataset::Query& requisition = header();
    if (!requisition.active())
        return;
    B_Print->setEnabled(true);
    const std::string status = list_.situacaoAtual();
    if (status == "Sim" && headerApproved()) {
        SpeedButton3->setEnabled(false);
        // Without the right to change requisitions the whole window is disabled. With it, only
        // modifying items is switched on, and the new and save commands stay off in both cases.
        if (list_.permiteAlterarRequisicao())
            SpeedButton4->setEnabled(true);
        else
            library::HabilitaControles(*this, false);
        for (QToolButton* button : {B_Novo(), B_Grava()}) button->setEnabled(false);
        menuItem("Novo1")->setEnabled(false);
        menuItem("Grava1")->setEnabled(false);
    } else {
        SpeedButton3->setEnabled(!headerApproved());
        for (QToolButton* button : {SpeedButton4, B_Novo(), B_Grava()}) button->setEnabled(true);
        menuItem("Novo1")->setEnabled(true);
        menuItem("Grava1")->setEnabled(true);
        if (requisition.state() == dataset::DataSetState::Edit) {
            const Value right = firstValue(
                {"Select EXCLUIR_REQUISICAO from korva_rh.funcionario",
                 " where username = :p_username"},
                {{"p_username", Value::text(upper(library::UsuarioAtual()).toStdString())}});
            // Only an attended requisition ("Sim") can be refused. For "Sim" a null right or a
            // right of 0 refuses and 1 allows; for another status the result is false whatever the
            // right is.
            const bool refused = status == "Sim" && right.isNull() ? true
                                 : status == "Sim"                 ? right.toDouble() == 0
                                                                   : false;
            if (refused && !attended_warned_) {
                // Once per opening: the box itself would otherwise reactivate the window.
                attended_warned_ = true;
                controls::dialogs().error(QStringLiteral("Esta requisição já foi atendida"));
            }
            DBDateEdit1->setEnabled(!refused);
            // Combined with the button's present state, because the line above may have disabled
            // it for an approved header. Assigning !refused alone would switch it on again.
            SpeedButton3->setEnabled(!refused && SpeedButton3->isEnabled());
            SpeedButton5->setEnabled(!refused);
            menuItem("Adiciona1")->setEnabled(!refused);
            menuItem("Exclui1")->setEnabled(!refused);
        }
    }
    // Comes last because a stored approval overrides the settings above. This block only disables:
    // adding and the stock query go off, while modifying and deleting go off unless the user has
    // the matching right.
    if (ExisteItemAprovado(
            static_cast<int>(requisition.fieldByName("ANO_REQUISICAO").asInteger()),
            static_cast<int>(requisition.fieldByName("NUMERO_REQUISICAO").asInteger()))) {
        SpeedButton3->setEnabled(false);
        if (!list_.permiteAlterarRequisicaoContabil())
            SpeedButton4->setEnabled(false);
        if (list_.excluirRequisicao() != 1)
            SpeedButton5->setEnabled(false);
        b_estoque->setEnabled(false);
    }
}

// ---- header codes

void TF_Requisicao_Novo_Detalhe::DBEdit2Exit() {
    // Applies a movement type to the window: descriptions and flags in the header, then the panels
    // and columns the type needs. It runs on leaving the edit, after a lookup and from FormShow,
    // so it has to work for a header that is not being edited too.
    dataset::Query& requisition = header();
    const auto type = openQuery(
        {"SELECT requer_objeto_custo, operacao, descricao, classificacao, informar_ordem_servico,",
         "       ordem_servico, Gerar_Nota_Saida, gerar_titulo_receber,",
         "       exige_recepcao_transferencia, informar_equipamento, informar_documento_integracao",
         "  FROM Korva_Mat.Tipo_Movimentacao T", " WHERE T.Codigo_Tipo_Movimentacao = :codigo  "},
        {{"codigo", requisition.fieldByName("CODIGO_TIPO_MOVIMENTACAO").value()}});
    // An unknown type code gives an empty result. These two helpers then yield null and 0, so the
    // description is blanked in an edited header and the customer and destination panels are
    // hidden, with no special case below.
    const auto column = [&type](const char* name) {
        return type->isEmpty() ? Value() : type->fieldByName(name).value();
    };
    const auto number = [&column](const char* name) {
        const Value value = column(name);
        return value.isNull() ? 0.0 : value.toDouble();
    };
    if (isEditing(requisition)) {
        requisition.fieldByName("DESCRICAO_TIPO_MOVIMENTACAO").setValue(column("descricao"));
        // An unknown type gives null here, whereas a known type whose column is null gives 0.
        requisition.fieldByName("REQUER_OBJETO_CUSTO")
            .setValue(type->isEmpty() ? Value()
                                      : Value::integer(static_cast<std::int64_t>(
                                            number("requer_objeto_custo"))));
        requisition.fieldByName("CLASSIFICACAO").setValue(column("classificacao"));
        requisition.fieldByName("INFORMAR_ORDEM_SERVICO")
            .setValue(column("informar_ordem_servico"));
        requisition.fieldByName("ORDEM_SERVICO").setValue(column("ordem_servico"));
        requisition.fieldByName("INFORMAR_EQUIPAMENTO").setValue(column("informar_equipamento"));
        requisition.fieldByName("INFORMAR_DOCUMENTO_INTEGRACAO")
            .setValue(column("informar_documento_integracao"));
    }
    // The customer is asked for when the movement creates a receivable or an outgoing invoice;
    // either one is enough.
    const bool customer = number("gerar_titulo_receber") == 1 || number("Gerar_Nota_Saida") == 1;
    PainelCliente->setVisible(customer);
    PainelCliente->setEnabled(customer);

    // Classification "T" shows the destination store, and the received and returned columns need
    // the reception flag as well. "T" with flag 1 shows all of them, "T" with 0 shows the panel
    // alone, and another classification shows none, whatever the flag says.
    const bool transfer = column("classificacao").toText() == "T";
    const bool reception = transfer && column("exige_recepcao_transferencia").toText() == "1";
    std::vector<controls::GridColumn> columns = items_model_->columns();
    for (controls::GridColumn& grid_column : columns)
        if (grid_column.field == QLatin1String("RECEBIDA") ||
            grid_column.field == QLatin1String("RETORNO"))
            grid_column.visible = reception;
    items_model_->setColumns(std::move(columns));
    PnlAlmoxaridadoDestino->setVisible(transfer);
    // Changing from a transfer to another type empties the destination, since its panel is now
    // hidden and the user could not see or remove a value left behind.
    if (!transfer && isEditing(requisition)) {
        requisition.fieldByName("CODIGO_ALMOXARIFADO_DESTINO").clear();
        requisition.fieldByName("NOME_ALMOXARIFADO_DESTINO").clear();
    }

    // Read from the header, not from the type query. In an edited header these fields have just
    // been refreshed above; in one only being shown they still hold what the list loaded.
    const bool informs = requisition.fieldByName("INFORMAR_ORDEM_SERVICO").asFloat() == 1;
    const std::string kind = requisition.fieldByName("ORDEM_SERVICO").asString();
    if (informs && kind == "F") {
        PnlOrdemServicoFrotas->setVisible(true);
        PnlOrdemServicoFrotas->setEnabled(true);
        if (isEditing(requisition)) {
            // A requisition refers to one kind of order, so choosing the fleet kind drops an
            // industrial order number. The industrial branch below does the same to the fleet
            // number.
            requisition.fieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").clear();
            requisition.fieldByName("DESC_OS_MANUTENCAO_INDUSTRIAL").clear();
        }
        // A number already present is looked up again to fill in its description. In an edited
        // header DBEdit5Exit clears the number if the order no longer exists.
        if (!requisition.fieldByName("SEQUENCIAL_ORDEM_SERVICO").isNull()) {
            DBEdit5Exit();
            if (DBEdit5->isVisible() && DBEdit5->isEnabled())
                DBEdit5->setFocus();
        }
    } else {
        PnlOrdemServicoFrotas->setVisible(false);
        PnlOrdemServicoFrotas->setEnabled(false);
        if (isEditing(requisition))
            requisition.fieldByName("DESC_OS_FROTAS").clear();
    }
    if (informs && kind == "I") {
        PnlOrdemServicoManutencaoIndustrial->setVisible(true);
        PnlOrdemServicoManutencaoIndustrial->setEnabled(true);
        if (isEditing(requisition)) {
            requisition.fieldByName("SEQUENCIAL_ORDEM_SERVICO").clear();
            requisition.fieldByName("DESC_OS_FROTAS").clear();
        }
        if (!requisition.fieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").isNull())
            DBEdit4Exit();
    } else {
        PnlOrdemServicoManutencaoIndustrial->setVisible(false);
        PnlOrdemServicoManutencaoIndustrial->setEnabled(false);
    }
    showAssetAndDocumentPanels();
}

void TF_Requisicao_Novo_Detalhe::DBEdtAlmoxOrigemExit() {
    dataset::Query& requisition = header();
    const Value name =
        library::BuscaValor("KORVA_MAT.v_Almoxarifado", "Nome", "Codigo_Almoxarifado", "",
                            requisition.fieldByName("CODIGO_ALMOXARIFADO_ORIGEM").value());
    // A null name means that the code is not in the store view. Code and name are cleared together
    // so the record does not keep a name that belongs to another code, and Abort ends the action
    // that led here.
    if (name.isNull()) {
        controls::dialogs().information(
            QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"));
        requisition.fieldByName("CODIGO_ALMOXARIFADO_ORIGEM").clear();
        requisition.fieldByName("NOME_ALMOXARIFADO_ORIGEM").clear();
        throw dataset::Abort();
    }
    requisition.fieldByName("NOME_ALMOXARIFADO_ORIGEM").setValue(name);
}

void TF_Requisicao_Novo_Detalhe::DBEdit3Exit() {
    dataset::Query& requisition = header();
    const Value code = requisition.fieldByName("CODIGO_ALMOXARIFADO_DESTINO").value();
    // An empty or zero destination is accepted without a message, so the user can pass through the
    // edit without choosing a store.
    if (code.isNull() || code.toDouble() == 0)
        return;
    const Value name =
        library::BuscaValor("KORVA_MAT.v_Almoxarifado", "Nome", "Codigo_Almoxarifado", "", code);
    if (name.isNull()) {
        controls::dialogs().information(
            QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"));
        requisition.fieldByName("CODIGO_ALMOXARIFADO_DESTINO").clear();
        requisition.fieldByName("NOME_ALMOXARIFADO_DESTINO").clear();
        throw dataset::Abort();
    }
    requisition.fieldByName("NOME_ALMOXARIFADO_DESTINO").setValue(name);
}

void TF_Requisicao_Novo_Detalhe::DBEdit5Exit() {
    dataset::Query& requisition = header();
    // The outer join finds an order even when its equipment record is missing, so an empty result
    // means that the order itself does not exist.
    const auto order = openQuery(
        {"SELECT to_char(E.CODIGO_EQUIPAMENTO||'-'||KORVA_FRO.DESCRICAO_EQUIPAMENTO(",
         "         E.CODIGO_EQUIPAMENTO)) DESCRICAO_EQUIPAMENTO, OS.DATA_ABERTURA",
         "  FROM KORVA_FRO.ORDEM_SERVICO OS, KORVA_FRO.EQUIPAMENTO E",
         " WHERE E.CODIGO_EQUIPAMENTO(+) = OS.CODIGO_EQUIPAMENTO",
         "   AND OS.SEQUENCIAL_ORDEM_SERVICO = :sequencial", " ORDER BY OS.DATA_ABERTURA DESC"},
        {{"sequencial", requisition.fieldByName("SEQUENCIAL_ORDEM_SERVICO").value()}});
    if (!isEditing(requisition))
        return;
    // An unknown order is cleared without a message and without Abort, so DBEdit2Exit can call
    // this method and carry on with the remaining panels.
    if (order->isEmpty()) {
        requisition.fieldByName("DESC_OS_FROTAS").clear();
        requisition.fieldByName("SEQUENCIAL_ORDEM_SERVICO").clear();
        return;
    }
    requisition.fieldByName("DESC_OS_FROTAS")
        .setValue(order->fieldByName("DESCRICAO_EQUIPAMENTO").value());
}

void TF_Requisicao_Novo_Detalhe::DBEdit4Exit() {
    dataset::Query& requisition = header();
    // Only an empty edit together with a null field means that no order is given. If either holds
    // something, the lookup below decides.
    if (QString::fromStdString(DBEdit4->text().toStdString()).trimmed().isEmpty() &&
        requisition.fieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").isNull()) {
        if (isEditing(requisition))
            requisition.fieldByName("DESC_OS_MANUTENCAO_INDUSTRIAL").clear();
        return;
    }
    const Value description = library::BuscaValor(
        "KORVA_MAN.ORDEM_SERVICO", "DESCRICAO_ORDEM_SERVICO", "NUMERO_ORDEM_SERVICO", "",
        requisition.fieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").value());
    if (description.isNull()) {
        // The typed number stays in the field so that the user can correct it, whereas DBEdit5Exit
        // clears number and description alike.
        controls::dialogs().warning(QStringLiteral("Ordem de Serviço inválida ou não cadastrada!"));
        if (isEditing(requisition))
            requisition.fieldByName("DESC_OS_MANUTENCAO_INDUSTRIAL").clear();
        throw dataset::Abort();  // the edit keeps the focus
    }
    if (isEditing(requisition))
        requisition.fieldByName("DESC_OS_MANUTENCAO_INDUSTRIAL").setValue(description);
}

void TF_Requisicao_Novo_Detalhe::DBEdit6Exit() {
    dataset::Query& requisition = header();
    const Value code = requisition.fieldByName("CODIGO_CLIENTE").value();
    // An empty code empties the name. A code for which BuscaValor finds nothing writes null in the
    // same way, with no message and no Abort.
    requisition.fieldByName("RAZAO_SOCIAL_CLIENTE")
        .setValue(code.isNull() ? Value()
                                : library::BuscaValor("KORVA_FIN.Cliente", "Razao_Social",
                                                      "CODIGO_CLIENTE", "", code));
}

void TF_Requisicao_Novo_Detalhe::edtBemExit() {
    dataset::Query& requisition = header();
    const Value code = requisition.fieldByName("CODIGO_BEM").value();
    const auto clear = [&requisition] {
        requisition.fieldByName("ID_BEM").clear();
        requisition.fieldByName("DESCRICAO_BEM").clear();
    };
    // An empty code or "0" means no asset, and the stored id goes with the description. Otherwise
    // the requisition would keep pointing at the asset chosen before.
    if (code.isNull() || code.toText() == "0") {
        if (isEditing(requisition))
            clear();
        return;
    }
    // An asset may be fleet equipment or an industrial object, so both are searched. Only
    // equipment has an active flag; the second half returns a fixed 'A' so that the test below
    // accepts industrial objects.
    const auto asset =
        openQuery({"SELECT E.DESCRICAO, E.ID_BEM, EF.NUMERO_PLACA, EF.ATIVO_INATIVO",
                   "  FROM KORVA_FIS.BEM E, KORVA_FRO.EQUIPAMENTO EF",
                   " WHERE EF.ID_BEM = E.ID_BEM AND E.CODIGO_BEM = :codigo_bem", "UNION ALL",
                   "SELECT E.DESCRICAO, E.ID_BEM, '' NUMERO_PLACA, 'A' ATIVO_INATIVO",
                   "  FROM KORVA_FIS.BEM E, KORVA_MAN.OBJETO_INDUSTRIA OI",
                   " WHERE OI.ID_BEM = E.ID_BEM AND E.CODIGO_BEM = :codigo_bem"},
                  {{"codigo_bem", Value::text(code.toText())}});
    if (asset->isEmpty()) {
        controls::dialogs().error(QStringLiteral("ATENÇÃO: O Bem não foi localizado !"));
        // Id and description are cleared before Abort, so a refused code does not stay beside the
        // id of the asset that was there earlier.
        clear();
        throw dataset::Abort();
    }
    if (asset->fieldByName("ATIVO_INATIVO").asString() != "A") {
        controls::dialogs().error(
            QStringLiteral("ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"));
        clear();
        throw dataset::Abort();
    }
    // The user types CODIGO_BEM, but the other tables refer to ID_BEM, so the id found is stored
    // along with the description.
    requisition.fieldByName("ID_BEM").setValue(asset->fieldByName("ID_BEM").value());
    requisition.fieldByName("DESCRICAO_BEM").setValue(asset->fieldByName("DESCRICAO").value());
}

void TF_Requisicao_Novo_Detalhe::b_movimentacaoClick() {
    // The dialog offers types of classification R or T with operation S. Its second column, the
    // code, is what goes to the field; DBEdit2Exit then loads the description and flags.
    DBEdit2->setFocus();
    takeLookupResult(
        lookupWithWordSearch(
            {"select /*PRG# 2055*/ Descricao \"Descrição\", codigo_tipo_movimentacao \"Código\" "
             "from korva_mat.tipo_movimentacao ",
             " WHERE ((classificacao = 'R')or(classificacao = 'T')) and operacao = 'S' and "
             "Descricao like :wordsearch  ",
             " order by Descricao "},
            2),
        header().fieldByName("CODIGO_TIPO_MOVIMENTACAO"), *DBEdit2);
}

namespace {
// Shared by the origin and destination lookups. The code is the second column, which is why both
// calls pass 2 first, while the order and customer lookups select the code first and pass 1.
const char* const kStoreLookup =
    "SELECT /*PRG# 2055*/ Nome \"Nome\", Codigo_Almoxarifado \"Almoxarifado\" FROM "
    "KORVA_MAT.v_Almoxarifado ";
}

void TF_Requisicao_Novo_Detalhe::b_almoxarifadoOrigemClick() {
    DBEdtAlmoxOrigem->setFocus();
    takeLookupResult(lookup2().Open(kStoreLookup, 2, 1, 1, framework::pgStyle::pgWordSearch),
                     header().fieldByName("CODIGO_ALMOXARIFADO_ORIGEM"), *DBEdtAlmoxOrigem);
}

void TF_Requisicao_Novo_Detalhe::SpeedButton1Click() {
    DBEdit3->setFocus();
    takeLookupResult(lookup2().Open(kStoreLookup, 2, 1, 1, framework::pgStyle::pgWordSearch),
                     header().fieldByName("CODIGO_ALMOXARIFADO_DESTINO"), *DBEdit3);
}

void TF_Requisicao_Novo_Detalhe::b_pesquisaOrdemServicoFrotasClick() {
    // Only orders without a closing date are listed. The outer join keeps an order that has no
    // equipment record in the list.
    const Value result = lookup2().Open(
        "SELECT OS.SEQUENCIAL_ORDEM_SERVICO \"Odem Serviço\", "
        "cast((E.CODIGO_EQUIPAMENTO||'-'||KORVA_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO))"
        "as varchar(50)) \"Descrição Equipamento\", OS.DATA_ABERTURA \"Data Abertura\" "
        "FROM KORVA_FRO.ORDEM_SERVICO OS, KORVA_FRO.EQUIPAMENTO E "
        "WHERE E.CODIGO_EQUIPAMENTO(+) = OS.CODIGO_EQUIPAMENTO "
        "AND OS.DATA_ENCERRAMENTO IS NULL "
        "ORDER BY DATA_ABERTURA DESC",
        1, 1, 1, framework::pgStyle::pgWordSearch);
    DBEdit5->setFocus();
    takeLookupResult(result, header().fieldByName("SEQUENCIAL_ORDEM_SERVICO"), *DBEdit5);
}

void TF_Requisicao_Novo_Detalhe::b_pesquisaOrdemServicoManutencaoIndustrialClick() {
    // Lists the open maintenance orders, newest first. The tag and description of the industrial
    // object are there to help recognise the order; only the order number is returned.
    const Value result = lookup2().Open(
        "SELECT OS.NUMERO_ORDEM_SERVICO \"Odem Serviço\", OS.DESCRICAO_ORDEM_SERVICO "
        "\"Descrição\", I.NUMERO_TAG||' - '||I.DESCRICAO \"Descrição Equipamento\", "
        "OS.DATA_ABERTURA \"Data Abertura\" "
        "FROM KORVA_MAN.ORDEM_SERVICO OS, KORVA_MAN.OBJETO_INDUSTRIA I "
        "WHERE I.SEQUENCIAL_OBJETO_INDUSTRIA(+) = OS.SEQUENCIAL_OBJETO_INDUSTRIA "
        "AND OS.DATA_ENCERRAMENTO IS NULL "
        "ORDER BY OS.DATA_ABERTURA DESC",
        1, 1, 1, framework::pgStyle::pgWordSearch);
    DBEdit4->setFocus();
    takeLookupResult(result, header().fieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL"), *DBEdit4);
}

void TF_Requisicao_Novo_Detalhe::SpeedButton6Click() {
    DBEdit6->setFocus();
    takeLookupResult(
        lookup2().Open("SELECT  Codigo_Cliente \"Código\", razao_social \"Razão Social\",  cgc "
                       "\"CGC\"  FROM KORVA_FIN.Cliente order by Razao_social ",
                       1, 2, 1, framework::pgStyle::pgWordSearch),
        header().fieldByName("CODIGO_CLIENTE"), *DBEdit6);
}

void TF_Requisicao_Novo_Detalhe::btnBemClick() {
    edtBem->setFocus();
    // Searches the same two kinds of asset as edtBemExit, with inactive equipment left out. The
    // outer SELECT is needed because an alias such as "Descrição" cannot be used in the WHERE of
    // its own SELECT, and it lets one filter cover both halves of the union.
    takeLookupResult(
        lookupWithWordSearch(
            {" SELECT /*PRG# 5049*/ * FROM (",
             "SELECT substr(E.DESCRICAO,1,40) \"Descrição\", E.CODIGO_BEM \"Código\",",
             "       EF.NUMERO_PLACA \"Placa\"", "  FROM KORVA_FIS.BEM E, KORVA_FRO.EQUIPAMENTO EF",
             " WHERE EF.ID_BEM = E.ID_BEM", "AND EF.ATIVO_INATIVO = 'A' ", "UNION ALL",
             "SELECT substr(E.DESCRICAO,1,40) \"Descrição\", E.CODIGO_BEM \"Código\",",
             "       '' \"Placa\"", "  FROM KORVA_FIS.BEM E, KORVA_MAN.OBJETO_INDUSTRIA OI",
             " WHERE OI.ID_BEM = E.ID_BEM", " )WHERE \"Descrição\" like :wordsearch order by 1"},
            2),
        header().fieldByName("CODIGO_BEM"), *edtBem);
}

// ---- items

ItemContext TF_Requisicao_Novo_Detalhe::itemContext(ItemEditorState& item_editor) {
    // The values follow the field order of ItemContext, so a change there must be matched here.
    // isVisibleTo(this) tells whether the panel would show once the window does; isVisible would
    // be false for a transfer as well while the window itself is hidden.
    return {Q_Item_Requisicao,
            header(),
            list_.empresaSelecionada().toDouble(),
            list_.permiteAlterarRequisicao(),
            PnlAlmoxaridadoDestino->isVisibleTo(this),
            Q_Requisicao_atualiza,
            item_editor};
}

// The item editor is open for every add and change; an item approved from the grid is posted
// through one made for the post and never shown.
template <class Rule>
void TF_Requisicao_Novo_Detalhe::withItemEditor(Rule rule) {
    // An open editor is used as it is, so the rules see what the user has entered there. Otherwise
    // a temporary one is loaded by readState and lives until the rule returns, so a rule must not
    // keep the context.
    if (F_Item_Requisicao_Novo2 != nullptr) {
        rule(itemContext(*F_Item_Requisicao_Novo2));
        return;
    }
    TF_Item_Requisicao_Novo2 unseen(*this);
    unseen.readState();
    rule(itemContext(unseen));
}

void TF_Requisicao_Novo_Detalhe::Q_Item_RequisicaoAfterInsert(dataset::Query&) {
    withItemEditor([](const ItemContext& context) { fillNewItem(context); });
}

// A refusal thrown by the check leaves through the post that caused it. SpeedButton2Click relies
// on this to roll back its transaction and cancel the item.
void TF_Requisicao_Novo_Detalhe::Q_Item_RequisicaoBeforePost(dataset::Query&) {
    withItemEditor([](const ItemContext& context) { checkItemBeforePost(context); });
}

void TF_Requisicao_Novo_Detalhe::SpeedButton3Click() {
    if (!SpeedButton3->isEnabled()) {
        controls::dialogs().error(QStringLiteral(
            "Não é possível adicionar novo item pois essa requisição pode estar aprovada ou "
            "atendida!"));
        return;
    }
    // A new requisition is stored before its first item; a failing header check stops here.
    if (isEditing(header())) {
        // An item's row carries the header's year and number, so the header has to be stored
        // before the editor opens. An exception from Grava leaves the method before any item is
        // started.
        Grava();
        Altera();
    }
    {
        // The inner block destroys the editor before the grid and buttons are switched on. From
        // then on a post is checked through a temporary editor, as withItemEditor describes.
        TF_Item_Requisicao_Novo2 item_editor(*this);
        item_editor.setouAlmoxarifado = false;
        item_editor.codigoAlmoxarifado = Value();
        item_editor.NovoRegistro(Q_Item_Requisicao);
    }
    DBGrid1->setEnabled(true);
    // FormShow disables these for a requisition still being inserted, because there is nothing yet
    // to modify or delete. They become useful once the editor has been through.
    for (QToolButton* button : {SpeedButton4, SpeedButton5, b_estoque}) button->setEnabled(true);
}

// The group right `column` ("requisitar", "autoriza_requisicao") of the current user on the
// family and group in Q_Familia_Grupo; false without a row.
bool TF_Requisicao_Novo_Detalhe::groupRight(const char* column) {
    // A column name cannot be a bound parameter, so it is joined into the text. Pass only fixed
    // names from the code, as the callers do, and never user input; the remaining values are
    // bound. AtivaFamilia_Grupo must have loaded the material first.
    const Value right = firstValue(
        {std::string("SELECT ") + column + " FROM KORVA_MAT.Grupo_Usuario",
         "WHERE (codigo_grupo = :grupo AND codigo_familia = :familia AND usuario = :usuario )"},
        {{"grupo", Q_Familia_Grupo.fieldByName("codigo_grupo").value()},
         {"familia", Q_Familia_Grupo.fieldByName("codigo_familia").value()},
         {"usuario", Value::text(library::UsuarioAtual())}});
    return !right.isNull() && right.toDouble() == 1;
}

void TF_Requisicao_Novo_Detalhe::SpeedButton4Click() {
    if (!SpeedButton4->isEnabled()) {
        controls::dialogs().error(QStringLiteral(
            "Não é possível modificar o item pois essa requisição pode estar aprovada ou "
            "atendida!"));
        return;
    }
    if (Q_Item_Requisicao.isEmpty())
        return;
    AtivaFamilia_Grupo(Q_Item_Requisicao.fieldByName("CODIGO_MATERIAL").asFloat());
    // An approved item can still be changed by the user who authorized the requisition, by one
    // with the right to alter requisitions, or while the requisition's situation is "Não". The
    // message appears only when none of the three holds.
    if (itemAprovado(Q_Item_Requisicao) &&
        !(upper(header().fieldByName("AUTORIZANTE").asString()) == upper(library::UsuarioAtual()) ||
          list_.permiteAlterarRequisicao() || list_.situacaoAtual() == "Não")) {
        controls::dialogs().error(
            QStringLiteral("Este material já foi aprovado, impossível alterá-lo !"));
        DBGrid1->setFocus();
        return;
    }
    if (Q_Item_Requisicao.fieldByName("CODIGO_MATERIAL").asFloat() == 0)
        return;
    // The right to alter requisitions makes the group right unnecessary. Other users need
    // "requisitar" on the family and group of this material, loaded above.
    if (!list_.permiteAlterarRequisicao() && !groupRight("requisitar")) {
        controls::dialogs().error(QStringLiteral(
            "Operação não permitida. O usuário atual não possui permissão de modificar este "
            "produto !"));
        return;
    }
    TF_Item_Requisicao_Novo2 item_editor(*this);
    item_editor.setouAlmoxarifado = false;
    item_editor.codigoAlmoxarifado = Value();
    item_editor.AlteraRegistro(Q_Item_Requisicao);
}

// Removes the current item and writes its delete at once.
void TF_Requisicao_Novo_Detalhe::deleteItemNow() {
    Q_Item_Requisicao.deleteRecord();
    try {
        // If the delete fails in the database, cancelUpdates drops it from the cache so that the
        // grid shows the item again. commitUpdates runs only after success, because it settles the
        // cached change as written.
        Q_Item_Requisicao.applyUpdates();
    } catch (...) {
        Q_Item_Requisicao.cancelUpdates();
        throw;
    }
    Q_Item_Requisicao.commitUpdates();
}

void TF_Requisicao_Novo_Detalhe::SpeedButton5Click() {
    if (!SpeedButton5->isEnabled()) {
        controls::dialogs().error(QStringLiteral(
            "Não é possível excluir o item pois essa requisição pode estar aprovada ou atendida!"));
        return;
    }
    if (Q_Item_Requisicao.isEmpty())
        return;
    AtivaFamilia_Grupo(Q_Item_Requisicao.fieldByName("CODIGO_MATERIAL").asFloat());
    // An approved item belongs to its authorizer. Another user may delete it only with the right
    // reported by excluirRequisicao, and this path ends here without reaching the question or the
    // group right below.
    if (itemAprovado(Q_Item_Requisicao) &&
        upper(header().fieldByName("AUTORIZANTE").asString()) != upper(library::UsuarioAtual())) {
        if (list_.excluirRequisicao() != 0)
            deleteItemNow();
        else
            controls::dialogs().error(QStringLiteral(
                "Este material já foi aprovado, e só poderá ser excluído pelo seu autorizante !"));
        DBGrid1->setFocus();
        return;
    }
    // The conditions run from left to right: a row without a material raises no question, and the
    // list is tested again after the answer, just before the delete.
    if (Q_Item_Requisicao.fieldByName("CODIGO_MATERIAL").asInteger() != 0 &&
        controls::dialogs().confirmYesNo(QStringLiteral("Deseja realmente excluir o registro ?")) ==
            controls::Answer::Yes &&
        !Q_Item_Requisicao.isEmpty()) {
        if (groupRight("requisitar"))
            deleteItemNow();
        else
            controls::dialogs().error(QStringLiteral(
                "Operação não permitida. O usuário atual não possui permissão de excluir este "
                "produto !"));
    }
    DBGrid1->setFocus();
}

// Approves the current item for its full requested quantity. The steps are the group right, the
// quota where the family uses one, the item's post and write in one transaction, and then the
// authorizer on the header, which is written separately.
void TF_Requisicao_Novo_Detalhe::SpeedButton2Click() {
    if (Q_Item_Requisicao.isEmpty()) {
        controls::dialogs().error(
            QStringLiteral("Operação não permitida. não existe requisição para ser aprovada. !"));
        DBGrid1->setFocus();
        throw dataset::Abort();
    }
    // The destructor returns the focus to the grid on each way out from here on, including the
    // early returns and the exceptions.
    struct FocusGrid {
        controls::DataGrid& grid;
        ~FocusGrid() { grid.setFocus(); }
    } focus_grid{*DBGrid1};
    dataset::Query& item = Q_Item_Requisicao;
    AtivaFamilia_Grupo(item.fieldByName("CODIGO_MATERIAL").asFloat());
    if (item.fieldByName("CODIGO_MATERIAL").asFloat() == 0)
        return;
    if (!groupRight("autoriza_requisicao")) {
        controls::dialogs().error(QStringLiteral(
            "Operação não permitida. O usuário atual não possui permissão de aprovar este "
            "produto !"));
        return;
    }
    dataset::Query& requisition = header();
    dataset::Database& database = *item.database();
    // From here the item is in edit, so each failure below has to cancel it. The quantity is set
    // first because the quota test and the post check both read it.
    item.edit();
    try {
        item.fieldByName("QUANTIDADE_APROVADA")
            .setValue(item.fieldByName("QUANTIDADE_REQUISITADA").value());
        // The quota applies only to families flagged for it. Items of other families go straight
        // to the post.
        if (item.fieldByName("CONTROLA_COTA_CONSUMO").asFloat() == 1) {
            // The month of the date as written DD/MM/YYYY.
            anoCota = static_cast<int>(requisition.fieldByName("ANO_REQUISICAO").asInteger());
            // Positions 3 and 4 hold the month: "15/03/2024" gives "03" and then 3. This depends
            // on the display format of DATA; in another format stoi would read other digits or
            // throw.
            mesCota = std::stoi(requisition.fieldByName("DATA")
                                    .displayTextOf(requisition.fieldByName("DATA").value())
                                    .substr(3, 2));
            Q_CotaConsumo.close();
            Q_CotaConsumo.paramByName("codigo_empresa")
                .setAsFloat(requisition.fieldByName("CODIGO_EMPRESA").asFloat());
            Q_CotaConsumo.paramByName("ano").setAsInteger(anoCota);
            Q_CotaConsumo.paramByName("mes").setAsInteger(mesCota);
            Q_CotaConsumo.paramByName("codigo_material")
                .setAsFloat(item.fieldByName("CODIGO_MATERIAL").asFloat());
            detail::bindValue(Q_CotaConsumo, "codigo_objeto_custo",
                              item.fieldByName("CODIGO_OBJETO_CUSTO").value());
            Q_CotaConsumo.open();
            // No row means that no quota is registered for this material and cost object, and that
            // refuses the approval too. The throw goes to the handler below, which restores the
            // item.
            if (Q_CotaConsumo.isEmpty()) {
                controls::dialogs().error(QStringLiteral(
                    "Atençäo! Este material não possui cota para o Objeto de Custo informado! "));
                throw dataset::Abort();
            }
            // Using up the balance exactly is allowed: with a balance of 8, approving 8 passes and
            // approving 9 is refused.
            if (Q_CotaConsumo.fieldByName("saldo").asFloat() <
                item.fieldByName("QUANTIDADE_APROVADA").asFloat()) {
                controls::dialogs().error(QStringLiteral(
                    "Atençäo! Este material atingiu a cota de consumo para o Objeto de Custo "
                    "informado! "));
                throw dataset::Abort();
            }
        }
        // The item's checks and its write in one transaction: a refusal after the automatic
        // approval's stamp takes the stamp back with the item.
        if (!database.inTransaction())
            database.startTransaction();
        // The post triggers Q_Item_RequisicaoBeforePost and thus the item checks. Being cached,
        // the change itself reaches the database only at applyUpdates.
        item.post();
    } catch (...) {
        // The quota refusals are thrown before the transaction is started, so there may be nothing
        // to roll back. cancel then gives the item back the values it had before edit.
        if (database.inTransaction())
            database.rollback();
        item.cancel();
        throw;
    }
    try {
        item.applyUpdates();
        database.commit();
    } catch (...) {
        // The item has been posted by now, so cancel would no longer undo it; cancelUpdates
        // removes the posted change from the cache.
        if (database.inTransaction())
            database.rollback();
        item.cancelUpdates();
        throw;
    }
    // Settled only after the database commit, so that until then a failure can still be undone in
    // the cache.
    item.commitUpdates();
    if (!isEditing(requisition))
        requisition.edit();
    // Records the current user as authorizer in trimmed upper case, the same form in which later
    // comparisons read it. From now on headerApproved returns true for this requisition.
    requisition.fieldByName("AUTORIZANTE")
        .setAsString(upper(library::UsuarioAtual()).toStdString());
    requisition.post();
    try {
        requisition.applyUpdates();
    } catch (...) {
        // The header goes back to edit, where the window can still work with it, and the error is
        // passed on. By this point the item's approval has been committed.
        requisition.edit();
        throw;
    }
    requisition.commitUpdates();
    // Leaves the header in edit, the state in which FormActivate tests the user's right over an
    // attended requisition and canClose looks for changes.
    requisition.edit();
    controls::dialogs().information(QStringLiteral("Item Aprovado!"));
}

void TF_Requisicao_Novo_Detalhe::b_estoqueClick() {
    // the current item's material; without an item the query opens empty
    const bool has_item = Q_Item_Requisicao.active() && !Q_Item_Requisicao.isEmpty();
    ConsultaEstoque(has_item ? Q_Item_Requisicao.fieldByName("CODIGO_MATERIAL").value()
                             : engine::Value());
}

void TF_Requisicao_Novo_Detalhe::B_PrintClick() {
    TF_Imprime_Requisicao report(header(), Q_Item_Requisicao);
    // The heading is the text that FormShow put in the "Requisição" field. The report works on the
    // same two queries as the window, so it prints the items as they are loaded here.
    report.MostraRequisicao(QString::fromStdString(header().fieldByName("Requisição").asString()));
    // the list's kind buttons as the list set them, whether it is on screen or not
    report.MostraFuncionario(!list_.rbReqMat->isHidden(), list_.rbReqMatFunc->isChecked(),
                             header().fieldByName("CODIGO_FUNCIONARIO").value());
    report.Visualiza(this);
}

void TF_Requisicao_Novo_Detalhe::B_NovoClick() {
    // The base class starts the new record first. The controls are then all enabled, since
    // FormActivate may have disabled the whole window for the previous requisition. The panels
    // come last: they depend on a movement type not chosen yet, and enabling afterwards would undo
    // the setEnabled(false).
    framework::TF_DetailGrid2::B_NovoClick();
    library::HabilitaControles(*this, true);
    PnlOrdemServicoFrotas->hide();
    PnlOrdemServicoManutencaoIndustrial->hide();
    for (QFrame* panel : {pnlBem, pnlDocumentoIntegracao}) {
        panel->hide();
        panel->setEnabled(false);
    }
}

// ---- closing

void TF_Requisicao_Novo_Detalhe::discardRequisitionWithoutItems() {
    dataset::Query& requisition = header();
    // The items are read again so that the decision rests on what is stored now, not on what the
    // grid last showed.
    reopenItems();
    if (!Q_Item_Requisicao.isEmpty())
        return;
    // Whatever fails here must not keep the user in the window: the requisition stays as it is
    // stored and the list shows it.
    try {
        // A header still being inserted has nothing stored, so cancelling it is enough. One in
        // edit is taken out of edit first, and its stored record is then deleted.
        if (requisition.state() == dataset::DataSetState::Insert) {
            requisition.cancel();
            return;
        }
        if (requisition.state() == dataset::DataSetState::Edit)
            requisition.cancel();
        requisition.deleteRecord();
        try {
            requisition.applyUpdates();
        } catch (...) {
            // The failed delete is taken out of the cache, so the header is still there in the
            // list. The rethrow ends in the outer handler, which lets the window close.
            requisition.cancelUpdates();
            throw;
        }
        requisition.commitUpdates();
        // Reopening reads the list afresh, without the deleted requisition. The current record
        // changes as a result, so the header must not be assumed to be the same one afterwards.
        requisition.close();
        requisition.open();
    } catch (const std::exception&) {
    }
}

bool TF_Requisicao_Novo_Detalhe::canClose() {
    // Runs before the questions about saving, so the user is not asked to keep a requisition that
    // is about to be removed for having no items.
    discardRequisitionWithoutItems();
    // A requisition whose situation is anything but "Não" closes at once, without the base class's
    // check. The rest gets that check, once an edit that changed nothing to be stored has been
    // cancelled.
    if (list_.situacaoAtual() != "Não")
        return true;
    // Only what the header's statements write counts as a change worth the question: the
    // heading and descriptions this window fills in do not.
    if (header().state() == dataset::DataSetState::Edit && !list_.cabecalhoAlterado())
        header().cancel();
    return framework::TF_DetailGrid2::canClose();
}

}  // namespace korva::requisitions
