/*
 * Lists purchase requests in a filtered grid and enforces the business rules when one is inserted,
 * posted or deleted. The constructor sets up the SQL, the dataset events and the widgets; FormShow
 * then fills the filters and runs the first search, which binds them to MainTable and reopens it.
 * Adding, changing and deleting go to the detail form in editor_, which is handed the same
 * MainTable, so its inserts, posts and deletes come back to the event handlers here. Those
 * handlers also read the editor's widgets and queries, so editor_ must exist before a record is
 * touched. A rule that fails shows a message and throws Abort, which ends the handler at once.
 */
#include "korva/requisitions/U_Solicitacao_Compra_Usuario.h"

#include <cmath>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_lookup_combo_box.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/dataset/abort.h"
#include "korva/engine/date_time.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/U_Solicitacao_Compra2_Novo_Legenda.h"
#include "temporary_query.h"

namespace korva::requisitions {

using detail::firstValue;
using detail::hasRow;
using detail::openQuery;

namespace {

// Text colours of the situation boxes. rowColor reads them back from the boxes, so a change here
// recolours the grid rows too. Purchased requests have no constant because their box takes the
// form's normal text colour.
const QColor kPurple(0x80, 0x00, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xff, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xff);
const QColor kGray(0x80, 0x80, 0x80);

// Each situation flag opens one branch of the OR, and a row is listed when at least one branch
// holds. With UTILIZA_BAIXA at 1, a request that has a DATA_BAIXA can appear only through the
// BAIXADA branch; with 0 the write-off date is ignored and that branch is shut. Company 0 makes
// the DECODE compare the column with itself, which lifts the filter, while a null company matches
// nothing. Adding 0.99999 of a day to the final date reaches 23:59:59, so requests made during the
// last day are included.
const std::vector<std::string> kMainTableSql = {
    "SELECT /*PRG# 1598*/ T.* FROM (",
    "SELECT S.*, EMP.RAZAO_SOCIAL, OC.DESCRICAO DESC_OBJETO_CUSTO_ORCAMENTO,",
    "       E.DESCRICAO DESCRICAO_EMPENHO, FUNC.NOME NOME_FUNCIONARIO, ALM.NOME NOME_ALMOXARIFADO",
    "  FROM KORVA_MAT.V_SOLICITACAO_COMPRA_USUARIO S, KORVA_FIS.EMPRESA EMP,",
    "       KORVA_GER.OBJETO_CUSTO OC, KORVA_GER.EMPENHO E, KORVA_RH.FUNCIONARIO FUNC,",
    "       KORVA_MAT.ALMOXARIFADO ALM",
    " WHERE S.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA(+)",
    "   AND S.CODIGO_OBJETO_CUSTO_ORCAMENTO = OC.codigo_objeto_custo(+)",
    "   AND S.codigo_empenho = E.codigo_empenho(+)",
    "   AND S.CODIGO_FUNCIONARIO = FUNC.CODIGO_FUNCIONARIO(+)",
    "   AND S.CODIGO_ALMOXARIFADO = ALM.CODIGO_ALMOXARIFADO(+)",
    "   AND S.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,S.CODIGO_EMPRESA,:CODIGO_EMPRESA)",
    "   AND S.DATA BETWEEN trunc(:DATA_INICIAL) AND trunc(:DATA_FINAL) + 0.99999",
    "   AND ((:AGUARDANDO = 'S' AND S.APROVADO = 'P'",
    "         AND (:UTILIZA_BAIXA = 0 OR S.DATA_BAIXA IS NULL))",
    "     OR (:APROVADA = 'S' AND S.APROVADO = 'S' AND NVL(S.NUMERO_PROCESSO,0) = 0",
    "         AND (:UTILIZA_BAIXA = 0 OR S.DATA_BAIXA IS NULL))",
    "     OR (:NAO_APROVADA = 'S' AND S.APROVADO = 'N'",
    "         AND (:UTILIZA_BAIXA = 0 OR S.DATA_BAIXA IS NULL))",
    "     OR (:EM_COMPRA = 'S' AND NVL(S.NUMERO_PROCESSO,0) <> 0 AND S.ORDEM_COMPRA = 0",
    "         AND NVL(S.APROVADO,'P') <> 'N' AND (:UTILIZA_BAIXA = 0 OR S.DATA_BAIXA IS NULL))",
    "     OR (:COMPRADA = 'S' AND S.ORDEM_COMPRA > 0",
    "         AND (:UTILIZA_BAIXA = 0 OR S.DATA_BAIXA IS NULL))",
    "     OR (:BAIXADA = 'S' AND :UTILIZA_BAIXA = 1 AND S.DATA_BAIXA IS NOT NULL))",
    ") T",
};

// The columns both written statements carry; the insert adds DATA_APROVACAO.
constexpr const char* kWrittenColumns[] = {
    "ANO_SOLICITACAO",
    "NUMERO_SOLICITACAO",
    "CODIGO_OBJETO_CUSTO",
    "CODIGO_MATERIAL",
    "ANO_PROCESSO",
    "NUMERO_PROCESSO",
    "DATA",
    "QUANTIDADE",
    "PREVISAO_ENTREGA",
    "APROVADO",
    "AUTORIZANTE",
    "MARCA",
    "CODIGO_USUARIO",
    "TIPO",
    "FORMA",
    "CODIGO_OBJETO_CUSTO_ORCAMENTO",
    "CODIGO_EMPENHO",
    "OBSERVACAO",
    "CODIGO_FUNCIONARIO",
    "USO_INTERNO",
    "CODIGO_UNIDADE_MEDIDA",
    "CODIGO_EMPRESA",
    "PRIORIDADE",
    "CODIGO_ALMOXARIFADO",
    "SEQUENCIAL_ORDEM_SERVICO",
};

// Builds the column list and the parameter list in one loop so that their positions stay in step.
// The first pass gives ANO_SOLICITACAO and :ANO_SOLICITACAO; the third appends CODIGO_OBJETO_CUSTO
// but :CODIGO_OBJETO_CUSTO_ORCAMENTO, so an inserted row holds the same value in both cost object
// columns.
std::vector<std::string> insertStatement() {
    std::string columns;
    std::string values;
    for (const char* column : kWrittenColumns) {
        columns += std::string(columns.empty() ? "" : ", ") + column;
        // A new request charges the budget's cost object.
        const std::string source = std::string_view(column) == "CODIGO_OBJETO_CUSTO"
                                       ? "CODIGO_OBJETO_CUSTO_ORCAMENTO"
                                       : column;
        // The colon belongs to the separator: the first name is preceded by a colon alone, later
        // ones by a comma, a space and a colon.
        values += std::string(values.empty() ? ":" : ", :") + source;
    }
    return {"INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (" + columns + ", DATA_APROVACAO)",
            "VALUES (" + values + ", :DATA_APROVACAO)"};
}

// Every column is set from the parameter of its own name, so unlike the insert, an update leaves
// CODIGO_OBJETO_CUSTO independent of the budget's cost object. The row is located through the OLD_
// parameters because year and number are themselves in the SET list.
std::vector<std::string> modifyStatement() {
    std::string assignments;
    for (const char* column : kWrittenColumns)
        assignments += std::string(assignments.empty() ? "" : ", ") + column + " = :" + column;
    return {"UPDATE KORVA_MAT.SOLICITACAO_COMPRA SET " + assignments,
            " WHERE ANO_SOLICITACAO = :OLD_ANO_SOLICITACAO",
            "   AND NUMERO_SOLICITACAO = :OLD_NUMERO_SOLICITACAO"};
}

// The caption is decoded as UTF-8 because it carries accents, while the object name is plain
// Latin-1. The parent widget owns the returned box.
QCheckBox* situationBox(QWidget& parent, const char* name, const char* caption, const QColor& color,
                        bool checked) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), &parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    // An invalid colour leaves the default palette alone. WindowText is the role boxColor reads
    // back, so it must keep being set here or the grid rows lose their match with the boxes.
    if (color.isValid()) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::ButtonText, color);
        box->setPalette(palette);
    }
    return box;
}

// The box's palette is the only place where the list looks up a situation's colour, which keeps
// box and grid row identical.
QColor boxColor(const QCheckBox& box) {
    return box.palette().color(QPalette::WindowText);
}

// Ends a check that failed: the user reads the message first, then the focus moves to the field to
// correct, then Abort is thrown. Being noreturn, it lets callers go straight on to use what they
// have just tested, such as the first row of a query, without an else branch.
[[noreturn]] void refuse(controls::MessageKind kind, const QString& message, QWidget* focus) {
    controls::dialogs().showMessage(kind,
                                    kind == controls::MessageKind::Information
                                        ? QStringLiteral("Informação")
                                        : QStringLiteral("Erro"),
                                    message);
    // A null or disabled widget only loses the focus step; the throw follows in either case.
    if (focus && focus->isEnabled())
        focus->setFocus();
    throw dataset::Abort();
}

// Error is the usual kind. Within MainTableBeforePost, only the first check passes Information
// instead.
[[noreturn]] void refuse(const QString& message, QWidget* focus) {
    refuse(controls::MessageKind::Error, message, focus);
}

// The login that the employee queries compare with the username column, ignoring case on both
// sides.
std::string userName() {
    return library::UsuarioAtual();
}

}  // namespace

// The order of the steps matters: statements and events first, then the panel, then the grid whose
// colours come from the panel's boxes, and the editor at the end because it receives this form.
TF_Solicitacao_Compra_Usuario::TF_Solicitacao_Compra_Usuario(QWidget* parent)
    : framework::TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_Solicitacao_Compra_Usuario"));
    setWindowTitle(QStringLiteral("Solicitação de Compra Usuário"));
    resize(1046, 600);

    MainTable.setSql(kMainTableSql);
    // Until a search gives the filters their values, the list holds no rows.
    for (const char* name : {"CODIGO_EMPRESA", "UTILIZA_BAIXA"}) {
        // clear discards the value just set, so the query sees null. A comparison with a null
        // company is never true in SQL, and neither is a BETWEEN with null dates.
        MainTable.paramByName(name).setAsFloat(0);
        MainTable.paramByName(name).clear();
    }
    for (const char* name : {"DATA_INICIAL", "DATA_FINAL"}) {
        MainTable.paramByName(name).setAsDate(0);
        MainTable.paramByName(name).clear();
    }
    // With all six flags at N no branch of the situation test can hold, which is a second reason
    // for an empty list before the first search.
    for (const char* name :
         {"AGUARDANDO", "APROVADA", "NAO_APROVADA", "EM_COMPRA", "COMPRADA", "BAIXADA"})
        MainTable.paramByName(name).setAsString("N");
    UPD_MainTable.setInsertSql(insertStatement());
    UPD_MainTable.setModifySql(modifyStatement());
    UPD_MainTable.setDeleteSql({"DELETE FROM KORVA_MAT.SOLICITACAO_COMPRA",
                                " WHERE ANO_SOLICITACAO = :OLD_ANO_SOLICITACAO",
                                "   AND NUMERO_SOLICITACAO = :OLD_NUMERO_SOLICITACAO"});
    // The handlers for insert and post dereference editor_, which is created only at the end of
    // this constructor, so MainTable must not be edited before then.
    MainTable.events.after_insert = [this](dataset::Query&) { MainTableAfterInsert(); };
    MainTable.events.before_post = [this](dataset::Query&) { MainTableBeforePost(); };
    MainTable.events.before_delete = [this](dataset::Query&) { MainTableBeforeDelete(); };

    // Lists the companies the user is permitted to see plus an entry with code 0, the value that
    // lifts the company filter in the main query. Company 5 reads "[ 05] name", and the zero
    // padding makes the text order follow the code. In a binary sort "<" comes before "[", which
    // puts the entry for all companies on top.
    Q_Empresa.setSql({"SELECT codigo_empresa,",
                      "       '[' || TO_CHAR(codigo_empresa,'09') || '] ' || razao_social "
                      "razao_social",
                      "  FROM korva_fis.empresa",
                      " WHERE korva.permissao_empresa(empresa.codigo_empresa) = 1", "UNION ALL",
                      "SELECT 0 codigo_empresa, '<Todos>' razao_social FROM DUAL", " ORDER BY 2"});
    // Opened only by step 10 of MainTableBeforePost, which binds the username just before.
    // MainTableAfterInsert runs the same lookup through a temporary query of its own.
    Q_Funcionario.setSql({"SELECT codigo_objeto_custo, codigo_funcionario",
                          "  FROM KORVA_RH.Funcionario",
                          " WHERE UPPER(username) = UPPER(:username)"});

    // The panel is built before the grid for two reasons: both append to the client layout, so
    // this puts the filters on top, and rowColor needs the situation boxes to exist.
    buildParameterPanel();
    buildGrid();

    // The tool bar is reached through the exit button's parent. If that is not a QToolBar, the
    // legend button, its click handler and its menu entry are left out together.
    QToolBar* bar =
        B_Sair()->parentWidget() ? qobject_cast<QToolBar*>(B_Sair()->parentWidget()) : nullptr;
    if (bar) {
        b_legenda = controls::addToolBarButton(*bar, {QStringLiteral("b_legenda"),
                                                      QStringLiteral("&Legenda"),
                                                      QStringLiteral("Legenda das cores"),
                                                      QIcon(),
                                                      false,
                                                      {65, 26}});
        // Before the exit button's divider, beside the other commands.
        QAction* legend_action = bar->actions().last();
        QAction* divider = bar->findChild<QAction*>(QStringLiteral("Template_Separator3"));
        // The code relies on the new button being the bar's last action. Without the divider it
        // simply stays at the end.
        if (divider) {
            bar->removeAction(legend_action);
            bar->insertAction(divider, legend_action);
        }
        // Qt does not support an exception leaving a slot, and handlers on this form can end in
        // dataset::Abort, so the connections here go through guardedSlot.
        connect(b_legenda, &QToolButton::clicked, this,
                controls::guardedSlot([this](bool) { b_legendaClick(); }));
        if (auto* menu = findChild<controls::PopupMenu*>(QStringLiteral("PopupMenu1")))
            menu->addItem(QStringLiteral("Legenda1"), QStringLiteral("Legenda"),
                          controls::ShortcutKey::CtrlL, *b_legenda);
    }
    B_Pesquisa_Principal()->setEnabled(false);
    // Of the record commands only this one is connected here. Change, delete, search and print are
    // methods that extend their base class versions.
    connect(B_Novo(), &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_NovoClick(); }));

    // Created last because it is given this form by reference, and by now the queries, the panel
    // and the grid are all in place.
    editor_ = std::make_unique<TF_Detalhe_Solicitacao_Compra_Usuario>(*this);
}

// The editor goes first, while the form and the table it works with are still whole. Only then is
// MainTable closed.
TF_Solicitacao_Compra_Usuario::~TF_Solicitacao_Compra_Usuario() {
    editor_.reset();
    MainTable.close();
}

// Company and period fill columns 0 and 1, the situation boxes column 4 across both rows. Column 2
// is a fixed gap, and column 5 takes the spare width so that the fields stay on the left.
void TF_Solicitacao_Compra_Usuario::buildParameterPanel() {
    PnlParametros = new QFrame(this);
    PnlParametros->setObjectName(QStringLiteral("PnlParametros"));
    PnlParametros->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QGridLayout(PnlParametros);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setHorizontalSpacing(8);

    auto* company_label = new QLabel(QStringLiteral("Empresa"), PnlParametros);
    DBComboBoxEmpresa = new controls::DataLookupComboBox(PnlParametros);
    DBComboBoxEmpresa->setObjectName(QStringLiteral("DBComboBoxEmpresa"));
    // The filter takes its company from the current row of Q_Empresa, not from this box, so a
    // choice made here has to move that row through the list source.
    DBComboBoxEmpresa->setListSource(&DS_Empresa);
    DBComboBoxEmpresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBComboBoxEmpresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    DBComboBoxEmpresa->setMinimumWidth(300);
    // QComboBox emits activated only for a choice by the user, so the setKeyValue call in FormShow
    // does not reopen the table through this handler.
    connect(DBComboBoxEmpresa, &QComboBox::activated, this,
            controls::guardedSlot([this](int) { DBComboBoxEmpresaCloseUp(); }));

    auto* period_label = new QLabel(QStringLiteral("Período"), PnlParametros);
    edtDataInicial = new controls::DateEdit(PnlParametros);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new controls::DateEdit(PnlParametros);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    for (controls::DateEdit* edit : {edtDataInicial, edtDataFinal}) edit->setFixedWidth(110);
    auto* until_label = new QLabel(QStringLiteral("à"), PnlParametros);

    auto* period = new QHBoxLayout;
    period->setSpacing(6);
    period->addWidget(edtDataInicial);
    period->addWidget(until_label);
    period->addWidget(edtDataFinal);
    period->addStretch(1);
    layout->addWidget(company_label, 0, 0);
    layout->addWidget(DBComboBoxEmpresa, 0, 1);
    layout->addWidget(period_label, 1, 0);
    layout->addLayout(period, 1, 1);

    auto* situations = new QFrame(PnlParametros);
    situations->setObjectName(QStringLiteral("PnlSituacao"));
    auto* situation_layout = new QGridLayout(situations);
    situation_layout->setContentsMargins(0, 0, 0, 0);
    auto* situation_label = new QLabel(QStringLiteral("Situação"), PnlParametros);
    // The checks set here decide the first search: waiting, approved and in purchase are on, while
    // refused, purchased and written-off requests appear only when asked for.
    ckbAguardandoAprovacao =
        situationBox(*situations, "ckbAguardandoAprovacao", "Aguardando Aprovação", kPurple, true);
    ckbAprovadas = situationBox(*situations, "ckbAprovadas", "Aprovadas", kGreen, true);
    ckbNaoAprovado = situationBox(*situations, "ckbNaoAprovado", "Não Aprovadas", kRed, false);
    ckbEmCompra = situationBox(*situations, "ckbEmCompra", "Em Compra", kBlue, true);
    ckbCompradas = situationBox(*situations, "ckbCompradas", "Compradas",
                                palette().color(QPalette::WindowText), false);
    // FormShow shows or hides this box by a setting, and other methods read its hidden state as
    // the sign that write-offs are in use.
    ckbBaixadas = situationBox(*situations, "ckbBaixadas", "Baixadas", kGray, false);
    situation_layout->addWidget(ckbAguardandoAprovacao, 0, 0);
    situation_layout->addWidget(ckbAprovadas, 0, 1);
    situation_layout->addWidget(ckbNaoAprovado, 0, 2);
    situation_layout->addWidget(ckbEmCompra, 1, 0);
    situation_layout->addWidget(ckbCompradas, 1, 1);
    situation_layout->addWidget(ckbBaixadas, 1, 2);
    layout->addWidget(situation_label, 0, 3, Qt::AlignTop);
    layout->addWidget(situations, 0, 4, 2, 1);
    layout->setColumnMinimumWidth(2, 24);
    layout->setColumnStretch(5, 1);
    clientLayout().addWidget(PnlParametros);
}

// The model is a child of the grid and reads MainTable through DS_MainTable, so closing and
// reopening the table changes the rows without rebuilding the columns.
void TF_Solicitacao_Compra_Usuario::buildGrid() {
    cxGridPrincipalDBTV = new controls::DataGrid(this);
    cxGridPrincipalDBTV->setObjectName(QStringLiteral("cxGridPrincipalDBTV"));
    grid_model_ = new controls::DatasetTableModel(DS_MainTable, cxGridPrincipalDBTV);
    const auto column = [](const char* field, const char* title, int width = 0) {
        return controls::GridColumn(QString::fromLatin1(field), QString::fromUtf8(title), width);
    };
    std::vector<controls::GridColumn> columns = {
        column("CODIGO_EMPRESA", "Empresa", 60),
        column("DESCRICAO_ORIGIEM", "Origem", 90),
        column("TIPO", "Tipo", 40),
        column("DATA", "Data", 120),
        column("ID_SOLICITACAO_COMPRA", "Chave", 60),
        column("ANO_SOLICITACAO", "Ano", 45),
        column("NUMERO_SOLICITACAO", "Nº Solicitação", 90),
        column("CODIGO_MATERIAL", "Código", 60),
        column("MATERIAL", "Material", 220),
        column("QUANTIDADE", "Quantidade", 75),
        column("FAMILIA", "Família", 130),
        column("GRUPO", "Grupo", 130),
        column("UNIDADE_MEDIDA", "Und.", 40),
        column("CODIGO_OBJETO_CUSTO_ORCAMENTO", "Obj. de Custo", 90),
        column("CODIGO_EMPENHO", "Conta Contábil", 100),
        column("DATA_APROVACAO", "Data Aprovação", 100),
        column("AUTORIZANTE", "Usuário Aprovação", 120),
    };
    // These are the four fields rowColor decides on. They join the model without being displayed;
    // rowColor itself reads them from MainTable and does not depend on these columns.
    for (const char* hidden : {"DATA_BAIXA", "APROVADO", "ORDEM_COMPRA", "NUMERO_PROCESSO"}) {
        controls::GridColumn hidden_column(QString::fromLatin1(hidden));
        hidden_column.visible = false;
        columns.push_back(hidden_column);
    }
    grid_model_->setColumns(std::move(columns));
    // The model asks for a colour by row number and the answer is worked out at that moment, so no
    // colour is stored that could go stale after a reopen.
    grid_model_->setRowColor([this](int row) { return rowColor(row); });
    cxGridPrincipalDBTV->setDatasetModel(grid_model_);
    // Going through the button's click keeps one path for changing a record, and a disabled button
    // ignores the click, so a double click then does nothing.
    connect(cxGridPrincipalDBTV, &controls::DataGrid::rowDoubleClicked, this,
            controls::guardedSlot([this](int) { B_Altera()->click(); }));
    connect(cxGridPrincipalDBTV, &controls::DataGrid::titleClicked, this,
            controls::guardedSlot([this](int, const QString& field_name) {
                CliqueTituloCxGrid(*cxGridPrincipalDBTV, field_name);
            }));
    // The stretch factor gives the grid the height that the parameter panel leaves over.
    clientLayout().addWidget(cxGridPrincipalDBTV, 1);
}

// The first test that matches decides, so the order is a ranking: write-off, refusal, approval
// without a process, waiting, and then the state of the purchase. A refused request that also has
// a write-off date takes the written-off colour when write-offs are in use and red when they are
// not.
std::optional<QColor> TF_Solicitacao_Compra_Usuario::rowColor(int row) const {
    // The grid may ask while the table is closed between two searches, or for no row at all.
    if (!MainTable.active() || row < 0)
        return std::nullopt;
    // Reads by row number rather than from the current record, because the row being painted is
    // usually not the selected one.
    const auto value = [this, row](const char* field) {
        return MainTable.valueAt(static_cast<std::size_t>(row), MainTable.fieldByName(field));
    };
    const auto number_of = [](const engine::Value& v) { return v.isNull() ? 0.0 : v.toDouble(); };
    const std::string approval = value("APROVADO").isNull() ? "" : value("APROVADO").toText();
    const engine::Value process = value("NUMERO_PROCESSO");
    // isHidden reflects what FormShow set on the box itself. isVisible would also be false while
    // the window is not yet on screen and would give a different answer then.
    if (!ckbBaixadas->isHidden() && !value("DATA_BAIXA").isNull())
        return boxColor(*ckbBaixadas);
    if (approval == "N")
        return boxColor(*ckbNaoAprovado);
    if (approval == "S" && process.isNull())
        return boxColor(*ckbAprovadas);
    if (approval == "P")
        return boxColor(*ckbAguardandoAprovacao);
    // An approved request with process 12 and order 0 takes the colour of those in purchase, and
    // with order 7 that of the purchased ones. A request still at P has already returned above,
    // whatever its process number.
    if (number_of(process) > 0)
        return boxColor(number_of(value("ORDEM_COMPRA")) > 0 ? *ckbCompradas : *ckbEmCompra);
    return std::nullopt;
}

// The block history decides when there is one, and its row with the highest id counts; only a
// material without history falls back on its own SITUACAO. With entries 4 of type B and 9 of
// another type, entry 9 is read and the material is not blocked, even if SITUACAO says B. NOT
// EXISTS keeps the two halves of the UNION from both answering.
bool TF_Solicitacao_Compra_Usuario::Material_Bloqueado(double codigo_material) const {
    const engine::Value tipo = firstValue(
        {"SELECT H.TIPO FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H",
         " WHERE H.CODIGO_MATERIAL = :codigo_material",
         "   AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(X.ID_HISTORICO_BLOQUEIO_MATERIAL)",
         "         FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL X",
         "        WHERE X.CODIGO_MATERIAL = :codigo_material)", "UNION ALL",
         "SELECT M.SITUACAO TIPO FROM KORVA_MAT.MATERIAL M",
         " WHERE M.CODIGO_MATERIAL = :codigo_material",
         "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL X",
         "                    WHERE X.CODIGO_MATERIAL = M.CODIGO_MATERIAL)"},
        {{"codigo_material", engine::Value::real(codigo_material)}});
    // No answer at all, as for an unknown material, counts as not blocked. Step 4 of
    // MainTableBeforePost then refuses such a material.
    return !tipo.isNull() && tipo.toText() == "B";
}

// Everything B_LocalizaClick reads has to be set before it is called: the company row, the two
// dates, the write-off setting and the visibility of its box. The column title has no part in the
// search and can follow.
void TF_Solicitacao_Compra_Usuario::FormShow() {
    framework::TF_EntryGrid5::FormShow();
    Q_Empresa.close();
    Q_Empresa.open();
    DBComboBoxEmpresa->setKeyValue(library::EmpresaAtual());
    // The fraction of the date value is the time of day, so the floor turns 45000.75 into 45000.
    // The period then runs from 365 days before the server's day up to that day.
    const double server_day = std::floor(library::DataServidor());
    edtDataInicial->setDate(server_day - 365);
    edtDataFinal->setDate(server_day);
    utiliza_baixa = library::ValorConfiguracao("Utiliza_Baixa_Solicit_Compra");
    // Only a value of exactly 1 turns write-offs on. A missing setting leaves the box hidden,
    // which B_LocalizaClick and rowColor both respect.
    const bool write_offs = !utiliza_baixa.isNull() && utiliza_baixa.toDouble() == 1;
    ckbBaixadas->setVisible(write_offs);
    ckbBaixadas->setEnabled(write_offs);
    B_LocalizaClick();
    const engine::Value unified = library::ValorConfiguracao("plano_contas_unificado");
    const bool accounts = !unified.isNull() && unified.toDouble() == 1;
    // The loop works on a separate list that is handed back whole, since the title is changed
    // through the model's setColumns and not in place.
    std::vector<controls::GridColumn> columns = grid_model_->columns();
    for (controls::GridColumn& column : columns)
        if (column.field == QLatin1String("CODIGO_EMPENHO"))
            column.title = accounts ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
    grid_model_->setColumns(std::move(columns));
}

// Shared by the search and by the company box. Code 0 selects all companies; a closed or empty
// company list gives null, and with null the main query returns no rows.
void TF_Solicitacao_Compra_Usuario::setCompanyParameter() {
    const engine::Value company = Q_Empresa.active() && !Q_Empresa.isEmpty()
                                      ? Q_Empresa.fieldByName("CODIGO_EMPRESA").value()
                                      : engine::Value();
    detail::bindValue(MainTable, "CODIGO_EMPRESA", company);
}

// Closes the table, binds all the filters afresh and opens it last, so that the query runs once
// with a complete set of values.
void TF_Solicitacao_Compra_Usuario::B_LocalizaClick() {
    framework::TF_EntryGrid5::B_LocalizaClick();
    MainTable.close();
    setCompanyParameter();
    const auto flag = [](const QCheckBox* box) {
        return std::string(box->isChecked() ? "S" : "N");
    };
    MainTable.paramByName("AGUARDANDO").setAsString(flag(ckbAguardandoAprovacao));
    MainTable.paramByName("APROVADA").setAsString(flag(ckbAprovadas));
    MainTable.paramByName("NAO_APROVADA").setAsString(flag(ckbNaoAprovado));
    MainTable.paramByName("EM_COMPRA").setAsString(flag(ckbEmCompra));
    MainTable.paramByName("COMPRADA").setAsString(flag(ckbCompradas));
    // A hidden box counts as N whatever its check mark says, so a setting that is off cannot bring
    // in written-off requests.
    MainTable.paramByName("BAIXADA").setAsString(ckbBaixadas->isHidden() ? std::string("N")
                                                                         : flag(ckbBaixadas));
    // A missing setting becomes 0. Left null, the test :UTILIZA_BAIXA = 0 would fail in each
    // branch and hide requests that have a write-off date.
    MainTable.paramByName("UTILIZA_BAIXA")
        .setAsInteger(utiliza_baixa.isNull() ? 0 : utiliza_baixa.toInteger());
    // Drops any time of day. An empty date field becomes null, and the period test then lets no
    // row through.
    const auto day = [](const controls::DateEdit* edit) {
        const std::optional<double> date = edit->date();
        return date ? engine::Value::dateTime(std::floor(*date)) : engine::Value();
    };
    detail::bindValue(MainTable, "DATA_INICIAL", day(edtDataInicial));
    detail::bindValue(MainTable, "DATA_FINAL", day(edtDataFinal));
    MainTable.open();
}

// Only the company is bound again. Dates and situation boxes changed since the last search keep
// their old effect until the next B_LocalizaClick.
void TF_Solicitacao_Compra_Usuario::DBComboBoxEmpresaCloseUp() {
    MainTable.close();
    setCompanyParameter();
    MainTable.open();
}

// An insert the editor starts on MainTable fires MainTableAfterInsert, which supplies the defaults
// of the new request.
void TF_Solicitacao_Compra_Usuario::B_NovoClick() {
    editor_->NovoRegistro(MainTable);
}

// The base class step comes first, so an exception thrown there keeps the editor from being
// called. B_ExcluiClick follows the same pattern.
void TF_Solicitacao_Compra_Usuario::B_AlteraClick() {
    framework::TF_EntryGrid5::B_AlteraClick();
    editor_->AlteraRegistro(MainTable);
}

void TF_Solicitacao_Compra_Usuario::B_ExcluiClick() {
    framework::TF_EntryGrid5::B_ExcluiClick();
    editor_->ExcluiRegistro(MainTable);
}

// cxGridTV has to point at this form's grid before the base class print step runs.
void TF_Solicitacao_Compra_Usuario::B_PrintClick() {
    cxGridTV = cxGridPrincipalDBTV;
    framework::TF_EntryGrid5::B_PrintClick();
}

// The legend lives on the stack: showModal holds this method until the window closes, and the
// destructor then takes it off its parent.
void TF_Solicitacao_Compra_Usuario::b_legendaClick() {
    TF_Solicitacao_Compra2_Novo_Legenda legend(this);
    legend.showModal();
}

// Fills the defaults of a new request. Year and number together form the key by which the update
// and delete statements find the row, so both are set here.
void TF_Solicitacao_Compra_Usuario::MainTableAfterInsert() {
    const auto employee =
        openQuery({"SELECT codigo_objeto_custo, codigo_funcionario", "  FROM KORVA_RH.Funcionario",
                   " WHERE UPPER(username) = UPPER(:username)"},
                  {{"username", engine::Value::text(userName())}});
    // A login without an employee row leaves both fields null. Step 10 of MainTableBeforePost may
    // still look for the cost object later.
    if (!employee->isEmpty()) {
        MainTable.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO")
            .setValue(employee->fieldByName("CODIGO_OBJETO_CUSTO").value());
        MainTable.fieldByName("CODIGO_FUNCIONARIO")
            .setValue(employee->fieldByName("CODIGO_FUNCIONARIO").value());
    }
    MainTable.fieldByName("PRIORIDADE").setAsInteger(0);
    const engine::Value chosen = Q_Empresa.active() && !Q_Empresa.isEmpty()
                                     ? Q_Empresa.fieldByName("CODIGO_EMPRESA").value()
                                     : engine::Value();
    // With the entry for all companies (code 0) or none chosen, the request falls to the user's
    // current company, since 0 is only a filter value. With company 5 chosen it gets 5.
    MainTable.fieldByName("CODIGO_EMPRESA")
        .setValue(!chosen.isNull() && chosen.toDouble() != 0 ? chosen : library::EmpresaAtual());
    // Type 1 is what MainTableBeforePost treats as a stock request, so a new record starts under
    // the stricter stock rules.
    MainTable.fieldByName("TIPO").setAsInteger(1);
    dataset::Query& numbers = editor_->Q_Numero_Solicitacao;
    // Closing before opening runs the query again, so each insert reads a number at that moment
    // instead of one left from the previous request.
    numbers.close();
    numbers.open();
    MainTable.fieldByName("NUMERO_SOLICITACAO").setValue(numbers.fieldByName("NUMERO").value());
    // Year and date come from a single clock reading, so a request made at the turn of the year
    // cannot get a year that differs from its date.
    const double now = engine::localNow();
    MainTable.fieldByName("ANO_SOLICITACAO").setAsInteger(engine::decodeDateTime(now).year);
    MainTable.fieldByName("FORMA").setAsInteger(1);
    MainTable.fieldByName("DATA").setAsDateTime(now);
}

// Replaces the APROVADO held in the record with the one stored in the database, so a decision made
// while the record was open is not overwritten by the older value. A new request has no stored row
// yet, hence the return for other states.
void TF_Solicitacao_Compra_Usuario::RecarregaAprovado() {
    if (MainTable.state() != dataset::DataSetState::Edit)
        return;
    const auto stored =
        openQuery({"SELECT aprovado FROM korva_mat.solicitacao_compra",
                   " WHERE ano_solicitacao = :ano_solicitacao",
                   "   AND numero_solicitacao = :numero_solicitacao"},
                  {{"ano_solicitacao", MainTable.fieldByName("ANO_SOLICITACAO").value()},
                   {"numero_solicitacao", MainTable.fieldByName("NUMERO_SOLICITACAO").value()}});
    // The stored value is taken even when it is null, and MainTableBeforePost then sets the
    // approval itself. If the row is no longer there, the field keeps what it had.
    if (!stored->isEmpty())
        MainTable.fieldByName("APROVADO").setValue(stored->fieldByName("APROVADO").value());
}

// The steps run in a fixed order, and the first refusal ends them. Some also write fields that
// later steps test: the unit, the approval, the cost object and the account. Nothing here takes
// those values back when a later step refuses, so each of them has to give the right result again
// on the next attempt to post.
void TF_Solicitacao_Compra_Usuario::MainTableBeforePost() {
    TF_Detalhe_Solicitacao_Compra_Usuario& editor = *editor_;
    const auto field = [this](const char* name) -> dataset::Field& {
        return MainTable.fieldByName(name);
    };
    const engine::Value material = field("CODIGO_MATERIAL").value();
    const engine::Value store = field("CODIGO_ALMOXARIFADO").value();
    const engine::Value company = field("CODIGO_EMPRESA").value();
    const bool stock_request = field("TIPO").asInteger() == 1;
    // The box's own hidden flag, which does not depend on the window being on screen. When the box
    // is hidden, steps 10, 11, 13 and 17, which concern the account and the cost object, are
    // skipped.
    const bool box_shown = !editor.GroupBox1->isHidden();
    const bool unified = editor.plano_contas_unificado == 1;

    // 1. With write-offs, the material must be stocked in the store and requestable.
    if (editor.Utiliza_Baixa_Solicit_Compra == 1) {
        // The material must be stocked in the given store and belong to an active group in which
        // the database login, USER, may request purchases. The address table is outer joined, so
        // stock without an address still counts.
        std::vector<std::string> sql = {
            "SELECT M.CODIGO_FAMILIA, M.CODIGO_GRUPO, M.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO,",
            "       NVL(M.APLICACAO_DIRETA,0) APLICACAO_DIRETA, M.TIPO_MATERIAL, M.NOME",
            "  FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.V_ALMOXARIFADO A,",
            "       KORVA_MAT.ENDERECO_ALMOXARIFADO EA, KORVA_MAT.GRUPO G,",
            "       KORVA_MAT.GRUPO_USUARIO U, KORVA_MAT.MATERIAL M",
            " WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO",
            "   AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)",
            "   AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
            "   AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND M.CODIGO_GRUPO = G.CODIGO_GRUPO",
            "   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND U.CODIGO_GRUPO = G.CODIGO_GRUPO",
            "   AND U.USUARIO = TRIM(USER) AND G.ATIVO = 1 AND U.SOLICITA_COMPRA = 1",
            "   AND M.CODIGO_MATERIAL = :codigo_material",
            " AND E.CODIGO_ALMOXARIFADO = :codigo_almoxarifado"};
        // Only a stock request excludes materials for direct application. The clause goes on the
        // end because it continues the WHERE conditions.
        if (stock_request)
            sql.push_back(" AND nvl(M.APLICACAO_DIRETA,0) = 0");
        if (!hasRow(sql, {{"codigo_material", material}, {"codigo_almoxarifado", store}}))
            refuse(controls::MessageKind::Information,
                   QStringLiteral("Material não pertence ao almoxarifado informado, verifique!"),
                   editor.DBEdit2);
    }
    // 2. The store belongs to the company.
    if (!store.isNull() && store.toDouble() > 0 && !company.isNull() && company.toDouble() > 0 &&
        !hasRow({"SELECT 1 FROM KORVA_MAT.V_ALMOXARIFADO",
                 " WHERE CODIGO_ALMOXARIFADO = :codigo_almoxarifado",
                 "   AND CODIGO_EMPRESA = :codigo_empresa"},
                {{"codigo_almoxarifado", store}, {"codigo_empresa", company}}))
        refuse(QStringLiteral("O Almoxarifado deve pertencer a Empresa selecionada !"),
               editor.DBEdit13);
    // 3. Blocked material.
    if (Material_Bloqueado(field("CODIGO_MATERIAL").asFloat()))
        refuse(QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"),
               editor.DBEdit2);
    // 4. A group the user may buy from, and active.
    const auto group = openQuery(
        {"SELECT F.CODIGO_FAMILIA, F.NOME NOME_FAMILIA, G.CODIGO_GRUPO, G.NOME NOME_GRUPO,",
         "       NVL(G.ATIVO,0) ATIVO, NVL(M.APLICACAO_DIRETA,0) APLICACAO_DIRETA",
         "  FROM KORVA_MAT.FAMILIA F, KORVA_MAT.GRUPO G, KORVA_MAT.MATERIAL M,",
         "       KORVA_MAT.GRUPO_USUARIO U", " WHERE M.CODIGO_FAMILIA = F.CODIGO_FAMILIA",
         "   AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO",
         "   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND U.CODIGO_GRUPO = G.CODIGO_GRUPO",
         "   AND U.USUARIO = TRIM(USER) AND U.SOLICITA_COMPRA = 1",
         "   AND M.CODIGO_MATERIAL = :codigo_material"},
        {{"codigo_material", material}});
    // The query is empty both for an unknown material and for one whose group the user may not buy
    // from, which is why one message covers the two cases.
    if (group->isEmpty())
        refuse(QStringLiteral("Material inexistente ou não permitido!"), editor.DBEdit2);
    // NVL turns a missing ATIVO into 0, so a group must be marked 1 explicitly. Passing the four
    // texts to one arg call replaces the markers together, so a percent sign inside a name is not
    // taken for another marker.
    if (group->fieldByName("ATIVO").asInteger() != 1)
        refuse(QStringLiteral("Não será possível comprar este material, pois o grupo do mesmo "
                              "está desativado! \r(FAMILIA = %1 - %2; GRUPO = %3 - %4)")
                   .arg(QString::fromStdString(group->fieldByName("CODIGO_FAMILIA").asString()),
                        QString::fromStdString(group->fieldByName("NOME_FAMILIA").asString()),
                        QString::fromStdString(group->fieldByName("CODIGO_GRUPO").asString()),
                        QString::fromStdString(group->fieldByName("NOME_GRUPO").asString())),
               editor.DBEdit2);
    // 5. A stock request takes stock materials only.
    if (group->fieldByName("APLICACAO_DIRETA").asInteger() == 1 && stock_request)
        refuse(QStringLiteral(
                   "Material imcompatível com o tipo de solicitação\rPara o tipo de "
                   "soliticação:\r1) ESTOQUE: somente serão aceitos materiais de estoque\r2) "
                   "APLICAÇÃO DIRETA: Aceita materiais de estoque e materiais de aplicação direta"),
               editor.DBEdit2);
    // 6. The default purchase unit.
    const engine::Value unit =
        firstValue({"SELECT unidade_medida_conversao FROM KORVA_MAT.Conversao_Unidade",
                    " WHERE codigo_material = :codigo_material AND unidade_default = 1"},
                   {{"codigo_material", material}});
    if (unit.isNull())
        refuse(QStringLiteral("ATENÇÃO: Este material não possui uma unidade conversão default !"),
               editor.DBEdit2);
    // Written on each post, so the default unit replaces whatever unit the record held, also when
    // an existing request is changed.
    field("CODIGO_UNIDADE_MEDIDA").setValue(unit);
    // 7. Released for purchase.
    const auto release =
        openQuery({"SELECT SYSDATE Data_Aprovacao, NVL(I.CONFIRMA,0) CONFIRMA_COMPRA,",
                   "       NVL(I.COMPRA,0) EFETUA_COMPRA, M.Data_visto",
                   "  FROM KORVA_MAT.Material M, KORVA_MAT.Identificacao I",
                   " WHERE M.Codigo_Identificacao = I.Codigo_Identificacao",
                   "   AND M.CODIGO_MATERIAL = :codigo_material"},
                  {{"codigo_material", material}});
    // The test for an empty result must come first, as it keeps DATA_VISTO from being read when
    // there is no row.
    if (release->isEmpty() || release->fieldByName("DATA_VISTO").isNull())
        refuse(QStringLiteral("ATENÇÃO: Este material não está liberado para compra.\rPor favor "
                              "entre em contato com o Departamento de Compras."),
               editor.DBEdit2);
    // A missing COMPRA arrives as 0 through NVL and is refused like an explicit 0.
    if (release->fieldByName("EFETUA_COMPRA").asInteger() == 0)
        refuse(QStringLiteral("ATENÇÃO: De acordo com a identificação deste material, ele não está "
                              "liberado para compra ! "),
               editor.DBEdit2);
    const std::int64_t confirm = release->fieldByName("CONFIRMA_COMPRA").asInteger();
    // SYSDATE comes from the database, so the approval day does not depend on this machine's
    // clock. Only the day is kept.
    const double approval_day = std::floor(release->fieldByName("DATA_APROVACAO").asDateTime());
    // 8. and 9. Approval, unless someone decided meanwhile.
    RecarregaAprovado();
    if (field("APROVADO").isNull()) {
        // Runs only while no decision exists after the reload. An identification with confirmation
        // 0 approves the request at once and dates it; 1 leaves it waiting at P without a date.
        // Any other number leaves the approval null.
        if (confirm == 0) {
            field("APROVADO").setAsString("S");
            field("DATA_APROVACAO").setAsDateTime(approval_day);
        } else if (confirm == 1) {
            field("APROVADO").setAsString("P");
        }
    }
    const std::string user = userName();
    // Shared by steps 10 and 13. An account fits when it belongs to the company itself or to one
    // that has the company as a branch: if company 7 is a branch of 2, accounts of both 7 and 2
    // are accepted. Queries using it must bind codigo_empresa.
    const auto account_or_head = std::string(
        "   AND (cc.codigo_empresa = :codigo_empresa OR cc.codigo_empresa IN (SELECT "
        "f.codigo_empresa FROM korva_fis.filial f WHERE f.codigo_empresa_filial = "
        ":codigo_empresa))");
    // 10. An account that needs a cost centre takes the user's.
    if (unified && box_shown) {
        // Only accounts without child accounts are considered. When none matches, the value is
        // null and the step does nothing.
        const engine::Value cost_centre = firstValue(
            {"SELECT cc.possui_centro_custo FROM korva_ger.empenho e, korva_fis.conta_contabil cc",
             " WHERE e.codigo_empenho = cc.conta AND e.codigo_empenho = :codigo_empenho",
             account_or_head,
             "   AND korva_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0"},
            {{"codigo_empenho", field("CODIGO_EMPENHO").value()}, {"codigo_empresa", company}});
        // A cost object already entered is kept; the user's own only fills a gap.
        if (!cost_centre.isNull() && cost_centre.toDouble() == 1 &&
            field("CODIGO_OBJETO_CUSTO_ORCAMENTO").isNull()) {
            Q_Funcionario.close();
            Q_Funcionario.paramByName("username").setAsString(user);
            Q_Funcionario.open();
            if (!Q_Funcionario.isEmpty()) {
                // An employee row without a cost object is refused here. A login with no employee
                // row passes, and as the field then stays null, step 11 is skipped too.
                if (Q_Funcionario.fieldByName("CODIGO_OBJETO_CUSTO").isNull())
                    refuse(QStringLiteral("ATENÇÃO: Objeto de custo não informado para o usuário "
                                          "corrente. Verifique!"),
                           editor.DBEdit12);
                field("CODIGO_OBJETO_CUSTO_ORCAMENTO")
                    .setValue(Q_Funcionario.fieldByName("CODIGO_OBJETO_CUSTO").value());
            }
        }
    }
    // 11. A cost object the user may charge.
    const engine::Value cost_object = field("CODIGO_OBJETO_CUSTO_ORCAMENTO").value();
    // The UNION accepts a cost object from either source: one granted to the employee in
    // Objeto_Custo_Funcionario, or the employee's own. A null cost object is not checked.
    if (!cost_object.isNull() && box_shown &&
        !hasRow({"SELECT O.CODIGO_OBJETO_CUSTO",
                 "  FROM KORVA_GER.Objeto_Custo_Funcionario O, KORVA_RH.Funcionario F",
                 " WHERE O.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO",
                 "   AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo",
                 "   AND UPPER(F.UserName) = UPPER(:username)", "UNION ALL",
                 "SELECT F.codigo_objeto_custo FROM KORVA_RH.Funcionario F",
                 " WHERE F.codigo_objeto_custo = :codigo_objeto_custo",
                 "   AND UPPER(F.UserName) = UPPER(:username)"},
                {{"codigo_objeto_custo", cost_object}, {"username", engine::Value::text(user)}}))
        refuse(QStringLiteral("ATENÇÃO: O usuário corrente não tem permissão para utilizar o "
                              "objeto custo informado !"),
               editor.DBEdit12);
    // 12. A quantity.
    if (field("QUANTIDADE").asFloat() <= 0)
        refuse(QStringLiteral("A quantidade deve ser maior ZERO !"), editor.DBEdit3);
    // 13. The account and the cost object it allows.
    if (unified && box_shown) {
        // Q_ContaContabil is read straight after this call, so the call has to come first;
        // otherwise the tests below could judge the account of an earlier record.
        editor.verifica_conta_contabil(field("CODIGO_EMPENHO").asFloat());
        dataset::Query& account = editor.Q_ContaContabil;
        const bool found = account.active() && !account.isEmpty();
        // The allowed list is consulted only for an account that requires a cost object. Testing
        // found first keeps the account's fields from being read without a row.
        if (found && account.fieldByName("POSSUI_OBJETO_CUSTO").asFloat() >= 1 &&
            !hasRow(
                {"SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O",
                 " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo",
                 "   AND EXISTS (SELECT 1 FROM korva_fis.conta_contabil_objeto_custo co",
                 "                WHERE co.codigo_objeto_custo = O.CODIGO_OBJETO_CUSTO",
                 "                  AND co.codigo_conta_contabil = :codigo_conta_contabil)"},
                {{"codigo_objeto_custo", field("CODIGO_OBJETO_CUSTO_ORCAMENTO").value()},
                 {"codigo_conta_contabil", account.fieldByName("CODIGO_CONTA_CONTABIL").value()}}))
            refuse(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! "
                                  "Verificar Tabela de Rateio! "),
                   editor.DBEdit12);
        // The cost object is dropped when the account is unknown or has no cost centre, even if
        // steps 10 and 11 accepted it. This comes after the allowed-list test, which needs the
        // value. For a stock request, step 14 may fill the field again.
        if (!found || account.fieldByName("POSSUI_CENTRO_CUSTO").asFloat() == 0)
            field("CODIGO_OBJETO_CUSTO_ORCAMENTO").clear();
        // A null account passes this point; step 17 deals with an empty account field.
        if (!field("CODIGO_EMPENHO").isNull() &&
            !hasRow(
                {"SELECT 1 FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL cc",
                 " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1",
                 "   AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND cc.CONTA = E.CODIGO_EMPENHO",
                 account_or_head,
                 "   AND korva_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil)"
                 " = 0"},
                {{"codigo_empenho", field("CODIGO_EMPENHO").value()}, {"codigo_empresa", company}}))
            refuse(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É "
                                  "necessário configurá-la no cadastro de Plano de Contas! "),
                   editor.DBEdit14);
    }
    // 14. A stock request is charged to the group's stock account and the store's cost object.
    if (stock_request) {
        // The setting picks where the stock account comes from: with 1, from the group's accounts
        // for the company or for one that has it as a branch, otherwise from the group itself.
        const engine::Value group_accounts = library::ValorConfiguracao("utiliza_grupo_contas");
        const bool by_company = !group_accounts.isNull() && group_accounts.toDouble() == 1;
        const auto stock_account =
            by_company
                ? openQuery({"SELECT cc.conta FROM korva_mat.grupo_conta_contabil gc,",
                             "       korva_fis.conta_contabil cc, korva_mat.material m",
                             " WHERE gc.conta_estoque = cc.codigo_conta_contabil",
                             "   AND gc.codigo_familia = m.codigo_familia",
                             "   AND gc.codigo_grupo = m.codigo_grupo",
                             "   AND m.codigo_material = :codigo_material",
                             "   AND (gc.codigo_empresa = :codigo_empresa OR gc.codigo_empresa IN",
                             "        (SELECT f.codigo_empresa FROM korva_fis.filial f",
                             "          WHERE f.codigo_empresa_filial = :codigo_empresa))"},
                            {{"codigo_material", material}, {"codigo_empresa", company}})
                : openQuery({"SELECT g.conta_contabil FROM korva_mat.grupo g, korva_mat.material m",
                             " WHERE g.codigo_familia = m.codigo_familia",
                             "   AND g.codigo_grupo = m.codigo_grupo",
                             "   AND m.codigo_material = :codigo_material"},
                            {{"codigo_material", material}});
        // Read by position because the column is named conta in one query and conta_contabil in
        // the other. Without a row, the account already in the record stays.
        if (!stock_account->isEmpty())
            field("CODIGO_EMPENHO").setValue(stock_account->field(0).value());
        const auto store_cost_object =
            openQuery({"SELECT codigo_objeto_custo FROM korva_mat.v_almoxarifado",
                       " WHERE codigo_almoxarifado = :codigo_almoxarifado"},
                      {{"codigo_almoxarifado", store}});
        // For a stock request this overrides whatever steps 10 to 13 left in the cost object,
        // including a cleared one. A store that is not found changes nothing.
        if (!store_cost_object->isEmpty())
            field("CODIGO_OBJETO_CUSTO_ORCAMENTO").setValue(store_cost_object->field(0).value());
    }
    // 15. The account field's own check.
    if (!editor.DBEdit14->text().trimmed().isEmpty())
        editor.DBEdit14Exit();
    // 16. The delivery date is not before the request date.
    const dataset::Field& delivery = field("PREVISAO_ENTREGA");
    // Whole days are compared, so a request made on day 45000 at 10:30 accepts a delivery on day
    // 45000, but not on 44999. A missing delivery date is refused as well.
    if (delivery.isNull() ||
        std::floor(delivery.asDateTime()) < std::floor(field("DATA").asDateTime())) {
        // Shown as a warning, a kind refuse is not used for here, so the focus change and the
        // Abort are spelled out below.
        controls::dialogs().warning(
            QStringLiteral("A data de solicitação (%1)\rnão pode ser maior "
                           "do que a\rdata prevista para entrega (%2).")
                .arg(editor.edtData->text(), editor.edtPrevisaoEntrega->text()));
        if (editor.edtPrevisaoEntrega->isEnabled())
            editor.edtPrevisaoEntrega->setFocus();
        throw dataset::Abort();
    }
    // 17. An account.
    if (editor.DBEdit14->text().trimmed().isEmpty() && box_shown) {
        // The setting affects only the wording, account or Empenho; the request is refused in both
        // cases.
        const engine::Value chart = library::ValorConfiguracao("plano_contas_unificado");
        refuse(!chart.isNull() && chart.toDouble() != 0
                   ? QStringLiteral("É necessário informar a Conta contábil!")
                   : QStringLiteral("É necessário informar o Empenho !"),
               editor.DBEdit14);
    }
    // 18. A requester.
    if (editor.DBEdit11->text().trimmed().isEmpty())
        refuse(QStringLiteral("Precisa digitar Solicitante !"), editor.DBEdit11);
    // 19. The store stocks the material.
    if (!hasRow({" SELECT 1 FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
                 ":CODIGO_ALMOXARIFADO AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL "},
                {{"CODIGO_ALMOXARIFADO", store}, {"CODIGO_MATERIAL", material}}))
        refuse(QStringLiteral("ATENÇÃO: Almoxarifado não Cadastrado para este Material, Verifique "
                              "o cadastro de Materiais!"),
               editor.DBEdit13);
    // 20. Pending requests or orders of the material, for a new request.
    const auto zero = [](const QLabel* label) {
        // The labels hold formatted text, so zero is recognised with either decimal separator. Any
        // other text, even an empty one, counts as something pending.
        return label->text() == QLatin1String("0,00") || label->text() == QLatin1String("0.00");
    };
    // The question comes after all the checks, so the user is asked only about a request that
    // could otherwise be posted. The conditions are tested from left to right, so the dialog opens
    // only for a new request with something pending, and any answer but Yes stops the post.
    if (MainTable.state() == dataset::DataSetState::Insert &&
        (!zero(editor.stSolicitacoesPendentes) || !zero(editor.stOrdensPendentes)) &&
        controls::dialogs().confirmYesNo(
            QStringLiteral("Já existem Solicitações de Compra/Ordens de Compra pendentes deste "
                           "material. Realmente deseja continuar? ")) != controls::Answer::Yes)
        throw dataset::Abort();
}

// Removes the attachments before their request goes, while the record still supplies the year and
// number that identify them. Done the other way round, attachment rows could be left pointing at a
// request that no longer exists.
void TF_Solicitacao_Compra_Usuario::MainTableBeforeDelete() {
    detail::execute({"DELETE FROM korva_mat.solicitacao_compra_anexos",
                     " WHERE ano_solicitacao = :ano_solicitacao",
                     "   AND numero_solicitacao = :numero_solicitacao"},
                    {{"ano_solicitacao", MainTable.fieldByName("ANO_SOLICITACAO").value()},
                     {"numero_solicitacao", MainTable.fieldByName("NUMERO_SOLICITACAO").value()}});
}

}  // namespace korva::requisitions
