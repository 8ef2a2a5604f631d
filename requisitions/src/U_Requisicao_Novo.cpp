/*
 * Lists material requisitions, filters them, and guards each way a header row can be created,
 * changed, deleted or approved. The constructor wires one cached-update query to handlers that
 * fill defaults, check the row before posting and switch the buttons as the cursor moves. Filter
 * controls end in reload, which picks one of two SELECT statements, binds its parameters and opens
 * it. One editor window is built with the list and reused for new, changed and viewed rows, so it
 * has to exist before a row is edited. Rule violations show a message and then throw Abort, which
 * stops the operation under way.
 */
#include "korva/requisitions/U_Requisicao_Novo.h"

#include <cmath>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_lookup_combo_box.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/dataset/abort.h"
#include "korva/framework/C_PesquisaGlobal5.h"
#include "korva/framework/U_Login_Confirmacao.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Aprovar_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "korva/requisitions/external_workflow.h"
#include "requisition_list_sql.h"
#include "temporary_query.h"
#include "window_parts.h"

namespace korva::requisitions {

// Points at the window built last. The constructor sets it as its final step, and the destructor
// clears it if it still refers to the window being destroyed.
TF_Requisicao_Novo* F_Requisicao_Novo = nullptr;

using detail::firstValue;
using detail::openQuery;
using engine::Value;

namespace {

// The header columns the update statements write, in their order.
const std::vector<std::string> kWrittenColumns = {"NUMERO_REQUISICAO",
                                                  "ANO_REQUISICAO",
                                                  "DATA",
                                                  "SOLICITANTE",
                                                  "AUTORIZANTE",
                                                  "RETIRANTE",
                                                  "DOCUMENTO",
                                                  "CODIGO_CTE",
                                                  "TIPO_REQUISICAO",
                                                  "USO_INTERNO",
                                                  "CODIGO_FUNCIONARIO",
                                                  "SEQUENCIAL_CONTROLE",
                                                  "OBSERVACOES",
                                                  "CODIGO_TIPO_MOVIMENTACAO",
                                                  "CODIGO_EMPRESA",
                                                  "CODIGO_ALMOXARIFADO_DESTINO",
                                                  "SEQUENCIAL_ORDEM_SERVICO",
                                                  "CODIGO_CLIENTE",
                                                  "CODIGO_ALMOXARIFADO_ORIGEM",
                                                  "ID_BEM",
                                                  "DOCUMENTO_INTEGRACAO"};

// Builds the column list and the parameter list in one pass, so the two cannot drift apart. The
// first round gives "NUMERO_REQUISICAO" and ":NUMERO_REQUISICAO"; later rounds put ", " and ", :"
// in front. Each parameter bears the name of its column.
std::vector<std::string> insertStatement() {
    std::string columns;
    std::string values;
    for (const std::string& column : kWrittenColumns) {
        columns += (columns.empty() ? "" : ", ") + column;
        values += (values.empty() ? ":" : ", :") + column;
    }
    return {"INSERT INTO KORVA_MAT.REQUISICAO (" + columns + ")", "VALUES (" + values + ")"};
}

// Writes one assignment per line, with a comma after each but the last, because a trailing comma
// before the where clause would be invalid SQL. The key columns are assigned too, so the where
// clause uses the OLD_ parameters: the row is found by the key it had before the edit.
std::vector<std::string> modifyStatement() {
    std::vector<std::string> lines{"UPDATE KORVA_MAT.REQUISICAO SET"};
    for (std::size_t index = 0; index < kWrittenColumns.size(); ++index)
        lines.push_back("  " + kWrittenColumns[index] + " = :" + kWrittenColumns[index] +
                        (index + 1 < kWrittenColumns.size() ? "," : ""));
    lines.push_back("where NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO and");
    lines.push_back("  ANO_REQUISICAO = :OLD_ANO_REQUISICAO");
    return lines;
}

// Today on the workstation, as a day count.
double hoje() {
    // Day 0 is 30 December 1899, so 1 January 1900 gives 2. The result has no time part, since
    // whole days are counted.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// The message is shown before the throw because Abort carries no text of its own. Callers rely on
// this not returning: they go on to read fields that the refused case would leave without meaning.
[[noreturn]] void refuseWithError(const QString& text) {
    controls::dialogs().error(text);
    throw dataset::Abort();
}

// Decodes the literal as UTF-8, which keeps the accented Portuguese letters of the messages
// intact.
QString stored(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// The order of the steps matters: statements and handlers first, then the filter controls and the
// grid, and the editor last, since it receives this window by reference. The list itself stays
// closed here; FormShow opens it once the filters have their starting values.
TF_Requisicao_Novo::TF_Requisicao_Novo(QWidget* parent) : framework::TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Requisicao_Novo"));
    setWindowTitle(QStringLiteral("Manutenção de Requisições"));
    resize(1100, 600);

    // These two queries serve as holders of the statement text. loadStatement copies one or the
    // other into Q_Requisicao, which is the query the grid shows.
    Q_Requisicoes_Materiais.setSql(requisitionListStatement(ListKind::Materials));
    Q_Requisicoes_Funcionarios.setSql(requisitionListStatement(ListKind::Employees));
    Q_Requisicao.setSql(Q_Requisicoes_Materiais.sql());
    // Changes collect in the query until applyUpdates sends them through the three statements of
    // UpdateSQL1. B_ExcluiClick shows the full cycle: apply, then commit, or cancel if applying
    // fails.
    Q_Requisicao.setCachedUpdates(true);
    Q_Requisicao.setUpdateObject(&UpdateSQL1);
    UpdateSQL1.setInsertSql(insertStatement());
    UpdateSQL1.setModifySql(modifyStatement());
    UpdateSQL1.setDeleteSql({"delete from KORVA_MAT.REQUISICAO",
                             "where NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO and",
                             "  ANO_REQUISICAO = :OLD_ANO_REQUISICAO"});
    // Starting values for the seven parameters of the list. FormShow and reload bind each of them
    // again before they open the query.
    Q_Requisicao.paramByName("DATA_INICIAL").setAsDate(0);
    Q_Requisicao.paramByName("DATA_FINAL").setAsDate(0);
    Q_Requisicao.paramByName("CODIGO_EMPRESA").setAsFloat(0);
    Q_Requisicao.paramByName("CODIGO_TIPO_MOVIMENTACAO").setAsString("0");
    bindStatus(0);
    Q_Requisicao.paramByName("CANCELADA").setAsInteger(0);
    Q_Requisicao.paramByName("EXPIRADA").setAsInteger(0);
    // Turns a member function into a callable that the query's events can hold. It captures this,
    // so the callbacks must not run after the window is gone.
    const auto handler = [this](void (TF_Requisicao_Novo::*method)(dataset::Query&)) {
        return [this, method](dataset::Query& query) { (this->*method)(query); };
    };
    Q_Requisicao.events.after_open = handler(&TF_Requisicao_Novo::Q_RequisicaoAfterOpen);
    Q_Requisicao.events.after_insert = handler(&TF_Requisicao_Novo::Q_RequisicaoAfterInsert);
    Q_Requisicao.events.after_edit = handler(&TF_Requisicao_Novo::Q_RequisicaoAfterEdit);
    Q_Requisicao.events.before_post = handler(&TF_Requisicao_Novo::Q_RequisicaoBeforePost);
    Q_Requisicao.events.before_delete = handler(&TF_Requisicao_Novo::Q_RequisicaoBeforeDelete);
    Q_Requisicao.events.after_scroll = handler(&TF_Requisicao_Novo::Q_RequisicaoAfterScroll);

    // Reads the delete right of the employee whose user name matches the database session.
    // excluirRequisicao treats a missing row as no right.
    Q_Funcionario.setSql(
        {"SELECT EXCLUIR_REQUISICAO FROM KORVA_RH.FUNCIONARIO", "WHERE USERNAME LIKE USER"});
    // Yields the user's own name followed by the names of direct subordinates. The join goes one
    // level down, so a subordinate's own subordinates are not in the result. pertenceAoUsuario
    // binds the name and searches the rows.
    Q_Username.setSql(
        {"select funcionario from(", "  select f.username funcionario from korva_rh.funcionario f",
         "   where f.username = :username", "  union all", "  select f2.username funcionario",
         "    from korva_rh.funcionario f1, korva_rh.funcionario_subordinado s,",
         "         korva_rh.funcionario f2", "   where f1.username = :username",
         "     and s.codigo_funcionario = f1.codigo_funcionario",
         "     and f2.codigo_funcionario = s.codigo_subordinado", ")"});
    Q_Username.paramByName("username").setAsString({});
    // The inner join leaves out companies that have no row in parametro_materiais, and
    // permissao_empresa leaves out those the user may not see. NVL turns a missing cancellation
    // setting into 0, which showCancelledColumns takes as off.
    Q_Empresa.setSql(
        {"select e.codigo_empresa,",
         "       '('||to_char(e.codigo_empresa,'09')||') '||e.razao_social razao_social,",
         "       NVL(P.CANCELAR_REQUISICAO_AUTOMATIC,0) CANCELAR_REQUISICAO_AUTOMATIC",
         "  from korva_fis.empresa e, korva_mat.parametro_materiais p",
         " where p.codigo_empresa = e.codigo_empresa",
         "   and korva.permissao_empresa(e.codigo_empresa) = 1", " order by razao_social"});

    // Tool bar: the three buttons of this window go before the exit button.
    auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    // Stays null if the bar has no ToolButton6. insertAction then appends the action at the end of
    // the bar, so the buttons still appear.
    QAction* before_exit = nullptr;
    for (QAction* action : bar->actions())
        if (action->objectName() == QLatin1String("ToolButton6"))
            before_exit = action;
    const auto button = [bar, before_exit](const char* name, const char* caption,
                                           const char* hint) {
        QToolButton* made = controls::addToolBarButton(*bar, {QString::fromLatin1(name),
                                                              QString::fromUtf8(caption),
                                                              QString::fromUtf8(hint),
                                                              QIcon(),
                                                              false,
                                                              {67, 26}});
        // The helper returns the button, while the bar orders actions, so the action that owns the
        // button is looked up and moved in front of the exit button. Each new button lands
        // directly before it, which leaves the three in the order of the calls below. actions()
        // returns a copy, so the bar can be changed inside the loop.
        for (QAction* action : bar->actions()) {
            if (bar->widgetForAction(action) == made) {
                bar->removeAction(action);
                bar->insertAction(before_exit, action);
            }
        }
        return made;
    };
    B_Pesquisa = button("B_Pesquisa", "&Localiza", "Aprova requisição");
    sbConsultar = button("sbConsultar", "C&onsultar", "Consulta requisição");
    sbAprovar = button("sbAprovar", "A&provar", "Aprova requisição");
    // Drops the signal's checked argument and calls the member function through guardedSlot, as
    // the other connections of this window do.
    const auto click = [this](QToolButton* clicked, auto handler) {
        connect(clicked, &QToolButton::clicked, this,
                controls::guardedSlot([this, handler](bool) { (this->*handler)(); }));
    };
    click(B_Pesquisa, &TF_Requisicao_Novo::btLocalizarClick);
    click(sbConsultar, &TF_Requisicao_Novo::sbConsultarClick);
    click(sbAprovar, &TF_Requisicao_Novo::sbAprovarClick);
    // Passes the button as sender, because B_NovoClick serves both new and change and tells them
    // apart by that pointer.
    connect(B_Novo(), &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { B_NovoClick(B_Novo()); }));
    B_Print()->setEnabled(true);

    buildFilterPanel();
    buildGrid();
    Grid = DBGrid1;

    // Creation: the editor, the deletion right and the user's name.
    editor_ = new TF_Requisicao_Novo_Detalhe(*this);
    MainTable = &Q_Requisicao;
    Q_Funcionario.open();
    // Name of the database session's user. rowIsOwn compares it with SOLICITANTE character by
    // character, and the post handler uses it to find the employee code.
    UsuarioLogado = firstValue({"select user from dual"}).toText();
    F_Requisicao_Novo = this;
}

TF_Requisicao_Novo::~TF_Requisicao_Novo() {
    // The editor's controls are bound to this window's data source: it goes first.
    delete editor_;
    // Another window may have taken over the global pointer in the meantime; clearing it without
    // this test would drop a pointer to a window that still exists.
    if (F_Requisicao_Novo == this)
        F_Requisicao_Novo = nullptr;
}

// Lays the filters out in two rows, captions in row 0 and inputs in row 1, one filter per column
// from 0 to 4. Column 5 is empty and takes the spare width, which keeps the filters together at
// the left.
void TF_Requisicao_Novo::buildFilterPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    clientLayout().addWidget(panel);

    // The buddy lets a caption's shortcut move the focus to its input. Captions over a group of
    // buttons pass null, as there is no single input to go to.
    const auto caption = [panel](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, panel);
        if (buddy)
            label->setBuddy(buddy);
        return label;
    };
    Combo_Empresa = new controls::DataLookupComboBox(panel);
    Combo_Empresa->setObjectName(QStringLiteral("Combo_Empresa"));
    Combo_Empresa->setListSource(&DS_Empresa);
    Combo_Empresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    Combo_Empresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    Combo_Empresa->setMinimumWidth(330);
    // activated comes from a choice made by the user, not from a value set in code, so FormShow
    // can preset the company without starting a reload.
    connect(Combo_Empresa, &QComboBox::activated, this,
            controls::guardedSlot([this](int) { Combo_EmpresaClick(); }));
    grid->addWidget(caption(QStringLiteral("E&mpresa"), Combo_Empresa), 0, 0);
    grid->addWidget(Combo_Empresa, 1, 0);

    DataInicialEd = new controls::DateEdit(panel);
    DataInicialEd->setObjectName(QStringLiteral("DataInicialEd"));
    DataFinalEd = new controls::DateEdit(panel);
    DataFinalEd->setObjectName(QStringLiteral("DataFinalEd"));
    for (controls::DateEdit* edit : {DataInicialEd, DataFinalEd}) edit->setFixedWidth(110);
    auto* period = new QHBoxLayout;
    period->setSpacing(6);  // the grid's mixed spacing leaves a nested row next to none
    period->addWidget(DataInicialEd);
    period->addWidget(new QLabel(QStringLiteral("a"), panel));
    period->addWidget(DataFinalEd);
    grid->addWidget(caption(QStringLiteral("Período"), DataInicialEd), 0, 1);
    grid->addLayout(period, 1, 1);

    edtTipoMovimentacao = new QLineEdit(QStringLiteral("0"), panel);
    edtTipoMovimentacao->setObjectName(QStringLiteral("edtTipoMovimentacao"));
    edtTipoMovimentacao->setFixedWidth(60);
    // Leaving the field refreshes the description beside it but does not reload the list. The new
    // code takes effect with the next reload, for instance through the Localiza button.
    connect(edtTipoMovimentacao, &QLineEdit::editingFinished, this,
            controls::guardedSlot([this] { edtTipoMovimentacaoExit(); }));
    b_tipo = new QToolButton(panel);
    b_tipo->setObjectName(QStringLiteral("b_tipo"));
    b_tipo->setText(QStringLiteral("..."));
    b_tipo->setFixedSize(22, 21);
    // Without focus of its own, a click on the button does not take the focus from the edit, so
    // editingFinished does not fire just because the search is opened.
    b_tipo->setFocusPolicy(Qt::NoFocus);
    connect(b_tipo, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { b_tipoClick(); }));
    detail::f3Clicks(*edtTipoMovimentacao, *b_tipo);
    lbltipomov = new QLabel(QStringLiteral("<Todos>                    "), panel);
    lbltipomov->setObjectName(QStringLiteral("lbltipomov"));
    lbltipomov->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    lbltipomov->setMinimumWidth(220);
    auto* movement = new QHBoxLayout;
    movement->addWidget(edtTipoMovimentacao);
    movement->addWidget(b_tipo);
    movement->addWidget(lbltipomov, 1);
    grid->addWidget(caption(QStringLiteral("Tipo Movimentação"), edtTipoMovimentacao), 0, 2);
    grid->addLayout(movement, 1, 2);

    rbReqMat = new QRadioButton(QStringLiteral("Materiais"), panel);
    rbReqMat->setObjectName(QStringLiteral("rbReqMat"));
    rbReqMat->setChecked(true);
    rbReqMatFunc = new QRadioButton(QStringLiteral("Funcionários"), panel);
    rbReqMatFunc->setObjectName(QStringLiteral("rbReqMatFunc"));
    QFont bold = rbReqMat->font();
    bold.setBold(true);
    rbReqMat->setFont(bold);
    rbReqMatFunc->setFont(bold);
    QPalette red = rbReqMatFunc->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    rbReqMatFunc->setPalette(red);
    // clicked is used instead of toggled: toggled would fire for both radios at each change, since
    // one goes off as the other goes on, and the list would load twice.
    for (QRadioButton* radio : {rbReqMat, rbReqMatFunc})
        connect(radio, &QRadioButton::clicked, this,
                controls::guardedSlot([this](bool) { rbReqMatClick(); }));
    auto* kind = new QHBoxLayout;
    kind->addWidget(rbReqMat);
    kind->addWidget(rbReqMatFunc);
    grid->addWidget(caption(QStringLiteral("Tipo"), nullptr), 0, 3);
    grid->addLayout(kind, 1, 3);

    const auto check = [this, panel](const char* name, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), panel);
        box->setObjectName(QString::fromLatin1(name));
        // setChecked does not emit clicked, so FormShow can preset the boxes without a reload for
        // each of them.
        connect(box, &QCheckBox::clicked, this,
                controls::guardedSlot([this](bool) { CheckNAtendidasClick(); }));
        return box;
    };
    CheckNAtendidas = check("CheckNAtendidas", "Não Atendidas");
    CheckAtendidas = check("CheckAtendidas", "Atendidas");
    CheckCanceladas = check("CheckCanceladas", "Canceladas");
    CheckExpiradas = check("CheckExpiradas", "Expiradas");
    auto* status = new QHBoxLayout;
    for (QCheckBox* box : {CheckNAtendidas, CheckAtendidas, CheckCanceladas, CheckExpiradas})
        status->addWidget(box);
    grid->addWidget(caption(QStringLiteral("Situação"), nullptr), 0, 4);
    grid->addLayout(status, 1, 4);
    grid->setColumnStretch(5, 1);
}

void TF_Requisicao_Novo::buildGrid() {
    DBGrid1 = new controls::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    grid_model_ = new controls::DatasetTableModel(DSQ_Requisicao, DBGrid1);
    const auto column = [](const char* field, const char* title, int width,
                           Qt::Alignment alignment = {}) {
        controls::GridColumn made(QString::fromUtf8(field), QString::fromUtf8(title), width,
                                  alignment);
        made.title_alignment = Qt::AlignCenter;
        return made;
    };
    // Positions in this list matter. loadStatement shows or hides index 6 (NOME_FUNCIONARIO), and
    // showCancelledColumns does so with 12 (DATA_CANCELAMENTO) and 13 (DATA_EXPIRACAO). Inserting
    // or moving a column before these means changing those indexes too.
    grid_model_->setColumns({
        column("ID_REQUISICAO", "Chave", 60),
        column("Requisição", "Requisição", 130),
        column("DATA", "Data", 80, Qt::AlignCenter),
        column("SOLICITANTE", "Solicitante", 100),
        column("ATENDIDA", "Atendida", 72),
        column("OBSERVACOES", "Observações", 200),
        column("NOME_FUNCIONARIO", "Nome Funcionário", 180),
        column("CODIGO_TIPO_MOVIMENTACAO", "Código Tp.Movimentação", 180),
        column("DESCRICAO_TIPO_MOVIMENTACAO", "Descrição Tp.Movimentação", 200),
        column("DATA_CRIACAO", "Data Criação", 135, Qt::AlignCenter),
        column("USUARIO_CRIACAO", "Usuário Criação", 110),
        column("CUSTO_TOTAL", "Custo Total", 90),
        column("DATA_CANCELAMENTO", "Data Cancelamento", 135, Qt::AlignCenter),
        column("DATA_EXPIRACAO", "Expira em", 90, Qt::AlignCenter),
    });
    // Reads the value by row number, so painting does not move the cursor, which would set off the
    // after-scroll handler. "F" rows are red, like the caption of the employee radio button, and
    // "A" rows are black. Other values, or a query without that field, keep the grid's own colour.
    grid_model_->setRowColor([this](int row) -> std::optional<QColor> {
        const dataset::Field* kind = Q_Requisicao.findField("TIPO_REQUISICAO");
        if (!kind)
            return std::nullopt;
        const std::string value =
            Q_Requisicao.valueAt(static_cast<std::size_t>(row), *kind).toText();
        if (value == "F")
            return QColor(Qt::red);
        if (value == "A")
            return QColor(Qt::black);
        return std::nullopt;
    });
    DBGrid1->setDatasetModel(grid_model_);
    // Rows are changed through the editor window; typing into cells would go round its steps.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    clientLayout().addWidget(DBGrid1, 1);
    bindTitleClicks(*DBGrid1);
    // A double click counts as the change button, and the test on that button carries over the
    // rule which Q_RequisicaoAfterScroll applied to the current row.
    connect(DBGrid1, &controls::DataGrid::rowDoubleClicked, this,
            controls::guardedSlot([this](int) {
                if (B_Altera()->isEnabled())
                    B_NovoClick(B_Altera());
            }));
}

// ---- what the editors read

double TF_Requisicao_Novo::excluirRequisicao() const {
    if (!Q_Funcionario.active() || Q_Funcionario.isEmpty())
        return 0;
    return Q_Funcionario.fieldByName("EXCLUIR_REQUISICAO").asFloat();
}

// Takes the company from the row on which Q_Empresa stands and returns a null value if there is
// none. Callers that need a company in any case must handle the null, as the insert handler does.
Value TF_Requisicao_Novo::empresaSelecionada() const {
    if (!Q_Empresa.active() || Q_Empresa.isEmpty())
        return {};
    return Q_Empresa.fieldByName("codigo_empresa").value();
}

// isHidden reports an explicit hide, whereas isVisible would also be false while the whole window
// is off the screen. FormShow hides the radio when the configuration does not offer employee
// requisitions, and the answer is then false whatever its checked state.
bool TF_Requisicao_Novo::requisicoesDeFuncionarios() const {
    return !rbReqMatFunc->isHidden() && rbReqMatFunc->isChecked();
}

// Returns the list's text for the status, compared elsewhere with "Sim" and "Não", or an empty
// string if there is no row. The empty string matches neither, so tests for both fail on an empty
// list.
std::string TF_Requisicao_Novo::situacaoAtual() const {
    if (!Q_Requisicao.active() || Q_Requisicao.isEmpty())
        return {};
    return Q_Requisicao.fieldByName("ATENDIDA").asString();
}

// Looks just at the columns the update statement writes. A change to a display field such as
// DESCRICAO_TIPO_MOVIMENTACAO therefore does not count as a change of the header.
bool TF_Requisicao_Novo::cabecalhoAlterado() const {
    for (const std::string& column : kWrittenColumns) {
        const dataset::Field& field = Q_Requisicao.fieldByName(column);
        if (field.value().toText() != field.oldValue().toText())
            return true;
    }
    return false;
}

namespace {
// Queries the database at each call instead of keeping the answer, so a right granted or withdrawn
// meanwhile is seen at once, at the price of one round trip per call.
Value permiteAlterar() {
    return firstValue(
        {"SELECT /*PRG# 2055*/ R.PERMITE_ALTERAR_REQUISICAO FROM KORVA_RH.FUNCIONARIO R",
         " WHERE R.USERNAME = UPPER(:username)"},
        {{"username", Value::text(library::UsuarioAtual())}});
}
}  // namespace

// Right to change a requisition that is already attended: the user's flag must be 1 and the
// current row must read "Sim". A null flag counts as no right.
bool TF_Requisicao_Novo::permiteAlterarRequisicao() {
    const Value right = permiteAlterar();
    return !right.isNull() && right.toDouble() == 1 && situacaoAtual() == "Sim";
}

// The same flag without the condition on the row's status.
bool TF_Requisicao_Novo::permiteAlterarRequisicaoContabil() {
    const Value right = permiteAlterar();
    return !right.isNull() && right.toDouble() == 1;
}

// ---- reload

void TF_Requisicao_Novo::bindStatus(int atendida) {
    Q_Requisicao.paramByName("ATENDIDA").setAsInteger(atendida);
}

// Leaves the query closed with the statement for the chosen kind in place. The caller must then
// bind the parameters and open it, as reload and FormShow do. The employee name column is shown
// for employee requisitions and hidden for materials.
void TF_Requisicao_Novo::loadStatement() {
    Q_Requisicao.close();
    const bool materials = rbReqMat->isChecked();
    Q_Requisicao.setSql(materials ? Q_Requisicoes_Materiais.sql()
                                  : Q_Requisicoes_Funcionarios.sql());
    std::vector<controls::GridColumn> columns = grid_model_->columns();
    columns[6].visible = !materials;
    grid_model_->setColumns(std::move(columns));
}

namespace {
// Not attended only 0, attended only 1, both 2, neither `neither`.
int attendedChoice(const QCheckBox& not_attended, const QCheckBox& attended, int neither) {
    // The case of both boxes has to come first, or the single tests below would catch it and
    // return 0.
    if (not_attended.isChecked() && attended.isChecked())
        return 2;
    if (not_attended.isChecked())
        return 0;
    if (attended.isChecked())
        return 1;
    return neither;
}
}  // namespace

void TF_Requisicao_Novo::localiza() {
    reload(3);
}

// Reads all filters from the controls at each call, so handlers need not pass on what changed.
// neither is the status bound when both status boxes are off. With just Atendidas checked, for
// example, ATENDIDA is bound to 1 and neither is not used.
void TF_Requisicao_Novo::reload(int neither) {
    loadStatement();
    detail::bindValue(Q_Requisicao, "CODIGO_EMPRESA", empresaSelecionada());
    bindStatus(attendedChoice(*CheckNAtendidas, *CheckAtendidas, neither));
    Q_Requisicao.paramByName("CANCELADA").setAsInteger(CheckCanceladas->isChecked() ? 1 : 0);
    Q_Requisicao.paramByName("EXPIRADA").setAsInteger(CheckExpiradas->isChecked() ? 1 : 0);
    // An empty date edit is bound as 0, the same value the constructor gives both dates.
    Q_Requisicao.paramByName("DATA_INICIAL").setAsDate(DataInicialEd->date().value_or(0));
    Q_Requisicao.paramByName("DATA_FINAL").setAsDate(DataFinalEd->date().value_or(0));
    Q_Requisicao.paramByName("CODIGO_TIPO_MOVIMENTACAO")
        .setAsString(edtTipoMovimentacao->text().toStdString());
    Q_Requisicao.open();
}

void TF_Requisicao_Novo::btLocalizarClick() {
    localiza();
}

void TF_Requisicao_Novo::rbReqMatClick() {
    localiza();
}

// The cancellation setting belongs to the company, so the boxes and columns that depend on it are
// refreshed after the company changes.
void TF_Requisicao_Novo::Combo_EmpresaClick() {
    localiza();
    showCancelledColumns();
}

// Shared by the four status boxes. With all of them off, the query is opened again with status 3
// and both flags at 0, while the statement, company, period and movement type keep what was bound
// last.
void TF_Requisicao_Novo::CheckNAtendidasClick() {
    if (!CheckNAtendidas->isChecked() && !CheckAtendidas->isChecked() &&
        !CheckCanceladas->isChecked() && !CheckExpiradas->isChecked()) {
        Q_Requisicao.close();
        bindStatus(3);
        Q_Requisicao.paramByName("CANCELADA").setAsInteger(0);
        Q_Requisicao.paramByName("EXPIRADA").setAsInteger(0);
        Q_Requisicao.open();
        return;
    }
    // Neither status box: -1 removes the first branch just as 3 does.
    reload(-1);
}

// Shows the cancellation and expiry boxes, and the two matching date columns, if the selected
// company's setting is 1. No company or any other value hides them.
void TF_Requisicao_Novo::showCancelledColumns() {
    const bool cancels = Q_Empresa.active() && !Q_Empresa.isEmpty() &&
                         Q_Empresa.fieldByName("CANCELAR_REQUISICAO_AUTOMATIC").asFloat() == 1;
    CheckCanceladas->setVisible(cancels);
    CheckExpiradas->setVisible(cancels);
    std::vector<controls::GridColumn> columns = grid_model_->columns();
    columns[12].visible = cancels;
    columns[13].visible = cancels;
    grid_model_->setColumns(std::move(columns));
}

// ---- start-up

void TF_Requisicao_Novo::FormShow() {
    framework::TF_EntryGrid2::FormShow();
    if (executa_show != 1)
        return;
    // The floor drops the time of day from the server's clock. With a day count of 45000.75, today
    // is 45000 and the period runs from 44940 to 45000.
    const double today = std::floor(library::DataServidor());
    DataInicialEd->setDate(today - 60);
    DataFinalEd->setDate(today);
    Q_Empresa.close();
    Q_Empresa.open();
    // Codes are compared as numbers: the company list holds them as floating-point values.
    Combo_Empresa->setKeyValue(Value::real(library::EmpresaAtual().toDouble()));
    // Called directly so that the change and delete buttons have a state even before the list is
    // opened below.
    Q_RequisicaoAfterScroll(Q_Requisicao);
    CheckNAtendidas->setChecked(true);
    CheckAtendidas->setChecked(false);
    // Employee requisitions are offered when this setting is 1; null counts as off. Both radios
    // are hidden together, since a choice with one option would be pointless.
    const Value employees = library::ValorConfiguracao("UTILIZA_REQUISICAO_FUNCIONARIO");
    const bool offered = !employees.isNull() && employees.toDouble() == 1;
    rbReqMat->setVisible(offered);
    rbReqMatFunc->setVisible(offered);
    loadStatement();
    detail::bindValue(Q_Requisicao, "CODIGO_EMPRESA", empresaSelecionada());
    bindStatus(0);
    Q_Requisicao.paramByName("CANCELADA").setAsInteger(0);
    Q_Requisicao.paramByName("EXPIRADA").setAsInteger(0);
    Q_Requisicao.paramByName("DATA_INICIAL").setAsDate(today - 60);
    Q_Requisicao.paramByName("DATA_FINAL").setAsDate(today);
    Q_Requisicao.paramByName("CODIGO_TIPO_MOVIMENTACAO")
        .setAsString(edtTipoMovimentacao->text().toStdString());
    Q_Requisicao.open();
    // Approval is not offered here when an external workflow handles it. B_ExcluiClick tests this
    // hidden state before it touches the button.
    sbAprovar->setVisible(!workflowAprovacaoExterno());
    showCancelledColumns();
}

// Puts executa_show back to 0 before FormShow runs. If the base class brings it to 1, the starting
// filters are set again and replace the dates and status the user had chosen.
void TF_Requisicao_Novo::B_FiltroClick() {
    executa_show = 0;
    FormShow();
    framework::TF_EntryGrid2::B_FiltroClick();
}

// ---- movement-type filter

void TF_Requisicao_Novo::edtTipoMovimentacaoExit() {
    if (edtTipoMovimentacao->text().isEmpty())
        edtTipoMovimentacao->setText(QStringLiteral("0"));
    const Value description =
        library::BuscaValor("korva_mat.tipo_movimentacao", "descricao", "codigo_tipo_movimentacao",
                            "", Value::text(edtTipoMovimentacao->text().toStdString()));
    lbltipomov->setText(QString::fromStdString(description.isNull() ? "" : description.toText()));
}

// Opens the global search over the movement types. The search window is a shared global that must
// have been created beforehand, hence the exception if it is null.
void TF_Requisicao_Novo::b_tipoClick() {
    edtTipoMovimentacao->setFocus();
    if (!framework::F_PesquisaGlobal5)
        throw std::runtime_error("F_PesquisaGlobal5 não foi criado");
    const Value result = framework::F_PesquisaGlobal5->Open(
        " Select tm.codigo_tipo_movimentacao \"Código\", tm.Descricao \"Descrição\", "
        "tm.especie_relacionada \"Espécie\" from korva_mat.tipo_movimentacao tm, "
        "korva_mat.especie es   Where es.codigo_especie = tm.codigo_especie order by "
        "tm.codigo_tipo_movimentacao ",
        1, 2, 1, framework::pgStyle::pgWordSearch, "");
    // Null means nothing was picked, and the code already in the field stays.
    if (result.isNull())
        return;
    edtTipoMovimentacao->setText(QString::fromStdString(result.toText()));
    // setText does not emit editingFinished, so the description is refreshed by hand.
    edtTipoMovimentacaoExit();
}

// ---- the header row

void TF_Requisicao_Novo::Q_RequisicaoAfterOpen(dataset::Query& DataSet) {
    DataSet.fieldByName("CUSTO_TOTAL").setDisplayFormat(",0.00");
}

// Fills a new row before the user sees it. The id and the number are drawn from sequences at once,
// so a row that is abandoned later leaves a gap in the numbering. The year and the date both come
// from the workstation's clock.
void TF_Requisicao_Novo::Q_RequisicaoAfterInsert(dataset::Query& DataSet) {
    DataSet.fieldByName("ID_REQUISICAO")
        .setAsFloat(library::ProximaSequencia("korva_mat.sq_id_requisicao"));
    DataSet.fieldByName("ATENDIDA").setAsString("Não");
    DataSet.fieldByName("NUMERO_REQUISICAO")
        .setAsFloat(library::ProximaSequencia("KORVA_MAT.SQ_NUMERO_REQUISICAO"));
    DataSet.fieldByName("ANO_REQUISICAO").setAsInteger(QDate::currentDate().year());
    DataSet.fieldByName("SOLICITANTE").setAsString(library::UsuarioAtual());
    DataSet.fieldByName("DATA").setAsDateTime(hoje());
    DataSet.fieldByName("TIPO_REQUISICAO").setAsString(rbReqMat->isChecked() ? "A" : "F");

    // The movement type comes from the user's preference if it is not 0, else from the company's
    // default. A preference of 7 wins over a company default of 12; a preference that is null or 0
    // gives 12.
    double preferred = 0;
    try {
        const Value value = firstValue(
            {" Select TIPO_MOV_REQUISICAO_DEFAULT from korva.usuario_preferencias t, "
             "korva_rh.funcionario f WHERE f.id_entidade = t.id_entidade AND f.username = "
             "TRIM(USER) "});
        preferred = value.isNull() ? 0 : value.toDouble();
    } catch (const std::exception&) {
        // A missing preference only means the company's default applies.
    }
    // The fallback to the current company serves the lookup of the default movement type. The row
    // itself gets the selected company at the end of the handler.
    Value company = empresaSelecionada();
    if (company.isNull() || company.toDouble() == 0)
        company = library::EmpresaAtual();
    const Value company_default =
        firstValue({" Select requisicao_saida from korva_mat.parametro_materiais ",
                    "  where codigo_empresa = :codigo_empresa  "},
                   {{"codigo_empresa", company}});
    const Value type = preferred != 0 ? Value::real(preferred) : company_default;
    DataSet.fieldByName("CODIGO_TIPO_MOVIMENTACAO").setValue(type);
    const auto movement = openQuery({"SELECT requer_objeto_custo, operacao, descricao FROM "
                                     "Korva_Mat.Tipo_Movimentacao T",
                                     " WHERE T.Codigo_Tipo_Movimentacao = :codigo "},
                                    {{"codigo", type}});
    // Copies the description and the cost-object flag into the row, since a value set in code has
    // not gone through the editor's own input. If the type is not found, both fields are left
    // alone.
    if (!movement->isEmpty()) {
        DataSet.fieldByName("DESCRICAO_TIPO_MOVIMENTACAO")
            .setValue(movement->fieldByName("descricao").value());
        DataSet.fieldByName("REQUER_OBJETO_CUSTO")
            .setValue(movement->fieldByName("requer_objeto_custo").value());
    }
    DataSet.fieldByName("CODIGO_EMPRESA").setValue(empresaSelecionada());
}

// Starting an edit calls into the editor even if it is not on the screen, so editor_ has to be
// valid whenever the list can enter edit mode.
void TF_Requisicao_Novo::Q_RequisicaoAfterEdit(dataset::Query&) {
    editor_->DBEdit2Exit();
}

// Counterpart of refuseWithError with a warning instead of an error box. It too ends in a throw,
// so the checks after a call can rely on the refused condition being false.
void TF_Requisicao_Novo::refuse(const QString& text) {
    controls::dialogs().warning(text, QStringLiteral("Atenção"));
    throw dataset::Abort();
}

// Last gate before a header row is accepted. It settles derived fields along the way, so the order
// counts: the company is set before the service order lookup uses it, and the movement type is
// read again from the database before its rules are applied. A refusal leaves through Abort, and
// fields changed up to then keep their new values.
void TF_Requisicao_Novo::Q_RequisicaoBeforePost(dataset::Query& DataSet) {
    const auto field = [&DataSet](const char* name) -> dataset::Field& {
        return DataSet.fieldByName(name);
    };
    // The destination warehouse is fixed once the requisition has items. Changing it from 3 to 5
    // on a row with two items is refused; with none it passes. New rows skip the query because the
    // test asks for the edit state.
    if (DataSet.state() == dataset::DataSetState::Edit &&
        field("CODIGO_ALMOXARIFADO_DESTINO").value().toText() !=
            field("CODIGO_ALMOXARIFADO_DESTINO").oldValue().toText()) {
        const Value items = firstValue(
            {" Select count(*) Registros from korva_mat.item_requisicao",
             " where ano_requisicao = :ano_requisicao and numero_requisicao = :numero_requisicao"},
            {{"ano_requisicao", field("ANO_REQUISICAO").value()},
             {"numero_requisicao", field("NUMERO_REQUISICAO").value()}});
        if (!items.isNull() && items.toDouble() >= 1)
            refuse(
                stored("O Almoxarifado destino não pode ser modificado, pois existem itens "
                       "nesta Requisição.\nPara alterar o Almoxarifado Destino é necessário "
                       "excluir os Itens"));
    }
    // Set again at each post, overriding the value the insert handler gave, so the row follows the
    // radio buttons as they stand now.
    field("TIPO_REQUISICAO").setAsString(requisicoesDeFuncionarios() ? "F" : "A");
    // A transfer needs both an origin and a destination warehouse, and they must differ. The null
    // checks come first, so two empty fields are reported as missing and not as equal.
    if (field("CLASSIFICACAO").asString() == "T") {
        if (field("CODIGO_ALMOXARIFADO_ORIGEM").isNull())
            refuse(
                stored("Para Requisições com o Tipo de Movimentação Configurado como "
                       "Transferência é Obrigatório Informar o Almoxarifado Origem.\n Por "
                       "favor verifique!"));
        if (field("CODIGO_ALMOXARIFADO_DESTINO").isNull())
            refuse(
                stored("Para Requisições com o Tipo de Movimentação Configurado como "
                       "Transferência é Obrigatório Informar o Almoxarifado Destino.\n Por "
                       "favor verifique!"));
        if (field("CODIGO_ALMOXARIFADO_ORIGEM").asFloat() ==
            field("CODIGO_ALMOXARIFADO_DESTINO").asFloat())
            refuse(
                stored("O Almoxarifado origem não pode ser o mesmo do Almoxaridado destino.\n "
                       "Por favor verifique!"));
    }
    // An employee code that is empty or 0 on a new row is filled with the code of the logged-in
    // user. If that user is not an employee, 0 is stored instead of null.
    if (DataSet.state() == dataset::DataSetState::Insert &&
        field("CODIGO_FUNCIONARIO").asFloat() == 0) {
        const Value employee =
            firstValue({"SELECT CODIGO_FUNCIONARIO ", "  FROM KORVA_RH.FUNCIONARIO ",
                        " WHERE USERNAME = :NOME_USUARIO "},
                       {{"NOME_USUARIO", Value::text(UsuarioLogado)}});
        field("CODIGO_FUNCIONARIO").setValue(employee.isNull() ? Value::integer(0) : employee);
    }
    field("CODIGO_EMPRESA").setValue(empresaSelecionada());

    // Reads the type's rules from its own table instead of relying on the copies in the row. The
    // type must exist, have operation "S" and be classified "R" or "T".
    const auto movement = openQuery(
        {" SELECT /*PRG# 2054*/ t.codigo_tipo_movimentacao, t.operacao, "
         "t.classificacao, t.informar_documento_integracao ",
         "   FROM korva_mat.tipo_movimentacao t", "  WHERE t.codigo_tipo_movimentacao = :codigo"},
        {{"codigo", field("CODIGO_TIPO_MOVIMENTACAO").value()}});
    if (movement->isEmpty())
        refuseWithError(stored("Tipo Movimentação não cadastrada ! "));
    if (movement->fieldByName("operacao").asString() != "S")
        refuseWithError(
            stored("ATENÇÃO: Deve ser informada um tipo de movimentação de operação = "
                   "\"Saída\" ! "));
    const std::string classification = movement->fieldByName("classificacao").asString();
    if (classification != "R" && classification != "T")
        refuseWithError(
            stored("ATENÇÃO: Deve ser informada um tipo de movimentação com "
                   "classificação = \"Requisição\" ou \"Transferência\" ! "));
    if (movement->fieldByName("informar_documento_integracao").asFloat() == 1) {
        if (QString::fromStdString(field("DOCUMENTO_INTEGRACAO").asString()).trimmed().isEmpty())
            refuseWithError(stored("ATENÇÃO: Deve ser informado o Documento Integração! "));
    } else {
        // Removes a document number left over from a movement type that asked for one.
        field("DOCUMENTO_INTEGRACAO").clear();
    }

    // A movement type that does not ask for a service order must not keep one, so the link and
    // both descriptions are emptied.
    if (field("INFORMAR_ORDEM_SERVICO").asFloat() != 1) {
        field("SEQUENCIAL_ORDEM_SERVICO").clear();
        field("DESC_OS_MANUTENCAO_INDUSTRIAL").clear();
        field("DESC_OS_FROTAS").clear();
    } else {
        // For kind "I" the user types the order's number, and the row stores its sequential key.
        // The number is looked up within the company set above. An unknown number gives null,
        // which also clears the description and leads to the refusal below.
        if (field("ORDEM_SERVICO").asString() == "I") {
            const Value sequential = library::BuscaValor(
                "KORVA_MAN.ORDEM_SERVICO", "SEQUENCIAL_ORDEM_SERVICO", "NUMERO_ORDEM_SERVICO",
                "CODIGO_EMPRESA = " + field("CODIGO_EMPRESA").asString(),
                field("NUM_OS_MANUTENCAO_INDUSTRIAL").value());
            field("SEQUENCIAL_ORDEM_SERVICO").setValue(sequential);
            if (sequential.isNull())
                field("DESC_OS_MANUTENCAO_INDUSTRIAL").clear();
        }
        if (field("SEQUENCIAL_ORDEM_SERVICO").isNull())
            refuse(
                stored("Atenção!\nOrdem de Serviço não Informada!\nInforme a Ordem de "
                       "Serviço, ou escolha uma Movimentação que não exija esta informação!"));
    }

    // The editor's own flag, whether or not the editor is on the screen.
    if (!editor_->PnlOrdemServicoManutencaoIndustrial->isHidden()) {
        if (field("NUM_OS_MANUTENCAO_INDUSTRIAL").asFloat() == 0) {
            // The steps of refuse are written out here because the focus has to move to the number
            // field between the message and the throw.
            controls::dialogs().warning(
                stored("É necessário informar a Ordem de Serviço de Manutenção Industrial!"));
            if (!editor_->DBEdit4->hasFocus() && editor_->DBEdit4->isVisible() &&
                editor_->DBEdit4->isEnabled())
                editor_->DBEdit4->setFocus();
            throw dataset::Abort();
        }
        field("SEQUENCIAL_ORDEM_SERVICO")
            .setValue(firstValue({"SELECT SEQUENCIAL_ORDEM_SERVICO FROM KORVA_MAN.ORDEM_SERVICO",
                                  " WHERE NUMERO_ORDEM_SERVICO = :numero"},
                                 {{"numero", field("NUM_OS_MANUTENCAO_INDUSTRIAL").value()}}));
    }
}

// An empty list has no own row, so the answer is false before the field is read.
bool TF_Requisicao_Novo::rowIsOwn() const {
    return !Q_Requisicao.isEmpty() &&
           UsuarioLogado == Q_Requisicao.fieldByName("SOLICITANTE").asString();
}

// Stops the delete without a message when three things hold together: no delete right, a row that
// is still "Não", and another user as requester. If any one fails, the delete goes on.
void TF_Requisicao_Novo::Q_RequisicaoBeforeDelete(dataset::Query&) {
    if (excluirRequisicao() == 0 && situacaoAtual() == "Não" && !rowIsOwn())
        throw dataset::Abort();
}

// Sets the buttons for the row the cursor has reached. A delete right of 1 allows deleting
// whatever the status; without it, an attended row is locked and any other must be the user's own.
void TF_Requisicao_Novo::Q_RequisicaoAfterScroll(dataset::Query&) {
    const double right = excluirRequisicao();
    const std::string status = situacaoAtual();
    bool may_delete = true;
    // The condition before the question mark is the whole "Sim" and active test. For right 0, a
    // "Sim" row gives false and a "Não" row gives the result of rowIsOwn.
    if (right != 1)
        may_delete = status == "Sim" && Q_Funcionario.active() ? false : rowIsOwn();
    B_Exclui()->setEnabled(may_delete);
    menuItem("Exclui1")->setEnabled(may_delete);
    // Any one of four grounds is enough: own row, not yet attended, attended with the delete
    // right, or the separate change right. The last one queries the database, so it stands at the
    // end, where it runs just if the others fail.
    B_Altera()->setEnabled(rowIsOwn() || status == "Não" || (right == 1 && status == "Sim") ||
                           permiteAlterarRequisicao());
}

// ---- new, change, view, delete

void TF_Requisicao_Novo::B_NovoClick(QObject* sender) {
    TF_Requisicao_Novo_Detalhe& detail = *editor_;
    if (sender == B_Novo()) {
        // The editor is reused and may still be locked from viewing an attended requisition, so
        // its controls are enabled again first.
        library::HabilitaControles(detail, true);
        detail.NovoRegistro(Q_Requisicao);
        return;
    }
    if (Q_Requisicao.isEmpty())
        return;
    // Asks the table for the status, because another user may have attended the requisition since
    // the list was loaded. The table holds a number here, where 1 means attended, unlike the "Sim"
    // and "Não" texts of the list.
    const Value attended =
        firstValue({"SELECT ATENDIDA FROM korva_mat.requisicao WHERE codigo_empresa = :empresa AND "
                    "ano_requisicao = :ano AND numero_requisicao = :requisicao"},
                   {{"empresa", empresaSelecionada()},
                    {"ano", Q_Requisicao.fieldByName("ANO_REQUISICAO").value()},
                    {"requisicao", Q_Requisicao.fieldByName("NUMERO_REQUISICAO").value()}});
    if (attended.isNull() || attended.toDouble() != 1) {
        library::HabilitaControles(detail, true);
        // The date of an existing requisition stays fixed while the other controls can be used. It
        // is disabled after the general enabling, which would otherwise undo it.
        detail.DBDateEdit1->setEnabled(false);
        detail.AlteraRegistro(Q_Requisicao);
        return;
    }
    if (excluirRequisicao() != 0 || permiteAlterarRequisicao()) {
        // An attended requisition opens with its controls locked. The buttons listed next are
        // switched on again so that the user can still print and leave.
        library::HabilitaControles(detail, false);
        for (QToolButton* button : {detail.B_Print, detail.B_Sair(), detail.SpeedButton5})
            button->setEnabled(true);
        detail.AlteraRegistro(Q_Requisicao);
    } else {
        controls::dialogs().information(stored("Requisição já foi atendida!"));
    }
    // Reached when the table says the requisition is attended. The reload brings the list into
    // line in case it still showed the old status.
    localiza();
}

void TF_Requisicao_Novo::B_AlteraClick() {
    B_NovoClick(B_Altera());
}

// Asks for a login when the setting is 1; otherwise, or if the setting is missing, the operation
// counts as confirmed. Deleting and approving both call it and stop on false.
bool TF_Requisicao_Novo::confirmaLogin() {
    const Value asks = library::ValorConfiguracao("UTILIZA_REQUISICAO");
    if (asks.isNull() || asks.toDouble() != 1)
        return true;
    // Released as soon as it answered: nothing later reads it.
    framework::TF_Login_Confirmacao login(this);
    login.showModal();
    return login.conectou;
}

// Checks whether the requester is the user or a direct subordinate. It shows the message itself on
// a miss, so callers just return. The current row's SOLICITANTE is read, so callers make sure
// there is a row first.
bool TF_Requisicao_Novo::pertenceAoUsuario() {
    // Closed before binding, because an open result would still belong to the name bound earlier.
    Q_Username.close();
    Q_Username.paramByName("username").setAsString(library::UsuarioAtual());
    Q_Username.open();
    const std::string requester = Q_Requisicao.fieldByName("SOLICITANTE").asString();
    for (Q_Username.first(); !Q_Username.eof(); Q_Username.next())
        if (Q_Username.fieldByName("funcionario").asString() == requester)
            return true;
    controls::dialogs().information(
        stored("Requisição não pertence a este funcionário ou a seu(s) subordinado(s) !"));
    return false;
}

// Goes from checks that need no answer to those that do: status, existing items, the question, the
// login, then ownership. The user is thus not asked to confirm a delete that the first checks
// would refuse.
void TF_Requisicao_Novo::B_ExcluiClick() {
    const std::string status = situacaoAtual();
    if (status == "Sim")
        refuseWithError(
            stored("ATENÇÃO: Não é permitido excluir uma Requisição que já foi Atendida! "));
    if (Q_Requisicao.isEmpty())
        return;
    // Items must be removed before their header. The lookup goes to the database, since the list
    // query does not tell whether there are any.
    const auto items =
        openQuery({"  SELECT 1 FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.REQUISICAO R",
                   " WHERE R.ANO_REQUISICAO = I.ANO_REQUISICAO",
                   "   AND R.NUMERO_REQUISICAO = I.NUMERO_REQUISICAO",
                   "   AND R.ANO_REQUISICAO = :ano AND R.NUMERO_REQUISICAO = :numero"},
                  {{"ano", Q_Requisicao.fieldByName("ANO_REQUISICAO").value()},
                   {"numero", Q_Requisicao.fieldByName("NUMERO_REQUISICAO").value()}});
    if (!items->isEmpty())
        refuseWithError(
            stored("Operação não Permitida! Para Prosseguir Exclua os itens lançados "
                   "nesta Requisição."));
    if (controls::dialogs().confirmYesNo(stored("Deseja excluir o registro?")) !=
        controls::Answer::Yes)
        return;
    if (!confirmaLogin())
        return;
    // A user without the delete right may still go on if the requisition belongs to them or to a
    // subordinate. The right is tested before ownership, so its holder does not see the ownership
    // message.
    if (status == "Não" && excluirRequisicao() == 0 && !pertenceAoUsuario())
        return;
    // Triggers Q_RequisicaoBeforeDelete, which can still stop the delete by throwing.
    Q_Requisicao.deleteRecord();
    try {
        Q_Requisicao.applyUpdates();
    } catch (...) {
        // If the database rejects the delete, the pending change is dropped so that it is not sent
        // again with a later update, and the error goes on to the caller.
        Q_Requisicao.cancelUpdates();
        throw;
    }
    Q_Requisicao.commitUpdates();
    // Reloads before the two buttons are set, so their state reflects the list after the delete:
    // removing its last row disables them.
    localiza();
    sbConsultar->setEnabled(!Q_Requisicao.isEmpty());
    if (!sbAprovar->isHidden())
        sbAprovar->setEnabled(!Q_Requisicao.isEmpty());
}

// The login comes before the row checks. The test for an empty list stands before
// pertenceAoUsuario, which reads a field of the current row.
void TF_Requisicao_Novo::sbAprovarClick() {
    if (!confirmaLogin())
        return;
    if (Q_Requisicao.isEmpty() || !pertenceAoUsuario())
        return;
    // Oracle keeps ordinary user names in upper case, so the name is trimmed and raised before it
    // is compared with All_Users. If no such user is found, the approval window receives 0.
    const QString nome_usuario =
        QString::fromStdString(library::UsuarioAtual()).trimmed().toUpper();
    const Value codigo_usuario = firstValue(
        {"SELECT user_id CODIGO_USUARIO FROM All_Users", "WHERE username = :nome_usuario"},
        {{"nome_usuario", Value::text(nome_usuario.toStdString())}});
    TF_Aprovar_Requisicao_Novo approval(DSQ_Requisicao, this);
    approval.usuario = codigo_usuario.isNull() ? 0 : static_cast<int>(codigo_usuario.toDouble());
    approval.nome_usuario = nome_usuario;
    // Separates approving from viewing in the shared window, so it is set before showModal.
    // sbConsultarClick passes true and asks for neither login nor ownership.
    approval.consulta = false;
    approval.showModal();
}

void TF_Requisicao_Novo::sbConsultarClick() {
    if (Q_Requisicao.isEmpty())
        return;  // no requisition to show
    TF_Aprovar_Requisicao_Novo consultation(DSQ_Requisicao, this);
    consultation.consulta = true;
    consultation.showModal();
}

// Points Grid at the list again before the base class prints, in case it was changed since the
// constructor set it.
void TF_Requisicao_Novo::B_PrintClick() {
    Grid = DBGrid1;
    framework::TF_EntryGrid2::B_PrintClick();
}

// Closes the queries before the base class handles the event. pertenceAoUsuario opens Q_Username
// itself at each use, so nothing depends on it staying open.
void TF_Requisicao_Novo::closeEvent(QCloseEvent* event) {
    Q_Requisicao.close();
    Q_Username.close();
    framework::TF_EntryGrid2::closeEvent(event);
}

}  // namespace korva::requisitions
