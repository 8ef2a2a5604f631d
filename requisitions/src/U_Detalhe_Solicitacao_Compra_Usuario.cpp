/*
 * Edits one purchase request in a window bound to the list's current record, with one page for the
 * request and one for its attached files. Leaving a code field runs an exit handler that looks the
 * code up, copies its description into the record and, on a bad code, tells the user and in most
 * cases throws to end the action; a lookup button stores the chosen code and then runs that same
 * handler. The handlers feed one another: the material can supply the account, and the account can
 * decide the cost object. They share the record returned by request(), the configuration flags
 * read when the window is shown and the queries prepared in the constructor, so those two steps
 * must come first. Attachments take a separate path: each change goes to the database at once,
 * whether or not the request is saved later.
 */
#include "korva/requisitions/U_Detalhe_Solicitacao_Compra_Usuario.h"

#include <cmath>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_check_box.h"
#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/data_memo.h"
#include "korva/controls/data_radio_group.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/abort.h"
#include "korva/engine/date_time.h"
#include "korva/format/format_float.h"
#include "korva/framework/C_PesquisaGlobal5.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/U_SolicitacoesPendentes.h"
#include "korva/requisitions/attachment_files.h"
#include "temporary_query.h"
#include "window_parts.h"

namespace korva::requisitions {

using detail::firstValue;
using detail::hasRow;
using detail::openQuery;

namespace {

// Base colour of a field that can be typed in. The grey and silver tones below mark locked fields,
// so whatever unlocks a field must also put this colour back.
const QColor kWindowColor(Qt::white);
const QColor kButtonFace(0xf0, 0xf0, 0xf0);
const QColor kMenuColor(0xf0, 0xf0, 0xf0);
const QColor kSilver(0xc0, 0xc0, 0xc0);

// The accounts a company may post to: its own and its head company's, leaves only.
const std::string kAccountOfCompany =
    "(CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA "
    "FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)) AND "
    "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";

// The group's configured accounts that are accounts of the company.
const std::string kGroupAccounts =
    "SELECT X.CODIGO_EMPENHO CODIGO, E.DESCRICAO DESCRICAO, '1' MENSAGEM FROM (SELECT "
    "GE.CODIGO_EMPENHO FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO GE WHERE GE.CODIGO_FAMILIA = "
    ":CODIGO_FAMILIA AND GE.CODIGO_GRUPO = :CODIGO_GRUPO UNION ALL SELECT G.CODIGO_EMPENHO FROM "
    "KORVA_MAT.GRUPO G WHERE G.CODIGO_FAMILIA = :CODIGO_FAMILIA AND G.CODIGO_GRUPO = "
    ":CODIGO_GRUPO) X, KORVA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = X.CODIGO_EMPENHO AND EXISTS "
    "(SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = E.CODIGO_EMPENHO AND " +
    kAccountOfCompany + ")";

// Every financial account of the company when the group has none configured, else the group's.
std::vector<std::string> verifyAccountSql(bool with_code) {
    // MENSAGEM tells the two halves apart: '0' marks the company's financial accounts, '1' the
    // ones configured for the group. NOT EXISTS empties the first half as soon as the group has
    // one usable account, so the rows come from one half at a time. A group with accounts 10 and
    // 20 gives two '1' rows; a group with none gives the company's list marked '0'. UNION ALL
    // keeps duplicates, so an account found in both GRUPO_OBJETO_EMPENHO and GRUPO comes twice.
    // DBEdit14Exit picks its message by this mark.
    std::vector<std::string> lines = {"SELECT * FROM (",
                                      "SELECT E.CODIGO_EMPENHO CODIGO, E.DESCRICAO DESCRICAO, '0' "
                                      "MENSAGEM FROM KORVA_GER.EMPENHO E",
                                      " WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1",
                                      "   AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC "
                                      "WHERE CC.CONTA = E.CODIGO_EMPENHO",
                                      "               AND " + kAccountOfCompany + ")",
                                      "   AND NOT EXISTS (" + kGroupAccounts + ")",
                                      "UNION ALL",
                                      kGroupAccounts,
                                      ") V"};
    // The filter stands outside the union, so the code is tested against whichever half applies. A
    // caller that asks for it must bind CODIGO_EMPENHO besides the company, family and group.
    if (with_code)
        lines.push_back("WHERE CODIGO = :CODIGO_EMPENHO");
    return lines;
}

// Tells the user, moves the focus and throws, so callers need no return after it and may use what
// they have just tested. The exception leaves the whole chain of handlers: a cost object refused
// in DBEdit12Exit also ends the DBEdit2Exit that called it.
[[noreturn]] void stop(controls::MessageKind kind, const QString& message, QWidget* focus) {
    controls::dialogs().showMessage(
        kind,
        kind == controls::MessageKind::Warning ? QStringLiteral("Atenção") : QStringLiteral("Erro"),
        message);
    // Callers may pass null or a field that is locked at the moment, such as the account field of
    // a user who may not change it; the focus then stays where it is.
    if (focus && focus->isEnabled())
        focus->setFocus();
    // Thrown without a text because the message has already been shown above.
    throw dataset::Abort();
}

[[noreturn]] void stopWithError(const QString& message, QWidget* focus) {
    stop(controls::MessageKind::Error, message, focus);
}

[[noreturn]] void stopWithWarning(const QString& message, QWidget* focus) {
    stop(controls::MessageKind::Warning, message, focus);
}

// Read-only leaves the field enabled, so its text can still be focused and copied;
// setEnabledWithColor switches the widget off altogether. The palette is copied, changed and set
// again because palette() returns a constant reference.
void setEditable(controls::DataEdit& edit, bool editable, const QColor& read_only_color) {
    edit.setReadOnly(!editable);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, editable ? kWindowColor : read_only_color);
    edit.setPalette(palette);
}

// For fields that must take neither focus nor keys. Colour and state change together here, so
// enabling the widget later with setEnabled alone would leave the locked colour behind.
void setEnabledWithColor(QWidget& edit, bool enabled, const QColor& disabled_color) {
    edit.setEnabled(enabled);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, enabled ? kWindowColor : disabled_color);
    edit.setPalette(palette);
}

// The mask asks for two decimals with at least one digit before them. isZeroFigure compares
// against the text this gives for zero, so the two must change together.
QString figure(double value) {
    return QString::fromStdString(format::formatFloat("###,##0.00", value));
}

// Works on the shown text because the number is not kept. Both decimal separators occur:
// figureLabel starts with a comma, and AtualizaInformacoesMaterial writes a point when there is no
// material. A tiny value that is shown as zero, such as 0.001, counts as zero too.
bool isZeroFigure(const QLabel& label) {
    return label.text() == QLatin1String("0,00") || label.text() == QLatin1String("0.00");
}

// The attachments grid: the description is typed in its cell and the supplier mark is a check
// box; each change is posted at once.
class AttachmentsModel : public controls::DatasetTableModel {
  public:
    using controls::DatasetTableModel::DatasetTableModel;

    // Without ItemIsEditable the view opens no editor on the description, and without
    // ItemIsUserCheckable a click on the box does not reach setData. The remaining columns keep
    // the base flags.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = controls::DatasetTableModel::flags(index);
        const QString field = fieldNameAt(index.column());
        if (field == QLatin1String("OBSERVACAO"))
            flags |= Qt::ItemIsEditable;
        if (field == QLatin1String("ENVIAR_FORNECEDOR"))
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    // Reads the mark by row number, so painting does not move the current record. The value 1 is
    // checked; null and other numbers are unchecked. The empty DisplayRole keeps the number from
    // being drawn beside the box, and the other roles fall through to the base model.
    QVariant data(const QModelIndex& index, int role) const override {
        if (fieldNameAt(index.column()) == QLatin1String("ENVIAR_FORNECEDOR") && query()) {
            const engine::Value mark = query()->valueAt(static_cast<std::size_t>(index.row()),
                                                        query()->fieldByName("ENVIAR_FORNECEDOR"));
            if (role == Qt::CheckStateRole)
                return !mark.isNull() && mark.toDouble() == 1 ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return QVariant();
        }
        return controls::DatasetTableModel::data(index, role);
    }

    // Accepts two combinations, an EditRole value for the description and a CheckStateRole value
    // for the supplier mark, and answers false to the rest so the view knows nothing changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        dataset::Query* attachments = query();
        if (!attachments || !index.isValid())
            return false;
        const QString field = fieldNameAt(index.column());
        const bool description = field == QLatin1String("OBSERVACAO") && role == Qt::EditRole;
        const bool mark = field == QLatin1String("ENVIAR_FORNECEDOR") && role == Qt::CheckStateRole;
        if (!description && !mark)
            return false;
        // Editing and posting can fail in the database. The work therefore goes through
        // runReported, and its outcome tells the view whether the change was taken.
        return controls::runReported([&] {
            // edit() and the field writes act on the current record. A check box can be clicked in
            // another row, which must become current first or the wrong attachment would change.
            if (currentRow() != index.row())
                setCurrentRow(index.row());
            attachments->edit();
            if (description)
                attachments->fieldByName("OBSERVACAO")
                    .setValue(engine::Value::text(value.toString().toStdString()));
            else
                attachments->fieldByName("ENVIAR_FORNECEDOR")
                    .setAsInteger(value.toInt() == Qt::Checked ? 1 : 0);
            // Posting fires the after_post hook of Q_Anexos, which sends the row to the database.
            // Without it the change would wait in the edit buffer.
            attachments->post();
        });
    }
};

}  // namespace

// Makes null and 0 the same, so codes and flags can be compared with plain numbers: a null
// configuration value reads as switched off. Where null has to be told from 0, the code tests
// isNull() instead.
double ValorOuZero(const engine::Value& value) {
    return value.isNull() ? 0.0 : value.toDouble();
}

// The widgets are built before the wiring, because the lambdas below take the member pointers by
// value and would otherwise get unset ones. The fields are bound to the list's own data source, so
// the list has to outlive this window.
TF_Detalhe_Solicitacao_Compra_Usuario::TF_Detalhe_Solicitacao_Compra_Usuario(
    TF_Solicitacao_Compra_Usuario& lista, QWidget* parent)
    : framework::TF_DetailGrid2(parent), lista_(lista) {
    setObjectName(QStringLiteral("F_Detalhe_Solicitacao_Compra_Usuario"));
    setWindowTitle(QStringLiteral("Detalhe Solicitação de Compra"));
    prepareQueries();
    buildPanel1();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("TabGeral"));
    auto* attachments = new QWidget;
    attachments->setObjectName(QStringLiteral("TabAnexos"));
    PageControl1->addTab(general, QStringLiteral("Geral"));
    PageControl1->addTab(attachments, QStringLiteral("Anexos"));
    buildGeneralPage(*general);
    buildAttachmentsPage(*attachments);
    clientLayout().addWidget(PageControl1, 1);
    resize(867, full_height_);

    // Stores the handler as the field's exit callback. lookUp() calls that same callback, so a
    // code picked in a search passes the same checks as one typed by hand.
    const auto on_exit = [this](controls::DataEdit* edit,
                                void (TF_Detalhe_Solicitacao_Compra_Usuario::*handler)()) {
        edit->setOnExit([this, handler](controls::DataEdit&) { (this->*handler)(); });
    };
    on_exit(DBEdit1, &TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit1Exit);
    on_exit(DBEdit13, &TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit13Exit);
    on_exit(DBEdit2, &TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit2Exit);
    on_exit(DBEdit11, &TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit11Exit);
    on_exit(DBEdit14, &TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit14Exit);
    on_exit(DBEdit12, &TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit12Exit);
    on_exit(edtOrdemServico, &TF_Detalhe_Solicitacao_Compra_Usuario::edtOrdemServicoExit);

    // F3 in a code field clicks its lookup button (a disabled button ignores the click).
    const auto lookup_key = [](controls::DataEdit* edit, QToolButton* button) {
        detail::f3Clicks(*edit, *button);
    };
    lookup_key(DBEdit1, b_Empresa);
    lookup_key(DBEdit13, B_Almoxarifado);
    lookup_key(DBEdit2, SpeedButton6);
    lookup_key(DBEdit11, b_usuario);
    lookup_key(DBEdit14, SpeedButton5);
    lookup_key(DBEdit12, SpeedButton4);
    lookup_key(edtOrdemServico, btnOrdemServico);

    // Many of these handlers end by throwing Abort through stop(). Qt does not support an
    // exception leaving a slot, so each one is wrapped by guardedSlot.
    const auto on_click = [this](QToolButton* button,
                                 void (TF_Detalhe_Solicitacao_Compra_Usuario::*handler)()) {
        connect(button, &QToolButton::clicked, this,
                controls::guardedSlot([this, handler](bool) { (this->*handler)(); }));
    };
    on_click(b_Empresa, &TF_Detalhe_Solicitacao_Compra_Usuario::b_EmpresaClick);
    on_click(B_Almoxarifado, &TF_Detalhe_Solicitacao_Compra_Usuario::B_AlmoxarifadoClick);
    on_click(SpeedButton6, &TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton6Click);
    on_click(b_usuario, &TF_Detalhe_Solicitacao_Compra_Usuario::b_usuarioClick);
    on_click(SpeedButton5, &TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton5Click);
    on_click(SpeedButton4, &TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton4Click);
    on_click(btnOrdemServico, &TF_Detalhe_Solicitacao_Compra_Usuario::btnOrdemServicoClick);
    on_click(B_SolicitacoesPendentes,
             &TF_Detalhe_Solicitacao_Compra_Usuario::B_SolicitacoesPendentesClick);
    on_click(B_AdicionaAnexo, &TF_Detalhe_Solicitacao_Compra_Usuario::B_AdicionaAnexoClick);
    on_click(B_ExcluiAnexo, &TF_Detalhe_Solicitacao_Compra_Usuario::B_ExcluiAnexoClick);
    on_click(B_VisualizaAnexo, &TF_Detalhe_Solicitacao_Compra_Usuario::B_VisualizaAnexoClick);
    // The chosen index is dropped: rgTipoClick takes the type from the TIPO field of the record.
    connect(rgTipo, &controls::RadioGroup::itemChosen, this,
            controls::guardedSlot([this](int) { rgTipoClick(); }));

    // The second popup menu serves the attachments grid.
    usePopupMenu2(*cxGrid5);
    // Attachments are changed directly in their cells through AttachmentsModel, so the menu shows
    // no separate entry for it.
    menuItem("Modifica1")->setVisible(false);
    auto* view_item = PopupMenu2()->addAction(QStringLiteral("Visualiza Anexo"));
    view_item->setObjectName(QStringLiteral("Visualiza1"));
    cxGrid5->addAction(view_item);
    // The entries click the buttons instead of calling the handlers. They so share the guarded
    // slots, and since click() does nothing on a disabled button, disabling the button switches
    // off its menu entry as well.
    connect(menuItem("Adiciona1"), &QAction::triggered, B_AdicionaAnexo, &QToolButton::click);
    connect(menuItem("Exclui1"), &QAction::triggered, B_ExcluiAnexo, &QToolButton::click);
    connect(view_item, &QAction::triggered, B_VisualizaAnexo, &QToolButton::click);
}

// Members such as Q_Anexos are destroyed before the child widgets, which QWidget's destructor
// deletes afterwards. Closing the set here ends it while the grid that shows it still exists.
TF_Detalhe_Solicitacao_Compra_Usuario::~TF_Detalhe_Solicitacao_Compra_Usuario() {
    Q_Anexos.close();
}

// The record on which the handlers work: the table held by the base class when there is one, else
// the list's own. Handlers go through this method rather than through lista_, so they also work
// when the request is created on another table.
dataset::Query& TF_Detalhe_Solicitacao_Compra_Usuario::request() const {
    return MainTable ? *MainTable : lista_.MainTable;
}

// Sets the statements once. The handlers then close, bind and open them for each check, so bound
// values and rows are left over from the previous use until the next one.
void TF_Detalhe_Solicitacao_Compra_Usuario::prepareQueries() {
    // Gives a row when the material's group is active and the connected database user has
    // SOLICITA_COMPRA = 1 for that group. USER is the database session's user, not a bound
    // parameter. DBEdit2Exit takes an empty result as a refusal.
    q_validacao.setSql(
        {"SELECT M.CODIGO_MATERIAL FROM KORVA_MAT.Material M, KORVA_MAT.GRUPO G,",
         "       KORVA_MAT.GRUPO_USUARIO U", " WHERE M.CODIGO_FAMILIA = G.CODIGO_FAMILIA",
         "   AND M.CODIGO_GRUPO = G.CODIGO_GRUPO", "   AND G.ATIVO           = 1 ",
         "   AND U.CODIGO_FAMILIA = G.CODIGO_FAMILIA", "   AND U.CODIGO_GRUPO = G.CODIGO_GRUPO",
         "   AND U.USUARIO         = TRIM(USER)", "   AND U.SOLICITA_COMPRA = 1 ",
         "   AND M.CODIGO_MATERIAL = :cod_material"});
    // COUNT(*) without GROUP BY returns one row even when nothing matches, so CONTADOR can be read
    // without testing for an empty result; it is then 0.
    Q_Checagem.setSql({"SELECT /*PRG #1598*/ COUNT(*) CONTADOR",
                       "  FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO",
                       " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo"});
    // The account written on the group itself, leaving out a null one. Novo() turns to it when
    // Q_Checagem3 finds no configured account.
    Q_Checagem2.setSql({"SELECT CODIGO_EMPENHO, COUNT(1) OVER() CONTADOR FROM KORVA_MAT.GRUPO",
                        " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo",
                        "   AND CODIGO_EMPENHO IS NOT NULL"});
    // Answers whether one account is configured for the group and with which cost object. A null
    // :empenho matches no row, since a comparison with NULL is not true in SQL; Novo() then falls
    // back to Q_Checagem2.
    Q_Checagem3.setSql({"SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO",
                        "  FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO",
                        " WHERE CODIGO_FAMILIA = :familia AND CODIGO_GRUPO = :grupo",
                        "   AND CODIGO_EMPENHO = :empenho"});
    // These are inner joins: a material whose family, group, unit or identification row is missing
    // gives no row, and the callers treat it as not found. The aliases MATERIAL, FAMILIA, GRUPO
    // and UNIDADE_MEDIDA equal the record's field names, which lets the callers copy them in a
    // loop.
    Q_Pesquisa_Material.setSql(
        {"SELECT M.CODIGO_MATERIAL, M.NOME MATERIAL, M.CODIGO_FAMILIA, M.CODIGO_GRUPO,",
         "       M.CODIGO_UNIDADE_MEDIDA, F.NOME FAMILIA, G.NOME GRUPO, G.ATIVO GRUPO_ATIVO,",
         "       U.DESCRICAO UNIDADE_MEDIDA, IDENTIFICACAO.COMPRA EFETUA_COMPRA",
         "  FROM KORVA_MAT.MATERIAL M, KORVA_MAT.FAMILIA F, KORVA_MAT.GRUPO G,",
         "       KORVA_MAT.UNIDADE_MEDIDA U, KORVA_MAT.IDENTIFICACAO IDENTIFICACAO",
         " WHERE F.CODIGO_FAMILIA = M.CODIGO_FAMILIA",
         "   AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO",
         "   AND U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA",
         "   AND IDENTIFICACAO.CODIGO_IDENTIFICACAO = M.CODIGO_IDENTIFICACAO",
         "   AND M.CODIGO_MATERIAL = :material"});
    // NVL covers a material without a lead time. A material that does not exist gives no row at
    // all, which previsaoPeloLeadTime handles separately.
    Q_Lead_Time.setSql({"SELECT /*PRG #1598*/ NVL(LEAD_TIME,0) LEAD_TIME",
                        "  FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :material"});
    // DECODE yields the cost object when exactly one is linked to the account, else null. With
    // object 7 linked, the count is 1 and the code 7; with 7 and 9 linked, the count is 2 and the
    // code null. The outer join (+) keeps the account's row when that code is null, so
    // regraObjetoCusto still gets the cost centre flag.
    Q_ContaContabil.setSql(
        {"SELECT T.*, OC.DESCRICAO FROM (", "SELECT e.codigo_empenho, c.possui_centro_custo,",
         "       (SELECT COUNT(*) FROM korva_fis.conta_contabil_objeto_custo co",
         "         WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,",
         "       (SELECT DECODE(COUNT(*),1,MAX(co.codigo_objeto_custo),NULL)",
         "          FROM korva_fis.conta_contabil_objeto_custo co",
         "         WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) codigo_objeto_custo,",
         "       c.codigo_conta_contabil, c.conta",
         "  FROM korva_ger.empenho e, korva_fis.conta_contabil c",
         " WHERE e.codigo_empenho = c.conta AND e.codigo_empenho = :codigo_empenho",
         "   AND (c.codigo_empresa = :codigo_empresa OR c.codigo_empresa IN",
         "        (SELECT f.codigo_empresa FROM korva_fis.filial f",
         "          WHERE f.codigo_empresa_filial = :codigo_empresa))",
         ") T, korva_ger.objeto_custo OC",
         " WHERE T.codigo_objeto_custo = OC.codigo_objeto_custo(+)"});
    // This text is just the starting one. DBEdit2Exit and DBEdit14Exit set it again, with or
    // without the code filter, before they open the query, so no method may rely on the form
    // another has left.
    Q_Verifica_conta_contabil.setSql(verifyAccountSql(true));
    // NEXTVAL takes a new number each time the statement runs, even if the request is dropped
    // later, so gaps in the numbering are normal.
    Q_Numero_Solicitacao.setSql(
        {"SELECT KORVA_MAT.SQ_SOLICITACAO_COMPRA.NEXTVAL NUMERO FROM Dual"});
    Q_Numero_Solicitacao.addField("NUMERO", dataset::FieldClass::Float);
    Q_Anexos.setSql({"SELECT id_solicitacao_compra_anexos, ano_solicitacao, numero_solicitacao,",
                     "       nome_arquivo, observacao, anexo, enviar_fornecedor, usuario, data",
                     "  FROM korva_mat.solicitacao_compra_anexos",
                     " WHERE ano_solicitacao = :ano_solicitacao",
                     "   AND numero_solicitacao = :numero_solicitacao",
                     " ORDER BY id_solicitacao_compra_anexos"});
    // With cached updates a post stays local until it is applied; UPD_Anexos holds the statements
    // that then write it.
    Q_Anexos.setCachedUpdates(true);
    Q_Anexos.setUpdateObject(&UPD_Anexos);
    // Covers the description and the supplier mark, the two fields that can be edited in the grid.
    // File name and contents stay as stored. The row is found by its key as it was before the
    // edit, hence the OLD_ prefix.
    UPD_Anexos.setModifySql({"UPDATE korva_mat.solicitacao_compra_anexos",
                             "   SET OBSERVACAO = :OBSERVACAO,",
                             "       ENVIAR_FORNECEDOR = :ENVIAR_FORNECEDOR",
                             " WHERE ID_SOLICITACAO_COMPRA_ANEXOS = "
                             ":OLD_ID_SOLICITACAO_COMPRA_ANEXOS"});
    UPD_Anexos.setDeleteSql({"DELETE FROM korva_mat.solicitacao_compra_anexos",
                             " WHERE ID_SOLICITACAO_COMPRA_ANEXOS = "
                             ":OLD_ID_SOLICITACAO_COMPRA_ANEXOS"});
    UPD_Anexos.setInsertSql(
        {"INSERT INTO korva_mat.solicitacao_compra_anexos (id_solicitacao_compra_anexos,",
         "       ano_solicitacao, numero_solicitacao, nome_arquivo, observacao, anexo,",
         "       enviar_fornecedor, usuario, data)",
         "VALUES (:ID_SOLICITACAO_COMPRA_ANEXOS, :ANO_SOLICITACAO, :NUMERO_SOLICITACAO,",
         "        :NOME_ARQUIVO, :OBSERVACAO, :ANEXO, :ENVIAR_FORNECEDOR, :USUARIO, :DATA)"});
    // Each change of an attachment is written at once, outside the request's transaction.
    const auto write_now = [](dataset::Query& attachments) {
        attachments.applyUpdates();
        attachments.commitUpdates();
    };
    // Both hooks are needed: the grid's edits end in post() and the delete button in
    // deleteRecord(), and with cached updates neither reaches the database by itself.
    Q_Anexos.events.after_post = write_now;
    Q_Anexos.events.after_delete = write_now;
}

namespace {

// NoFocus keeps a click on the button from taking the focus out of the field being typed in.
// lookUp() then sets the focus on its own field explicitly.
QToolButton* lookupButton(QWidget& parent, const char* name) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Pesquisar (F3)"));
    button->setFixedSize(24, 22);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Texts are read as UTF-8 because many captions carry accents, such as "Solicitação"; object names
// are plain ASCII and go through fromLatin1.
QLabel* caption(QWidget& parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), &parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Starts with a text that isZeroFigure takes as zero, so the label counts as empty before any
// material has been read.
QLabel* figureLabel(QWidget& parent, const char* name) {
    auto* label = new QLabel(QStringLiteral("0,00"), &parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

// A code field with its lookup button and the description beside it.
QHBoxLayout* codeRow(QWidget* edit, QToolButton* button, QWidget* description) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(edit);
    // The quantity row passes no button, as a quantity has nothing to look up.
    if (button)
        row->addWidget(button);
    // The description takes the spare width. Without one, a stretch takes it, so the code field
    // stays at the left.
    if (description)
        row->addWidget(description, 1);
    else
        row->addStretch(1);
    return row;
}

}  // namespace

// Type, company, key and date stay above the tabs and so remain in view on both pages. FormShow
// finds this panel by its object name, which must therefore not change.
void TF_Detalhe_Solicitacao_Compra_Usuario::buildPanel1() {
    dataset::DataSource* source = &lista_.DS_MainTable;
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(6);

    rgTipo = new controls::DataRadioGroup(panel);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    rgTipo->setTitle(QStringLiteral("Tipo"));
    rgTipo->setItems({QStringLiteral("Estoque"), QStringLiteral("Aplicação Direta")});
    // The values pair with the items by position: TIPO holds "1" for stock and "2" for direct
    // application. The handlers compare TIPO with these numbers, and VerificaAplicacaoDireta
    // writes "2", so the order must stay.
    rgTipo->setValues({QStringLiteral("1"), QStringLiteral("2")});
    rgTipo->setColumns(2);
    rgTipo->setDataSource(source);
    rgTipo->setFieldName(QStringLiteral("TIPO"));

    DBEdit1 = new controls::DataEdit(panel);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setFixedWidth(60);
    b_Empresa = lookupButton(*panel, "b_Empresa");
    DBTxtEmpresa = new controls::DataLabel(panel);
    DBTxtEmpresa->setObjectName(QStringLiteral("DBTxtEmpresa"));
    DBEdit8 = new controls::DataEdit(panel);
    DBEdit8->setObjectName(QStringLiteral("DBEdit8"));
    DBEdit8->setFixedWidth(50);
    DBEdit7 = new controls::DataEdit(panel);
    DBEdit7->setObjectName(QStringLiteral("DBEdit7"));
    DBEdit7->setFixedWidth(90);
    edtData = new controls::DataDateEdit(panel);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setFixedWidth(110);
    // The controls have different classes and share QWidget here, which lets one loop bind them.
    const std::pair<QWidget*, const char*> bindings[] = {
        {DBEdit1, "CODIGO_EMPRESA"},
        {DBTxtEmpresa, "RAZAO_SOCIAL"},
        {DBEdit8, "ANO_SOLICITACAO"},
        {DBEdit7, "NUMERO_SOLICITACAO"},
        {edtData, "DATA"},
    };
    for (const auto& [control, field] : bindings) {
        // A cross cast from QWidget to the data interface. The result is used straight away, so a
        // control added to the list above must implement DataAwareControl.
        auto* aware = dynamic_cast<controls::DataAwareControl*>(control);
        aware->setDataSource(source);
        aware->setFieldName(QString::fromLatin1(field));
    }

    auto* key_row = new QHBoxLayout;
    key_row->setSpacing(4);
    key_row->addWidget(DBEdit8);
    key_row->addWidget(new QLabel(QStringLiteral("/"), panel));
    key_row->addWidget(DBEdit7);
    key_row->addSpacing(16);
    key_row->addWidget(new QLabel(QStringLiteral("Data"), panel));
    key_row->addWidget(edtData);
    key_row->addStretch(1);

    grid->addWidget(rgTipo, 0, 0, 2, 1);
    grid->addWidget(caption(*panel, "Empresa"), 0, 1);
    grid->addLayout(codeRow(DBEdit1, b_Empresa, DBTxtEmpresa), 0, 2);
    grid->addWidget(caption(*panel, "Solicitação"), 1, 1);
    grid->addLayout(key_row, 1, 2);
    grid->setColumnStretch(2, 1);
    clientLayout().addWidget(panel);
}

// Fields and descriptions are bound to the record and follow it by themselves. The stock and
// consumption figures and the service order text are plain labels, which
// AtualizaInformacoesMaterial and the service order code fill by hand.
void TF_Detalhe_Solicitacao_Compra_Usuario::buildGeneralPage(QWidget& page) {
    dataset::DataSource* source = &lista_.DS_MainTable;
    const auto bind = [source](controls::DataAwareControl* control, const char* field) {
        control->setDataSource(source);
        control->setFieldName(QString::fromLatin1(field));
    };
    // A width of 0 leaves the field free to grow; the brand field uses this to take the rest of
    // its row.
    const auto edit = [&](const char* name, const char* field, int width) {
        auto* result = new controls::DataEdit(&page);
        result->setObjectName(QString::fromLatin1(name));
        if (width > 0)
            result->setFixedWidth(width);
        bind(result, field);
        return result;
    };
    // These labels show description fields of the record, such as NOME_ALMOXARIFADO. The exit
    // handlers write those fields, not the labels.
    const auto text_of = [&](const char* name, const char* field) {
        auto* result = new controls::DataLabel(&page);
        result->setObjectName(QString::fromLatin1(name));
        bind(result, field);
        return result;
    };

    DBEdit13 = edit("DBEdit13", "CODIGO_ALMOXARIFADO", 70);
    B_Almoxarifado = lookupButton(page, "B_Almoxarifado");
    DBTxtAlmoxarifado = text_of("DBTxtAlmoxarifado", "NOME_ALMOXARIFADO");
    DBEdit2 = edit("DBEdit2", "CODIGO_MATERIAL", 70);
    SpeedButton6 = lookupButton(page, "SpeedButton6");
    DBTxtMaterial = text_of("DBTxtMaterial", "MATERIAL");
    DBText2 = text_of("DBText2", "FAMILIA");
    DBText3 = text_of("DBText3", "GRUPO");
    DBMemo1 = new controls::DataMemo(&page);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaxLength(1024);
    bind(DBMemo1, "OBSERVACAO");
    DBEdit5 = edit("DBEdit5", "MARCA", 0);
    DBEdit3 = edit("DBEdit3", "QUANTIDADE", 90);
    DBTxtQuantidade = text_of("DBTxtQuantidade", "UNIDADE_MEDIDA");
    edtPrevisaoEntrega = new controls::DataDateEdit(&page);
    edtPrevisaoEntrega->setObjectName(QStringLiteral("edtPrevisaoEntrega"));
    edtPrevisaoEntrega->setFixedWidth(110);
    bind(edtPrevisaoEntrega, "PREVISAO_ENTREGA");
    DBEdit11 = edit("DBEdit11", "CODIGO_FUNCIONARIO", 70);
    b_usuario = lookupButton(page, "b_usuario");
    DBTxtSolicitante = text_of("DBTxtSolicitante", "NOME_FUNCIONARIO");
    edtOrdemServico = edit("edtOrdemServico", "SEQUENCIAL_ORDEM_SERVICO", 70);
    btnOrdemServico = lookupButton(page, "btnOrdemServico");
    // Not bound to a field, so each place that changes the service order has to set or clear this
    // text: FormShow, setServiceOrderState and edtOrdemServicoExit.
    txtOrdemServico = new QLabel(&page);
    txtOrdemServico->setObjectName(QStringLiteral("txtOrdemServico"));
    DBMemo2 = new controls::DataMemo(&page);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setMaxLength(250);
    bind(DBMemo2, "USO_INTERNO");
    DBCheckBox1 = new controls::DataCheckBox(&page);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Prioridade Compra?"));
    bind(DBCheckBox1, "PRIORIDADE");
    for (controls::DataMemo* memo : {DBMemo1, DBMemo2}) memo->setFixedHeight(54);

    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->addWidget(caption(page, "Almoxarifado"), 0, 0);
    grid->addLayout(codeRow(DBEdit13, B_Almoxarifado, DBTxtAlmoxarifado), 0, 1, 1, 3);
    grid->addWidget(caption(page, "Material"), 1, 0);
    grid->addLayout(codeRow(DBEdit2, SpeedButton6, DBTxtMaterial), 1, 1, 1, 3);
    auto* family_row = new QHBoxLayout;
    family_row->setSpacing(6);
    family_row->addWidget(new QLabel(QStringLiteral("Família:"), &page));
    family_row->addWidget(DBText2, 1);
    family_row->addSpacing(12);
    family_row->addWidget(new QLabel(QStringLiteral("Grupo:"), &page));
    family_row->addWidget(DBText3, 1);
    grid->addLayout(family_row, 2, 1, 1, 3);
    grid->addWidget(caption(page, "Qtde"), 3, 0);
    // The same row goes on with the delivery date and the brand, so the three short fields share
    // one line of the grid.
    auto* quantity_row = codeRow(DBEdit3, nullptr, DBTxtQuantidade);
    quantity_row->addSpacing(12);
    quantity_row->addWidget(new QLabel(QStringLiteral("Prev. Entrega"), &page));
    quantity_row->addWidget(edtPrevisaoEntrega);
    quantity_row->addSpacing(12);
    quantity_row->addWidget(new QLabel(QStringLiteral("Marca"), &page));
    quantity_row->addWidget(DBEdit5, 1);
    grid->addLayout(quantity_row, 3, 1, 1, 3);
    grid->addWidget(caption(page, "Solicitante"), 4, 0);
    grid->addLayout(codeRow(DBEdit11, b_usuario, DBTxtSolicitante), 4, 1, 1, 3);
    grid->addWidget(caption(page, "Ordem Serviço"), 5, 0);
    grid->addLayout(codeRow(edtOrdemServico, btnOrdemServico, txtOrdemServico), 5, 1, 1, 3);
    grid->addWidget(caption(page, "Observação"), 6, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(DBMemo1, 6, 1);
    grid->addWidget(caption(page, "Uso Interno"), 6, 2, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(DBMemo2, 6, 3);
    grid->addWidget(DBCheckBox1, 7, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    // Takes labels that were created with the page as parent; adding them to the box's layout
    // makes them children of the box. Enabling or disabling the box therefore applies to its
    // figures too.
    const auto figures_box = [&page](const char* name, const char* title,
                                     std::initializer_list<std::pair<const char*, QLabel*>> rows) {
        auto* box = new QGroupBox(QString::fromUtf8(title), &page);
        box->setObjectName(QString::fromLatin1(name));
        auto* box_grid = new QGridLayout(box);
        box_grid->setContentsMargins(8, 6, 8, 6);
        int row = 0;
        for (const auto& [label, value] : rows) {
            box_grid->addWidget(caption(*box, label), row, 0);
            box_grid->addWidget(value, row, 1);
            ++row;
        }
        // An empty last row takes the spare height and keeps the figures at the top when a
        // neighbouring box is taller.
        box_grid->setRowStretch(row, 1);
        return box;
    };
    stEstoqueInicial = figureLabel(page, "stEstoqueInicial");
    stEstoqueMinimo = figureLabel(page, "stEstoqueMinimo");
    stEstoqueMaximo = figureLabel(page, "stEstoqueMaximo");
    stConsumoAtual = figureLabel(page, "stConsumoAtual");
    stConsumoAnterior = figureLabel(page, "stConsumoAnterior");
    stConsumoTrimestral = figureLabel(page, "stConsumoTrimestral");
    stSolicitacoesPendentes = figureLabel(page, "stSolicitacoesPendentes");
    stOrdensPendentes = figureLabel(page, "stOrdensPendentes");
    stPrecoUltimaCompra = figureLabel(page, "stPrecoUltimaCompra");
    GrupoEstoque = figures_box(
        "GrupoEstoque", "Estoque",
        {{"Atual", stEstoqueInicial}, {"Mínimo", stEstoqueMinimo}, {"Máximo", stEstoqueMaximo}});
    GrupoConsumo = figures_box("GrupoConsumo", "Consumo",
                               {{"Mês atual", stConsumoAtual},
                                {"Mês anterior", stConsumoAnterior},
                                {"Consumo Médio", stConsumoTrimestral}});
    GroupBox2 = figures_box("GroupBox2", "",
                            {{"Solicitações Pendentes", stSolicitacoesPendentes},
                             {"Ordens Pendentes", stOrdensPendentes},
                             {"Preço da última compra", stPrecoUltimaCompra}});
    B_SolicitacoesPendentes = new QToolButton(GroupBox2);
    B_SolicitacoesPendentes->setObjectName(QStringLiteral("B_SolicitacoesPendentes"));
    B_SolicitacoesPendentes->setText(QStringLiteral("..."));
    B_SolicitacoesPendentes->setToolTip(QStringLiteral("Solicitações Pendentes"));
    B_SolicitacoesPendentes->setFixedSize(24, 22);
    // The cast holds because figures_box gives each box a QGridLayout. Row 0 is the pending
    // requests line, and column 2 lies after its caption and figure.
    static_cast<QGridLayout*>(GroupBox2->layout())->addWidget(B_SolicitacoesPendentes, 0, 2);
    // Display only.
    GrupoEstoque->setEnabled(false);
    // GroupBox2 is left enabled on purpose: disabling a box also disables its children, and this
    // one holds the button that opens the pending requests.
    GrupoConsumo->setEnabled(false);
    auto* figures = new QHBoxLayout;
    figures->addWidget(GrupoEstoque, 1);
    figures->addWidget(GrupoConsumo, 1);
    figures->addWidget(GroupBox2, 1);
    layout->addLayout(figures);

    // Whether this box is hidden is more than a matter of display. DBEdit12Exit, DBEdit14Exit and
    // rgTipoClick test isHidden() on it to skip cost object work that does not apply.
    GroupBox1 = new QGroupBox(QStringLiteral("Classificação Consumo"), &page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Kept as a member because FormShow changes its text between "Conta Contábil" and "Empenho".
    Label15 = new QLabel(QStringLiteral("Conta Contábil"), GroupBox1);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Created here rather than with the edit helper above, which makes children of the page; this
    // field belongs to the box and disappears with it.
    DBEdit14 = new controls::DataEdit(GroupBox1);
    DBEdit14->setObjectName(QStringLiteral("DBEdit14"));
    DBEdit14->setFixedWidth(90);
    bind(DBEdit14, "CODIGO_EMPENHO");
    SpeedButton5 = lookupButton(*GroupBox1, "SpeedButton5");
    DBText1 = new controls::DataLabel(GroupBox1);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    bind(DBText1, "DESCRICAO_EMPENHO");
    DBEdit12 = new controls::DataEdit(GroupBox1);
    DBEdit12->setObjectName(QStringLiteral("DBEdit12"));
    DBEdit12->setFixedWidth(90);
    bind(DBEdit12, "CODIGO_OBJETO_CUSTO_ORCAMENTO");
    SpeedButton4 = lookupButton(*GroupBox1, "SpeedButton4");
    DBText4 = new controls::DataLabel(GroupBox1);
    DBText4->setObjectName(QStringLiteral("DBText4"));
    bind(DBText4, "DESC_OBJETO_CUSTO_ORCAMENTO");
    auto* box_grid = new QGridLayout(GroupBox1);
    box_grid->setContentsMargins(8, 6, 8, 6);
    box_grid->addWidget(Label15, 0, 0);
    box_grid->addLayout(codeRow(DBEdit14, SpeedButton5, DBText1), 0, 1);
    box_grid->addWidget(caption(*GroupBox1, "Objeto Custo"), 1, 0);
    box_grid->addLayout(codeRow(DBEdit12, SpeedButton4, DBText4), 1, 1);
    box_grid->setColumnStretch(1, 1);
    layout->addWidget(GroupBox1);
    layout->addStretch(1);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::buildAttachmentsPage(QWidget& page) {
    cxGrid5 = new controls::DataGrid(&page);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    // The grid owns the model, which shows the rows of Q_Anexos through DS_Anexos and writes cell
    // edits back to them.
    auto* model = new AttachmentsModel(DS_Anexos, cxGrid5);
    controls::GridColumn description(QStringLiteral("OBSERVACAO"), QStringLiteral("Descrição"),
                                     220);
    controls::GridColumn name(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Nome Arquivo"), 160);
    controls::GridColumn mark(QStringLiteral("ENVIAR_FORNECEDOR"),
                              QStringLiteral("Envia p/ Fornecedor"), 135, Qt::AlignCenter);
    controls::GridColumn user(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 80);
    controls::GridColumn day(QStringLiteral("DATA"), QStringLiteral("Data"), 85);
    model->setColumns({description, name, mark, user, day});
    cxGrid5->setDatasetModel(model);
    // Typing on a cell starts the edit without a double click. Cells that AttachmentsModel::flags
    // does not mark as editable ignore these triggers.
    cxGrid5->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    const auto button = [&page](const char* name, const char* caption_text, const char* hint) {
        auto* result = new QToolButton(&page);
        result->setObjectName(QString::fromLatin1(name));
        result->setText(QString::fromUtf8(caption_text));
        result->setToolTip(QString::fromUtf8(hint));
        result->setFixedSize(90, 26);
        return result;
    };
    B_AdicionaAnexo = button("B_AdicionaAnexo", "Adicionar", "Adiciona Anexo");
    B_ExcluiAnexo = button("B_ExcluiAnexo", "Excluir", "Exclui Anexo");
    B_VisualizaAnexo = button("B_VisualizaAnexo", "Visualizar", "Visualizar Anexo");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(B_AdicionaAnexo);
    buttons->addWidget(B_ExcluiAnexo);
    buttons->addWidget(B_VisualizaAnexo);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(&page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(cxGrid5, 1);
    layout->addLayout(buttons);
}

// ---- show, type, save, close

void TF_Detalhe_Solicitacao_Compra_Usuario::showClassificationBox(bool shown) {
    // The window loses just the height of the box. With a full height of 600 and a box of 90 it
    // becomes 510. The new height is worked out from full_height_ and not from the current height,
    // so calling this twice with the same argument does not shrink the window twice.
    const int box_height = GroupBox1->sizeHint().height();
    GroupBox1->setVisible(shown);
    resize(width(), shown ? full_height_ : full_height_ - box_height);
}

// Applies the rule that a stock request carries no service order. It runs after the type may have
// changed, from rgTipoClick, and each time the window is shown.
void TF_Detalhe_Solicitacao_Compra_Usuario::setServiceOrderState() {
    dataset::Query& row = request();
    const bool stock = row.fieldByName("TIPO").asInteger() == 1;
    setEnabledWithColor(*edtOrdemServico, !stock, kButtonFace);
    btnOrdemServico->setEnabled(!stock);
    if (stock) {
        // A field can be written only while the record is being edited or inserted. FormShow may
        // also come here with a record that is just being viewed; then its number stays and only
        // the label is emptied.
        if (row.state() == dataset::DataSetState::Edit ||
            row.state() == dataset::DataSetState::Insert)
            row.fieldByName("SEQUENCIAL_ORDEM_SERVICO").clear();
        txtOrdemServico->clear();
    }
}

// Opens the form up first and then locks it step by step. The window can be shown again for
// another request, and whatever the previous one locked must not carry over. The two configuration
// flags are read before anything that depends on them.
void TF_Detalhe_Solicitacao_Compra_Usuario::FormShow() {
    dataset::Query& row = request();
    PageControl1->setCurrentIndex(0);
    // The value 1 selects the unified chart of accounts, where an account must belong to the
    // company and fit the material's group and can dictate the cost object. Other values, null
    // included, select commitments with the cost object configured for the group.
    plano_contas_unificado =
        static_cast<int>(ValorOuZero(library::ValorConfiguracao("plano_contas_unificado")));
    Utiliza_Baixa_Solicit_Compra =
        static_cast<int>(ValorOuZero(library::ValorConfiguracao("Utiliza_Baixa_Solicit_Compra")));
    // The panel has no member of its own, so it is found by the name given in buildPanel1. The
    // result is used without a test, which relies on that name.
    QWidget* panel1 = findChild<QWidget*>(QStringLiteral("Panel1"));
    library::HabilitaControles(*panel1, true);
    library::HabilitaControles(*PageControl1, true);
    B_Grava()->setEnabled(true);
    for (QWidget* control :
         std::initializer_list<QWidget*>{DBEdit2, DBEdit3, SpeedButton6, DBEdit1, b_Empresa})
        control->setEnabled(true);
    // Enabling alone would leave the grey that an earlier request put on these fields; this also
    // restores the white base and removes read-only.
    for (controls::DataEdit* control : {DBEdit2, DBEdit3, DBEdit1})
        setEditable(*control, true, kWindowColor);
    GroupBox1->show();
    // Has to follow the general enabling above, which would otherwise give the account field back
    // to a user without the permission.
    VerificaPermissaoEmpenho();
    // A new request has no material yet; the null becomes 0 and the figures show zeros without a
    // query.
    AtualizaInformacoesMaterial(ValorOuZero(row.fieldByName("CODIGO_MATERIAL").value()));
    // The list's statement carries no service order description: it is read here.
    const double service_order = ValorOuZero(row.fieldByName("SEQUENCIAL_ORDEM_SERVICO").value());
    const engine::Value description =
        service_order != 0
            ? firstValue({"SELECT DESCRICAO_ORDEM_SERVICO FROM KORVA_MAN.ORDEM_SERVICO",
                          " WHERE SEQUENCIAL_ORDEM_SERVICO = :sequencial"},
                         {{"sequencial", engine::Value::real(service_order)}})
            : engine::Value();
    txtOrdemServico->setText(description.isNull() ? QString()
                                                  : QString::fromStdString(description.toText()));
    // Taken once, as the state decides between completing a new record and leaving a stored one as
    // it is.
    const bool inserting = row.state() == dataset::DataSetState::Insert;
    if (inserting) {
        FirstTabField = rgTipo;
        // A new record can arrive with company and employee codes already filled in. Nobody has
        // left those fields, so their handlers are run here to fetch the names; for an empty field
        // they do next to nothing.
        DBEdit1Exit();
        DBEdit11Exit();
    } else {
        // Opening a stored request changes none of it: the account only sets what may be
        // typed, and a cost object saved with the request stays until the account changes.
        if (plano_contas_unificado == 1)
            regraObjetoCusto(ValorOuZero(row.fieldByName("CODIGO_EMPENHO").value()));
        // The type is chosen while the request is being created. A stored request keeps it, so
        // tabbing begins at the date instead.
        rgTipo->setEnabled(false);
        FirstTabField = edtData;
        if (row.state() == dataset::DataSetState::Edit) {
            // Year and number are the key under which the attachments refer to the request, so
            // they cannot be typed over once it is stored.
            setEditable(*DBEdit8, false, kMenuColor);
            setEditable(*DBEdit7, false, kMenuColor);
            // With a process number on the request, material and quantity are fixed. The lookup
            // button has to be disabled as well, since it would write the material without any
            // typing.
            if (ValorOuZero(row.fieldByName("NUMERO_PROCESSO").value()) != 0) {
                setEnabledWithColor(*DBEdit2, false, kMenuColor);
                setEnabledWithColor(*DBEdit3, false, kMenuColor);
                SpeedButton6->setEnabled(false);
            }
            // Under data replication a stored request keeps its company, so both the field and its
            // search are locked.
            if (ValorOuZero(library::ValorConfiguracao("utiliza_replicacao_dados")) == 1) {
                setEnabledWithColor(*DBEdit1, false, kMenuColor);
                b_Empresa->setEnabled(false);
            }
            if (row.fieldByName("APROVADO").asString() == "S") {
                library::HabilitaControles(*panel1, false);
                library::HabilitaControles(*PageControl1, false);
                B_Grava()->setEnabled(false);
            }
        }
    }
    // The date can be typed when the configuration allows it, that is, when the value is neither
    // null nor 0. Otherwise it is read-only on silver.
    const bool dated = ValorOuZero(library::ValorConfiguracao("DATA_SOLICITACAO_COMPRA")) != 0;
    edtData->setReadOnly(!dated);
    QPalette palette = edtData->palette();
    palette.setColor(QPalette::Base, dated ? kWindowColor : kSilver);
    edtData->setPalette(palette);
    // In the unified chart a stock request (TIPO 1) has no account to classify, so its box is
    // hidden. With commitments the box is shown for both types.
    if (plano_contas_unificado == 1) {
        Label15->setText(QStringLiteral("Conta Contábil"));
        showClassificationBox(row.fieldByName("TIPO").asInteger() != 1);
    } else {
        Label15->setText(QStringLiteral("Empenho"));
        showClassificationBox(true);
    }
    setServiceOrderState();
    // Comes after the record is settled, since the list is read by its year and number.
    openAttachments();
    // Called last, when FirstTabField and the state of the controls have been set for this record.
    framework::TF_DetailGrid2::FormShow();
}

// Reads the attachment list again for the record's key. The query is closed first so the new
// parameter values take effect on open. B_AdicionaAnexoClick uses it too, to bring in the row it
// has just inserted.
void TF_Detalhe_Solicitacao_Compra_Usuario::openAttachments() {
    dataset::Query& row = request();
    Q_Anexos.close();
    detail::bindValue(Q_Anexos, "ano_solicitacao", row.fieldByName("ANO_SOLICITACAO").value());
    detail::bindValue(Q_Anexos, "numero_solicitacao",
                      row.fieldByName("NUMERO_SOLICITACAO").value());
    Q_Anexos.open();
}

// The permission comes from the employee row whose username equals the current user, ignoring
// case. Just the value 1 unlocks the account; a null flag counts as 0 and keeps it locked. The
// search button follows the field, or it would be a way around the lock.
void TF_Detalhe_Solicitacao_Compra_Usuario::VerificaPermissaoEmpenho() {
    const engine::Value allowed =
        firstValue({"SELECT alterar_empenho_solicit_compra FROM korva_rh.funcionario",
                    " WHERE UPPER(username) = UPPER(:username)"},
                   {{"username", engine::Value::text(library::UsuarioAtual())}});
    const bool may_change = ValorOuZero(allowed) == 1;
    DBEdit14->setEnabled(may_change);
    SpeedButton5->setEnabled(may_change);
}

// Corrects a stock request for a material flagged for direct application, except when
// TIPO_MATERIAL is "S". With flag 1, another material type and TIPO 1, the type becomes 2 and the
// user is told.
void TF_Detalhe_Solicitacao_Compra_Usuario::VerificaAplicacaoDireta() {
    dataset::Query& row = request();
    const auto material =
        openQuery({"SELECT nvl(APLICACAO_DIRETA,0)APLICACAO_DIRETA, TIPO_MATERIAL",
                   "  FROM KORVA_MAT.Material WHERE CODIGO_MATERIAL = :material"},
                  {{"material", row.fieldByName("CODIGO_MATERIAL").value()}});
    // Without a known material there is nothing to contradict the chosen type.
    if (material->isEmpty())
        return;
    if (material->fieldByName("TIPO_MATERIAL").asString() != "S" &&
        material->fieldByName("APLICACAO_DIRETA").asInteger() == 1 &&
        row.fieldByName("TIPO").asInteger() == 1) {
        // Written before the warning, because stopWithWarning throws and nothing after it runs.
        // The throw also ends the rgTipoClick that called this method.
        row.fieldByName("TIPO").setAsString("2");
        stopWithWarning(QStringLiteral("Para o material informado, o tipo de Aplicação deve ser "
                                       "Direta."),
                        rgTipo);
    }
}

// Carries a change of type through the form. The box is shown or hidden first because the handlers
// called next test whether it is hidden; the material is then checked again under the new type.
void TF_Detalhe_Solicitacao_Compra_Usuario::rgTipoClick() {
    VerificaAplicacaoDireta();
    dataset::Query& row = request();
    const bool stock = row.fieldByName("TIPO").asInteger() == 1;
    showClassificationBox(!(plano_contas_unificado == 1 && stock));
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false while
    // its page or the window is not on screen, and the checks would then be skipped.
    if (!GroupBox1->isHidden())
        DBEdit14Exit();
    // The type changes which materials are accepted and how the default account is chosen, so the
    // material passes through its checks again as if it had just been typed.
    DBEdit2Exit();
    // A cost object belongs to an account; when the material check has left none, the old cost
    // object must not stay behind.
    if (row.fieldByName("CODIGO_EMPENHO").isNull() && !GroupBox1->isHidden())
        row.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").clear();
    setServiceOrderState();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_NovoClick() {
    framework::TF_DetailGrid2::B_NovoClick();
    PageControl1->setCurrentIndex(0);
}

// The base class decides first about the request. A description still being typed in the
// attachments grid is then posted, which also writes it to the database, and the outcome of that
// post decides whether the window may close.
bool TF_Detalhe_Solicitacao_Compra_Usuario::canClose() {
    if (!framework::TF_DetailGrid2::canClose())
        return false;
    if (Q_Anexos.state() == dataset::DataSetState::Edit ||
        Q_Anexos.state() == dataset::DataSetState::Insert)
        return controls::runReported([this] { Q_Anexos.post(); });
    return true;
}

// ---- field checks

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit1Exit() {
    // The database function permissao_empresa decides. A company that does not exist and one the
    // user may not use both give no row and the same message. Unlike the checks that call stop(),
    // this one returns normally after the warning, so a caller such as FormShow carries on.
    dataset::Query& row = request();
    if (DBEdit1->text().trimmed().isEmpty())
        return;
    const engine::Value company = row.fieldByName("CODIGO_EMPRESA").value();
    if (hasRow({"select 1 from korva_fis.empresa e where korva.permissao_empresa(e.codigo_empresa)"
                " = 1 and e.codigo_empresa = :p_codigo_empresa"},
               {{"p_codigo_empresa", company}})) {
        row.fieldByName("RAZAO_SOCIAL")
            .setValue(firstValue(
                {"SELECT Razao_social FROM KORVA_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = :codigo"},
                {{"codigo", company}}));
        return;
    }
    controls::dialogs().warning(
        QStringLiteral("Usuário não tem Permissão para esta Empresa! - Verifique!"));
    // Clearing the name keeps the previous company's name from standing beside the refused code.
    row.fieldByName("RAZAO_SOCIAL").clear();
    DBEdit1->setFocus();
}

// A store is accepted when it belongs to the request's company and at least one stock row exists
// in it. The search in B_AlmoxarifadoClick uses the same two conditions, so a picked store passes
// here.
void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit13Exit() {
    dataset::Query& row = request();
    if (DBEdit13->text().trimmed().isEmpty()) {
        row.fieldByName("NOME_ALMOXARIFADO").clear();
        return;
    }
    const auto store = openQuery(
        {"SELECT /*PRG #1598*/ CODIGO_ALMOXARIFADO , NOME FROM KORVA_MAT.V_ALMOXARIFADO A "
         "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA  AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO  "
         " AND EXISTS (SELECT 1 FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
         "A.CODIGO_ALMOXARIFADO ) "},
        {{"CODIGO_EMPRESA", row.fieldByName("CODIGO_EMPRESA").value()},
         {"CODIGO_ALMOXARIFADO", row.fieldByName("CODIGO_ALMOXARIFADO").value()}});
    if (store->isEmpty())
        stopWithWarning(
            QStringLiteral("Almoxarifado inexistente ou não pertence a empresa selecionada!"),
            DBEdit13);
    row.fieldByName("NOME_ALMOXARIFADO").setValue(store->fieldByName("NOME").value());
}

// Runs when the material is typed, picked in a search or checked again after a change of type. The
// first failing check throws, so each step may rely on the earlier ones: step 5 reads the family
// from stock_rows because step 2 has proved there is a row. It writes many fields, so the record
// must be in an editing state.
void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit2Exit() {
    dataset::Query& row = request();
    if (DBEdit2->text().trimmed().isEmpty()) {
        row.fieldByName("MATERIAL").clear();
        // A new request loses the delivery date worked out for the removed material; a stored one
        // keeps the date saved with it.
        if (row.state() == dataset::DataSetState::Insert)
            row.fieldByName("PREVISAO_ENTREGA").clear();
        return;
    }
    // Whether the field is blank is judged by its text, while the value used in the queries comes
    // from the record.
    const engine::Value material = row.fieldByName("CODIGO_MATERIAL").value();
    const bool stock = row.fieldByName("TIPO").asInteger() == 1;
    // 1. Blocked material, before anything else.
    if (lista_.Material_Bloqueado(material.toDouble()))
        stopWithError(
            QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"),
            DBEdit2);
    // 2. Stock rows of the material (in the typed store), bound, never spliced into the text.
    std::vector<std::string> sql = {
        " SELECT /*PRG #1598*/ DISTINCT M.CODIGO_FAMILIA, M.CODIGO_GRUPO, M.CODIGO_MATERIAL,",
        "        E.CODIGO_ALMOXARIFADO, nvl(M.aplicacao_direta,0)aplicacao_direta,",
        "        M.tipo_material, M.NOME",
        "   FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ALMOXARIFADO A,",
        "        KORVA_MAT.ENDERECO_ALMOXARIFADO EA, KORVA_MAT.MATERIAL M, KORVA_MAT.GRUPO G",
        "  WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO",
        "    AND E.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO(+)",
        "    AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
        "    AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND M.CODIGO_GRUPO = G.CODIGO_GRUPO",
        "    AND M.CODIGO_MATERIAL = :codigo_material",
        "    AND G.ATIVO = 1"};
    // Materials for direct application do not fit a stock request. They are filtered out here, so
    // they end in the same refusal as an unknown material.
    if (stock)
        sql.push_back(" AND nvl(M.APLICACAO_DIRETA,0) = 0");
    // With a store typed, the material needs a stock row in that store; without one, a row in any
    // store will do. The answer is kept because the parameter may be bound only if its clause was
    // added.
    const bool store_typed = !DBEdit13->text().trimmed().isEmpty();
    if (store_typed)
        sql.push_back(" AND E.CODIGO_ALMOXARIFADO = :codigo_almoxarifado");
    sql.push_back(" ORDER BY M.NOME ");
    auto stock_rows = std::make_unique<dataset::Query>("Data_Base");
    stock_rows->setSql(sql);
    detail::bindValue(*stock_rows, "codigo_material", material);
    if (store_typed)
        detail::bindValue(*stock_rows, "codigo_almoxarifado",
                          row.fieldByName("CODIGO_ALMOXARIFADO").value());
    stock_rows->open();
    // An empty result has several possible causes: an unknown material, an inactive group, no
    // stock row, or a direct application material in a stock request. The configuration flag picks
    // the wording, not the cause.
    if (stock_rows->isEmpty())
        stopWithError(Utiliza_Baixa_Solicit_Compra == 1
                          ? QStringLiteral("Material não cadastrado para o almoxarifado informado "
                                           "ou não Existente !")
                          : QStringLiteral("Material não Existente !"),
                      DBEdit2);
    // 3. The user may request its purchase.
    q_validacao.close();
    // The same query object serves each check, so it is closed, bound again and reopened for this
    // material.
    detail::bindValue(q_validacao, "cod_material", material);
    q_validacao.open();
    if (q_validacao.isEmpty())
        stopWithError(QStringLiteral("Usuário conectado não tem permissão para solicitar compra "
                                     "deste Material. Verificar permissão \"Solicitar Compra\" "
                                     "no cadastro de grupos de Família!"),
                      DBEdit2);
    // 4. A default store.
    if (stock_rows->fieldByName("CODIGO_ALMOXARIFADO").isNull())
        stopWithError(QStringLiteral("ATENÇÃO: O Material informado não possui um estoque padrão "
                                     "cadastrado !"),
                      DBEdit2);
    // 5. The default account.
    const engine::Value family = stock_rows->fieldByName("CODIGO_FAMILIA").value();
    const engine::Value group = stock_rows->fieldByName("CODIGO_GRUPO").value();
    Q_Checagem.close();
    detail::bindValue(Q_Checagem, "familia", family);
    detail::bindValue(Q_Checagem, "grupo", group);
    Q_Checagem.open();
    // A direct request whose group has accounts in GRUPO_OBJETO_EMPENHO skips this step, and the
    // account is left to the user. The other direct requests, and stock requests in general, look
    // for a default.
    if (Q_Checagem.fieldByName("CONTADOR").asInteger() == 0 || stock) {
        Q_Verifica_conta_contabil.close();
        // The filter by code is left out, since the account is what is being searched for. Setting
        // the text comes before binding, as the parameters belong to the new text.
        Q_Verifica_conta_contabil.setSql(verifyAccountSql(false));
        detail::bindValue(Q_Verifica_conta_contabil, "CODIGO_EMPRESA",
                          row.fieldByName("CODIGO_EMPRESA").value());
        detail::bindValue(Q_Verifica_conta_contabil, "CODIGO_FAMILIA", family);
        detail::bindValue(Q_Verifica_conta_contabil, "CODIGO_GRUPO", group);
        Q_Verifica_conta_contabil.open();
        // A direct request takes a default only when there is exactly one candidate; a stock
        // request takes the first row. With accounts 10 and 20 listed in that order, a direct
        // request keeps the account it had, while a stock request gets 10.
        if (Q_Verifica_conta_contabil.recordCount() == 1 || stock) {
            // Without an allowed account the request keeps none: 0 is no account.
            row.fieldByName("CODIGO_EMPENHO")
                .setValue(Q_Verifica_conta_contabil.isEmpty()
                              ? engine::Value()
                              : Q_Verifica_conta_contabil.fieldByName("CODIGO").value());
            // Brings in the description and the cost object that go with the account just set. It
            // acts on direct requests; with TIPO 1 it returns at once.
            DBEdit14Exit();
        }
    }
    // 6. The cost object.
    DBEdit12Exit();
    // 7. Names, and whether the identification lets it be bought.
    Q_Pesquisa_Material.close();
    detail::bindValue(Q_Pesquisa_Material, "material", material);
    Q_Pesquisa_Material.open();
    if (!Q_Pesquisa_Material.isEmpty()) {
        // The names are copied before the purchase test below, so a refused material is still
        // shown with its name, family and group.
        for (const char* field : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
            row.fieldByName(field).setValue(Q_Pesquisa_Material.fieldByName(field).value());
    }
    // A null purchase flag counts as 0 and refuses the material, just like a material the query
    // does not return.
    if (Q_Pesquisa_Material.isEmpty() ||
        ValorOuZero(Q_Pesquisa_Material.fieldByName("EFETUA_COMPRA").value()) == 0)
        stopWithError(QStringLiteral("ATENÇÃO: De acordo com a identificação deste material, ele "
                                     "não está liberado para compra ! "),
                      DBEdit2);
    // 8. Figures.
    AtualizaInformacoesMaterial(material.toDouble());
    // 9. Delivery from the lead time.
    if (row.state() == dataset::DataSetState::Insert)
        previsaoPeloLeadTime(material);
}

// Works the delivery date out from the lead time when the configuration says so, and then locks
// the field. Otherwise the field is opened and emptied for the user to fill in. It overwrites the
// date in both cases, which is why DBEdit2Exit calls it for new requests only.
void TF_Detalhe_Solicitacao_Compra_Usuario::previsaoPeloLeadTime(const engine::Value& material) {
    dataset::Query& row = request();
    if (ValorOuZero(library::ValorConfiguracao("UTILIZA_LEAD_TIME")) == 1) {
        Q_Lead_Time.close();
        detail::bindValue(Q_Lead_Time, "material", material);
        Q_Lead_Time.open();
        // A material without a row counts as a lead time of 0, so the delivery falls on the
        // request's own date.
        const double lead_time =
            Q_Lead_Time.isEmpty() ? 0 : Q_Lead_Time.fieldByName("LEAD_TIME").asFloat();
        // Date values count in days, so the sum moves the date by whole lead days: a request of
        // the 10th with a lead time of 15 is due on the 25th.
        row.fieldByName("PREVISAO_ENTREGA")
            .setAsDateTime(row.fieldByName("DATA").asDateTime() + lead_time);
        edtPrevisaoEntrega->setEnabled(false);
    } else {
        edtPrevisaoEntrega->setEnabled(true);
        row.fieldByName("PREVISAO_ENTREGA").clear();
    }
}

// Completes the employee's name from the code. FormShow also runs it for a new request, where an
// empty code just clears the name.
void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit11Exit() {
    dataset::Query& row = request();
    if (DBEdit11->text().trimmed().isEmpty()) {
        row.fieldByName("NOME_FUNCIONARIO").clear();
        return;
    }
    const auto employee =
        openQuery({"SELECT nome FROM KORVA_RH.Funcionario", " WHERE codigo_funcionario = :codigo"},
                  {{"codigo", row.fieldByName("CODIGO_FUNCIONARIO").value()}});
    if (employee->isEmpty()) {
        // Cleared before the stop, which throws; otherwise the previous employee's name would stay
        // beside an unknown code.
        row.fieldByName("NOME_FUNCIONARIO").clear();
        stopWithError(QStringLiteral("Funcionário Inexistente !"), DBEdit11);
    }
    row.fieldByName("NOME_FUNCIONARIO").setValue(employee->fieldByName("NOME").value());
}

// Applies to direct requests with an account filled in; a blank field or another type returns at
// once. After the common checks the two modes part: commitments fetch the cost object configured
// for the group and finish, while the unified chart tests the account against the list allowed for
// the company and group.
void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit14Exit() {
    dataset::Query& row = request();
    if (DBEdit14->text().trimmed().isEmpty() || row.fieldByName("TIPO").asInteger() != 2)
        return;
    const bool unified = plano_contas_unificado == 1;
    // 1. A material first.
    if (row.fieldByName("CODIGO_MATERIAL").isNull()) {
        // The code is removed before the message because an account cannot be judged without a
        // material, whose group decides which ones are allowed.
        row.fieldByName("CODIGO_EMPENHO").clear();
        stopWithWarning(unified ? QStringLiteral("Material deve ser informado antes de selecionar  "
                                                 "a Conta contábil !")
                                : QStringLiteral("Material deve ser informado antes de selecionar "
                                                 "o empenho !"),
                        DBEdit2);
    }
    // 2. It exists and is active.
    const engine::Value code = row.fieldByName("CODIGO_EMPENHO").value();
    const auto commitment = openQuery({"SELECT descricao, ativo FROM KORVA_GER.Empenho",
                                       " WHERE codigo_empenho = :codigo_empenho"},
                                      {{"codigo_empenho", code}});
    if (commitment->isEmpty()) {
        row.fieldByName("DESCRICAO_EMPENHO").clear();
        stopWithError(unified ? QStringLiteral("Conta contábil inexistente !")
                              : QStringLiteral("Empenho Inexistente !"),
                      DBEdit14);
    }
    // A null ATIVO counts as inactive.
    if (ValorOuZero(commitment->fieldByName("ATIVO").value()) == 0)
        stopWithWarning(QStringLiteral("Empenho Desativado!!"), DBEdit14);
    // 3. Its description; in the unified chart the cost object it forces.
    row.fieldByName("DESCRICAO_EMPENHO").setValue(commitment->fieldByName("DESCRICAO").value());
    // Fills or clears the cost object as the account demands, and also locks or opens its field
    // and search button.
    if (unified)
        verifica_conta_contabil(code.toDouble());
    const auto material = openQuery({"SELECT codigo_familia, codigo_grupo, nome",
                                     "  FROM KORVA_MAT.MATERIAL WHERE codigo_material = :material"},
                                    {{"material", row.fieldByName("CODIGO_MATERIAL").value()}});
    if (!unified) {
        // 4. The cost object configured with the commitment for the group.
        if (GroupBox1->isHidden() || material->isEmpty())
            return;
        Q_Checagem3.close();
        detail::bindValue(Q_Checagem3, "familia", material->fieldByName("CODIGO_FAMILIA").value());
        detail::bindValue(Q_Checagem3, "grupo", material->fieldByName("CODIGO_GRUPO").value());
        detail::bindValue(Q_Checagem3, "empenho", code);
        Q_Checagem3.open();
        // The group may list the commitment without a cost object; the one already on the request
        // is then left alone.
        if (!Q_Checagem3.isEmpty() && !Q_Checagem3.fieldByName("CODIGO_OBJETO_CUSTO").isNull()) {
            row.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO")
                .setValue(Q_Checagem3.fieldByName("CODIGO_OBJETO_CUSTO").value());
            // The code was written by the program, so the handler is run to fetch its description
            // and to refuse an unknown or inactive cost object.
            DBEdit12Exit();
        }
        return;
    }
    // 5. An account allowed for the material's group in the company.
    if (material->isEmpty())
        stopWithError(QStringLiteral("Material não Existente !"), DBEdit2);
    // The text is set anew at each call, since the two forms differ by the filter. CODIGO_EMPENHO
    // is bound only for the form that contains it.
    const auto open_verify = [&](bool with_code) {
        Q_Verifica_conta_contabil.close();
        Q_Verifica_conta_contabil.setSql(verifyAccountSql(with_code));
        detail::bindValue(Q_Verifica_conta_contabil, "CODIGO_EMPRESA",
                          row.fieldByName("CODIGO_EMPRESA").value());
        detail::bindValue(Q_Verifica_conta_contabil, "CODIGO_FAMILIA",
                          material->fieldByName("CODIGO_FAMILIA").value());
        detail::bindValue(Q_Verifica_conta_contabil, "CODIGO_GRUPO",
                          material->fieldByName("CODIGO_GRUPO").value());
        if (with_code)
            detail::bindValue(Q_Verifica_conta_contabil, "CODIGO_EMPENHO", code);
        Q_Verifica_conta_contabil.open();
    };
    // The first pass asks whether this very account is allowed. If it is not, the second pass
    // lists the allowed ones to find out why. Say the group allows 10 and 20 and 30 was typed: the
    // first pass is empty, the second returns rows marked '1', and the message points to the
    // group's configuration. Rows marked '0' mean the group sets no limit and the account is not
    // among the company's.
    open_verify(true);
    if (!Q_Verifica_conta_contabil.isEmpty())
        return;
    open_verify(false);
    QString message;
    if (Q_Verifica_conta_contabil.isEmpty())
        message = QStringLiteral("Código conta contábil informado não existe");
    else if (Q_Verifica_conta_contabil.fieldByName("MENSAGEM").asString() != "1")
        message = QStringLiteral("Conta contábil inválida para esta empresa");
    else
        message = QStringLiteral(
                      "Conta contábil inválida para o material informado (Material: "
                      "%1).\rSó serão permitidas o uso das contas contábeis "
                      "configuradas na aba \"Consumo\" do cadastro do grupo deste "
                      "material(Grupo: %2).")
                      .arg(QString::fromStdString(row.fieldByName("MATERIAL").asString()),
                           QString::fromStdString(row.fieldByName("GRUPO").asString()));
    // Drops the description written in step 3. The refused code stays in the field, so the user
    // can correct it.
    row.fieldByName("DESCRICAO_EMPENHO").clear();
    stopWithWarning(message, DBEdit14);
}

// Applies to the record what regraObjetoCusto has decided for the controls: a forced cost object
// is written, an account that takes none clears it, and a free choice leaves the present value
// alone.
void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_conta_contabil(double codigo_empenho) {
    dataset::Query& row = request();
    const CostObjectRule rule = regraObjetoCusto(codigo_empenho);
    // SpeedButton4Click can come here while the record is merely being viewed, and a field can be
    // written only after edit().
    if (row.state() == dataset::DataSetState::Browse)
        row.edit();
    if (rule == CostObjectRule::Forced) {
        // Q_ContaContabil is still open on the account that regraObjetoCusto has just read, so its
        // row supplies both the code and the description.
        row.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO")
            .setValue(Q_ContaContabil.fieldByName("CODIGO_OBJETO_CUSTO").value());
        row.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO")
            .setValue(Q_ContaContabil.fieldByName("DESCRICAO").value());
    } else if (rule == CostObjectRule::None) {
        row.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").clear();
        row.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO").clear();
    }
}

// Reads the account for the request's company, sets whether the cost object may be chosen and
// returns the rule. It writes no field of the record, so FormShow can call it on a stored request
// without changing it. Q_ContaContabil stays open afterwards for its callers.
TF_Detalhe_Solicitacao_Compra_Usuario::CostObjectRule
TF_Detalhe_Solicitacao_Compra_Usuario::regraObjetoCusto(double codigo_empenho) {
    dataset::Query& row = request();
    Q_ContaContabil.close();
    detail::bindValue(Q_ContaContabil, "codigo_empenho", engine::Value::real(codigo_empenho));
    detail::bindValue(Q_ContaContabil, "codigo_empresa", row.fieldByName("CODIGO_EMPRESA").value());
    Q_ContaContabil.open();
    const bool found = !Q_ContaContabil.isEmpty();
    const double cost_centre =
        found ? ValorOuZero(Q_ContaContabil.fieldByName("POSSUI_CENTRO_CUSTO").value()) : 0;
    const double cost_objects =
        found ? ValorOuZero(Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").value()) : 0;
    CostObjectRule rule = CostObjectRule::None;
    // The flag says whether the account works with cost centres, the count how many cost objects
    // are linked to it. Flag 1 with one object is Forced; flag 1 with none or with three is
    // Chosen; flag 0, or an account that was not found, is None.
    if (cost_centre == 1 && cost_objects == 1)
        rule = CostObjectRule::Forced;
    else if (cost_centre != 0)
        rule = CostObjectRule::Chosen;
    // Approval overrides the rule: the cost object of an approved request stays locked even where
    // the account would leave it free.
    const bool approved = row.fieldByName("APROVADO").asString() == "S";
    const bool choosable = rule == CostObjectRule::Chosen && !approved;
    // Button and field are locked together. F3 in the field clicks the button, and a disabled
    // button ignores that click.
    SpeedButton4->setEnabled(choosable);
    DBEdit12->setReadOnly(!choosable);
    return rule;
}

// Skipped while the classification box is hidden, as in a stock request under the unified chart,
// where the user could not see or correct a refused code.
void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit12Exit() {
    dataset::Query& row = request();
    if (DBEdit12->text().trimmed().isEmpty() || GroupBox1->isHidden())
        return;
    const auto cost_object = openQuery(
        {"SELECT descricao, ativo FROM KORVA_GER.Objeto_Custo",
         " WHERE codigo_objeto_custo = :codigo_objeto_custo"},
        {{"codigo_objeto_custo", row.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").value()}});
    if (cost_object->isEmpty()) {
        row.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO").clear();
        stopWithError(QStringLiteral("Objeto de Custo Inexistente !"), DBEdit12);
    }
    // Null counts as inactive, as it does for the account.
    if (ValorOuZero(cost_object->fieldByName("ATIVO").value()) == 0)
        stopWithWarning(QStringLiteral("Objeto de Custo não esta Ativo!!"), DBEdit12);
    row.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO")
        .setValue(cost_object->fieldByName("DESCRICAO").value());
}

// The order must still be open, so both the pre-closing and the closing date must be null.
// FormShow reads the description without that condition, so a stored request goes on showing an
// order that was closed later.
void TF_Detalhe_Solicitacao_Compra_Usuario::edtOrdemServicoExit() {
    if (edtOrdemServico->text().trimmed().isEmpty()) {
        txtOrdemServico->clear();
        return;
    }
    const auto order = openQuery(
        {"SELECT os.descricao_ordem_servico FROM korva_man.ordem_servico os",
         " WHERE os.sequencial_ordem_servico = :sequencial",
         "   AND os.data_pre_encerramento IS NULL", "   AND os.data_encerramento IS NULL"},
        {{"sequencial", request().fieldByName("SEQUENCIAL_ORDEM_SERVICO").value()}});
    if (order->isEmpty()) {
        txtOrdemServico->clear();
        // Reports the problem and returns instead of throwing, so the code that ran the handler
        // carries on.
        controls::dialogs().error(QStringLiteral("Ordem de Serviço Inexistente ou Encerrada!"));
        edtOrdemServico->setFocus();
        return;
    }
    txtOrdemServico->setText(
        QString::fromStdString(order->fieldByName("DESCRICAO_ORDEM_SERVICO").asString()));
}

// ---- figures

void TF_Detalhe_Solicitacao_Compra_Usuario::AtualizaInformacoesMaterial(double codigo_material) {
    // The two arrays run in parallel: the label at one position shows the column at the same
    // position. A new figure needs an entry at the same place in both, and a column of that name
    // in the statement.
    QLabel* const labels[] = {stEstoqueInicial,        stEstoqueMinimo,   stEstoqueMaximo,
                              stConsumoAtual,          stConsumoAnterior, stConsumoTrimestral,
                              stSolicitacoesPendentes, stOrdensPendentes, stPrecoUltimaCompra};
    const char* const columns[] = {"ESTOQUE_ATUAL",
                                   "ESTOQUE_MINIMO",
                                   "ESTOQUE_MAXIMO",
                                   "CONSUMO_MES_ATUAL",
                                   "CONSUMO_MES_ANTERIOR",
                                   "CONSUMO_MEDIO_TRIMESTRAL",
                                   "QTDE_SOLICITACAO_PENDENTE",
                                   "OC_PENDENTE",
                                   "PRECO_ULTIMA_COMPRA"};
    // A null code arrives here as 0, so an empty material shows zeros without going to the
    // database.
    if (codigo_material <= 0) {
        for (QLabel* label : labels) label->setText(QStringLiteral("0.00"));
    } else {
        // The store is bound below as 0 when it is empty, because the DECODE in the statement
        // takes 0 as the sign to use the material's own store.
        dataset::Query& row = request();
        // Limits come from the stock row of the chosen store, else from the material: the outer
        // join keeps the material when no active stock row exists, and NVL then falls back.
        // Consumption of the previous month runs from its first day to its last: in mid-March,
        // from 1 February to the day before 1 March. The year and number of the request go to the
        // pending quantity function together with the date.
        const auto figures = openQuery(
            {"SELECT korva_mat.estoque_atual_almoxarifado(m.codigo_material, :codigo_almoxarifado,",
             "         sysdate) estoque_atual,",
             "       NVL(e.estoque_minimo, m.estoque_minimo) estoque_minimo,",
             "       NVL(e.estoque_maximo, m.estoque_maximo) estoque_maximo,",
             "       korva_mat.saidas(m.codigo_material, trunc(sysdate, 'MONTH'), sysdate,",
             "         a.codigo_empresa) consumo_mes_atual,",
             "       korva_mat.saidas(m.codigo_material, add_months(trunc(sysdate, 'MONTH'), -1),",
             "         trunc(sysdate, 'MONTH') - 1, a.codigo_empresa) consumo_mes_anterior,",
             "       "
             "NVL(korva_mat.pkg_solicitacao_compra.consumo_medio_trimestre(m.codigo_material,",
             "         :data_solicitacao, a.codigo_empresa), 0) consumo_medio_trimestral,",
             "       "
             "NVL(korva_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material,",
             "         :codigo_almoxarifado, :codigo_empresa, :data_solicitacao,",
             "         :ano_solicitacao, :numero_solicitacao), 0) qtde_solicitacao_pendente,",
             "       NVL(korva_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material,",
             "         :codigo_empresa), 0) oc_pendente,",
             "       NVL(korva_mat.pkg_solicitacao_compra.valor_ultima_compra(m.codigo_material,",
             "         :data_solicitacao, :codigo_empresa), 0) preco_ultima_compra",
             "  FROM korva_mat.estoque e, korva_mat.material m, korva_mat.almoxarifado a",
             " WHERE m.codigo_material = :codigo_material",
             "   AND a.codigo_almoxarifado = m.codigo_almoxarifado",
             "   AND e.codigo_material(+) = m.codigo_material",
             "   AND e.codigo_almoxarifado(+) = DECODE(:codigo_almoxarifado, 0,",
             "         m.codigo_almoxarifado, :codigo_almoxarifado)",
             "   and e.ativo(+) = 1 "},
            {{"codigo_material", engine::Value::real(codigo_material)},
             {"codigo_almoxarifado",
              engine::Value::real(ValorOuZero(row.fieldByName("CODIGO_ALMOXARIFADO").value()))},
             {"data_solicitacao", row.fieldByName("DATA").value()},
             {"codigo_empresa", row.fieldByName("CODIGO_EMPRESA").value()},
             {"ano_solicitacao", row.fieldByName("ANO_SOLICITACAO").value()},
             {"numero_solicitacao", row.fieldByName("NUMERO_SOLICITACAO").value()}});
        // One loop fills the labels, with 0 both for a missing row and for a null column.
        for (std::size_t index = 0; index < std::size(labels); ++index)
            labels[index]->setText(figure(
                figures->isEmpty() ? 0
                                   : ValorOuZero(figures->fieldByName(columns[index]).value())));
    }
    // Tested after the labels have been filled, since it goes by the shown text. With nothing
    // pending there is no list to open.
    B_SolicitacoesPendentes->setVisible(!isZeroFigure(*stSolicitacoesPendentes));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_SolicitacoesPendentesClick() {
    // Hands over the same material, company, store, date and request key that the statement behind
    // the figure receives, so the window starts from the same values as the number beside the
    // button.
    dataset::Query& row = request();
    TF_SolicitacoesPendentes pending(this);
    pending.atualiza_Grid(ValorOuZero(row.fieldByName("CODIGO_MATERIAL").value()),
                          ValorOuZero(row.fieldByName("CODIGO_EMPRESA").value()),
                          ValorOuZero(row.fieldByName("CODIGO_ALMOXARIFADO").value()),
                          row.fieldByName("DATA").asDateTime(),
                          ValorOuZero(row.fieldByName("ANO_SOLICITACAO").value()),
                          ValorOuZero(row.fieldByName("NUMERO_SOLICITACAO").value()));
    pending.showModal();
}

// ---- lookups

void TF_Detalhe_Solicitacao_Compra_Usuario::lookUp(controls::DataEdit& edit, const std::string& sql,
                                                   const char* field, int default_field) {
    // Common path of the searches. The chosen code is written into the record and then checked by
    // the field's own exit handler, so a search cannot bring in a code that typing would refuse.
    if (!framework::F_PesquisaGlobal5)
        throw std::runtime_error("A pesquisa não está disponível.");
    edit.setFocus();
    const engine::Value chosen = framework::F_PesquisaGlobal5->Open(
        sql, 1, default_field, 3, framework::pgStyle::pgWordSearch, std::string());
    // Null means that nothing was chosen; the record is left untouched and is not even put into
    // editing.
    if (chosen.isNull())
        return;
    dataset::Query& row = request();
    // A record that is just being viewed enters editing only now, when there is a value to write.
    if (row.state() == dataset::DataSetState::Browse)
        row.edit();
    row.fieldByName(field).setValue(chosen);
    // Writing the field from code does not make the user leave the widget, so the handler is
    // called by hand. The fields passed to this method are given one in the constructor, which a
    // new caller must do as well.
    edit.onExit()(edit);
}

// Lists companies by the same permission function that DBEdit1Exit tests, so a picked company is
// accepted there.
void TF_Detalhe_Solicitacao_Compra_Usuario::b_EmpresaClick() {
    lookUp(*DBEdit1,
           "SELECT e.codigo_empresa \"Código\", e.razao_social \"Razão Social\" FROM "
           "korva_fis.empresa e WHERE korva.permissao_empresa(e.codigo_empresa) = 1",
           "CODIGO_EMPRESA");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_AlmoxarifadoClick() {
    // The search takes one finished statement and no parameters. The company is therefore written
    // into it as a number formatted by the program; a null one becomes 0.
    const std::string company =
        engine::formatNumber(ValorOuZero(request().fieldByName("CODIGO_EMPRESA").value()));
    lookUp(*DBEdit13,
           "SELECT A.CODIGO_ALMOXARIFADO \"Código\", A.NOME \"Descrição\" FROM "
           "KORVA_MAT.V_ALMOXARIFADO A WHERE A.CODIGO_EMPRESA = " +
               company +
               " AND EXISTS (SELECT 1 FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
               "A.CODIGO_ALMOXARIFADO)",
           "CODIGO_ALMOXARIFADO");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton6Click() {
    // Offers materials the user may request, under the same group conditions as q_validacao. For
    // blocking, the history row with the highest id counts: 'B' leaves the material out, and a
    // material without history becomes 'D' through NVL and is offered.
    dataset::Query& row = request();
    std::string sql =
        "SELECT M.CODIGO_MATERIAL \"Código\", M.NOME \"Descrição\" FROM KORVA_MAT.MATERIAL M, "
        "KORVA_MAT.GRUPO G, KORVA_MAT.GRUPO_USUARIO U WHERE G.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
        "AND G.CODIGO_GRUPO = M.CODIGO_GRUPO AND G.ATIVO = 1 AND U.CODIGO_FAMILIA = "
        "G.CODIGO_FAMILIA AND U.CODIGO_GRUPO = G.CODIGO_GRUPO AND U.USUARIO = TRIM(USER) AND "
        "U.SOLICITA_COMPRA = 1 AND NVL((SELECT H.TIPO FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL "
        "H WHERE H.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = "
        "(SELECT MAX(X.ID_HISTORICO_BLOQUEIO_MATERIAL) FROM "
        "KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL X WHERE X.CODIGO_MATERIAL = M.CODIGO_MATERIAL)), "
        "'D') <> 'B'";
    // Repeats the condition DBEdit2Exit uses for stock requests, so the list does not offer what
    // the check would refuse.
    if (row.fieldByName("TIPO").asInteger() == 1)
        sql += " AND NVL(M.APLICACAO_DIRETA,0) = 0";
    if (Utiliza_Baixa_Solicit_Compra == 1) {
        // The store as a number written by the program, never the typed text.
        const engine::Value store = row.fieldByName("CODIGO_ALMOXARIFADO").value();
        // Without a store the comparison is with NULL, which is true for no row, so the list stays
        // empty until a store is given.
        sql +=
            " AND EXISTS (SELECT 1 FROM KORVA_MAT.ESTOQUE E WHERE E.CODIGO_MATERIAL = "
            "M.CODIGO_MATERIAL AND E.CODIGO_ALMOXARIFADO = " +
            (store.isNull() ? std::string("NULL") : engine::formatNumber(store.toDouble())) + ")";
    }
    // Added last, because the optional conditions above still extend the WHERE clause.
    sql += " ORDER BY M.NOME";
    lookUp(*DBEdit2, sql, "CODIGO_MATERIAL");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::b_usuarioClick() {
    lookUp(*DBEdit11,
           "SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Nome\" FROM KORVA_RH.FUNCIONARIO",
           "CODIGO_FUNCIONARIO");
}

// Offers what DBEdit14Exit will accept. With commitments that means the active financial ones;
// under the unified chart it is the list from verifyAccountSql, which depends on the company and
// on the material's group.
void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton5Click() {
    dataset::Query& row = request();
    // Without a material there is no group to judge by. The same rule is applied when an account
    // is typed.
    if (row.fieldByName("CODIGO_MATERIAL").isNull())
        stopWithWarning(
            QStringLiteral("Material deve ser informado antes de selecionar o empenho!"), DBEdit2);
    std::string sql =
        "SELECT E.CODIGO_EMPENHO \"Código\", E.DESCRICAO \"Descrição\" FROM KORVA_GER.EMPENHO E "
        "WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1";
    if (plano_contas_unificado == 1) {
        const auto material =
            openQuery({"SELECT codigo_familia, codigo_grupo FROM KORVA_MAT.MATERIAL",
                       " WHERE codigo_material = :material"},
                      {{"material", row.fieldByName("CODIGO_MATERIAL").value()}});
        // The allowed accounts with the program's own numbers in place of the parameters.
        std::string allowed;
        // The lines are joined with a space, or the last word of one would run into the first word
        // of the next.
        for (const std::string& line : verifyAccountSql(false)) allowed += line + " ";
        // Replaces each occurrence and goes on searching after the inserted text. With group 12,
        // "GE.CODIGO_GRUPO = :CODIGO_GRUPO" becomes "GE.CODIGO_GRUPO = 12". The colon belongs to
        // the name, so columns such as F.CODIGO_EMPRESA_FILIAL are not touched. No parameter name
        // may be the beginning of another, since the match is plain text.
        const auto put = [&allowed](const std::string& name, const engine::Value& value) {
            const std::string literal =
                value.isNull() ? std::string("NULL") : engine::formatNumber(value.toDouble());
            for (std::size_t at = allowed.find(name); at != std::string::npos;
                 at = allowed.find(name, at + literal.size()))
                allowed.replace(at, name.size(), literal);
        };
        put(":CODIGO_EMPRESA", row.fieldByName("CODIGO_EMPRESA").value());
        // When the material is not found, family and group become NULL and match no configured
        // account; the statement then falls back to the company's own list.
        put(":CODIGO_FAMILIA", material->isEmpty()
                                   ? engine::Value()
                                   : material->fieldByName("CODIGO_FAMILIA").value());
        put(":CODIGO_GRUPO",
            material->isEmpty() ? engine::Value() : material->fieldByName("CODIGO_GRUPO").value());
        // The outer SELECT names the columns for the search window and leaves the MENSAGEM mark
        // out of it.
        sql = "SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM (" + allowed + ") L";
    }
    lookUp(*DBEdit14, sql, "CODIGO_EMPENHO");
}

// Lists the active cost objects tied to the current user, either through OBJETO_CUSTO_FUNCIONARIO
// or on the employee's own row. Under the unified chart the account can narrow that list further.
void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton4Click() {
    dataset::Query& row = request();
    // Opens Q_ContaContabil for the account now on the request, so the condition added further
    // down does not go by an account read earlier.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(ValorOuZero(row.fieldByName("CODIGO_EMPENHO").value()));
    const std::string user = library::UsuarioAtual();
    std::string quoted_user;
    // The user name goes into the statement as a quoted literal, in which a quote must be doubled:
    // ab'c becomes ab''c.
    for (const char character : user) {
        quoted_user += character;
        if (character == '\'')
            quoted_user += '\'';
    }
    std::string sql =
        "SELECT DISTINCT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Descrição\" FROM "
        "KORVA_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO IN (SELECT "
        "OCF.CODIGO_OBJETO_CUSTO FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OCF, "
        "KORVA_RH.FUNCIONARIO F WHERE OCF.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO AND "
        "UPPER(F.USERNAME) = UPPER('" +
        quoted_user +
        "') UNION ALL SELECT F.CODIGO_OBJETO_CUSTO FROM KORVA_RH.FUNCIONARIO F WHERE "
        "UPPER(F.USERNAME) = UPPER('" +
        quoted_user + "'))";
    // An account with several linked cost objects limits the choice to those. With none linked,
    // the user's whole list stays.
    if (plano_contas_unificado == 1 && Q_ContaContabil.active() && !Q_ContaContabil.isEmpty() &&
        ValorOuZero(Q_ContaContabil.fieldByName("POSSUI_OBJETO_CUSTO").value()) > 1)
        sql +=
            " AND EXISTS (SELECT 1 FROM korva_fis.conta_contabil_objeto_custo co WHERE "
            "co.codigo_objeto_custo = O.CODIGO_OBJETO_CUSTO AND co.codigo_conta_contabil = " +
            engine::formatNumber(
                ValorOuZero(Q_ContaContabil.fieldByName("CODIGO_CONTA_CONTABIL").value())) +
            ")";
    lookUp(*DBEdit12, sql, "CODIGO_OBJETO_CUSTO_ORCAMENTO");
}

void TF_Detalhe_Solicitacao_Compra_Usuario::btnOrdemServicoClick() {
    // Uses the same two null dates as edtOrdemServicoExit, so only orders that are still open can
    // be picked; the most recently opened come first.
    lookUp(*edtOrdemServico,
           "SELECT os.sequencial_ordem_servico \"Código\", os.data_abertura \"Data Abertura\", "
           "os.descricao_ordem_servico \"Descrição\" FROM korva_man.ordem_servico os WHERE "
           "os.data_pre_encerramento IS NULL AND os.data_encerramento IS NULL ORDER BY "
           "os.data_abertura DESC",
           "SEQUENCIAL_ORDEM_SERVICO", 3);
}

// ---- attachments

void TF_Detalhe_Solicitacao_Compra_Usuario::B_AdicionaAnexoClick() {
    // An attachment row refers to the request by year and number, so a request still being edited
    // is saved before the file is added and then reopened for editing.
    dataset::Query& row = request();
    if (row.state() == dataset::DataSetState::Edit ||
        row.state() == dataset::DataSetState::Insert) {
        Grava();
        Altera();
    }
    const QString path = controls::dialogs().openFileName(QStringLiteral("Adiciona Anexo"),
                                                          QStringLiteral("Todos (*)"));
    engine::Value added;
    // A cancelled dialog gives a blank path, and isFile() also turns down folders and missing
    // files. Nothing is inserted then, but the list is still read again.
    if (!path.trimmed().isEmpty() && QFileInfo(path).isFile()) {
        // Read before anything is written: an unreadable or oversized file stores nothing.
        std::vector<std::uint8_t> contents = readAttachmentFile(path);
        // The id is drawn beforehand because it is needed twice: for the insert and for finding
        // the new row after the list has been reopened.
        added = engine::Value::real(
            library::ProximaSequencia("KORVA_MAT.SQ_SOLICITACAO_COMPRA_ANEXOS"));
        // Inserted directly, not through Q_Anexos, with the file bound as binary data. The
        // supplier mark starts at 1, so a new attachment is marked for the supplier until the user
        // clears it. The name is stored without its folder, the date without its time (floor cuts
        // the fraction of the day), and the description is left for the user to type afterwards.
        detail::execute(
            {"insert into KORVA_MAT.SOLICITACAO_COMPRA_ANEXOS ",
             "  (id_solicitacao_compra_anexos, ano_solicitacao, numero_solicitacao,",
             "   nome_arquivo, anexo, enviar_fornecedor, usuario, data)",
             "values (:id, :ano_solicitacao, :numero_solicitacao, :nome_arquivo, :anexo, 1,",
             "        :usuario, :data)"},
            {{"id", added},
             {"ano_solicitacao", row.fieldByName("ANO_SOLICITACAO").value()},
             {"numero_solicitacao", row.fieldByName("NUMERO_SOLICITACAO").value()},
             {"nome_arquivo", engine::Value::text(QFileInfo(path).fileName().toStdString())},
             {"anexo", engine::Value::blob(std::move(contents))},
             {"usuario", engine::Value::text(library::UsuarioAtual())},
             {"data", engine::Value::dateTime(std::floor(library::DataServidor()))}});
    }
    // The insert went around the open list, so the list is read again to contain the new row;
    // locate then makes that row current.
    openAttachments();
    if (!added.isNull())
        Q_Anexos.locate("ID_SOLICITACAO_COMPRA_ANEXOS", added);
    // The description of the row is typed at once; an empty list has no row to describe.
    if (!Q_Anexos.isEmpty())
        Q_Anexos.edit();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_ExcluiAnexoClick() {
    // Covers a closed list, an empty one and a row that has no key yet, for which there is nothing
    // to delete in the database.
    if (!Q_Anexos.active() || Q_Anexos.isEmpty() ||
        Q_Anexos.fieldByName("ID_SOLICITACAO_COMPRA_ANEXOS").isNull())
        return;
    if (controls::dialogs().confirmYesNo(QStringLiteral("Deseja excluir o arquivo?")) !=
        controls::Answer::Yes)
        return;
    // Adding a file leaves its row in editing for the description, so the unfinished edit is
    // dropped before the row is deleted.
    if (Q_Anexos.state() != dataset::DataSetState::Browse)
        Q_Anexos.cancel();
    // The after_delete hook writes the deletion at once; cancelling the request afterwards does
    // not bring the file back.
    Q_Anexos.deleteRecord();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_VisualizaAnexoClick() {
    if (!Q_Anexos.active() || Q_Anexos.isEmpty())
        return;
    // A row without binary contents yields an empty byte list, so the steps below work the same
    // and would write an empty file.
    const engine::Value contents_value = Q_Anexos.fieldByName("ANEXO").value();
    const std::vector<std::uint8_t> contents = contents_value.type() == engine::ValueType::Blob
                                                   ? contents_value.blobBytes()
                                                   : std::vector<std::uint8_t>();
    const QString stored_name =
        QString::fromStdString(Q_Anexos.fieldByName("NOME_ARQUIVO").asString());
    // The file name used from here on, in messages and in the path, comes from attachmentBaseName
    // rather than straight from the stored text.
    const QString name = attachmentBaseName(stored_name);
    controls::DialogService& dialogs = controls::dialogs();
    // Judged by both the name and the contents. Such a file is not started; it is merely offered
    // for saving, and a blank target means the user gave that up.
    if (isExecutableAttachment(name, contents)) {
        if (dialogs.confirmYesNo(QStringLiteral("O anexo \"%1\" é um programa, script ou atalho e "
                                                "não será aberto, para proteger o computador.\r"
                                                "Deseja salvá-lo em uma pasta de sua escolha?")
                                     .arg(name)) != controls::Answer::Yes)
            return;
        const QString target =
            dialogs.saveFileName(QStringLiteral("Salvar Anexo"), QStringLiteral("Todos (*)"));
        if (!target.trimmed().isEmpty())
            writeAttachmentFile(target, contents);
        return;
    }
    // Each attachment in a folder of its own: two files of one name never overwrite each other.
    const QString folder = privateAttachmentFolder(dialogs.temporaryFolder()) + QLatin1Char('/') +
                           QString::fromStdString(engine::formatNumber(
                               Q_Anexos.fieldByName("ID_SOLICITACAO_COMPRA_ANEXOS").asFloat()));
    // mkpath() also succeeds when the folder already exists, so viewing the same attachment a
    // second time passes.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(folder).toStdString());
    const QString path = folder + QLatin1Char('/') + name;
    // Writes a copy for the program that opens it. Changes made to that copy are not read back
    // into the database.
    writeAttachmentFile(path, contents);
    if (!dialogs.openWithAssociatedProgram(path))
        dialogs.error(QStringLiteral("Não foi possível abrir o anexo \"%1\": nenhum programa está "
                                     "associado a este tipo de arquivo.")
                          .arg(name));
}

// ---- a request for a requisition item's shortfall

void TF_Detalhe_Solicitacao_Compra_Usuario::CriaSolicitacao(dataset::Query& MTable,
                                                            double CodigoMaterial,
                                                            double Quantidade,
                                                            double CodigoObjetoCusto,
                                                            double CodigoSolicitante) {
    // Creates a request with values supplied by another part of the program. They cannot be passed
    // to Novo() directly, so they wait in shortfall_, where Novo() picks them up while the new
    // record is being made.
    if (!MTable.active())
        MTable.open();
    shortfall_ = Shortfall{CodigoMaterial, Quantidade, CodigoObjetoCusto, CodigoSolicitante};
    // Clears the waiting values when this method ends, also when NovoRegistro throws. Without it,
    // the next ordinary new request would be filled with this material and quantity. Novo()
    // normally empties them earlier, and a second reset does no harm.
    struct Forget {
        std::optional<Shortfall>& shortfall;
        ~Forget() { shortfall.reset(); }
    } forget{shortfall_};
    NovoRegistro(MTable);
}

// The base class creates the record first; an ordinary new request ends there. For a waiting
// shortfall the codes are written straight into the fields, so no exit handler runs, and the
// names, the delivery date and the account have to be fetched here.
void TF_Detalhe_Solicitacao_Compra_Usuario::Novo() {
    framework::TF_DetailGrid2::Novo();
    if (!shortfall_)
        return;
    // Copied and released before any query runs, so the values are used once even if a later step
    // throws.
    const Shortfall shortfall = *shortfall_;
    shortfall_.reset();
    dataset::Query& row = request();
    row.fieldByName("CODIGO_MATERIAL").setAsFloat(shortfall.material);
    row.fieldByName("QUANTIDADE").setAsFloat(shortfall.quantity);
    row.fieldByName("CODIGO_OBJETO_CUSTO_ORCAMENTO").setAsFloat(shortfall.cost_object);
    // A requester of 0 stands for none and is stored as null, not as a code 0.
    if (shortfall.requester != 0)
        row.fieldByName("CODIGO_FUNCIONARIO").setAsFloat(shortfall.requester);
    else
        row.fieldByName("CODIGO_FUNCIONARIO").clear();
    row.fieldByName("DESC_OBJETO_CUSTO_ORCAMENTO")
        .setValue(firstValue({"SELECT descricao FROM KORVA_GER.OBJETO_CUSTO",
                              " WHERE codigo_objeto_custo = :codigo"},
                             {{"codigo", engine::Value::real(shortfall.cost_object)}}));
    row.fieldByName("NOME_FUNCIONARIO")
        .setValue(firstValue(
            {"SELECT nome FROM KORVA_RH.FUNCIONARIO", " WHERE codigo_funcionario = :codigo"},
            {{"codigo", engine::Value::real(shortfall.requester)}}));
    Q_Pesquisa_Material.close();
    detail::bindValue(Q_Pesquisa_Material, "material", engine::Value::real(shortfall.material));
    Q_Pesquisa_Material.open();
    // An unknown material leaves the request without names, delivery date or a new account; the
    // codes written above remain.
    if (Q_Pesquisa_Material.isEmpty())
        return;
    for (const char* field : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
        row.fieldByName(field).setValue(Q_Pesquisa_Material.fieldByName(field).value());
    // The material comes filled in, so nobody leaves its field: its delivery date is set here,
    // as typing it would, or the save would refuse an empty one.
    previsaoPeloLeadTime(engine::Value::real(shortfall.material));
    // The account the group configures with the commitment, else the group's own.
    const engine::Value family = Q_Pesquisa_Material.fieldByName("CODIGO_FAMILIA").value();
    const engine::Value group = Q_Pesquisa_Material.fieldByName("CODIGO_GRUPO").value();
    Q_Checagem3.close();
    detail::bindValue(Q_Checagem3, "familia", family);
    detail::bindValue(Q_Checagem3, "grupo", group);
    // The account that the new record already carries, if any. When it is null the query finds
    // nothing, and the group's own account is used instead.
    detail::bindValue(Q_Checagem3, "empenho", row.fieldByName("CODIGO_EMPENHO").value());
    Q_Checagem3.open();
    engine::Value account;
    if (!Q_Checagem3.isEmpty()) {
        account = Q_Checagem3.fieldByName("CODIGO_EMPENHO").value();
    } else {
        Q_Checagem2.close();
        detail::bindValue(Q_Checagem2, "familia", family);
        detail::bindValue(Q_Checagem2, "grupo", group);
        Q_Checagem2.open();
        if (!Q_Checagem2.isEmpty())
            account = Q_Checagem2.fieldByName("CODIGO_EMPENHO").value();
    }
    // Written even when null: a group without an account leaves the request with neither code nor
    // description, so no earlier value stays behind.
    row.fieldByName("CODIGO_EMPENHO").setValue(account);
    row.fieldByName("DESCRICAO_EMPENHO")
        .setValue(account.isNull() ? engine::Value()
                                   : firstValue({"SELECT descricao FROM KORVA_GER.EMPENHO",
                                                 " WHERE codigo_empenho = :codigo"},
                                                {{"codigo", account}}));
}

}  // namespace korva::requisitions
