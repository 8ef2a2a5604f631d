/*
 * Approves or unapproves the items of the requisition on the list's current row, singly or all
 * together, and shows the consumption quota of the selected item. AtivaQuery loads the items
 * through the filter chosen by the radio buttons, and moving to a row reopens the quota for it. A
 * quantity typed in the grid stays in the cached row until the approve button writes it. Both
 * writing paths run inside inWriteTransaction: they reread the stored rows, check the quota,
 * update, and return an Outcome that decides between commit and rollback. The click handlers turn
 * that Outcome into a message once the transaction has ended, then reload the list unless the
 * quota refused. FormShow has to set ano_ and mes_ before the items open, because the quota
 * queries depend on them.
 */
#include "korva/requisitions/U_Aprovar_Requisicao_Novo.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_label.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_styles.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/database.h"
#include "korva/i18n/style_repository.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Requisicao_Novo_Cota_Consumo.h"
#include "temporary_query.h"

namespace korva::requisitions {

namespace {

using detail::execute;
using detail::firstValue;
using detail::openQuery;
using engine::Value;

const QColor kNavy(0, 0, 128);
const QColor kDarkRed(0xD2, 0, 0);
const QColor kApprovedText(0, 128, 0);

// :FILTRO is not a bind parameter: AtivaQuery replaces it as text before the query opens. The
// outer join (+) keeps items without a cost object in the list. ATENDIDAS comes from the
// requisition and not from the item, so whichever row is current can answer whether the
// requisition was attended.
constexpr const char* kItensSql =
    "SELECT /*PRG# 1482*/ * FROM( SELECT I.CODIGO_MATERIAL, M.NOME \"Nome Material\", "
    "R.ATENDIDA ATENDIDAS, I.ANO_REQUISICAO, I.NUMERO_REQUISICAO, I.CODIGO_CTE, "
    "I.ANO_ORDEM_SERVICO, I.NUMERO_ORDEM_SERVICO, I.SEQUENCIAL_MATERIAL, "
    "I.CODIGO_OBJETO_CUSTO, O.DESCRICAO \"Descrição Objeto Custo\", I.CODIGO_ALMOXARIFADO, "
    "A.NOME \"Descricao Almoxarifado\", I.QUANTIDADE_REQUISITADA, M.CODIGO_UNIDADE_MEDIDA, "
    "I.QUANTIDADE_RETIRADA, I.DATA_ATENDIMENTO, I.ORIGEM, I.QUANTIDADE_APROVADA, "
    "I.CODIGO_LOCAL, I.CODIGO_EQUIPAMENTO, I.VALOR_UNITARIO, I.REQUISICAO_VALOR, "
    "M.CODIGO_FAMILIA, M.CODIGO_GRUPO, F.CONTROLA_COTA_CONSUMO FROM KORVA_MAT.ITEM_REQUISICAO "
    "I, KORVA_MAT.REQUISICAO R, KORVA_MAT.MATERIAL M, KORVA_MAT.ALMOXARIFADO A, "
    "KORVA_GER.OBJETO_CUSTO O, KORVA_MAT.FAMILIA F WHERE I.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
    "AND I.NUMERO_REQUISICAO = R.NUMERO_REQUISICAO AND I.CODIGO_ALMOXARIFADO = "
    "A.CODIGO_ALMOXARIFADO AND I.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO (+) AND "
    "M.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND I.ANO_REQUISICAO = :ANO_REQUISICAO AND "
    "I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO :FILTRO )";

// The columns the modify statement writes: the item is still as the window read it when all
// of them are.
constexpr const char* kWrittenColumns[] = {"CODIGO_OBJETO_CUSTO", "CODIGO_ALMOXARIFADO",
                                           "QUANTIDADE_REQUISITADA", "QUANTIDADE_APROVADA",
                                           "CODIGO_LOCAL"};

constexpr const char* kSemPermissao =
    "Operação não permitida. O usuário atual não possui permissão de modificar este produto !";
constexpr const char* kAlteradoPorOutro =
    "Este item foi alterado por outro usuário depois que a lista foi lida. Nada foi gravado: a "
    "lista foi atualizada, confira o item e repita a operação.";
constexpr const char* kItensAlteradosPorOutro =
    "Itens desta requisição foram alterados por outro usuário depois que a lista foi lida. Nada "
    "foi gravado: a lista foi atualizada, confira os itens e repita a operação.";
constexpr const char* kQuantidadeInvalida =
    "Quantidade aprovada inválida: informe um valor entre 0 e a quantidade requisitada.";

QString qs(const char* text) {
    return QString::fromUtf8(text);
}

// Null equals only null here, so a stored 0 against a null read counts as a change. Other values
// are compared as numbers, which makes 5 and 5.0 the same whatever type the engine returned.
bool sameValue(const Value& stored, const Value& read) {
    if (stored.isNull() || read.isNull())
        return stored.isNull() && read.isNull();
    return stored.toDouble() == read.toDouble();
}

// Format 'f' with no decimals keeps a long code readable in messages: 1234567 gives "1234567", not
// an exponent form.
QString codeText(const Value& code) {
    return QString::number(code.toDouble(), 'f', 0);
}

// The quota of one material for one cost object in the company and year, as figures of the
// period that ends with `mes`.
void setQuotaStatement(dataset::Query& query) {
    // The :mes parameter appears in four function calls and is bound once by name in bindQuota. No
    // row for the combination means that the material has no quota, which the callers report as
    // NoQuota. The tipo_cota column is what atualiza_meses needs to find the first month of the
    // period.
    query.setSql({"SELECT /*PRG# 1482*/ c.codigo_material,",
                  "  korva_mat.pkg_cota_consumo.cota(c.codigo_empresa, c.codigo_objeto_custo, "
                  "c.codigo_material, c.ano, :mes) cota,",
                  "  korva_mat.pkg_cota_consumo.requisitado(c.codigo_empresa, "
                  "c.codigo_objeto_custo, c.codigo_material, c.ano, :mes) requisitado,",
                  "  korva_mat.pkg_cota_consumo.consumido(c.codigo_empresa, "
                  "c.codigo_objeto_custo, c.codigo_material, c.ano, :mes) consumido,",
                  "  korva_mat.pkg_cota_consumo.saldo_disponivel(c.codigo_empresa, "
                  "c.codigo_objeto_custo, c.codigo_material, c.ano, :mes) saldo,",
                  "  c.tipo_cota", "FROM korva_mat.cota_consumo c",
                  "WHERE c.codigo_empresa = :codigo_empresa AND c.ano = :ano",
                  "  AND c.codigo_objeto_custo = :codigo_objeto_custo",
                  "  AND c.codigo_material = :codigo_material"});
}

// Leaves the query closed with its new parameters; the caller opens it. The cost object is passed
// on as the value it is and not converted to a number, since a null turned into 0 would ask for
// cost object 0.
void bindQuota(dataset::Query& query, const Value& empresa, int ano, int mes,
               const Value& objeto_custo, const Value& material) {
    query.close();
    query.paramByName("codigo_empresa").setAsFloat(empresa.toDouble());
    query.paramByName("ano").setAsFloat(ano);
    query.paramByName("mes").setAsFloat(mes);
    query.paramByName("codigo_objeto_custo").setValue(objeto_custo);
    query.paramByName("codigo_material").setAsFloat(material.toDouble());
}

// Runs `work` in a transaction that holds the write lock from its start, so what it reads
// stays true until it writes; commits only when the work wrote.
template <class Outcome, class Work>
Outcome inWriteTransaction(Work work, Outcome written) {
    dataset::Database* database = dataset::Database::find("Data_Base");
    if (database == nullptr)
        throw std::runtime_error("Banco de dados Data_Base não encontrado");
    // Starting the transaction stays outside the try block: if it fails, there is nothing to roll
    // back.
    database->startTransaction();
    try {
        // A refusal is returned as an ordinary outcome and ends in a rollback, just as an
        // exception does, so the work may return from any point without cleaning up. The caller
        // receives the outcome after the transaction is over and can then open a message box
        // without holding the write lock.
        const Outcome outcome = work();
        if (outcome == written)
            database->commit();
        else
            database->rollback();
        return outcome;
    } catch (...) {
        database->rollback();
        throw;
    }
}

// The grid over the items: only the approved quantity can be typed, and only while the field
// is not read-only (consultation). A typed quantity is posted to the row at once.
class ItemGridModel : public controls::DatasetTableModel {
  public:
    using Typed = std::function<void(int row, const QString& text)>;
    ItemGridModel(dataset::DataSource& source, QObject* parent, Typed typed)
        : DatasetTableModel(source, parent), typed_(std::move(typed)) {}

    // Adds the editable flag to the approved quantity alone. The read-only state it looks at is
    // set by Q_Item_RequisicaoAfterOpen from the consultation flag, so a window opened for
    // consultation offers no editor.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = DatasetTableModel::flags(index);
        if (const dataset::Field* field = approvedField(index); field && !field->readOnly())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // The editor gets the bare number, without the grouping and the five decimals of the display
    // format, so that typeApprovedQuantity can parse what comes back: 1234.5 is offered as
    // "1234.5". The value is taken from the row the view asks about, which need not be the current
    // one, and a null opens an empty editor.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::EditRole) {
            if (const dataset::Field* field = approvedField(index)) {
                const Value value =
                    field->dataSet().valueAt(static_cast<std::size_t>(index.row()), *field);
                return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
            }
        }
        return DatasetTableModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || approvedField(index) == nullptr)
            return false;
        // The callback may throw, for instance the Abort that follows a refused quantity, and an
        // exception must not travel through Qt's view code. runReported stands between the two,
        // and its result tells the view whether the value was taken.
        return controls::runReported([&] { typed_(index.row(), value.toString()); });
    }

  private:
    // The one test the three overrides share for the editable column. It gives null for an invalid
    // index, another column or a closed query, and each override then falls back to plain,
    // non-editable behaviour.
    const dataset::Field* approvedField(const QModelIndex& index) const {
        if (!index.isValid() || fieldNameAt(index.column()) != "QUANTIDADE_APROVADA")
            return nullptr;
        const dataset::Query* items = query();
        return items && items->active() ? items->findField("QUANTIDADE_APROVADA") : nullptr;
    }

    Typed typed_;
};

// An invalid colour, the default, leaves the label's palette alone, so it follows the style.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, bool bold = false,
                 const QColor& color = QColor()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    if (color.isValid()) {
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, color);
        label->setPalette(colors);
    }
    return label;
}

// The field name is read as UTF-8 because some column aliases carry accents, such as "Requisição";
// object names are plain ASCII.
controls::DataLabel* addDataText(QWidget* parent, const char* name, dataset::DataSource& source,
                                 const char* field, const QColor& color = kNavy) {
    auto* text = new controls::DataLabel(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setDataSource(&source);
    text->setFieldName(QString::fromUtf8(field));
    QFont font = text->font();
    font.setBold(true);
    text->setFont(font);
    QPalette colors = text->palette();
    colors.setColor(QPalette::WindowText, color);
    text->setPalette(colors);
    return text;
}

}  // namespace

// Only wires statements, handlers and controls together; no query is opened before FormShow, when
// the header row and the consultation flag are needed.
TF_Aprovar_Requisicao_Novo::TF_Aprovar_Requisicao_Novo(dataset::DataSource& DSQ_Requisicao,
                                                       QWidget* parent)
    : TF_Single_Form(parent), ds_requisicao_(DSQ_Requisicao) {
    setObjectName(QStringLiteral("F_Aprovar_Requisicao_Novo"));
    setWindowTitle(QStringLiteral("Aprovar Requisição"));
    resize(759, 469);

    // The OLD_ parameters carry the values as they were read, supplied by the change that
    // writeCurrentItem builds. NVL makes null and 0 both count as not approved: a row read with
    // null still matches a stored 0, while a row read with 0 no longer matches once another
    // session has stored 5.
    update_sql1_.setModifySql(
        {"update /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO",
         "   set CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,",
         "       CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,",
         "       QUANTIDADE_REQUISITADA = :QUANTIDADE_REQUISITADA,",
         "       QUANTIDADE_APROVADA = :QUANTIDADE_APROVADA,",
         "       CODIGO_LOCAL = :CODIGO_LOCAL", " where CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL",
         "   and ANO_REQUISICAO = :OLD_ANO_REQUISICAO",
         "   and NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO",
         // only while another user has not changed the approval meanwhile
         "   and NVL(QUANTIDADE_APROVADA, 0) = NVL(:OLD_QUANTIDADE_APROVADA, 0)"});
    update_sql1_.setInsertSql(
        {"insert into /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO",
         "  (CODIGO_MATERIAL, ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_OBJETO_CUSTO,",
         "   CODIGO_ALMOXARIFADO, QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA, CODIGO_LOCAL)",
         "values",
         "  (:CODIGO_MATERIAL, :ANO_REQUISICAO, :NUMERO_REQUISICAO, :CODIGO_OBJETO_CUSTO,",
         "   :CODIGO_ALMOXARIFADO, :QUANTIDADE_REQUISITADA, :QUANTIDADE_APROVADA, :CODIGO_LOCAL)"});
    update_sql1_.setDeleteSql({"delete from /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO",
                               " where CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL",
                               "   and ANO_REQUISICAO = :OLD_ANO_REQUISICAO",
                               "   and NUMERO_REQUISICAO = :OLD_NUMERO_REQUISICAO"});
    // With cached updates a post changes the row in memory, not the table. That is what lets a
    // typed quantity wait for the approve button, and it also means that reopening the query drops
    // quantities typed on other rows.
    q_item_requisicao_.setCachedUpdates(true);
    q_item_requisicao_.setUpdateObject(&update_sql1_);
    q_item_requisicao_.events.after_open = [this](dataset::Query& q) {
        Q_Item_RequisicaoAfterOpen(q);
    };
    q_item_requisicao_.events.after_insert = [this](dataset::Query& q) {
        Q_Item_RequisicaoAfterInsert(q);
    };
    q_item_requisicao_.events.before_post = [this](dataset::Query& q) {
        Q_Item_RequisicaoBeforePost(q);
    };
    q_item_requisicao_.events.after_scroll = [this](dataset::Query& q) {
        Q_Item_RequisicaoAfterScroll(q);
    };

    // Selects what "approve all" may touch: items of a family and group the user is allowed to
    // authorise whose approved quantity is exactly 0. An item already approved in part, say 3 of
    // 10, is left as it is, and so is one whose approved quantity is null. The order by material
    // makes the quota check stop at the lowest refused code.
    q_aprovar_itens_.setSql(
        {"SELECT /*PRG# 1482*/ I.NUMERO_REQUISICAO, I.ANO_REQUISICAO, I.CODIGO_MATERIAL,",
         "       I.QUANTIDADE_APROVADA, I.QUANTIDADE_REQUISITADA, G.USUARIO,",
         "       I.CODIGO_OBJETO_CUSTO, F.CONTROLA_COTA_CONSUMO",
         "  FROM KORVA_MAT.ITEM_REQUISICAO I, KORVA_MAT.MATERIAL M, KORVA_MAT.GRUPO_USUARIO G,",
         "       KORVA_MAT.FAMILIA F", " WHERE I.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
         "   AND M.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND M.CODIGO_GRUPO = G.CODIGO_GRUPO",
         "   AND M.CODIGO_FAMILIA = F.CODIGO_FAMILIA",
         "   AND G.USUARIO = :USUARIO AND G.AUTORIZA_REQUISICAO = 1",
         "   AND I.QUANTIDADE_APROVADA = 0",
         "   AND I.NUMERO_REQUISICAO = :NUMERO_REQUISICAO AND I.ANO_REQUISICAO = :ANO_REQUISICAO",
         " ORDER BY I.CODIGO_MATERIAL"});

    setQuotaStatement(q_cota_consumo_);
    q_cota_consumo_.events.after_open = [this](dataset::Query& q) { Q_CotaConsumoAfterOpen(q); };

    buildToolBar();
    buildHeaderPanel();
    buildGrid();
    buildQuotaPanel();
}

TF_Aprovar_Requisicao_Novo::~TF_Aprovar_Requisicao_Novo() {
    // The base's destructor would only reach its own handler.
    controls::runReported([this] { FormDestroy(); });
    // The members, among them the item query, are destroyed before the base class deletes the
    // child widgets. Detaching the model here keeps the grid from reading a query that no longer
    // exists.
    dbgrid1_->setDatasetModel(nullptr);
}

void TF_Aprovar_Requisicao_Novo::buildToolBar() {
    QToolBar& bar = *ToolBar1();
    auto* splitter1 = new QWidget(&bar);
    splitter1->setObjectName(QStringLiteral("Splitter1"));
    splitter1->setFixedWidth(3);
    bar.addWidget(splitter1);
    const auto button = [&bar](const char* name, const char* caption, const char* hint) {
        return controls::addToolBarButton(
            bar, {QString::fromLatin1(name), qs(caption), qs(hint), QIcon(), false, {111, 26}});
    };
    b_aprovar_ = button("b_aprovar", "&Aprovar", "Aprovar item requisição");
    b_nao_aprovar_ = button("b_nao_aprovar", "&Não Aprovar", "Cancela os itens aprovados");
    b_aprovar_todas_ = button("b_aprovar_todas", "Ap&rovar Todos", "Aprovar todos os itens");
    // guardedSlot is needed because these handlers throw Abort after a quota refusal, and an
    // exception must not leave a Qt slot.
    connect(b_aprovar_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { b_aprovarClick(); }));
    connect(b_nao_aprovar_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { b_nao_aprovarClick(); }));
    connect(b_aprovar_todas_, &QToolButton::clicked, this,
            controls::guardedSlot([this](bool) { b_aprovar_todasClick(); }));
}

void TF_Aprovar_Requisicao_Novo::buildHeaderPanel() {
    auto* panel3 = new QFrame(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* layout = new QGridLayout(panel3);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(8);
    layout->addWidget(addLabel(panel3, "Label1", qs("Requisição")), 0, 0);
    // "Requisição" is the name of a field in the list's data set here, not a caption; renaming
    // that alias in the list's statement would break this text.
    layout->addWidget(addDataText(panel3, "DBText1", ds_requisicao_, "Requisição"), 0, 1);
    layout->addWidget(addLabel(panel3, "Label2", QStringLiteral("Data")), 0, 2);
    layout->addWidget(addDataText(panel3, "DBText2", ds_requisicao_, "DATA"), 0, 3);
    layout->addWidget(addLabel(panel3, "Label3", QStringLiteral("Solicitante")), 0, 4);
    layout->addWidget(addDataText(panel3, "DBText3", ds_requisicao_, "SOLICITANTE"), 0, 5);
    layout->setColumnStretch(5, 1);

    using T = TF_Aprovar_Requisicao_Novo;
    auto* filters = new QHBoxLayout;
    filters->setSpacing(8);  // the style puts no gap between a label and a radio button
    filters->addWidget(addLabel(panel3, "Label4", QStringLiteral("Exibir:")));
    // The three buttons share panel3 as parent, so Qt keeps them mutually exclusive. AtivaQuery
    // relies on this: it tests two of them and takes the remaining case as "all items".
    const auto radio = [&](const char* name, const char* caption, void (T::*handler)()) {
        auto* button = new QRadioButton(qs(caption), panel3);
        button->setObjectName(QString::fromLatin1(name));
        filters->addWidget(button);
        connect(button, &QRadioButton::clicked, this,
                controls::guardedSlot([this, handler](bool) { (this->*handler)(); }));
        return button;
    };
    radio_button3_ = radio("RadioButton3", "Todas", &T::RadioButton3Click);
    radio_button1_ =
        radio("RadioButton1", "Aguardando aprovação / Não aprovadas", &T::RadioButton1Click);
    radio_button2_ = radio("RadioButton2", "Aprovadas", &T::RadioButton2Click);
    // The handlers hang on clicked, which Qt does not emit for a check made by code, so this
    // default runs no query while the window is still being built.
    radio_button3_->setChecked(true);
    filters->addStretch(1);
    layout->addLayout(filters, 1, 0, 1, 6);
    clientLayout().addWidget(panel3);
}

void TF_Aprovar_Requisicao_Novo::buildGrid() {
    dbgrid1_ = new controls::DataGrid(this);
    dbgrid1_->setObjectName(QStringLiteral("DBGrid1"));
    // The model hands an edited row and its raw text to typeApprovedQuantity, which does the
    // parsing, the range check and the post; the model itself writes nothing.
    auto* model = new ItemGridModel(
        ds_item_requisicao_, dbgrid1_,
        [this](int row, const QString& text) { typeApprovedQuantity(row, text); });
    model->setObjectName(QStringLiteral("DBGrid1Model"));
    model->setColumns({{QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material"), 65},
                       {QStringLiteral("Nome Material"), QStringLiteral("Nome"), 190},
                       {QStringLiteral("QUANTIDADE_REQUISITADA"), qs("Qtd. Requisitada"), 110},
                       {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Unid."), 45},
                       {QStringLiteral("QUANTIDADE_APROVADA"), qs("Qtd. Aprovada"), 100},
                       {QStringLiteral("CODIGO_OBJETO_CUSTO"), qs("Obj. Custo"), 70},
                       {qs("Descrição Objeto Custo"), qs("Descrição Objeto Custo"), 0}});
    // DBGrid1DrawColumnCell: approved items in green; the selected row keeps the selection's text.
    model->setRowColor([this](int row) -> std::optional<QColor> {
        const dataset::Field* field = q_item_requisicao_.findField("QUANTIDADE_APROVADA");
        // A row past the end of the data set gets the normal colour instead of an out-of-range
        // read. Null and 0 also keep the normal colour below, so green means that some quantity
        // above 0 is approved, even if it is less than requested.
        if (field == nullptr || row >= q_item_requisicao_.recordCount())
            return std::nullopt;
        const Value value = q_item_requisicao_.valueAt(static_cast<std::size_t>(row), *field);
        if (!value.isNull() && value.toDouble() > 0)
            return kApprovedText;
        return std::nullopt;
    });
    dbgrid1_->setGridStyles(
        controls::gridStyles(i18n::mainStyleRepository(), QStringLiteral("Default")));
    dbgrid1_->setDatasetModel(model);
    // Any key, a double click or the edit key opens an editor, but the model's flags confine this
    // to the approved quantity column. The other columns stay read-only without further settings
    // here.
    dbgrid1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    // The last column is declared with width 0 and takes whatever space the others leave.
    dbgrid1_->horizontalHeader()->setStretchLastSection(true);
    clientLayout().addWidget(dbgrid1_, 1);
}

void TF_Aprovar_Requisicao_Novo::buildQuotaPanel() {
    group_box1_ = new QGroupBox(this);
    group_box1_->setObjectName(QStringLiteral("GroupBox1"));
    QFont bold = group_box1_->font();
    bold.setBold(true);
    group_box1_->setFont(bold);
    auto* box = new QVBoxLayout(group_box1_);
    box->setContentsMargins(8, 4, 8, 6);

    auto* panel1 = new QFrame(group_box1_);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* cost_object = new QHBoxLayout(panel1);
    cost_object->setContentsMargins(0, 0, 0, 0);
    cost_object->addWidget(addLabel(panel1, "Label5", QStringLiteral("Objeto de Custo: "), true));
    label6_ = addLabel(panel1, "Label6", QString(), true, kNavy);
    cost_object->addWidget(label6_, 1);
    box->addWidget(panel1);

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(24);
    const auto column = [&](int index, QLabel* title, controls::DataLabel* value) {
        title->setAlignment(Qt::AlignCenter);
        value->setAlignment(Qt::AlignCenter);
        figures->addWidget(title, 0, index);
        figures->addWidget(value, 1, index);
    };
    // These texts are bound to the quota data source, so reopening the quota query is enough to
    // refresh them; the title with month and year is set in FormShow.
    quota_texts_ = {addDataText(group_box1_, "DBText7", ds_cota_consumo_, "COTA"),
                    addDataText(group_box1_, "DBText6", ds_cota_consumo_, "REQUISITADO"),
                    addDataText(group_box1_, "DBText5", ds_cota_consumo_, "CONSUMIDO"),
                    addDataText(group_box1_, "DBText4", ds_cota_consumo_, "SALDO", kDarkRed)};
    label8_ = addLabel(group_box1_, "Label8", qs("Não Retirado"), true, Qt::blue);
    label9_ = addLabel(group_box1_, "Label9", QStringLiteral("Consumido"), true, Qt::blue);
    column(0, addLabel(group_box1_, "Label7", QStringLiteral("Cota"), true), quota_texts_[0]);
    column(1, label8_, quota_texts_[1]);
    column(2, label9_, quota_texts_[2]);
    column(3, addLabel(group_box1_, "Label10", QStringLiteral("Saldo"), true), quota_texts_[3]);
    // QLabel has no click signal, so the two labels that act as links are watched through this
    // window's eventFilter, which recognises them by pointer.
    for (QLabel* link : {label8_, label9_}) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        link->setCursor(Qt::PointingHandCursor);
        link->setToolTip(QStringLiteral("Clique aqui para Visualizar Detalhes"));
        link->installEventFilter(this);
    }
    box->addLayout(figures);
    clientLayout().addWidget(group_box1_);
}

// The requisition is whatever row the list's data set stands on at the moment of the call. The
// list must therefore stay on the same row while this window is open: the item query and the
// approval stamp read the key afresh through here, whereas ano_ and mes_ keep what FormShow found.
dataset::Query& TF_Aprovar_Requisicao_Novo::header() const {
    dataset::Query* query = ds_requisicao_.dataSet();
    if (query == nullptr)
        throw std::runtime_error("A janela de aprovação não tem a requisição da lista");
    return *query;
}

// Activation reaches the window each time it regains the focus, so the buttons are set again then.
// The base class still handles the event afterwards.
bool TF_Aprovar_Requisicao_Novo::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        controls::runReported([this] { FormActivate(); });
    return TF_Single_Form::event(event);
}

// Turns a mouse release on one of the two link labels into its detail window. The release is
// passed on to the base filter as well, not swallowed here.
bool TF_Aprovar_Requisicao_Novo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == label8_)
            controls::runReported([this] { Label8Click(); });
        else if (watched == label9_)
            controls::runReported([this] { Label9Click(); });
    }
    return TF_Single_Form::eventFilter(watched, event);
}

void TF_Aprovar_Requisicao_Novo::FormShow() {
    TF_Single_Form::FormShow();
    dataset::Query& requisicao = header();
    // Year and month are set before AtivaQuery, because moving onto an item runs the quota query
    // with both of them. The other way round, the quota would be asked for a period left over from
    // before.
    ano_ = static_cast<int>(requisicao.fieldByName("ANO_REQUISICAO").asInteger());
    const double data = requisicao.fieldByName("DATA").asDateTime();
    // The date is a day count from 30 December 1899 with the time as its fraction. For example,
    // 45000.75 is floored to 45000, which is 15 March 2023, so mes_ becomes 3 and the title shows
    // the month as "03".
    mes_ = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(data))).month();
    group_box1_->setTitle(
        QStringLiteral("Cota Consumo %1/%2").arg(mes_, 2, 10, QLatin1Char('0')).arg(ano_));
    AtivaQuery();
    group_box1_->setVisible(q_item_requisicao_.fieldByName("CONTROLA_COTA_CONSUMO").asInteger() ==
                            1);
    for (QToolButton* button : {b_aprovar_, b_nao_aprovar_, b_aprovar_todas_})
        button->setEnabled(!consulta);
    q_item_requisicao_.fieldByName("QUANTIDADE_APROVADA").setReadOnly(consulta);
    // Adds the condition the loop above does not know: an attended requisition keeps the three
    // buttons disabled even outside consultation.
    HabilitaBotoesAprovacao();
}

void TF_Aprovar_Requisicao_Novo::FormActivate() {
    HabilitaBotoesAprovacao();
}

void TF_Aprovar_Requisicao_Novo::FormDestroy() {
    TF_Single_Form::FormDestroy();
    q_item_requisicao_.close();  // unwritten typed quantities go with it
}

// Approval is closed for a requisition that was attended and in consultation. A closed query
// counts as not attended; changeCurrentItem checks for a closed or empty list itself before it
// acts.
void TF_Aprovar_Requisicao_Novo::HabilitaBotoesAprovacao() {
    const dataset::Field* atendidas =
        q_item_requisicao_.active() ? q_item_requisicao_.findField("ATENDIDAS") : nullptr;
    const bool attended = atendidas != nullptr && atendidas->asInteger() == 1;
    for (QToolButton* button : {b_aprovar_, b_nao_aprovar_, b_aprovar_todas_})
        button->setEnabled(!consulta && !attended);
}

void TF_Aprovar_Requisicao_Novo::AtivaQuery() {
    dataset::Query& requisicao = header();
    q_item_requisicao_.close();
    // The full statement is set again at each reload because the substitution below consumes the
    // :FILTRO placeholder. Without this, the second change of filter would find nothing to replace
    // and keep the old condition.
    q_item_requisicao_.setSql({kItensSql});
    std::string filtro;
    // With neither button checked the filter stays empty and all items are listed. Both conditions
    // are comparisons, which SQL does not satisfy for null, so an item with a null approved
    // quantity shows in the unfiltered list alone.
    if (radio_button1_->isChecked())
        filtro = "AND I.QUANTIDADE_APROVADA <= 0";
    else if (radio_button2_->isChecked())
        filtro = "AND I.QUANTIDADE_APROVADA > 0";
    library::SubstituiSQL(q_item_requisicao_, ":FILTRO", filtro);
    q_item_requisicao_.paramByName("ANO_REQUISICAO")
        .setAsFloat(requisicao.fieldByName("ANO_REQUISICAO").asFloat());
    q_item_requisicao_.paramByName("NUMERO_REQUISICAO")
        .setAsFloat(requisicao.fieldByName("NUMERO_REQUISICAO").asFloat());
    q_item_requisicao_.open();
    if (q_item_requisicao_.isEmpty())
        group_box1_->hide();  // no item: no quota to show
    HabilitaBotoesAprovacao();
}

// Runs at every open, so a reload through AtivaQuery gives the fields their formats and the
// consultation lock again. The grid model depends on that lock to decide whether a cell can be
// edited.
void TF_Aprovar_Requisicao_Novo::Q_Item_RequisicaoAfterOpen(dataset::Query& query) {
    query.fieldByName("QUANTIDADE_REQUISITADA").setDisplayFormat(",0.00000");
    dataset::Field& aprovada = query.fieldByName("QUANTIDADE_APROVADA");
    aprovada.setDisplayFormat(",0.00000");
    aprovada.setReadOnly(consulta);
}

// Permission belongs to the user together with the material's family and group, so it can differ
// between items of one requisition. A null answer counts as a refusal, like any value other than
// 1. The table is queried at each call, so a right that was just changed takes effect without
// reopening the window.
bool TF_Aprovar_Requisicao_Novo::mayChangeItem(dataset::Query& item) const {
    const Value autoriza = firstValue(
        {"SELECT /*PRG# 1482*/ autoriza_requisicao FROM KORVA_MAT.Grupo_Usuario",
         "WHERE (codigo_grupo = :grupo AND codigo_familia = :familia AND usuario = :usuario )"},
        {{"grupo", Value::real(item.fieldByName("CODIGO_GRUPO").asFloat())},
         {"familia", Value::real(item.fieldByName("CODIGO_FAMILIA").asFloat())},
         {"usuario", Value::text(nome_usuario.toStdString())}});
    return !autoriza.isNull() && autoriza.toDouble() == 1;
}

// Only tells the user and returns the focus to the grid. Stopping the operation is left to the
// caller, which cancels the edit or returns before writing.
void TF_Aprovar_Requisicao_Novo::refuseItemChange() {
    controls::dialogs().error(qs(kSemPermissao));
    dbgrid1_->setFocus();
}

void TF_Aprovar_Requisicao_Novo::Q_Item_RequisicaoAfterInsert(dataset::Query& query) {
    if (mayChangeItem(query))
        return;
    refuseItemChange();
    query.cancel();
}

// Checks the right when a typed quantity is posted, before it is even cached. It refuses by
// cancelling the edit and throws nothing, so the typed quantity is dropped and the user sees a
// single message.
void TF_Aprovar_Requisicao_Novo::Q_Item_RequisicaoBeforePost(dataset::Query& query) {
    if (mayChangeItem(query))
        return;
    refuseItemChange();
    query.cancel();
}

void TF_Aprovar_Requisicao_Novo::typeApprovedQuantity(int row, const QString& text) {
    auto* model = static_cast<controls::DatasetTableModel*>(dbgrid1_->model());
    // The edited row is made current first, since the field reads, the edit and the post below act
    // on the current row.
    model->setCurrentRow(row);
    dataset::Query& item = q_item_requisicao_;
    // both "2,5" and "2.5" read as two and a half
    QString typed = text.trimmed();
    // A comma marks the text as having a decimal comma, so dots are taken as thousands separators
    // and removed: "1.234,5" becomes "1234.5". Without a comma a dot is the decimal point, so
    // "1.234" reads as a little over one.
    if (typed.contains(QLatin1Char(',')))
        typed = typed.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool number = false;
    const double quantity = typed.toDouble(&number);
    const double requested = item.fieldByName("QUANTIDADE_REQUISITADA").asFloat();
    // Both limits are allowed: with 10 requested, 0 and 10 pass, while 12 and -1 are refused.
    // Empty text fails the conversion and is refused too. Abort follows because the message has
    // already been shown.
    if (!number || quantity < 0 || quantity > requested) {
        controls::dialogs().error(qs(kQuantidadeInvalida));
        throw dataset::Abort();
    }
    item.edit();
    // A failed assignment or post must not leave the row in edit state, so the edit is cancelled
    // before the exception goes on.
    try {
        item.fieldByName("QUANTIDADE_APROVADA").setAsFloat(quantity);
        item.post();  // the before-post handler may refuse and cancel
    } catch (...) {
        item.cancel();
        throw;
    }
}

// Keeps the quota panel in step with the selected item. A family without quota control hides the
// panel and skips the quota query; otherwise the figures are read before the panel appears.
void TF_Aprovar_Requisicao_Novo::Q_Item_RequisicaoAfterScroll(dataset::Query& query) {
    if (query.fieldByName("CONTROLA_COTA_CONSUMO").asInteger() != 1) {
        group_box1_->hide();
        return;
    }
    reopenQuota();
    group_box1_->show();
    label6_->setText(
        QString::fromStdString(query.fieldByName("CODIGO_OBJETO_CUSTO").asString()) +
        QStringLiteral(" - ") +
        QString::fromStdString(query.fieldByName("Descrição Objeto Custo").asString()));
}

// Reads the quota for the current item and derives the month range from its type. Besides the
// display, writeCurrentItem calls it inside its transaction, so after an approval attempt the
// panel shows the same balance the decision was based on.
void TF_Aprovar_Requisicao_Novo::reopenQuota() {
    const dataset::Query& item = q_item_requisicao_;
    bindQuota(q_cota_consumo_, header().fieldByName("CODIGO_EMPRESA").value(), ano_, mes_,
              item.fieldByName("CODIGO_OBJETO_CUSTO").value(),
              item.fieldByName("CODIGO_MATERIAL").value());
    q_cota_consumo_.open();
    atualiza_meses(mes_,
                   QString::fromStdString(q_cota_consumo_.fieldByName("TIPO_COTA").asString()));
}

void TF_Aprovar_Requisicao_Novo::Q_CotaConsumoAfterOpen(dataset::Query& query) {
    for (const char* name : {"COTA", "REQUISITADO", "CONSUMIDO", "SALDO"})
        query.fieldByName(name).setDisplayFormat("##,##0.00");
}

// Finds the first month of the quota period that contains mes; the last month is mes itself, not
// the end of the period. For month 6, M gives 6, B gives 5, T gives 4 (integer division: 5 / 3 * 3
// + 1), and S and A give 1. Any other type leaves mes_inicial_ unchanged. Label8Click and
// Label9Click use the range for their detail lists.
void TF_Aprovar_Requisicao_Novo::atualiza_meses(int mes, const QString& tipo_cota) {
    mes_final_ = mes;
    const QString kind = tipo_cota.trimmed();
    if (kind == QLatin1String("M"))
        mes_inicial_ = mes;
    else if (kind == QLatin1String("B"))
        mes_inicial_ = mes % 2 == 1 ? mes : mes - 1;
    else if (kind == QLatin1String("T"))
        mes_inicial_ = (mes - 1) / 3 * 3 + 1;
    else if (kind == QLatin1String("S"))
        mes_inicial_ = mes <= 6 ? 1 : 7;
    else if (kind == QLatin1String("A"))
        mes_inicial_ = 1;
}

// Reloads the items so that the grid shows what is stored, which also discards quantities typed on
// other rows, and then rereads the quota because the action may have changed its balance.
void TF_Aprovar_Requisicao_Novo::afterItemAction() {
    dbgrid1_->setFocus();
    AtivaQuery();
    // The reload can come back empty: approving the last item while the filter shows the
    // unapproved ones leaves no row to read a quota for.
    if (!q_item_requisicao_.isEmpty() &&
        q_item_requisicao_.fieldByName("CONTROLA_COTA_CONSUMO").asInteger() == 1)
        reopenQuota();
}

void TF_Aprovar_Requisicao_Novo::b_aprovarClick() {
    changeCurrentItem(true);
}

void TF_Aprovar_Requisicao_Novo::b_nao_aprovarClick() {
    changeCurrentItem(false);
}

void TF_Aprovar_Requisicao_Novo::changeCurrentItem(bool approving) {
    dataset::Query& item = q_item_requisicao_;
    if (!item.active() || item.isEmpty())
        return;
    // No edit may still be open when writeCurrentItem collects the old and new values of the row.
    item.checkBrowseMode();
    if (!mayChangeItem(item)) {
        refuseItemChange();
        afterItemAction();
        return;
    }
    // The transaction is already finished when the switch runs, so no message box is open while
    // the database is locked. A conflict shows a warning and goes on to the reload, which brings
    // in the other user's values.
    switch (writeCurrentItem(approving)) {
        case Outcome::Written:
            if (approving)
                controls::dialogs().information(QStringLiteral("Item Aprovado!"));
            break;
        case Outcome::ChangedByOther:
            controls::dialogs().warning(qs(kAlteradoPorOutro));
            break;
        // Both quota refusals throw Abort and so leave before afterItemAction. The list is not
        // reloaded, and the typed quantity stays in the grid where it can be lowered.
        case Outcome::NoQuota:
            controls::dialogs().error(
                qs("Atençäo! Este material não possui cota para o Objeto de Custo informado! "));
            throw dataset::Abort();
        case Outcome::QuotaExhausted:
            controls::dialogs().error(
                qs("Atençäo! Este material atingiu a cota de consumo para o Objeto de Custo "
                   "informado! "));
            throw dataset::Abort();
    }
    afterItemAction();
}

// Writes the current item in one transaction: values are collected first, then the stored row is
// compared, the quota checked, the row updated and, for an approval, the requisition stamped.
// Everything before the update only reads, so an early return leaves the table as it was.
TF_Aprovar_Requisicao_Novo::Outcome TF_Aprovar_Requisicao_Novo::writeCurrentItem(bool approving) {
    dataset::Query& item = q_item_requisicao_;
    // the row as written: a typed quantity is kept, else the requested one is approved
    dataset::PendingChange change;
    change.row_id = item.bookmark();
    // Old and new values are gathered in field order, so a field's index also finds its place in
    // these lists. The approved quantity is replaced below by that index.
    for (const auto& field : item.fields()) {
        change.old_values.push_back(field->oldValue());
        change.new_values.push_back(field->value());
    }
    const std::size_t approved = item.fieldByName("QUANTIDADE_APROVADA").index();
    // Unapproving writes 0. When approving 10 requested, a typed 4 approves 4, while an approved
    // quantity of 0 approves all 10; typing 0 and pressing approve therefore approves in full.
    double quantity = 0;
    if (approving) {
        quantity = item.fieldByName("QUANTIDADE_APROVADA").asFloat();
        if (quantity == 0)
            quantity = item.fieldByName("QUANTIDADE_REQUISITADA").asFloat();
    }
    change.new_values[approved] = Value::real(quantity);
    // Giving a quantity back cannot exceed a quota, so unapproving skips the check.
    const bool check_quota =
        approving && item.fieldByName("CONTROLA_COTA_CONSUMO").asInteger() == 1;

    return inWriteTransaction(
        [&] {
            // Looks the row up by the key as it was read, now under the write lock, so the
            // comparison that follows stays true until the commit.
            const auto stored =
                openQuery({"SELECT /*PRG# 1482*/ CODIGO_OBJETO_CUSTO, CODIGO_ALMOXARIFADO,",
                           "       QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA, CODIGO_LOCAL",
                           "  FROM KORVA_MAT.ITEM_REQUISICAO",
                           " WHERE ANO_REQUISICAO = :ANO AND NUMERO_REQUISICAO = :NUMERO",
                           "   AND CODIGO_MATERIAL = :MATERIAL"},
                          {{"ANO", item.fieldByName("ANO_REQUISICAO").oldValue()},
                           {"NUMERO", item.fieldByName("NUMERO_REQUISICAO").oldValue()},
                           {"MATERIAL", item.fieldByName("CODIGO_MATERIAL").oldValue()}});
            if (stored->isEmpty())
                return Outcome::ChangedByOther;
            // Compares the stored row with the values as read, not with the typed ones. If the
            // window read 0 and the user typed 4, a stored 0 lets the write go on, whereas a
            // stored 3 means that another user was faster. All five columns matter because the
            // update writes all five and would otherwise overwrite the other user's change.
            for (const char* column : kWrittenColumns) {
                if (!sameValue(stored->fieldByName(column).value(),
                               item.fieldByName(column).oldValue()))
                    return Outcome::ChangedByOther;
            }
            if (check_quota) {
                reopenQuota();  // read again under the lock: what others approved counts
                if (q_cota_consumo_.isEmpty())
                    return Outcome::NoQuota;
                // The balance must cover the whole quantity: a balance of 5 accepts 5 and refuses
                // 6. Nothing is approved in part.
                if (q_cota_consumo_.fieldByName("SALDO").asFloat() < quantity)
                    return Outcome::QuotaExhausted;
            }
            // Applies this single change directly instead of flushing the query's cached updates,
            // so quantities typed on other rows are not written along with it.
            dataset::UpdateRun(update_sql1_, item.database()->engine())
                .apply(change, item.fields());
            // Approving one item is enough to stamp the requisition here, even with others still
            // open. Unapproving leaves its autorizante and situacao as they are.
            if (approving)
                Registra_Autorizante();
            return Outcome::Written;
        },
        Outcome::Written);
}

void TF_Aprovar_Requisicao_Novo::b_aprovar_todasClick() {
    // Both are filled by writeAllItems: material holds the code last checked against a quota,
    // which on a refusal is the refused one, and unapproved has a meaning only when the outcome is
    // Written.
    QString material;
    int unapproved = 0;
    const Outcome outcome = writeAllItems(material, unapproved);
    switch (outcome) {
        case Outcome::Written:
            // A partial success is still committed: items the user may authorise are approved, and
            // the message counts those left at 0. With 5 open items and rights on 3 of them, it
            // reports 2.
            if (unapproved != 0) {
                controls::dialogs().beep();
                controls::dialogs().error(
                    QStringLiteral("Não foram aprovados %1 iten(s). Pois o usuário especificado "
                                   "não possui permissão !")
                        .arg(unapproved));
            } else {
                controls::dialogs().information(qs("Aprovação concluída !"));
            }
            break;
        case Outcome::ChangedByOther:
            controls::dialogs().warning(qs(kItensAlteradosPorOutro));
            break;
        case Outcome::NoQuota:
            controls::dialogs().error(qs("Atenção! O material (") + material +
                                      qs(") não possui cota para o Objeto de Custo informado! "));
            throw dataset::Abort();
        case Outcome::QuotaExhausted:
            controls::dialogs().error(
                qs("Atenção! O material (") + material +
                qs(") atingiu a cota de consumo para o Objeto de Custo informado! "));
            throw dataset::Abort();
    }
    afterItemAction();
}

// Approves in full the unapproved items the user has rights on, as one unit: a conflict or a
// single missing quota rolls back the whole action. It works in passes, first the comparison with
// the listed rows, then the quotas, then the updates and the final count.
TF_Aprovar_Requisicao_Novo::Outcome TF_Aprovar_Requisicao_Novo::writeAllItems(QString& material,
                                                                              int& unapproved) {
    dataset::Query& items = q_item_requisicao_;
    dataset::Query& requisicao = header();
    // typed quantities do not count here: every item is approved in full
    if (items.active())
        items.cancelUpdates();
    const Value empresa = requisicao.fieldByName("CODIGO_EMPRESA").value();
    const double numero = requisicao.fieldByName("NUMERO_REQUISICAO").asFloat();
    const double ano = requisicao.fieldByName("ANO_REQUISICAO").asFloat();

    return inWriteTransaction(
        [&] {
            // every listed item must still be as the window read it
            if (items.active()) {
                const auto stored =
                    openQuery({"SELECT /*PRG# 1482*/ CODIGO_MATERIAL, QUANTIDADE_APROVADA",
                               "  FROM KORVA_MAT.ITEM_REQUISICAO",
                               " WHERE ANO_REQUISICAO = :ANO AND NUMERO_REQUISICAO = :NUMERO"},
                              {{"ANO", Value::real(ano)}, {"NUMERO", Value::real(numero)}});
                const dataset::Field& codigo = items.fieldByName("CODIGO_MATERIAL");
                const dataset::Field& aprovada = items.fieldByName("QUANTIDADE_APROVADA");
                // Reads the listed rows by position without moving the current row, so the scroll
                // handler and its quota query do not run. An item deleted meanwhile fails the
                // lookup and counts as a change. Rows hidden by the filter are not compared, since
                // the window did not read them.
                for (std::size_t row = 0; row < static_cast<std::size_t>(items.recordCount());
                     ++row) {
                    if (!stored->locate("CODIGO_MATERIAL", items.valueAt(row, codigo)) ||
                        !sameValue(stored->fieldByName("QUANTIDADE_APROVADA").value(),
                                   items.valueAt(row, aprovada)))
                        return Outcome::ChangedByOther;
                }
            }

            q_aprovar_itens_.close();
            q_aprovar_itens_.paramByName("NUMERO_REQUISICAO").setAsFloat(numero);
            q_aprovar_itens_.paramByName("ANO_REQUISICAO").setAsFloat(ano);
            q_aprovar_itens_.paramByName("USUARIO").setAsString(nome_usuario.toStdString());
            q_aprovar_itens_.open();
            // the quota of every item about to be approved, read under the lock
            dataset::Query quota("Data_Base");
            setQuotaStatement(quota);
            // The quotas are all checked before the first update. The code is stored before the
            // check so that a refusal can name the material; families without quota control are
            // passed over.
            for (q_aprovar_itens_.first(); !q_aprovar_itens_.eof(); q_aprovar_itens_.next()) {
                if (q_aprovar_itens_.fieldByName("CONTROLA_COTA_CONSUMO").asInteger() != 1)
                    continue;
                material = codeText(q_aprovar_itens_.fieldByName("CODIGO_MATERIAL").value());
                bindQuota(quota, empresa, ano_, mes_,
                          q_aprovar_itens_.fieldByName("CODIGO_OBJETO_CUSTO").value(),
                          q_aprovar_itens_.fieldByName("CODIGO_MATERIAL").value());
                quota.open();
                if (quota.isEmpty())
                    return Outcome::NoQuota;
                // Compares with the requested quantity because approving all grants each item in
                // full: a request of 10 against a balance of 8 stops the whole action.
                if (quota.fieldByName("SALDO").asFloat() <
                    q_aprovar_itens_.fieldByName("QUANTIDADE_REQUISITADA").asFloat())
                    return Outcome::QuotaExhausted;
            }

            dataset::Query update("Data_Base");
            update.setSql({"update /*PRG# 1482*/ KORVA_MAT.ITEM_REQUISICAO ",
                           "  set ITEM_REQUISICAO.quantidade_aprovada = "
                           "ITEM_REQUISICAO.quantidade_requisitada ",
                           " where ITEM_REQUISICAO.ano_requisicao = :ano_requisicao ",
                           "   and ITEM_REQUISICAO.numero_requisicao = :numero_requisicao ",
                           "   and ITEM_REQUISICAO.codigo_material = :codigo_material ",
                           "   and ITEM_REQUISICAO.quantidade_aprovada = 0 "});
            // The quota pass left the query at its end, so it is rewound here. The condition on
            // quantity 0 in the update repeats the one the items were selected by, so a quantity
            // that is already approved is not raised to the requested one.
            for (q_aprovar_itens_.first(); !q_aprovar_itens_.eof(); q_aprovar_itens_.next()) {
                update.paramByName("ano_requisicao")
                    .setAsFloat(q_aprovar_itens_.fieldByName("ANO_REQUISICAO").asFloat());
                update.paramByName("numero_requisicao")
                    .setAsFloat(q_aprovar_itens_.fieldByName("NUMERO_REQUISICAO").asFloat());
                update.paramByName("codigo_material")
                    .setAsFloat(q_aprovar_itens_.fieldByName("CODIGO_MATERIAL").asFloat());
                update.execSQL();
            }
            if (items.active())
                items.commitUpdates();

            // Counts over the whole requisition, regardless of the radio button filter and of the
            // user's rights, so items of other authorisers are included.
            unapproved = static_cast<int>(
                firstValue({"SELECT /*PRG# 1482*/ COUNT(*) \"QUANTIDADE\" FROM "
                            "KORVA_MAT.Item_Requisicao",
                            "WHERE (numero_requisicao = :numero AND ano_requisicao = :ano AND "
                            "quantidade_aprovada = 0 )"},
                           {{"numero", Value::integer(static_cast<std::int64_t>(numero))},
                            {"ano", Value::integer(static_cast<std::int64_t>(ano))}})
                    .toDouble());
            // Unlike the approval of a single item, this path stamps the requisition only when no
            // item is left at 0. A user with rights on part of the items approves those without
            // marking the requisition as approved.
            if (unapproved == 0)
                Registra_Autorizante();
            return Outcome::Written;
        },
        Outcome::Written);
}

// Sets the approver and the situation together. Both callers run it inside their write
// transaction, so the stamp is undone with the items if a later step fails. The user name is
// stored in upper case.
void TF_Aprovar_Requisicao_Novo::Registra_Autorizante() {
    dataset::Query& requisicao = header();
    execute(
        {"update /*PRG# 1482*/ korva_mat.requisicao ", "   set requisicao.autorizante = :usuario ",
         "      ,requisicao.situacao = 'A' ", " WHERE requisicao.numero_requisicao = :numero ",
         "   AND requisicao.ano_requisicao = :ano "},
        {{"usuario",
          Value::text(QString::fromStdString(library::UsuarioAtual()).toUpper().toStdString())},
         {"numero", Value::integer(requisicao.fieldByName("NUMERO_REQUISICAO").asInteger())},
         {"ano", Value::integer(requisicao.fieldByName("ANO_REQUISICAO").asInteger())}});
}

void TF_Aprovar_Requisicao_Novo::Label8Click() {
    showQuotaDetail(false);
}

void TF_Aprovar_Requisicao_Novo::Label9Click() {
    showQuotaDetail(true);
}

// Opens the list behind one of the two figures, for the cost object and material of the current
// item. Without an open quota, or with a null figure, there is nothing to break down and the click
// does nothing.
void TF_Aprovar_Requisicao_Novo::showQuotaDetail(bool consumido) {
    if (!q_cota_consumo_.active() || q_cota_consumo_.isEmpty() ||
        q_cota_consumo_.fieldByName(consumido ? "CONSUMIDO" : "REQUISITADO").isNull())
        return;
    const dataset::Query& item = q_item_requisicao_;
    // Although this window is its parent, the detail window is deleted when the method returns;
    // otherwise one more would stay alive after each click until this window closes. Its query
    // belongs to it and must not be used after that.
    const auto detail = std::make_unique<TF_Requisicao_Novo_Cota_Consumo>(this);
    dataset::Query& query = consumido ? detail->Q_Consumido() : detail->Q_NaoRetirado();
    detail->setGridSource(consumido ? detail->DS_Consumido() : detail->DS_NaoRetirado());
    query.paramByName("codigo_empresa")
        .setAsFloat(header().fieldByName("CODIGO_EMPRESA").asFloat());
    query.paramByName("ano").setAsFloat(ano_);
    query.paramByName("codigo_objeto_custo")
        .setAsFloat(item.fieldByName("CODIGO_OBJETO_CUSTO").asFloat());
    query.paramByName("codigo_material").setAsFloat(item.fieldByName("CODIGO_MATERIAL").asFloat());
    // The range comes from the last atualiza_meses call, so the rows cover the same months as the
    // quota shown: for a type T quota in month 6 that is months 4 to 6.
    query.paramByName("mes_inicial").setAsFloat(mes_inicial_);
    query.paramByName("mes_final").setAsFloat(mes_final_);
    query.open();
    detail->showModal();
}

}  // namespace korva::requisitions
