/*
 * Builds and runs the dialog in which one item of a requisition is entered, checked and saved. The
 * item record and the requisition header are held by the editor and list forms, and this form
 * reads and writes them through references, so its edits land directly in their datasets. Showing
 * the form first caches the header's year, month and configuration, then fills the stock and quota
 * panels. Leaving a field, or picking a code in a lookup, runs that field's check, which fills
 * dependent fields and throws dataset::Abort to stop the user's action. Saving repeats the
 * commitment check, may turn a stock shortfall into a purchase request, stores the header and then
 * hands over to the base grid form.
 */
#include "korva/requisitions/U_Item_Requisicao_Novo2.h"

#include <cmath>
#include <memory>

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/exception_guard.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/field.h"
#include "korva/format/format_float.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Detalhe_Solicitacao_Compra_Usuario.h"
#include "korva/requisitions/U_PesquisaMaterial.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "korva/requisitions/U_Solicitacao_Compra_Usuario.h"
#include "temporary_query.h"
#include "window_parts.h"

namespace korva::requisitions {

// Points at the instance constructed last. The constructor sets it once the widgets exist, and the
// destructor resets it if it still refers to the instance being destroyed.
TF_Item_Requisicao_Novo2* F_Item_Requisicao_Novo2 = nullptr;

namespace {

using detail::firstValue;
using detail::openQuery;
using engine::Value;

// Wraps a double so it can be passed as a query parameter next to values taken straight from
// fields.
Value number(double value) {
    return Value::real(value);
}

// Turns a numeric code into text, both for messages and for splicing into SQL where the lookup
// takes a finished statement instead of parameters.
std::string code(double value) {
    return format::floatToStr(value);
}

// Insert counts as editing too. Callers test this before writing, because calling edit() is needed
// from the browsing state but not while a record is already open for change.
bool isEditing(const dataset::Query& query) {
    return query.state() == dataset::DataSetState::Edit ||
           query.state() == dataset::DataSetState::Insert;
}

// Offers a code lookup and puts the chosen code into the item's field, editing the item when it
// is not yet. False when the user chose nothing.
bool chooseInto(dataset::Query& item, const char* field, const std::string& sql) {
    // The SQL arrives complete, with its values already substituted, since Open is given no
    // parameters here.
    const Value chosen =
        framework::F_PesquisaGlobal2->Open(sql, 2, 1, 1, framework::pgStyle::pgWordSearch);
    if (chosen.isNull())
        return false;
    // Edit mode is entered after a code has been chosen, so a cancelled lookup leaves a browsed
    // item untouched.
    if (!isEditing(item))
        item.edit();
    item.fieldByName(field).setValue(chosen);
    return true;
}

// The units a material may be asked in: its stock unit, its sales packing and its equivalent
// units, with their factors.
const std::vector<std::string> kUnits = {
    "SELECT DISTINCT X.CODIGO, X.\"Descrição\", X.FATOR FROM (",
    "SELECT M.CODIGO_UNIDADE_MEDIDA CODIGO, U.DESCRICAO \"Descrição\", 1 FATOR",
    "  FROM korva_mat.material M, korva_mat.unidade_medida U",
    " WHERE M.CODIGO_MATERIAL = :codigo_material",
    "   AND U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA",
    "UNION ALL",
    "SELECT P.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO, P.QUANTIDADE_CAIXA",
    "  FROM korva_ven.produto P, korva_mat.unidade_medida U",
    " WHERE P.CODIGO_MATERIAL = :codigo_material",
    "   AND U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA",
    "UNION ALL",
    "SELECT E.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO, E.FATOR_CONVERSAO",
    "  FROM korva_mat.unidade_equivalente E, korva_mat.unidade_medida U",
    " WHERE E.CODIGO_MATERIAL = :codigo_material",
    "   AND U.CODIGO_UNIDADE_MEDIDA = E.CODIGO_UNIDADE_MEDIDA",
    ") X"};

// Cost objects the connected user may charge, narrowed by the caller.
const char* const kUserCostObjects =
    "SELECT * FROM (SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Objeto de Custo\""
    "  FROM KORVA_GER.Objeto_Custo_Funcionario OF_, KORVA_RH.Funcionario F,"
    "       KORVA_GER.OBJETO_CUSTO O"
    " WHERE OF_.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO"
    "   AND O.CODIGO_OBJETO_CUSTO = OF_.CODIGO_OBJETO_CUSTO AND o.ativo = 1"
    "   AND UPPER(F.UserName) = UPPER('%USER%')"
    " UNION ALL "
    "SELECT O.DESCRICAO, O.CODIGO_OBJETO_CUSTO"
    "  FROM KORVA_RH.Funcionario F, KORVA_GER.OBJETO_CUSTO O"
    " WHERE O.CODIGO_OBJETO_CUSTO = F.CODIGO_OBJETO_CUSTO AND o.ativo = 1"
    "   AND UPPER(F.UserName) = UPPER('%USER%')) CO";

// Doubles every apostrophe so the text can stand between single quotes in SQL: d'or becomes d''or.
// The surrounding quotes are not added; the template that receives the text already has them.
std::string quoted(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

}  // namespace

// Gives the three queries of the form their SQL without opening them, then builds the widgets. The
// queries are opened later, when the codes that serve as their parameters are known. Both
// referenced forms must outlive this one, because it keeps references to them and not copies.
TF_Item_Requisicao_Novo2::TF_Item_Requisicao_Novo2(TF_Requisicao_Novo_Detalhe& editor)
    : editor_(editor), list_(editor.list()) {
    setObjectName(QStringLiteral("F_Item_Requisicao_Novo2"));
    setWindowTitle(QStringLiteral("Itens da Requisição"));
    resize(816, 318 + 37);

    // Returns one row from dual with the available balance, the physical stock, the negative stock
    // permission and the reserved sum. nvl turns the sum into 0 when the material has no
    // reservations in that store. refreshStockPanel sets both parameters.
    Q_PosicaoEstoque.setSql(
        {"select /*PRG# 1707*/ "
         "korva_mat.pkg_requisicao_reservado.saldo_disponivel(:material,:almoxarifado,"
         "trunc(sysdate)) disponivel,",
         "       korva_mat.estoque_atual_almoxarifado (:material,:almoxarifado,trunc(sysdate)) "
         "ESTOQUE_MATERIAL,",
         "       korva_mat.permite_estoque_negativo(:material) PERMITE_ESTOQUE_NEGATIVO,",
         "       (select nvl(sum(r.quantidade), 0) from korva_mat.requisicao_reservado r",
         "         where r.codigo_material = :material",
         "           and r.codigo_almoxarifado = :almoxarifado) reservado", "  from dual"});
    // given at every opening: "&Novo" reopens the query, whose fields are made afresh
    Q_PosicaoEstoque.events.after_open = [](dataset::Query& stock) {
        // These names must match the column aliases of the query above. The format shows three
        // decimals with grouped thousands, and zero as 0.000.
        for (const char* name : {"ESTOQUE_MATERIAL", "RESERVADO", "DISPONIVEL"})
            stock.fieldByName(name).setDisplayFormat(",0.000");
    };
    // The row is found by company, year, cost object and material, while the month goes only to
    // the package functions. When no quota is registered for that year the result is empty,
    // whatever the month.
    Q_CotaConsumo_.setSql(
        {"select /*PRG# 1707*/ korva_mat.pkg_cota_consumo.cota(c.codigo_empresa, "
         "c.codigo_objeto_custo, c.codigo_material, c.ano, :mes) cota,",
         "       korva_mat.pkg_cota_consumo.requisitado(c.codigo_empresa, c.codigo_objeto_custo, "
         "c.codigo_material, c.ano, :mes) requisitado,",
         "       korva_mat.pkg_cota_consumo.consumido(c.codigo_empresa, c.codigo_objeto_custo, "
         "c.codigo_material, c.ano, :mes) consumido,",
         "       korva_mat.pkg_cota_consumo.saldo_disponivel(c.codigo_empresa, "
         "c.codigo_objeto_custo, c.codigo_material, c.ano, :mes) saldo",
         "  from korva_mat.cota_consumo c", " where c.codigo_empresa = :codigo_empresa",
         "   and c.ano = :ano", "   and c.codigo_objeto_custo = :codigo_objeto_custo",
         "   and c.codigo_material = :codigo_material"});
    // possui_objeto_custo is a count, not a flag. With exactly one linked cost object, max() picks
    // its code; with none or several, codigo_objeto_custo stays null. For three links the row
    // therefore carries 3 and a null code. The outer join to objeto_custo keeps the row in that
    // case, with a null description. The account may belong to the given company or to a company
    // that has the given one as a branch.
    Q_ContaContabil_.setSql(
        {"select /*PRG# 1707*/ x.*, o.descricao from (",
         "select e.codigo_empenho, c.possui_centro_custo,",
         "       (select count(*) from korva_fis.conta_contabil_objeto_custo co",
         "         where co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,",
         "       case when (select count(*) from korva_fis.conta_contabil_objeto_custo co",
         "                   where co.codigo_conta_contabil = c.codigo_conta_contabil) = 1",
         "            then (select max(co.codigo_objeto_custo)",
         "                    from korva_fis.conta_contabil_objeto_custo co",
         "                   where co.codigo_conta_contabil = c.codigo_conta_contabil)",
         "       end codigo_objeto_custo,", "       c.codigo_conta_contabil, c.conta",
         "  from korva_ger.empenho e, korva_fis.conta_contabil c",
         " where e.codigo_empenho = c.conta", "   and e.codigo_empenho = :codigo_empenho",
         "   and (c.codigo_empresa = :codigo_empresa",
         "        or c.codigo_empresa in (select f.codigo_empresa from korva_fis.filial f",
         "                                 where f.codigo_empresa_filial = :codigo_empresa))",
         ") x, korva_ger.objeto_custo o",
         " where o.codigo_objeto_custo(+) = x.codigo_objeto_custo"});
    build();
    // Assigned last, so the global does not refer to this form while its widgets are still being
    // created.
    F_Item_Requisicao_Novo2 = this;
}

TF_Item_Requisicao_Novo2::~TF_Item_Requisicao_Novo2() {
    // The comparison matters when a second instance was created in the meantime: destroying the
    // older one must not erase the pointer to the newer one.
    if (F_Item_Requisicao_Novo2 == this)
        F_Item_Requisicao_Novo2 = nullptr;
}

// The item belongs to the editor form. Whatever is written through this reference changes the
// editor's own dataset, and the bound edits here show it through the editor's data source.
dataset::Query& TF_Item_Requisicao_Novo2::item() const {
    return editor_.Q_Item_Requisicao;
}

// The requisition header belongs to the list form, and its company, type, date and attended state
// steer most of the decisions taken here.
dataset::Query& TF_Item_Requisicao_Novo2::header() const {
    return list_.Q_Requisicao;
}

// Company selected in the list form, which is a different source from the header's CODIGO_EMPRESA.
// The store check, the material and store lookups and the average cost use this one; the default
// store, the quota and the accounting queries use the header's.
double TF_Item_Requisicao_Novo2::selectedCompany() const {
    return list_.empresaSelecionada().toDouble();
}

// Any value other than "Não" counts as attended, an empty one included. Attended requisitions are
// locked unless the list form permits changes.
bool TF_Item_Requisicao_Novo2::attended() const {
    return header().fieldByName("ATENDIDA").asString() != "Não";
}

// Depends on plano_contas_unificado, which readState loads. The same wording then serves the field
// caption and the messages of ValidaContaContabil.
QString TF_Item_Requisicao_Novo2::commitmentLabel() const {
    return plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                       : QStringLiteral("Empenho");
}

// Lays out the item's fields on the left and the stock and quota boxes on the right, and connects
// the handlers at the end, when all the widgets they refer to exist. By default Qt tabs through
// widgets in the order they are created, so moving a block also moves its fields in the tab
// sequence.
void TF_Item_Requisicao_Novo2::build() {
    using detail::CodeRow;
    dataset::DataSource& source = editor_.DS_Item_Requisicao;
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(4, 4, 4, 4);
    clientLayout().addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    columns->addLayout(left, 1);

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    left->addWidget(pnlTop);
    auto* top = detail::panelGrid(*pnlTop);
    Label7 = detail::label(*pnlTop, QStringLiteral("Funcionário"));
    Label7->setObjectName(QStringLiteral("Label7"));
    // A plain line edit, not bound to a field. The number typed here reaches the header when
    // AtualizaFuncionario copies it during a save.
    Edit1 = new QLineEdit(pnlTop);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(80);
    b_Funcionario = new QToolButton(pnlTop);
    b_Funcionario->setObjectName(QStringLiteral("b_Funcionario"));
    b_Funcionario->setText(QStringLiteral("..."));
    Label6 = detail::label(*pnlTop, QStringLiteral("-"));
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    top->addWidget(Label7, 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(b_Funcionario, 0, 2);
    top->addWidget(Label6, 0, 3);
    // The strings name the edit and its field, the lookup button, and the descriptive text and its
    // field. The text field is not looked up by the row itself; the exit handler of the code
    // writes it into the item.
    const CodeRow material = detail::addCodeRow(
        *pnlTop, *top, 1, QStringLiteral("Material"), source,
        {"DBEdit1", "CODIGO_MATERIAL", "b_material", "DBText1", "Nome Material"});
    DBEdit1 = material.edit;
    b_material = material.button;
    DBText1 = material.text;
    const CodeRow store = detail::addCodeRow(
        *pnlTop, *top, 2, QStringLiteral("Almoxarifado"), source,
        {"DBEdit4", "CODIGO_ALMOXARIFADO", "b_almoxarifado", "DBText3", "Descricao Almoxarifado"});
    DBEdit4 = store.edit;
    b_almoxarifado = store.button;
    DBText3 = store.text;
    // The address has no edit or button because it is derived: AtualizaEnderecoAlmoxarifado fills
    // it from the material and the store.
    DBText15 = detail::addDataLabel(*pnlTop, QStringLiteral("DBText15"), source,
                                    QStringLiteral("ENDERECO_ALMOXARIFADO"));
    top->addWidget(detail::label(*pnlTop, QStringLiteral("Endereço")), 3, 0);
    top->addWidget(DBText15, 3, 1, 1, 3);

    // The visibility of this panel doubles as state: readState shows it when the movement type
    // asks for an asset, and assetRequired reads the answer back from it.
    pnlEquipamento = new QFrame(this);
    pnlEquipamento->setObjectName(QStringLiteral("pnlEquipamento"));
    left->addWidget(pnlEquipamento);
    auto* asset = detail::panelGrid(*pnlEquipamento);
    const CodeRow bem =
        detail::addCodeRow(*pnlEquipamento, *asset, 0, QStringLiteral("Bem"), source,
                           {"edtBem", "CODIGO_BEM", "b_equipamento", "DBText7", "DESCRICAO_BEM"});
    edtBem = bem.edit;
    b_equipamento = bem.button;
    DBText7 = bem.text;

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    left->addWidget(Panel4);
    auto* figures = detail::panelGrid(*Panel4);
    const CodeRow commitment = detail::addCodeRow(
        *Panel4, *figures, 0, QStringLiteral("Empenho"), source,
        {"DBEdit5", "CODIGO_EMPENHO", "SpeedButton1", "DBText6", "DESCRICAO_EMPENHO"});
    DBEdit5 = commitment.edit;
    SpeedButton1 = commitment.button;
    DBText6 = commitment.text;
    // The code row hands back its edit, button and text but not its caption, so the caption is
    // taken from the grid. This relies on the commitment row being row 0 with its caption in
    // column 0; if the row moves, the position must move with it. readState later replaces the
    // caption text.
    Label8 = qobject_cast<QLabel*>(figures->itemAtPosition(0, 0)->widget());
    Label8->setObjectName(QStringLiteral("Label8"));
    const CodeRow cost_object =
        detail::addCodeRow(*Panel4, *figures, 1, QStringLiteral("Objeto de Custo"), source,
                           {"DBEdit3", "CODIGO_OBJETO_CUSTO", "b_objeto_custo", "DBText2", ""});
    DBEdit3 = cost_object.edit;
    b_objeto_custo = cost_object.button;
    DBText2 = cost_object.text;
    DBText2->setFieldName(QStringLiteral("Descrição Objeto Custo"));  // the row takes Latin-1 names
    DBEdit2 = detail::addDataEdit(*Panel4, QStringLiteral("DBEdit2"), source,
                                  QStringLiteral("QUANTIDADE_DIGITADA"), 80);
    DBEdit11 = detail::addDataEdit(*Panel4, QStringLiteral("DBEdit11"), source,
                                   QStringLiteral("CODIGO_UNIDADE_DIGITADA"), 50);
    DBEdit11->setCharCase(controls::CharCase::Upper);
    b_unidade = new QToolButton(Panel4);
    b_unidade->setObjectName(QStringLiteral("b_unidade"));
    b_unidade->setText(QStringLiteral("..."));
    auto* quantity = new QHBoxLayout;
    quantity->setSpacing(6);  // as the principal quantity's row: the grid's own leaves none
    quantity->addWidget(DBEdit2);
    quantity->addSpacing(8);
    quantity->addWidget(detail::label(*Panel4, QStringLiteral("Unid.")));
    quantity->addWidget(DBEdit11);
    quantity->addWidget(b_unidade);
    quantity->addStretch(1);
    figures->addWidget(detail::label(*Panel4, QStringLiteral("Quantidade")), 2, 0);
    figures->addLayout(quantity, 2, 1, 1, 3);
    // Makes a display label bound to a field of the item, for figures that are computed or
    // recorded and not typed.
    const auto figure = [&](const char* name, const char* field) {
        controls::DataLabel* text = detail::addDataLabel(*Panel4, QString::fromLatin1(name), source,
                                                         QString::fromLatin1(field));
        text->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
        return text;
    };
    // Shows the quantity after conversion to the material's own unit. quantityCheck writes it from
    // the quantity and unit typed above.
    DBText4 = figure("DBText4", "QUANTIDADE_REQUISITADA");
    DBText5 = figure("DBText5", "CODIGO_UNIDADE_MEDIDA");
    auto* principal = new QHBoxLayout;
    principal->setSpacing(6);
    principal->addWidget(DBText4);
    principal->addWidget(DBText5);
    principal->addStretch(1);
    figures->addWidget(detail::label(*Panel4, QStringLiteral("Quantidade Principal")), 3, 0);
    figures->addLayout(principal, 3, 1, 1, 3);
    // Unit and total cost come from AtualizaCustoMedio and follow the converted quantity, not the
    // typed one.
    DBText16 = figure("DBText16", "CUSTO_MEDIO");
    DBText17 = figure("DBText17", "VALOR_SAIDA");
    DBText18 = figure("DBText18", "USUARIO_CRIACAO");
    figures->addWidget(detail::label(*Panel4, QStringLiteral("Valor Unitário")), 4, 0);
    figures->addWidget(DBText16, 4, 1, 1, 3);
    figures->addWidget(detail::label(*Panel4, QStringLiteral("Valor Total")), 5, 0);
    figures->addWidget(DBText17, 5, 1, 1, 3);
    figures->addWidget(detail::label(*Panel4, QStringLiteral("Usuário")), 6, 0);
    figures->addWidget(DBText18, 6, 1, 1, 3);
    left->addStretch(1);

    // Right column: stock position and quota, each with a covering panel until both codes are
    // known.
    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    // Builds a titled box with one caption and figure per entry, and a cover panel over all of
    // them with a hint about the codes still to be typed. The cover is handed back through the
    // reference parameter, and the refresh methods hide or show it; the figures beneath stay in
    // place either way.
    const auto panelBox = [&](const char* box_name, const QString& title,
                              dataset::DataSource& figures_source,
                              std::vector<std::pair<QString, QString>> rows, const char* cover_name,
                              const QString& first_line, QFrame*& cover) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(box_name));
        box->setFixedWidth(250);
        auto* box_grid = new QGridLayout(box);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            auto* text = new controls::DataLabel(box);
            text->setDataSource(&figures_source);
            text->setFieldName(rows[row].second);
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The last row is the remaining balance and stands out in red. With three rows, row 2
            // satisfies 2 + 1 == 3, so the order of the entries passed in decides which figure is
            // highlighted.
            text->setStyleSheet(row + 1 == rows.size()
                                    ? QStringLiteral("color: red; font-weight: bold;")
                                    : QStringLiteral("color: navy; font-weight: bold;"));
            box_grid->addWidget(new QLabel(rows[row].first, box), static_cast<int>(row), 0);
            box_grid->addWidget(text, static_cast<int>(row), 1);
        }
        // Created after the figures and placed across the same grid cells, so Qt stacks it above
        // them.
        cover = new QFrame(box);
        cover->setObjectName(QString::fromLatin1(cover_name));
        // Without a filled background the cover would be transparent and the figures would show
        // through the hint.
        cover->setAutoFillBackground(true);
        auto* cover_layout = new QVBoxLayout(cover);
        auto* lines = new QLabel(QStringLiteral("\"") + first_line +
                                     QStringLiteral("\n para exibir estas informações\""),
                                 cover);
        lines->setAlignment(Qt::AlignCenter);
        lines->setStyleSheet(QStringLiteral("color: grey; font-style: italic;"));
        cover_layout->addWidget(lines);
        box_grid->addWidget(cover, 0, 0, static_cast<int>(rows.size()), 2);
        right->addWidget(box);
        return box;
    };
    GroupBox1 = panelBox("GroupBox1", QStringLiteral("Posição de Estoque"), DS_PosicaoEstoque,
                         {{QStringLiteral("Estoque Físico"), QStringLiteral("ESTOQUE_MATERIAL")},
                          {QStringLiteral("Reservado"), QStringLiteral("RESERVADO")},
                          {QStringLiteral("Disponível"), QStringLiteral("DISPONIVEL")}},
                         "Panel1", QStringLiteral("Digite Material e Almoxarifado"), Panel1);
    GroupBox2 = panelBox("GroupBox2", QStringLiteral("Cota Consumo"), DS_CotaConsumo,
                         {{QStringLiteral("Cota"), QStringLiteral("COTA")},
                          {QStringLiteral("Não Retirado"), QStringLiteral("REQUISITADO")},
                          {QStringLiteral("Consumido"), QStringLiteral("CONSUMIDO")},
                          {QStringLiteral("Disponível"), QStringLiteral("SALDO")}},
                         "Panel2", QStringLiteral("Digite Material e Objeto de Custo"), Panel2);
    right->addStretch(1);

    // Adapts a handler without arguments to the exit callback, which passes the edit itself.
    const auto exitWith = [](controls::DataEdit* edit, auto handler) {
        edit->setOnExit([handler](controls::DataEdit&) { handler(); });
    };
    exitWith(DBEdit1, [this] { DBEdit1Exit(); });
    exitWith(DBEdit4, [this] { DBEdit4Exit(); });
    exitWith(DBEdit2, [this] { DBEdit2Exit(); });
    exitWith(DBEdit11, [this] { DBEdit11Exit(); });
    exitWith(DBEdit3, [this] { DBEdit3Exit(); });
    // Leaving the commitment field runs the very check that saving runs, so an error shows up
    // early and again at the save if it was not corrected.
    exitWith(DBEdit5, [this] { ValidaContaContabil(); });
    exitWith(edtBem, [this] { edtBemExit(); });
    // editingFinished fires on Enter as well as on loss of focus, so Edit1Exit can run twice for
    // one entry; it merely looks the employee up again. The handlers throw dataset::Abort to stop
    // an action, and Qt does not support exceptions leaving a slot, hence guardedSlot.
    connect(Edit1, &QLineEdit::editingFinished, this,
            controls::guardedSlot([this] { Edit1Exit(); }));
    // Connects a button to a member function through the same guard, which lets the lookup
    // handlers abort freely.
    const auto clicks = [this](QToolButton* button, void (TF_Item_Requisicao_Novo2::*handler)()) {
        connect(button, &QToolButton::clicked, this,
                controls::guardedSlot([this, handler](bool) { (this->*handler)(); }));
    };
    clicks(b_material, &TF_Item_Requisicao_Novo2::b_materialClick);
    clicks(b_almoxarifado, &TF_Item_Requisicao_Novo2::b_almoxarifadoClick);
    clicks(b_objeto_custo, &TF_Item_Requisicao_Novo2::b_objeto_custoClick);
    clicks(SpeedButton1, &TF_Item_Requisicao_Novo2::SpeedButton1Click);
    clicks(b_unidade, &TF_Item_Requisicao_Novo2::b_unidadeClick);
    clicks(b_equipamento, &TF_Item_Requisicao_Novo2::b_equipamentoClick);
    clicks(b_Funcionario, &TF_Item_Requisicao_Novo2::b_FuncionarioClick);
    // Each edit must be paired with the button whose handler fills that same edit, since the
    // handlers move the focus to their own field.
    detail::f3Clicks(*DBEdit1, *b_material);
    detail::f3Clicks(*DBEdit4, *b_almoxarifado);
    detail::f3Clicks(*edtBem, *b_equipamento);
    detail::f3Clicks(*DBEdit5, *SpeedButton1);
    detail::f3Clicks(*DBEdit3, *b_objeto_custo);
    detail::f3Clicks(*DBEdit11, *b_unidade);
    detail::f3Clicks(*Edit1, *b_Funcionario);
    // A starting value; FormShow chooses again once it knows which fields are visible and enabled.
    FirstTabField = DBEdit1;
}

// ---- state read by the item checks

double TF_Item_Requisicao_Novo2::employeeTyped() const {
    return Edit1->text().trimmed().isEmpty() ? 0 : Edit1->text().trimmed().toDouble();
}

// The edit and its button are switched together, as both write the same store code. Other methods
// take the edit's enabled state as the sign that the store may be changed.
void TF_Item_Requisicao_Novo2::enableStore(bool enabled) {
    DBEdit4->setEnabled(enabled);
    b_almoxarifado->setEnabled(enabled);
}

bool TF_Item_Requisicao_Novo2::assetRequired() const {
    // isVisibleTo asks whether the panel would show inside this form, so the answer holds even
    // while the form itself is hidden; isVisible would be false then.
    return pnlEquipamento->isVisibleTo(this);
}

void TF_Item_Requisicao_Novo2::focusAsset() {
    edtBem->setFocus();
}

void TF_Item_Requisicao_Novo2::focusQuantity() {
    // The field is disabled for attended requisitions, and a disabled widget cannot take the
    // focus. Selecting the text lets the next keystroke replace the old quantity.
    if (!DBEdit2->isEnabled())
        return;
    DBEdit2->setFocus();
    DBEdit2->selectAll();
}

// Looks for the store among those of the company that hold a stock record for the material. The
// result carries either the store's name or the text of the refusal, and no message is shown, so
// callers can decide how to report it.
StoreCheck TF_Item_Requisicao_Novo2::checkStore(double codigo_almoxarifado, double codigo_empresa,
                                                double codigo_material) {
    const auto store = openQuery({"SELECT /*PRG# 1707*/ A.Nome, A.Codigo_Almoxarifado, E.ativo ",
                                  "  FROM KORVA_MAT.v_Almoxarifado A, korva_mat.estoque E",
                                  "WHERE codigo_empresa = :codigo_empresa ",
                                  "AND A.codigo_almoxarifado = E.codigo_almoxarifado ",
                                  "AND E.codigo_material = :codigo_material ",
                                  "AND A.codigo_almoxarifado = :codigo_almoxarifado "},
                                 {{"codigo_empresa", number(codigo_empresa)},
                                  {"codigo_material", number(codigo_material)},
                                  {"codigo_almoxarifado", number(codigo_almoxarifado)}});
    // No row can mean a wrong company, an unknown store or a material that is not kept there. The
    // query cannot tell these apart, so the message names the possibilities.
    if (store->isEmpty())
        return {{},
                "ATENÇÃO: O almoxarifado " + code(codigo_almoxarifado) +
                    " não pertence a empresa " + code(codigo_empresa) +
                    ", ou não pertence ao material " + code(codigo_material) +
                    "! Por favor, verifique! "};
    // The store exists for this material but its stock record is switched off, which gets its own
    // message pointing to the material's registration.
    if (store->fieldByName("ativo").asFloat() == 0)
        return {{},
                "Operação não permitida! Almoxarifado " + code(codigo_almoxarifado) +
                    " desativado para o Material " + code(codigo_material) +
                    "! Verifique o cadastro de Materiais!"};
    return {store->fieldByName("Nome").asString(), {}};
}

std::string TF_Item_Requisicao_Novo2::ValidaAlmoxarifado(double codigo_almoxarifado,
                                                         double codigo_empresa,
                                                         double codigo_material) {
    // Shows the refusal to the user and returns the empty name, so an empty result means both
    // "refused" and "already reported".
    const StoreCheck store = checkStore(codigo_almoxarifado, codigo_empresa, codigo_material);
    if (store.name.empty())
        controls::dialogs().error(QString::fromStdString(store.refusal));
    return store.name;
}

// Derives the item's cost object from the accounting account of the commitment. An account with a
// cost centre and exactly one linked cost object fills the field and locks it. A cost centre with
// none or several leaves the choice to the user. An account without a cost centre clears the field
// and locks it.
void TF_Item_Requisicao_Novo2::verifica_conta_contabil(double codigo_empenho) {
    Q_ContaContabil_.close();
    Q_ContaContabil_.paramByName("codigo_empenho").setAsFloat(codigo_empenho);
    Q_ContaContabil_.paramByName("codigo_empresa")
        .setAsFloat(header().fieldByName("CODIGO_EMPRESA").asFloat());
    Q_ContaContabil_.open();
    // The branches below may write to the item, so it is put in edit mode first, even when the one
    // taken only switches controls.
    if (!isEditing(item()))
        item().edit();
    // An account that is not found reads as zeros, which leads to the last branch: cost object
    // cleared and locked.
    const auto value = [this](const char* name) {
        return Q_ContaContabil_.isEmpty() ? 0.0 : Q_ContaContabil_.fieldByName(name).asFloat();
    };
    const double centre = value("possui_centro_custo");
    // The count must be exactly 1 here, since only then does the query deliver a cost object code
    // and its description.
    if (centre == 1 && value("possui_objeto_custo") == 1) {
        item()
            .fieldByName("CODIGO_OBJETO_CUSTO")
            .setValue(Q_ContaContabil_.fieldByName("codigo_objeto_custo").value());
        item()
            .fieldByName("Descrição Objeto Custo")
            .setValue(Q_ContaContabil_.fieldByName("descricao").value());
        b_objeto_custo->setEnabled(false);
        DBEdit3->setReadOnly(true);
    } else if (centre != 0) {
        // On an attended requisition that may not be changed, the controls keep their present
        // state instead of being unlocked.
        if (!list_.permiteAlterarRequisicao() && attended())
            return;
        b_objeto_custo->setEnabled(true);
        DBEdit3->setReadOnly(false);
    } else {
        // Both the code and its description are cleared, so the item does not keep a cost object
        // from a previously typed commitment.
        item().fieldByName("CODIGO_OBJETO_CUSTO").clear();
        item().fieldByName("Descrição Objeto Custo").clear();
        b_objeto_custo->setEnabled(false);
        DBEdit3->setReadOnly(true);
    }
}

// ---- show and activation

void TF_Item_Requisicao_Novo2::readState() {
    // Caches what the rest of the form reads from the header and the configuration: year, month,
    // whether an asset is asked for and whether the unified chart of accounts is in use. It has to
    // run before the quota query is opened or commitmentLabel is relied on.
    ano = static_cast<int>(header().fieldByName("ANO_REQUISICAO").asFloat());
    const double date = header().fieldByName("DATA").asFloat();
    // The date is a day count from 30 December 1899 with the time as its fraction. floor drops the
    // time: 33.75 becomes 33, which lands on the first of February, so mes is 2.
    mes = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(date))).month();
    // The month is padded to two digits, so month 3 appears as 03.
    GroupBox2->setTitle(
        QStringLiteral("Cota Consumo %1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano));
    // nvl covers a null flag, and the null test below covers a movement type that is not found.
    // Both hide the asset panel.
    const Value asks_asset = firstValue(
        {"SELECT NVL(TM.INFORMAR_EQUIPAMENTO,0) INFORMAR_EQUIPAMENTO",
         "  FROM KORVA_MAT.TIPO_MOVIMENTACAO TM",
         " WHERE TM.CODIGO_TIPO_MOVIMENTACAO = :CODIGO_TIPO_MOVIMENTACAO"},
        {{"CODIGO_TIPO_MOVIMENTACAO", header().fieldByName("CODIGO_TIPO_MOVIMENTACAO").value()}});
    pnlEquipamento->setVisible(!asks_asset.isNull() && asks_asset.toDouble() == 1);
    // A setting that does not exist counts as 0, the separate "Empenho" mode.
    const Value unified = library::ValorConfiguracao("plano_contas_unificado");
    plano_contas_unificado = unified.isNull() ? 0 : static_cast<int>(unified.toDouble());
    Label8->setText(commitmentLabel());
    // A new item has no material yet, so there is nothing to show; DBEdit1Exit loads these panels
    // later. For an existing item the quota flag comes from the record. The panel is refreshed
    // without touching its visibility, which FormShow sets itself.
    if (item().state() != dataset::DataSetState::Insert) {
        controla_cota_consumo = item().fieldByName("CONTROLA_COTA_CONSUMO").asFloat();
        refreshStockPanel();
        refreshQuotaPanel(false);
    }
}

// Prepares the form for either a new item or an existing one. readState must come first, because
// the quota visibility and the account check below use the values it caches.
void TF_Item_Requisicao_Novo2::FormShow() {
    const bool inserting = item().state() == dataset::DataSetState::Insert;
    readState();
    // For a new item the quota box is left alone until a material is entered, since the material's
    // family decides whether a quota applies.
    if (!inserting)
        GroupBox2->setVisible(controla_cota_consumo == 1);
    // The employee fields belong to requisitions of type F and are hidden for the others. Their
    // visibility also decides later whether AtualizaFuncionario writes an employee into the
    // header.
    const bool employee_requisition = header().fieldByName("TIPO_REQUISICAO").asString() == "F";
    for (QWidget* widget : std::initializer_list<QWidget*>{Label6, Label7, Edit1, b_Funcionario})
        widget->setVisible(employee_requisition);
    // Decides whether the employee is fixed by the header and enables or disables the field
    // accordingly, so it has to precede the test below.
    Edit1Enter();
    // An editable employee starts blank with a dash as the name. A fixed one was just put into the
    // field, and Edit1Exit is called to look up the name.
    if (Edit1->isEnabled() && b_Funcionario->isEnabled()) {
        Edit1->clear();
        Label6->setText(QStringLiteral("-"));
    } else {
        Edit1Exit();
    }
    // Material and store can be chosen while the item is new; on an existing item they are locked.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{DBEdit1, DBEdit4, b_material, b_almoxarifado})
        widget->setEnabled(inserting);
    // The first field that can take input wins: the employee, then the material, then the cost
    // object for an existing item whose material is locked.
    FirstTabField = Edit1->isVisibleTo(this) && Edit1->isEnabled()
                        ? static_cast<QWidget*>(Edit1)
                        : (DBEdit1->isEnabled() ? static_cast<QWidget*>(DBEdit1) : DBEdit3);
    // Restores the locking of the cost object that belongs to the saved commitment. This can put
    // the item into edit mode and rewrite its cost object.
    if (!inserting && plano_contas_unificado == 1)
        verifica_conta_contabil(item().fieldByName("CODIGO_EMPENHO").asFloat());
    // An attended requisition keeps its quantity and unit, whatever other fields may still be
    // changed.
    if (header().fieldByName("ATENDIDA").asString() == "Sim") {
        DBEdit2->setEnabled(false);
        DBEdit11->setEnabled(false);
        b_unidade->setEnabled(false);
    }
    TF_DetailGrid2::FormShow();
    // Narrows the enabling done above: when the editor shows its destination store panel, the
    // store of a new item cannot be changed here.
    if (inserting)
        enableStore(!editor_.PnlAlmoxaridadoDestino->isVisibleTo(&editor_));
}

void TF_Item_Requisicao_Novo2::FormActivate() {
    // Activation comes back each time the window regains focus, so the enabled states set here are
    // applied again over whatever the handlers have changed since.
    TF_DetailGrid2::FormActivate();
    if (attended()) {
        // Everything is switched off first and the exceptions are switched back on after it, so
        // the order must stay. The exit button is restored in every case; with permission to alter
        // the requisition, so are the commitment, the cost object, their lookups and the save
        // button.
        library::HabilitaControles(*this, false);
        B_Sair()->setEnabled(true);
        if (list_.permiteAlterarRequisicao()) {
            for (controls::DataEdit* edit : {DBEdit5, DBEdit3}) {
                edit->setEnabled(true);
                edit->setReadOnly(false);
            }
            for (QToolButton* button : {SpeedButton1, b_objeto_custo, B_Grava()})
                button->setEnabled(true);
        }
    } else {
        library::HabilitaControles(*this, true);
        // Keeps the store button in step with its edit: while the store itself is locked, its
        // lookup must be too.
        if (!DBEdit4->isEnabled())
            b_almoxarifado->setEnabled(false);
    }
    if (Edit1->isVisibleTo(this) && Edit1->isEnabled())
        Edit1->setFocus();
}

bool TF_Item_Requisicao_Novo2::canClose() {
    // An attended requisition that may not be altered closes at once, without the base form's own
    // closing check.
    if (!list_.permiteAlterarRequisicao() && attended())
        return true;
    return TF_DetailGrid2::canClose();
}

// ---- field checks

void TF_Item_Requisicao_Novo2::DBEdit1Exit() {
    // Runs the whole chain that depends on the material: block check, description and unit,
    // default store, stock check, default unit, user permission, the group's commitment and
    // finally the panels and costs. The order counts, as the stock check needs the store and the
    // quota panel needs the flag read from the family.
    dataset::Query& items = item();
    // A blank field or an item that is only being viewed is left alone, which also keeps the
    // dialogs away when the user just tabs through.
    if (DBEdit1->text().trimmed().isEmpty() || !isEditing(items))
        return;
    const Value material = items.fieldByName("CODIGO_MATERIAL").value();
    // Takes the latest entry in the block history. Type B refuses the material, while a material
    // without any history gives null and passes.
    const Value blocking =
        firstValue({"select tipo from korva_mat.historico_bloqueio_material",
                    " where codigo_material = :codigo_material",
                    "   and data = (select max(data) from korva_mat.historico_bloqueio_material",
                    "                where codigo_material = :codigo_material)"},
                   {{"codigo_material", material}});
    if (!blocking.isNull() && blocking.toText() == "B") {
        controls::dialogs().warning(
            QStringLiteral("Não é possível realizar esta operação com um Material Bloqueado"),
            QStringLiteral("Material Bloqueado"));
        // The code is cleared before the abort, so a blocked material does not stay in the item.
        items.fieldByName("CODIGO_MATERIAL").clear();
        DBEdit1->setFocus();
        throw dataset::Abort();
    }
    // The join requires tipo_material 'M', so a code of another type is treated like an unknown
    // one and returns no row.
    const auto data = openQuery(
        {"select /*PRG# 1707*/ m.nome, ", "m.codigo_unidade_medida,", "m.forma_compra,",
         "m.codigo_familia, m.codigo_grupo, f.controla_cota_consumo",
         "from korva_mat.material m, korva_mat.familia f",
         "where m.codigo_material = :codigo_material and m.codigo_familia = f.codigo_familia "
         "and m.tipo_material = 'M'"},
        {{"codigo_material", material}});
    // Writes null when nothing was found, so the name, unit or group of the previous material does
    // not remain beside the new code.
    const auto copy = [&](const char* to, const char* from) {
        items.fieldByName(to).setValue(data->isEmpty() ? Value() : data->fieldByName(from).value());
    };
    copy("Nome Material", "nome");
    copy("CODIGO_UNIDADE_MEDIDA", "codigo_unidade_medida");
    copy("FORMA_COMPRA", "forma_compra");
    copy("CODIGO_FAMILIA", "codigo_familia");
    copy("CODIGO_GRUPO", "codigo_grupo");
    // A store that is already set, typed or carried over, is kept; the search for a default runs
    // when the field is empty.
    if (items.fieldByName("CODIGO_ALMOXARIFADO").isNull())
        verificaAlmoxarifado(material.toDouble(), header().fieldByName("CODIGO_EMPRESA").asFloat());
    controla_cota_consumo =
        data->isEmpty() ? 0 : data->fieldByName("controla_cota_consumo").asFloat();
    // Kept in the item as well as in the member, because readState takes it from the item when an
    // existing one is opened.
    items.fieldByName("CONTROLA_COTA_CONSUMO").setAsFloat(controla_cota_consumo);

    const bool inserting = items.state() == dataset::DataSetState::Insert;
    // Without a store there is no stock to look at; the post refuses the item for its store.
    if (inserting && !items.fieldByName("CODIGO_ALMOXARIFADO").isNull()) {
        const auto stock = openQuery(
            {"select korva_mat.pkg_requisicao_reservado.saldo_disponivel(:material,:almoxarifado,"
             "trunc(sysdate)) ESTOQUE_DISPONIVEL,",
             "       korva_mat.estoque_atual_almoxarifado(:material,:almoxarifado,trunc(sysdate)) "
             "ESTOQUE_MATERIAL,",
             "       korva_mat.permite_estoque_negativo(:material) PERMITE_ESTOQUE_NEGATIVO",
             "  from dual"},
            {{"material", number(DBEdit1->text().trimmed().toDouble())},
             {"almoxarifado", number(DBEdit4->text().trimmed().toDouble())}});
        const double available = stock->fieldByName("ESTOQUE_DISPONIVEL").asFloat();
        const double in_store = stock->fieldByName("ESTOQUE_MATERIAL").asFloat();
        // Nothing available stops a new item unless the material allows negative stock. The
        // message derives the reservation from the other two figures: 10 in store with 0 available
        // is shown as 10 reserved.
        if (available <= 0 && stock->fieldByName("PERMITE_ESTOQUE_NEGATIVO").asFloat() == 0) {
            controls::dialogs().information(QString::fromStdString(
                "Quantidade de estoque insuficiente! (Saldo Estoque: " +
                format::formatFloat(",0.000", in_store) +
                "; Reservado: " + format::formatFloat(",0.000", in_store - available) +
                "; Disponível: " + format::formatFloat(",0.000", available) + ")"));
            DBEdit1->setFocus();
            throw dataset::Abort();
        }
    }
    // Proposes a unit when none has been typed. Sorting by factor puts the smallest first, so
    // among factors 1, 12 and 50 the unit with factor 1 is taken.
    if (inserting && items.fieldByName("CODIGO_UNIDADE_DIGITADA").asString().empty()) {
        std::vector<std::string> lines = kUnits;
        lines.push_back(" ORDER BY X.FATOR");
        const Value unit = firstValue(std::move(lines), {{"codigo_material", material}});
        items.fieldByName("CODIGO_UNIDADE_DIGITADA").setValue(unit);
    }
    // The permission is recorded per user for the material's family and group. A missing entry
    // counts the same as a 0: the material is refused.
    const Value may_request = firstValue(
        {"select nvl(requisitar,0) requisitar", "  from KORVA_MAT.grupo_usuario G,",
         "       KORVA_MAT.material M", " where M.codigo_material = :codigo_material",
         "   and G.codigo_grupo = M.codigo_grupo", "   and G.codigo_familia = M.codigo_familia",
         "   and G.usuario = :usuario"},
        {{"codigo_material", material}, {"usuario", Value::text(library::UsuarioAtual())}});
    if (may_request.isNull() || may_request.toDouble() != 1) {
        controls::dialogs().error(
            QStringLiteral("O usuário não possui permissão de requisitar este produto !"));
        items.fieldByName("CODIGO_MATERIAL").clear();
        DBEdit1->setFocus();
    }
    // Looks up the commitment registered for the material's group and family. The inner joins mean
    // that a group without a commitment yields no row.
    const auto group_commitment = openQuery(
        {"SELECT G.CODIGO_EMPENHO, E.DESCRICAO, COUNT(*) quantidade",
         "  FROM KORVA_MAT.GRUPO G, KORVA_MAT.FAMILIA F, KORVA_MAT.MATERIAL M,",
         "       KORVA_GER.EMPENHO E", " WHERE M.CODIGO_MATERIAL = :codigo_material",
         "   AND F.CODIGO_FAMILIA = M.CODIGO_FAMILIA", "   AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA",
         "   AND G.CODIGO_GRUPO = M.CODIGO_GRUPO", "   AND E.CODIGO_EMPENHO = G.CODIGO_EMPENHO",
         " GROUP BY G.CODIGO_EMPENHO, E.DESCRICAO"},
        {{"codigo_material", material}});
    // A single match makes the commitment certain. It is filled in below, and its edit and button
    // are disabled; otherwise both stay open for the user to choose.
    const bool one =
        !group_commitment->isEmpty() && group_commitment->fieldByName("quantidade").asFloat() == 1;
    if (one) {
        items.fieldByName("CODIGO_EMPENHO")
            .setValue(group_commitment->fieldByName("CODIGO_EMPENHO").value());
        items.fieldByName("DESCRICAO_EMPENHO")
            .setValue(group_commitment->fieldByName("DESCRICAO").value());
    }
    DBEdit5->setEnabled(!one);
    SpeedButton1->setEnabled(!one);
    DBText6->setEnabled(true);
    // The panels and derived figures come last because they read the material, the store and the
    // quota flag written above.
    refreshStockPanel();
    refreshQuotaPanel(true);
    AtualizaEnderecoAlmoxarifado();
    AtualizaCustoMedio();
}

// Proposes a store for the material in three steps: the material's own store, then a store of the
// company with an active stock record for it, then the company's central store. Each step runs
// only if the one before gave nothing.
void TF_Item_Requisicao_Novo2::verificaAlmoxarifado(double Material, double Empresa) {
    // Set once "Novo" has carried over the store of the previous item; from then on no default is
    // searched for.
    if (setouAlmoxarifado)
        return;
    const Value company = header().fieldByName("CODIGO_EMPRESA").value();
    // The material's own store qualifies when its stock record there is active and the store
    // belongs to the header's company.
    const Value own = firstValue(
        {"select m.codigo_almoxarifado from korva_mat.material m",
         " where m.codigo_material = :material",
         "   and exists (select 1 from korva_mat.estoque e, korva_mat.almoxarifado a",
         "                where e.codigo_material = m.codigo_material",
         "                  and e.codigo_almoxarifado = m.codigo_almoxarifado and e.ativo = 1",
         "                  and a.codigo_almoxarifado = e.codigo_almoxarifado",
         "                  and a.codigo_empresa = :empresa)"},
        {{"material", number(Material)}, {"empresa", company}});
    Value chosen;
    // Compares the store's company with the Empresa argument as well. DBEdit1Exit passes the
    // header's company, so there both tests concern the same company.
    if (!own.isNull() && firstValue({"SELECT CODIGO_EMPRESA FROM KORVA_MAT.ALMOXARIFADO",
                                     " WHERE CODIGO_ALMOXARIFADO = :codigo"},
                                    {{"codigo", own}})
                                 .toDouble() == Empresa)
        chosen = own;
    // The query has no ordering, so with several suitable stores the database decides which one
    // comes first.
    if (chosen.isNull())
        chosen = firstValue({"select a.codigo_almoxarifado from korva_mat.almoxarifado a,",
                             "       korva_mat.estoque e", " where a.codigo_empresa = :empresa",
                             "   and e.codigo_almoxarifado = a.codigo_almoxarifado",
                             "   and e.codigo_material = :material and e.ativo = 1"},
                            {{"material", number(Material)}, {"empresa", company}});
    // The last resort is the store marked as central, and this step does not ask whether the
    // material is kept there.
    if (chosen.isNull())
        chosen = firstValue({"SELECT CODIGO_ALMOXARIFADO FROM KORVA_MAT.ALMOXARIFADO",
                             " WHERE CODIGO_EMPRESA = :empresa AND CENTRAL = 1"},
                            {{"empresa", number(Empresa)}});
    codigoAlmoxarifado = chosen;
    // The user is told, and the method returns without aborting, so the item stays without a store
    // and the rest of the material check goes on.
    if (chosen.isNull()) {
        controls::dialogs().error(QString::fromStdString(
            "Este material não possui almoxarifado cadastrado para a empresa " +
            header().fieldByName("CODIGO_EMPRESA").asString() + "!"));
        return;
    }
    const Value name =
        firstValue({"SELECT NOME FROM KORVA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :codigo"},
                   {{"codigo", chosen}});
    // A store whose name cannot be read stops the action before anything is written to the item.
    if (name.isNull()) {
        controls::dialogs().error(
            QStringLiteral("Este material não possui almoxarifado cadastrado!"));
        throw dataset::Abort();
    }
    item().fieldByName("CODIGO_ALMOXARIFADO").setValue(chosen);
    item().fieldByName("Descricao Almoxarifado").setValue(name);
}

// Checks the store against the company and the material, writes its name beside the code and
// reloads the figures that depend on it.
void TF_Item_Requisicao_Novo2::DBEdit4Exit() {
    dataset::Query& items = item();
    // An empty store is accepted here; the description is cleared so no old name stays beside the
    // blank code.
    if (items.fieldByName("CODIGO_ALMOXARIFADO").isNull()) {
        if (isEditing(items))
            items.fieldByName("Descricao Almoxarifado").clear();
        return;
    }
    const std::string name =
        ValidaAlmoxarifado(items.fieldByName("CODIGO_ALMOXARIFADO").asFloat(), selectedCompany(),
                           items.fieldByName("CODIGO_MATERIAL").asFloat());
    if (!isEditing(items))
        items.edit();
    // A refused store returns an empty name, which replaces the old description before the method
    // ends.
    items.fieldByName("Descricao Almoxarifado").setValue(Value::text(name));
    if (name.empty())
        return;
    refreshStockPanel();
    AtualizaEnderecoAlmoxarifado();
}

// Shared by the quantity and the unit fields, as changing either changes the converted quantity.
// The argument is the field being left, so a refusal can send the focus back to where the user
// was.
void TF_Item_Requisicao_Novo2::quantityCheck(QWidget& left) {
    dataset::Query& items = item();
    const Value converted = firstValue(
        {"select /*PRG# 1707*/ "
         "korva_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,:quantidade,"
         ":codigo_unidade_medida) quantidade_convertida ",
         "from dual"},
        {{"codigo_material", items.fieldByName("CODIGO_MATERIAL").value()},
         {"quantidade", items.fieldByName("QUANTIDADE_DIGITADA").value()},
         {"codigo_unidade_medida",
          Value::text(items.fieldByName("CODIGO_UNIDADE_DIGITADA").asString())}});
    // The conversion is null for a unit the material does not know.
    if (converted.isNull()) {
        controls::dialogs().error(
            QStringLiteral("Unidade medida inválida para o material informado !"));
        left.setFocus();
        throw dataset::Abort();
    }
    if (!isEditing(items))
        items.edit();
    // Written before AtualizaCustoMedio is called, because that method multiplies the unit cost by
    // this field.
    items.fieldByName("QUANTIDADE_REQUISITADA").setValue(converted);
    AtualizaCustoMedio();
}

void TF_Item_Requisicao_Novo2::DBEdit2Exit() {
    // Without both a material and a quantity there is nothing to convert, so the user may pass
    // through the field while filling in the form.
    if (!item().fieldByName("CODIGO_MATERIAL").isNull() &&
        !item().fieldByName("QUANTIDADE_DIGITADA").isNull())
        quantityCheck(*DBEdit2);
}

void TF_Item_Requisicao_Novo2::DBEdit11Exit() {
    if (!item().fieldByName("CODIGO_MATERIAL").isNull())
        quantityCheck(*DBEdit11);
}

// Accepts a commitment that is typed, not deactivated and among those allowed for the material and
// the user; every other case warns and throws Abort. It runs when the field is left, after the
// lookup and at the start of a save, so it must give the same result when repeated.
void TF_Item_Requisicao_Novo2::ValidaContaContabil() {
    dataset::Query& items = item();
    const QString label = commitmentLabel();
    if (!isEditing(items))
        items.edit();
    // Written before the checks, so an unknown or emptied code already shows a blank description
    // while the warning is on screen.
    items.fieldByName("DESCRICAO_EMPENHO")
        .setValue(firstValue(
            {"SELECT descricao FROM korva_ger.empenho", " WHERE codigo_empenho = :codigo_empenho"},
            {{"codigo_empenho", items.fieldByName("CODIGO_EMPENHO").value()}}));
    const QString typed = DBEdit5->text().trimmed();
    if (typed.isEmpty()) {
        controls::dialogs().warning(QStringLiteral("Informar ") + label + QStringLiteral("!"));
        DBEdit5->setFocus();
        throw dataset::Abort();
    }
    // A code that does not exist gives null and passes this test. It is caught further down, where
    // it is not among the allowed commitments.
    const Value active = firstValue({" Select /*PRG# 1707*/ ativo from korva_ger.empenho ",
                                     "  Where codigo_empenho = :codigo_empenho"},
                                    {{"codigo_empenho", number(typed.toDouble())}});
    if (!active.isNull() && active.toDouble() == 0) {
        controls::dialogs().warning(label + QStringLiteral(" Desativado!!"));
        DBEdit5->setFocus();
        throw dataset::Abort();
    }
    // In unified mode the account may fill, unlock or clear the cost object. The item has already
    // been put in edit mode by then.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(items.fieldByName("CODIGO_EMPENHO").asFloat());
    // The same commitments the lookup offers and the post accepts, the group's own included:
    // a commitment filled in from the material's group must pass its own field.
    std::vector<std::string> lines = {"SELECT COUNT(*) FROM ("};
    // The statement is wrapped in a count filtered by its "Código" column, so
    // allowedCommitmentsSql must keep that alias.
    for (std::string& line : allowedCommitmentsSql(plano_contas_unificado == 1))
        lines.push_back(std::move(line));
    lines.push_back(") A WHERE A.\"Código\" = :codigo");
    // Built by hand because the set of parameters varies: codigo_empresa is bound in unified mode
    // alone.
    auto query = std::make_unique<dataset::Query>("Data_Base");
    query->setSql(std::move(lines));
    query->paramByName("material").setAsString(DBEdit1->text().trimmed().toStdString());
    if (plano_contas_unificado == 1)
        query->paramByName("codigo_empresa")
            .setAsFloat(header().fieldByName("CODIGO_EMPRESA").asFloat());
    query->paramByName("codigo").setAsFloat(typed.toDouble());
    query->open();
    if (query->field(0).asFloat() > 0)
        return;
    controls::dialogs().warning(label +
                                QStringLiteral(" não cadastrado no grupo de família do material, "
                                               "não visível no módulo financeiro ou não "
                                               "permitido para o usuário!"));
    // The field is disabled when the material's group supplied the commitment, and then it cannot
    // take the focus.
    if (DBEdit5->isEnabled())
        DBEdit5->setFocus();
    throw dataset::Abort();
}

// Refreshes the description, checks that the cost object is active and reloads the quota.
// edtBemExit and the lookup call it too, so a code set by the program passes the same check as a
// typed one.
void TF_Item_Requisicao_Novo2::DBEdit3Exit() {
    dataset::Query& items = item();
    if (!isEditing(items))
        items.edit();
    items.fieldByName("Descrição Objeto Custo")
        .setValue(firstValue({"SELECT DESCRICAO FROM KORVA_GER.OBJETO_CUSTO",
                              " WHERE CODIGO_OBJETO_CUSTO = :codigo"},
                             {{"codigo", items.fieldByName("CODIGO_OBJETO_CUSTO").value()}}));
    // A blank cost object is allowed at this point; its description has just been emptied by the
    // lookup above.
    if (DBEdit3->text().trimmed().isEmpty())
        return;
    const Value active =
        firstValue({"SELECT /*PRG# 1707*/ ativo from KORVA_ger.objeto_custo",
                    "where codigo_objeto_custo = :codigo_objeto_custo "},
                   {{"codigo_objeto_custo", number(DBEdit3->text().trimmed().toDouble())}});
    // Unlike the commitment check, an unknown code is refused here together with an inactive one.
    // When the account has locked the field, the focus goes to the asset instead, since the user
    // could not correct the code here.
    if (active.isNull() || active.toDouble() == 0) {
        controls::dialogs().warning(QStringLiteral("Objeto de Custo não esta Ativo!!"));
        (DBEdit3->isReadOnly() ? static_cast<QWidget*>(edtBem) : DBEdit3)->setFocus();
        throw dataset::Abort();
    }
    // The quota belongs to the pair of material and cost object, so a new cost object needs new
    // figures.
    refreshQuotaPanel(true);
}

// Resolves the typed asset code to its internal id and description, and takes over the asset's
// cost object if it has one.
void TF_Item_Requisicao_Novo2::edtBemExit() {
    dataset::Query& items = item();
    if (!isEditing(items))
        items.edit();
    const std::string asset = items.fieldByName("CODIGO_BEM").asString();
    // A code of "0" counts as no asset, the same as an empty one.
    if (!asset.empty() && asset != "0") {
        // Searches two kinds of asset: equipment, which has its own active flag, and industrial
        // objects, for which the query supplies a constant 'A', so they pass the status test
        // below.
        const auto found = openQuery(
            {"SELECT E.DESCRICAO, E.ID_BEM, EF.NUMERO_PLACA, EF.ATIVO_INATIVO",
             "  FROM KORVA_FIS.BEM E, KORVA_FRO.EQUIPAMENTO EF", " WHERE E.ID_BEM = EF.ID_BEM ",
             "   AND E.CODIGO_BEM = :CODIGO_BEM", " UNION ALL ",
             "SELECT E.DESCRICAO, E.ID_BEM, '' NUMERO_PLACA, 'A' ATIVO_INATIVO",
             "  FROM KORVA_FIS.BEM E, KORVA_MAN.OBJETO_INDUSTRIA OI", " WHERE E.ID_BEM = OI.ID_BEM",
             "   AND E.CODIGO_BEM = :CODIGO_BEM"},
            {{"CODIGO_BEM", Value::text(asset)}});
        // Drops the id and description found earlier, so a refused code is not saved with the
        // identity of another asset.
        const auto clearAsset = [&items] {
            items.fieldByName("ID_BEM").clear();
            items.fieldByName("DESCRICAO_BEM").clear();
        };
        if (found->isEmpty()) {
            controls::dialogs().error(QStringLiteral("ATENÇÃO: O Bem não foi localizado !"));
            clearAsset();
            throw dataset::Abort();
        }
        if (found->fieldByName("ATIVO_INATIVO").asString() != "A") {
            controls::dialogs().error(
                QStringLiteral("ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"));
            clearAsset();
            throw dataset::Abort();
        }
        items.fieldByName("ID_BEM").setValue(found->fieldByName("ID_BEM").value());
        items.fieldByName("DESCRICAO_BEM").setValue(found->fieldByName("DESCRICAO").value());
    } else {
        items.fieldByName("ID_BEM").clear();
        items.fieldByName("DESCRICAO_BEM").clear();
    }
    // An asset without a cost object leaves the item's own cost object as it was.
    const Value cost_object =
        firstValue({"SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIS.BEM WHERE ID_BEM = :ID_BEM"},
                   {{"ID_BEM", items.fieldByName("ID_BEM").value()}});
    // With no asset the id is null, the comparison in SQL matches nothing and the item's cost
    // object stays. When a code is found, DBEdit3Exit fetches its description, checks that it is
    // active and may abort.
    if (!cost_object.isNull()) {
        items.fieldByName("CODIGO_OBJETO_CUSTO").setValue(cost_object);
        DBEdit3Exit();
    }
}

void TF_Item_Requisicao_Novo2::Edit1Enter() {
    // Finds the employee record of the connected user, to tell a requisition made for someone else
    // from the user's own.
    const Value own = firstValue({" SELECT /*PRG# 1707*/ CODIGO_FUNCIONARIO ",
                                  "   FROM KORVA_RH.FUNCIONARIO ", "  WHERE USERNAME = :USUARIO "},
                                 {{"USUARIO", Value::text(library::UsuarioAtual())}});
    const double fixed = header().fieldByName("CODIGO_FUNCIONARIO").asFloat();
    // With 120 in the header and the user being employee 57, the field is filled with 120 and
    // locked. With 0, or with 120 when the user is 120, it stays open.
    const bool fixed_employee = fixed != 0 && fixed != own.toDouble();
    if (fixed_employee)
        Edit1->setText(QString::fromStdString(code(fixed)));
    Edit1->setEnabled(!fixed_employee);
    b_Funcionario->setEnabled(!fixed_employee);
}

void TF_Item_Requisicao_Novo2::Edit1Exit() {
    const double employee = employeeTyped();
    // An empty or zero number is not an error here, and an item that is not being edited must not
    // be changed by a mere visit to the field. The name label is then left as it is.
    if (employee == 0 || !isEditing(item()))
        return;
    const auto found = openQuery({" SELECT /*PRG# 1707*/ NOME, ID_ENTIDADE, CODIGO_OBJETO_CUSTO "
                                  "FROM KORVA_RH.FUNCIONARIO ",
                                  " WHERE CODIGO_FUNCIONARIO = :codigo"},
                                 {{"codigo", number(employee)}});
    if (found->isEmpty()) {
        controls::dialogs().error(QStringLiteral("Funcionário Inexistente !"));
        return;
    }
    Label6->setText(QString::fromStdString(found->fieldByName("NOME").asString()));
    // For requisitions of type F the employee's own cost object becomes that of the item,
    // replacing the one it had.
    if (header().fieldByName("TIPO_REQUISICAO").asString() == "F")
        item()
            .fieldByName("CODIGO_OBJETO_CUSTO")
            .setValue(found->fieldByName("CODIGO_OBJETO_CUSTO").value());
}

// ---- panels and figures

void TF_Item_Requisicao_Novo2::refreshStockPanel() {
    dataset::Query& items = item();
    // Stock is kept per material and store, so with either code missing the cover returns and
    // hides figures of an earlier pair.
    if (items.fieldByName("CODIGO_MATERIAL").isNull() ||
        items.fieldByName("CODIGO_ALMOXARIFADO").isNull()) {
        Panel1->show();
        return;
    }
    // Closed before the parameters change and opened again, so that the query runs for the new
    // pair. The cover is lifted after the open, so a failing query does not reveal old figures.
    Q_PosicaoEstoque.close();
    Q_PosicaoEstoque.paramByName("material")
        .setAsFloat(items.fieldByName("CODIGO_MATERIAL").asFloat());
    Q_PosicaoEstoque.paramByName("almoxarifado")
        .setAsFloat(items.fieldByName("CODIGO_ALMOXARIFADO").asFloat());
    Q_PosicaoEstoque.open();
    Panel1->hide();
}

void TF_Item_Requisicao_Novo2::refreshQuotaPanel(bool set_visibility) {
    // With the flag set, the box is shown or hidden by the material's quota setting, and nothing
    // is loaded when no quota applies. readState passes false because FormShow sets the visibility
    // afterwards.
    if (set_visibility) {
        GroupBox2->setVisible(controla_cota_consumo == 1);
        if (controla_cota_consumo != 1)
            return;
    }
    dataset::Query& items = item();
    // The quota needs both codes; until then the cover panel asks the user for them.
    if (items.fieldByName("CODIGO_MATERIAL").isNull() ||
        items.fieldByName("CODIGO_OBJETO_CUSTO").isNull()) {
        Panel2->show();
        return;
    }
    Q_CotaConsumo_.close();
    Q_CotaConsumo_.paramByName("codigo_empresa")
        .setAsFloat(header().fieldByName("CODIGO_EMPRESA").asFloat());
    // Year and month come from the requisition's date as cached by readState, not from today's
    // date, so readState must have run before this.
    Q_CotaConsumo_.paramByName("ano").setAsInteger(ano);
    Q_CotaConsumo_.paramByName("mes").setAsInteger(mes);
    Q_CotaConsumo_.paramByName("codigo_material")
        .setAsFloat(items.fieldByName("CODIGO_MATERIAL").asFloat());
    Q_CotaConsumo_.paramByName("codigo_objeto_custo")
        .setAsFloat(items.fieldByName("CODIGO_OBJETO_CUSTO").asFloat());
    Q_CotaConsumo_.open();
    Panel2->hide();
}

void TF_Item_Requisicao_Novo2::AtualizaEnderecoAlmoxarifado() {
    dataset::Query& items = item();
    const Value address = firstValue(
        {"SELECT EA.DESCRICAO FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ENDERECO_ALMOXARIFADO EA",
         " WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO",
         "   AND E.CODIGO_MATERIAL = :material AND E.CODIGO_ALMOXARIFADO = :almoxarifado"},
        {{"material", items.fieldByName("CODIGO_MATERIAL").value()},
         {"almoxarifado", items.fieldByName("CODIGO_ALMOXARIFADO").value()}});
    // A viewed item is not put into edit mode just to show an address. During an edit, a missing
    // address comes back as null and clears the previous one.
    if (isEditing(items))
        items.fieldByName("ENDERECO_ALMOXARIFADO").setValue(address);
}

void TF_Item_Requisicao_Novo2::AtualizaCustoMedio() {
    dataset::Query& items = item();
    // Takes the cost as of today. The unit cost is rounded to two decimals before the
    // multiplication, so the total agrees with the unit cost on screen: 1.236 becomes 1.24, and 10
    // units cost 12.40, not 12.36.
    const auto cost = openQuery(
        {"SELECT TMP.CUSTO_MEDIO, TMP.CODIGO_UNIDADE_MEDIDA,",
         "       ROUND(TMP.CUSTO_MEDIO * :QUANTIDADE,2) CUSTO_TOTAL FROM (",
         "SELECT ROUND(KORVA_MAT.CUSTO_MEDIO(:CODIGO_MATERIAL , TRUNC(SYSDATE) , :CODIGO_EMPRESA) "
         ", 2) CUSTO_MEDIO, M.CODIGO_UNIDADE_MEDIDA",
         "  FROM KORVA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL) TMP"},
        {{"QUANTIDADE", number(items.fieldByName("QUANTIDADE_REQUISITADA").asFloat())},
         {"CODIGO_MATERIAL", items.fieldByName("CODIGO_MATERIAL").value()},
         {"CODIGO_EMPRESA", number(selectedCompany())}});
    // The query has run, but its result is dropped when the item is only being viewed or the
    // material is unknown.
    if (!isEditing(items) || cost->isEmpty())
        return;
    items.fieldByName("CUSTO_MEDIO").setValue(cost->fieldByName("CUSTO_MEDIO").value());
    items.fieldByName("VALOR_SAIDA").setValue(cost->fieldByName("CUSTO_TOTAL").value());
}

// ---- saving

void TF_Item_Requisicao_Novo2::AtualizaFuncionario() {
    // Stores the header by itself, separately from the item, so that the employee is recorded with
    // the requisition before the item's own save goes on.
    dataset::Query& requisition = header();
    if (!isEditing(requisition))
        requisition.edit();
    // When the employee field is hidden, the header keeps the employee it has; otherwise the typed
    // number is stored, 0 if the field is blank.
    if (Edit1->isVisibleTo(this))
        requisition.fieldByName("CODIGO_FUNCIONARIO").setAsFloat(employeeTyped());
    // The order is fixed: post completes the pending edit, applyUpdates sends it on, and
    // commitUpdates follows once that has succeeded. The header then goes back into edit mode for
    // further changes.
    requisition.post();
    requisition.applyUpdates();
    requisition.commitUpdates();
    requisition.edit();
}

void TF_Item_Requisicao_Novo2::Solicita_Compra() {
    DBEdit1->setFocus();
    dataset::Query& items = item();
    // Compares with the physical stock in the item's store, not with the available balance, so
    // reservations by others do not count here.
    const double stock =
        firstValue({"SELECT /*PRG# 1707*/ "
                    "korva_mat.estoque_atual_almoxarifado(:material,:almoxarifado,trunc(sysdate))"
                    " ESTOQUE FROM Dual"},
                   {{"material", items.fieldByName("CODIGO_MATERIAL").value()},
                    {"almoxarifado", items.fieldByName("CODIGO_ALMOXARIFADO").value()}})
            .toDouble();
    const double requested = items.fieldByName("QUANTIDADE_REQUISITADA").asFloat();
    // Enough stock lets the save continue. With 30 in stock, a request for 30 returns here, while
    // a request for 50 leads to an offer to buy 20.
    if (!(requested > stock))
        return;
    // The question shows whole numbers, whereas the purchase request below receives the unrounded
    // difference.
    const controls::Answer answer = controls::dialogs().confirmYesNo(QString::fromStdString(
        "A quantidade disponível em estoque é " + format::formatFloat("###,###,##0", stock) +
        ". Deseja solicitar a compra de " + format::formatFloat("###,###,##0", requested - stock) +
        " " + items.fieldByName("CODIGO_UNIDADE_MEDIDA").asString() + " deste material ?"));
    // Declining aborts as well, so a quantity above the stock is not saved with either answer.
    if (answer != controls::Answer::Yes)
        throw dataset::Abort();
    auto purchases = std::make_unique<TF_Solicitacao_Compra_Usuario>();
    // The user name is matched without regard to case. A user without an employee record is passed
    // on as requester 0.
    const Value requester =
        firstValue({"SELECT codigo_funcionario CODIGO FROM korva_rh.funcionario",
                    " WHERE UPPER(username) = UPPER(:usuario)"},
                   {{"usuario", Value::text(library::UsuarioAtual())}});
    purchases->Q_Empresa.open();
    purchases->F_Detalhe_Solicitacao_Compra_Usuario().CriaSolicitacao(
        purchases->MainTable, items.fieldByName("CODIGO_MATERIAL").asFloat(), requested - stock,
        items.fieldByName("CODIGO_OBJETO_CUSTO").asFloat(),
        requester.isNull() ? 0 : requester.toDouble());
    throw dataset::Abort();  // the shortfall became a purchase request; the item is not saved
}

// The commitment is checked and the shortfall settled before anything is stored, so an abort in
// either step leaves both header and item unsaved. The header is then saved ahead of the item.
void TF_Item_Requisicao_Novo2::B_GravaClick() {
    ValidaContaContabil();
    // Only a new item with purchase form PC goes through the purchase question; changing an
    // existing item does not ask again.
    if (item().state() == dataset::DataSetState::Insert &&
        item().fieldByName("FORMA_COMPRA").asString() == "PC")
        Solicita_Compra();
    AtualizaFuncionario();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Item_Requisicao_Novo2::B_NovoClick() {
    // Reopening with the same parameters brings the figures up to date. A query that has not been
    // opened is skipped, as its parameters may not have been set.
    if (Q_PosicaoEstoque.active()) {
        Q_PosicaoEstoque.close();
        Q_PosicaoEstoque.open();
    }
    if (Q_CotaConsumo_.active()) {
        Q_CotaConsumo_.close();
        Q_CotaConsumo_.open();
    }
    AtualizaFuncionario();
    if (item().state() == dataset::DataSetState::Insert &&
        item().fieldByName("FORMA_COMPRA").asString() == "PC")
        Solicita_Compra();
    // The header may have just received an employee, so the rule for a fixed employee is applied
    // again before the next item.
    Edit1Enter();
    // Has to be read before the base handler runs, because afterwards the item dataset stands on
    // the new item.
    codigoAlmoxarifadoAnt = item().fieldByName("CODIGO_ALMOXARIFADO").value();
    TF_DetailGrid2::B_NovoClick();
    // Keeps verificaAlmoxarifado from replacing the carried-over store when the next material is
    // typed.
    setouAlmoxarifado = true;
    codigoAlmoxarifado = codigoAlmoxarifadoAnt;
    item().fieldByName("CODIGO_ALMOXARIFADO").setValue(codigoAlmoxarifado);
    // The name is looked up again because only the code was remembered from the previous item.
    item()
        .fieldByName("Descricao Almoxarifado")
        .setValue(firstValue(
            {"SELECT NOME FROM KORVA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :codigo"},
            {{"codigo", codigoAlmoxarifado}}));
    // The form may have been opened on an existing item, which locks the material; a new item
    // needs it open. The material button and the store stay as they are while the destination
    // store panel is in use.
    DBEdit1->setEnabled(true);
    if (!editor_.PnlAlmoxaridadoDestino->isVisibleTo(&editor_)) {
        b_material->setEnabled(true);
        enableStore(true);
    }
    DBEdit1->setFocus();
}

// ---- lookups

void TF_Item_Requisicao_Novo2::b_materialClick() {
    if (!DBEdit1->isEnabled())
        return;
    DBEdit1->setFocus();
    TF_PesquisaMaterial search;
    search.SetCodigoEmpresa(static_cast<int>(selectedCompany()));
    // Leaves out materials whose latest history entry is B, the same rule DBEdit1Exit applies to a
    // typed code. Materials without any history count as 'D' and are offered.
    const Value chosen = search.Open(
        "SELECT M.Codigo_Material \"Material\", M.Nome \"Nome\"\n"
        "  FROM KORVA_MAT.Material M\n"
        " WHERE M.TIPO_MATERIAL = 'M'\n"
        "   AND NVL((SELECT MAX(H.TIPO) FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H\n"
        "             WHERE H.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
        "               AND H.DATA = (SELECT MAX(H2.DATA)\n"
        "                               FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2\n"
        "                              WHERE H2.CODIGO_MATERIAL = M.CODIGO_MATERIAL)), 'D') "
        "<> 'B'",
        1, 2, 1, framework::pgStyle::pgWordSearch);
    if (chosen.isNull())
        return;
    dataset::Query& items = item();
    if (!isEditing(items))
        items.edit();
    items.fieldByName("CODIGO_MATERIAL").setValue(chosen);
    // The search also yields the store the user was looking at. It is taken over when the store
    // may be changed here, and an empty one clears the field so that a default can be found.
    if (DBEdit4->isEnabled())
        items.fieldByName("CODIGO_ALMOXARIFADO")
            .setValue(search.CodigoAlmoxarifado().empty()
                          ? Value()
                          : Value::real(std::stod(search.CodigoAlmoxarifado())));
    // Judged by the stock list of the search form, which is why that object must still exist here.
    // Without stock the material is removed again, and the store too if it was writable.
    const bool no_stock = search.Q_Estoque.isEmpty();
    if (no_stock || search.QuantidadeMaterial() <= 0) {
        controls::dialogs().error(
            no_stock ? QStringLiteral("Não existe materiais disponível para esse Almoxarifado, "
                                      "por favor, Verifique!")
                     : QStringLiteral("Material sem saldo em Estoque, por favor, Verifique!"));
        items.fieldByName("CODIGO_MATERIAL").clear();
        if (DBEdit4->isEnabled())
            items.fieldByName("CODIGO_ALMOXARIFADO").clear();
        DBEdit1->setFocus();
        throw dataset::Abort();
    }
    // The handlers are called directly, so a chosen material passes the same checks as a typed
    // one. The store follows the material, because DBEdit1Exit may have just supplied a default
    // store.
    DBEdit1Exit();
    if (DBEdit4->isEnabled())
        DBEdit4Exit();
}

void TF_Item_Requisicao_Novo2::b_almoxarifadoClick() {
    // The list holds only stores with an active stock record for the material, so it cannot be
    // built before the material is known.
    if (item().fieldByName("CODIGO_MATERIAL").isNull()) {
        controls::dialogs().warning(QStringLiteral("É Necessário Informar o Material!"));
        throw dataset::Abort();
    }
    if (!DBEdit4->isEnabled())
        return;
    DBEdit4->setFocus();
    // Both numbers are turned into text because they are spliced into the statement instead of
    // being bound.
    const std::string material = code(item().fieldByName("CODIGO_MATERIAL").asFloat());
    const std::string company = code(selectedCompany());
    const Value chosen = framework::F_PesquisaGlobal2->Open(
        "SELECT A.Nome \"Nome\", A.Codigo_Almoxarifado \"Almoxarifado\"\n"
        "  FROM KORVA_MAT.v_Almoxarifado A, korva_mat.estoque E\n"
        " WHERE A.codigo_empresa = " +
            company + "\n" + "   AND E.codigo_almoxarifado = A.codigo_almoxarifado\n" +
            "   AND E.codigo_material = " + material + "\n" + "AND E.ativo = 1 ",
        2, 1, 1, framework::pgStyle::pgWordSearch);
    if (chosen.isNull())
        return;
    item().fieldByName("CODIGO_ALMOXARIFADO").setValue(chosen);
    DBEdit4Exit();
}

void TF_Item_Requisicao_Novo2::b_objeto_custoClick() {
    DBEdit3->setFocus();
    // Opens the account query again for the current commitment, since the filter below reads its
    // result. It may also fill or clear the cost object before the list appears.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(item().fieldByName("CODIGO_EMPENHO").asFloat());
    std::string sql =
        library::SubstituiTexto(kUserCostObjects, "%USER%", quoted(library::UsuarioAtual()));
    // With several linked cost objects, the list is narrowed to those of the account. The
    // condition can simply be appended because the template ends with its alias CO and has no
    // outer WHERE.
    if (plano_contas_unificado == 1 && !Q_ContaContabil_.isEmpty() &&
        Q_ContaContabil_.fieldByName("possui_objeto_custo").asFloat() > 1) {
        sql +=
            "\nWHERE exists (select 1 from korva_fis.conta_contabil_objeto_custo co "
            "where co.codigo_objeto_custo = CO.\"Objeto de Custo\" "
            "and co.codigo_conta_contabil = " +
            code(Q_ContaContabil_.fieldByName("codigo_conta_contabil").asFloat()) + ")";
    } else if (plano_contas_unificado == 0 && !item().fieldByName("CODIGO_EMPENHO").isNull()) {
        // Without a commitment the narrowing has nothing to compare: the user's list is offered.
        sql +=
            "\nWHERE EXISTS (SELECT 1 FROM korva_mat.grupo_objeto_empenho g, "
            "korva_mat.material m WHERE m.codigo_material = " +
            code(item().fieldByName("CODIGO_MATERIAL").asFloat()) +
            " AND g.codigo_objeto_custo = CO.\"Objeto de Custo\""
            " AND g.codigo_familia = m.codigo_familia AND g.codigo_grupo = m.codigo_grupo"
            " AND g.codigo_empenho = " +
            code(item().fieldByName("CODIGO_EMPENHO").asFloat()) + ")";
    }
    // Choosing runs the exit check, which writes the description and reloads the quota.
    if (chooseInto(item(), "CODIGO_OBJETO_CUSTO", sql))
        DBEdit3Exit();
}

void TF_Item_Requisicao_Novo2::SpeedButton1Click() {
    DBEdit5->setFocus();
    std::string sql;
    for (const std::string& line : allowedCommitmentsSql(plano_contas_unificado == 1))
        sql += line + "\n";
    // The lookup takes plain text, so the parameters are replaced by values. The material goes in
    // quotes because ValidaContaContabil also binds it as a string, and both should offer the same
    // commitments.
    sql = library::SubstituiTexto(
        sql, ":material", "'" + code(item().fieldByName("CODIGO_MATERIAL").asFloat()) + "'");
    sql = library::SubstituiTexto(sql, ":codigo_empresa",
                                  code(header().fieldByName("CODIGO_EMPRESA").asFloat()));
    // The chosen code passes through the full check at once, including its effect on the cost
    // object in unified mode.
    if (chooseInto(item(), "CODIGO_EMPENHO", sql))
        ValidaContaContabil();
}

void TF_Item_Requisicao_Novo2::b_unidadeClick() {
    if (!b_unidade->isEnabled())
        return;
    DBEdit11->setFocus();
    std::string sql = "SELECT X.\"Descrição\", X.CODIGO \"Código\" FROM (";
    // Starts at 1 to skip the first line of kUnits, which selects code, description and factor.
    // The heading above replaces it with the description and code that the lookup shows, while the
    // union of units stays the same.
    for (std::size_t index = 1; index < kUnits.size(); ++index) sql += kUnits[index] + "\n";
    sql = library::SubstituiTexto(sql, ":codigo_material",
                                  code(item().fieldByName("CODIGO_MATERIAL").asFloat()));
    // No check follows here. The focus was given to the unit field, so the conversion runs when
    // the user leaves it.
    chooseInto(item(), "CODIGO_UNIDADE_DIGITADA", sql);
}

void TF_Item_Requisicao_Novo2::b_equipamentoClick() {
    edtBem->setFocus();
    // Inactive equipment is left out, in line with edtBemExit, which would refuse it. Industrial
    // objects have no plate, so the second half supplies an empty third column to match the first.
    if (chooseInto(item(), "CODIGO_BEM",
                   "SELECT SUBSTR(E.DESCRICAO, 1, 40) \"Descrição\", E.CODIGO_BEM \"Código\","
                   " EF.NUMERO_PLACA \"Placa\"\n"
                   "  FROM KORVA_FIS.BEM E, KORVA_FRO.EQUIPAMENTO EF\n"
                   " WHERE E.ID_BEM = EF.ID_BEM AND EF.ATIVO_INATIVO = 'A' \n"
                   " UNION ALL \n"
                   "SELECT SUBSTR(E.DESCRICAO, 1, 40), E.CODIGO_BEM, ''\n"
                   "  FROM KORVA_FIS.BEM E, KORVA_MAN.OBJETO_INDUSTRIA OI\n"
                   " WHERE E.ID_BEM = OI.ID_BEM"))
        edtBemExit();
}

void TF_Item_Requisicao_Novo2::b_FuncionarioClick() {
    Edit1->setFocus();
    const Value chosen = framework::F_PesquisaGlobal2->Open(
        "SELECT NOME \"Nome\", CODIGO_FUNCIONARIO \"Funcionário\" FROM KORVA_RH.FUNCIONARIO", 2, 1,
        1, framework::pgStyle::pgWordSearch);
    if (chosen.isNull())
        return;
    // Setting the text in code does not emit editingFinished, so Edit1Exit is called to show the
    // name and, for type F, to take over the cost object.
    Edit1->setText(QString::fromStdString(code(chosen.toDouble())));
    Edit1Exit();
}

}  // namespace korva::requisitions
