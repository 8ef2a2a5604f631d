/*
 * Fills a new requisition item from its header and, before an item is posted, runs the chain of
 * checks and derivations it must pass. A failed check normally throws a Refusal, which
 * checkItemBeforePost turns into a rollback, a message, focus on the field to correct and an
 * Abort. The steps share the item and header datasets and write into them as they go, so their
 * order matters: the converted quantity feeds the approval, value, stock and quota steps. The SQL
 * for the allowed commitments is a function of its own, reused by the last check.
 */
#include "korva/requisitions/item_checks.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include <QString>

#include "korva/controls/dialog_service.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/database.h"
#include "korva/dataset/field.h"
#include "korva/dataset/query.h"
#include "korva/format/format_float.h"
#include "korva/library/global_routines.h"
#include "temporary_query.h"

namespace korva::requisitions {

namespace {

using detail::firstValue;
using detail::hasRow;
using detail::openQuery;
using engine::Value;

Value number(double value) {
    return Value::real(value);
}

Value text(std::string value) {
    return Value::text(std::move(value));
}

// Codes may be numbers or text (an asset's code); empty, null and zero all mean "none".
bool noCode(const dataset::Field& field) {
    const Value value = field.value();
    if (value.isNull())
        return true;
    // A text code is compared as text and not converted to a number, so "A-12" is a code, and so
    // is "00".
    if (value.type() == engine::ValueType::Text) {
        const std::string code = field.asString();
        return code.empty() || code == "0";
    }
    return value.toDouble() == 0;
}

// A refusal found by the checks, shown by checkItemBeforePost once the save's transaction is
// rolled back.
struct Refusal {
    enum class Focus { None, Asset, Quantity };
    controls::MessageKind kind;
    QString message;
    Focus focus = Focus::None;  // the item editor's field to correct
};

[[noreturn]] void refuse(controls::MessageKind kind, const QString& message,
                         Refusal::Focus focus = Refusal::Focus::None) {
    // Refusal does not derive from std::exception. The handler in checkItemBeforePost catches this
    // type alone, and other exceptions from the checks or the database pass on to the caller.
    throw Refusal{kind, message, focus};
}

// A kind without a case of its own is shown as an error, so a refusal is not lost silently.
void show(const Refusal& refusal) {
    switch (refusal.kind) {
        case controls::MessageKind::Warning:
            controls::dialogs().warning(refusal.message);
            break;
        case controls::MessageKind::Information:
            controls::dialogs().information(refusal.message);
            break;
        default:
            controls::dialogs().error(refusal.message);
            break;
    }
}

// For refusals that no single editor field would correct: the focus stays None and is not moved.
[[noreturn]] void refuseWithError(const QString& message) {
    refuse(controls::MessageKind::Error, message);
}

// Upper-casing goes through QString so that accented letters in a UTF-8 name change too, which a
// byte by byte conversion would miss.
std::string usuarioMaiusculo() {
    return QString::fromStdString(library::UsuarioAtual()).toUpper().toStdString();
}

dataset::Field& field(const dataset::Query& query, std::string_view name) {
    return query.fieldByName(name);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Accounts of the header's company or of the company it is a branch of, without children.
const char* const kLeafAccountOfCompany =
    "   AND (cc.codigo_empresa = :codigo_empresa"
    "        OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM korva_fis.filial f"
    "                                  WHERE f.codigo_empresa_filial = :codigo_empresa))"
    "   AND korva_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0";

// Has the database convert the typed quantity and unit, and stores the result as the requested
// quantity that later steps read. It must therefore run before them. A zero or negative result
// passes here and is stopped in checkItem.
void convertQuantity(dataset::Query& item) {
    const Value converted = firstValue(
        {"select /*PRG# 2055*/ "
         "korva_mat.pkg_conta_corrente_estoque.quantidade_convertida(:codigo_material,:quantidade,"
         ":codigo_unidade_medida) quantidade_convertida ",
         "from dual"},
        {{"codigo_material", number(field(item, "CODIGO_MATERIAL").asFloat())},
         {"quantidade", number(field(item, "QUANTIDADE_DIGITADA").asFloat())},
         {"codigo_unidade_medida", text(field(item, "CODIGO_UNIDADE_DIGITADA").asString())}});
    // The conversion gives null for a unit the material does not know: no quantity either way.
    if (converted.isNull())
        refuseWithError(QStringLiteral("Unidade medida inválida para o material informado !"));
    field(item, "QUANTIDADE_REQUISITADA").setValue(converted);
}

// Approves the whole requested quantity when the current user holds the authorising right for the
// material's group and family. It copies QUANTIDADE_REQUISITADA, so convertQuantity must have run
// first; otherwise an outdated quantity would be approved.
void approveAutomatically(const ItemContext& context) {
    dataset::Query& item = context.item;
    const Value right =
        firstValue({"select /*PRG# 2055*/ autoriza_requisicao", "  from KORVA_MAT.grupo_usuario G,",
                    "       KORVA_MAT.material M", " where M.codigo_material = :codigo_material",
                    "  AND G.codigo_grupo = M.codigo_grupo",
                    "  AND G.codigo_familia = M.codigo_familia", "  AND usuario = :usuario"},
                   {{"codigo_material", number(field(item, "CODIGO_MATERIAL").asFloat())},
                    {"usuario", text(library::UsuarioAtual())}});
    // A null or a right other than 1 is no refusal: the item goes on with its approved quantity
    // untouched.
    if (right.isNull() || right.toDouble() != 1)
        return;
    field(item, "QUANTIDADE_APROVADA").setValue(field(item, "QUANTIDADE_REQUISITADA").value());
    // The stamp is written in the save's transaction: it stays only if the item is written.
    dataset::Query& stamp = context.approvalStamp;
    const std::string approver = usuarioMaiusculo();
    stamp.paramByName("autorizante").setAsString(approver);
    stamp.paramByName("ano").setAsInteger(
        static_cast<std::int64_t>(field(item, "ANO_REQUISICAO").asFloat()));
    stamp.paramByName("numero").setAsFloat(field(item, "NUMERO_REQUISICAO").asFloat());
    stamp.execSQL();
    dataset::Query& header = context.header;
    // A header already being edited or inserted is left in that state; otherwise it is opened for
    // editing so the approver can be set.
    if (header.state() != dataset::DataSetState::Edit &&
        header.state() != dataset::DataSetState::Insert)
        header.edit();
    // The same name goes into the open header as into the stamp, so that the two agree.
    field(header, "AUTORIZANTE").setAsString(approver);
}

// An item without a cost object passes unless the header's movement type demands one. With one,
// the user must be linked to it in Objeto_Custo_Funcionario or have it as their own in
// Funcionario. Only the existence of a row matters, so UNION ALL may repeat it without harm.
void checkCostObject(const ItemContext& context) {
    dataset::Query& item = context.item;
    if (noCode(field(item, "CODIGO_OBJETO_CUSTO"))) {
        if (field(context.header, "REQUER_OBJETO_CUSTO").asFloat() == 1)
            refuseWithError(QStringLiteral(
                "Atenção! Para este tipo de movimentação escolhida, é obrigatório informar o "
                "Objeto de Custo!"));
        return;
    }
    const bool allowed =
        hasRow({"SELECT /*PRG# 2055*/ O.CODIGO_OBJETO_CUSTO",
                "  FROM KORVA_GER.Objeto_Custo_Funcionario O, KORVA_RH.Funcionario F",
                " WHERE O.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO",
                "   AND UPPER(F.UserName) = UPPER(:username) ",
                "   AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo", "UNION ALL ",
                "SELECT F.CODIGO_OBJETO_CUSTO", "  FROM KORVA_RH.Funcionario F",
                " WHERE UPPER(F.UserName) = UPPER(:username) ",
                "   AND F.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo"},
               {{"username", text(library::UsuarioAtual())},
                {"codigo_objeto_custo", number(field(item, "CODIGO_OBJETO_CUSTO").asFloat())}});
    if (!allowed)
        refuseWithError(
            QStringLiteral("ATENÇÃO: O usuário corrente não tem permissão para "
                           "utilizar o objeto custo informado !"));
}

// Multiplies the converted quantity by the average cost the database gives for the material, date
// and company: 12 units at 3.50 give 42.00. Running it before convertQuantity would value an
// outdated quantity.
void computeValue(const ItemContext& context) {
    dataset::Query& item = context.item;
    // The header date loses its time of day, so 45000.75 is passed as 45000 and the cost is asked
    // for the whole day.
    const Value cost = firstValue(
        {"select /*PRG# 2055*/ korva_mat.custo_medio(:codigo_material, :data, :codigo_empresa) "
         "custo from dual"},
        {{"codigo_material", number(field(item, "CODIGO_MATERIAL").asFloat())},
         {"data", Value::dateTime(std::floor(field(context.header, "DATA").asFloat()))},
         {"codigo_empresa", number(field(context.header, "CODIGO_EMPRESA").asFloat())}});
    field(item, "VALOR_SAIDA")
        .setAsFloat(field(item, "QUANTIDADE_REQUISITADA").asFloat() * cost.toDouble());
}

// Passes when the requested quantity fits the available balance or the material may go negative.
// With 7 available, a request for 7 passes and one for 8 is refused unless negative stock is
// allowed.
void checkStock(const ItemContext& context) {
    dataset::Query& item = context.item;
    const auto stock = openQuery(
        {"select /*PRG# 2055*/ "
         "korva_mat.pkg_requisicao_reservado.saldo_disponivel(:material,:almoxarifado,"
         "trunc(sysdate),:ano_requisicao, :numero_requisicao) ESTOQUE_DISPONIVEL,",
         "       korva_mat.estoque_atual_almoxarifado (:material,:almoxarifado,trunc(sysdate)) "
         "ESTOQUE_MATERIAL,",
         "       korva_mat.permite_estoque_negativo(:material) PERMITE_ESTOQUE_NEGATIVO",
         "  from Dual"},
        {{"material", number(field(item, "CODIGO_MATERIAL").asFloat())},
         {"almoxarifado", number(field(item, "CODIGO_ALMOXARIFADO").asFloat())},
         {"ano_requisicao", number(field(item, "ANO_REQUISICAO").asFloat())},
         {"numero_requisicao", number(field(item, "NUMERO_REQUISICAO").asFloat())}});
    const double available = field(*stock, "ESTOQUE_DISPONIVEL").asFloat();
    const double in_store = field(*stock, "ESTOQUE_MATERIAL").asFloat();
    if (field(item, "QUANTIDADE_REQUISITADA").asFloat() <= available ||
        field(*stock, "PERMITE_ESTOQUE_NEGATIVO").asFloat() != 0)
        return;
    // The reserved figure is not queried but derived: 10 in store with 7 available is shown as 3
    // reserved.
    refuse(controls::MessageKind::Information,
           qs("Quantidade de estoque insuficiente! (Saldo Estoque: " +
              format::formatFloat(",0.000", in_store) +
              "; Reservado: " + format::formatFloat(",0.000", in_store - available) +
              "; Disponível: " + format::formatFloat(",0.000", available) + ")"),
           Refusal::Focus::Quantity);
}

// Only the latest entry in the material's block history counts, so an old "B" followed by a later
// entry of another kind no longer blocks. A material without history is not blocked.
void checkBlocked(dataset::Query& item) {
    const Value kind = firstValue(
        {"select /*PRG# 2055*/ tipo from korva_mat.historico_bloqueio_material h",
         " where h.codigo_material = :codigo_material", "   and data = (select max(data) ",
         "                 from korva_mat.historico_bloqueio_material",
         "                where codigo_material = :codigo_material)"},
        {{"codigo_material", number(field(item, "CODIGO_MATERIAL").asFloat())}});
    if (!kind.isNull() && kind.toText() == "B")
        refuseWithError(
            QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"));
}

// Works in two stages. The commitment must exist; then, if the material's group has none of its
// own and the chart of accounts is not unified, it must also be listed for the material's family
// and group, together with the cost object when the item has one.
void checkCommitment(const ItemContext& context) {
    dataset::Query& item = context.item;
    // An empty commitment is thus looked up as code 0 and refused unless a commitment with that
    // code exists.
    const double commitment = field(item, "CODIGO_EMPENHO").asFloat();  // empty reads as 0
    if (!hasRow(
            {"select /*PRG# 2055*/ 1 from korva_ger.empenho", " where codigo_empenho = :empenho "},
            {{"empenho", number(commitment)}}))
        refuseWithError(QStringLiteral("Empenho inválido !"));

    const Value group_commitment = firstValue(
        {"select /*PRG# 2055*/ g.codigo_empenho",
         "  from korva_mat.grupo g, korva_mat.familia f, korva_mat.material m",
         " where m.codigo_material = :codigo_material",
         "   and f.codigo_familia = m.codigo_familia", "   and g.codigo_familia = m.codigo_familia",
         "   and g.codigo_grupo = m.codigo_grupo"},
        {{"codigo_material", number(field(item, "CODIGO_MATERIAL").asFloat())}});
    // The group's commitment is only tested for presence. Whether the item's commitment suits the
    // group is left to checkCommitmentOfMaterial.
    if (!group_commitment.isNull() || context.itemEditor.planoContasUnificado() != 0)
        return;
    const bool with_cost_object = !noCode(field(item, "CODIGO_OBJETO_CUSTO"));
    std::vector<std::string> lines = {
        "select /*PRG# 2055*/ 1 from korva_mat.grupo_objeto_empenho g, korva_mat.material m",
        " where m.codigo_material = :codigo_material", "   and g.codigo_familia = m.codigo_familia",
        "   and g.codigo_grupo = m.codigo_grupo",
        "   and g.codigo_empenho      = :codigo_empenho "};
    // The same flag guards the binding below, because the parameter exists in the SQL only when
    // this line is added.
    if (with_cost_object)
        lines.push_back("   and g.codigo_objeto_custo      = :codigo_objeto_custo ");
    auto query = std::make_unique<dataset::Query>("Data_Base");
    query->setSql(std::move(lines));
    query->paramByName("codigo_material").setAsFloat(field(item, "CODIGO_MATERIAL").asFloat());
    query->paramByName("codigo_empenho").setAsFloat(commitment);
    if (with_cost_object)
        query->paramByName("codigo_objeto_custo")
            .setAsFloat(field(item, "CODIGO_OBJETO_CUSTO").asFloat());
    query->open();
    if (query->isEmpty())
        refuseWithError(
            QStringLiteral("Empenho inválido para o material e objeto de custo informado !"));
}

// Applies only when the editor says an asset is required. It refuses a missing asset, an asset
// already written off, and a cost object whose first asset is written off, in that order.
void checkAsset(const ItemContext& context) {
    ItemEditorState& editor = context.itemEditor;
    if (!editor.assetRequired())
        return;
    dataset::Query& item = context.item;
    // checkItem has already cleared ID_BEM when the asset code was empty, so erasing the code in
    // the editor is caught here.
    if (field(item, "ID_BEM").isNull())
        refuse(controls::MessageKind::Warning,
               QStringLiteral("É obrigatório a escolha de um bem.!"), Refusal::Focus::Asset);
    const Value written_off =
        firstValue({"SELECT /*PRG# 2055*/ DATA_BAIXA FROM KORVA_FIS.BEM WHERE ID_BEM = :id_bem"},
                   {{"id_bem", number(field(item, "ID_BEM").asFloat())}});
    if (!written_off.isNull())
        refuseWithError(QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."));
    if (noCode(field(item, "CODIGO_OBJETO_CUSTO")))
        return;
    // The row with the lowest ID_BEM decides for the cost object, since only the first row is
    // read. A cost object without assets passes.
    const auto assets =
        openQuery({"SELECT /*PRG# 2055*/ DATA_BAIXA FROM KORVA_FIS.BEM",
                   " WHERE CODIGO_OBJETO_CUSTO = :codigo_objeto_custo", " ORDER BY ID_BEM"},
                  {{"codigo_objeto_custo", number(field(item, "CODIGO_OBJETO_CUSTO").asFloat())}});
    if (!assets->isEmpty() && !assets->field(0).isNull())
        refuseWithError(QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já "
            "foi baixado. Por favor verifique."));
}

// Applies only to items marked as quota controlled. It relies on the editor's quota query and
// compares its balance with the converted quantity.
void checkQuota(const ItemContext& context) {
    dataset::Query& item = context.item;
    if (field(item, "CONTROLA_COTA_CONSUMO").asFloat() != 1)
        return;
    dataset::Query& quota = context.itemEditor.Q_CotaConsumo();
    // Read again inside the save's transaction: the balance is what no other session can
    // change before the commit, not what the panel showed when the field was left.
    if (quota.active()) {
        // Closing first makes the open run the query again with the parameters it already has.
        quota.close();
        quota.open();
    }
    // A quota query that was never opened is not opened here; it counts as having no quota, and
    // the item is refused.
    if (!quota.active() || quota.isEmpty())
        refuseWithError(QStringLiteral(
            "Atençäo! Este material não possui cota para o Objeto de Custo informado! "));
    // Using up the quota exactly is allowed: with a balance of 5, a quantity of 5 passes and 6 is
    // refused.
    if (field(quota, "SALDO").asFloat() < field(item, "QUANTIDADE_REQUISITADA").asFloat())
        refuse(controls::MessageKind::Error,
               QStringLiteral("Atençäo! Este material atingiu a cota de consumo para o Objeto de "
                              "Custo informado! "),
               Refusal::Focus::Quantity);
}

// Applies only under the unified chart of accounts. It hands the item's commitment to the editor,
// reads the editor's account query, and tests the cost object against that account. Last, the
// commitment itself must be active, of financial type 1 and tied to an account without children in
// a company the header may use.
void checkUnifiedAccount(const ItemContext& context) {
    ItemEditorState& editor = context.itemEditor;
    if (editor.planoContasUnificado() != 1)
        return;
    dataset::Query& item = context.item;
    editor.verifica_conta_contabil(field(item, "CODIGO_EMPENHO").asFloat());
    dataset::Query& account = editor.Q_ContaContabil();
    // A closed or empty account query reads as 0 for every name. Such an account skips the cost
    // object test and also counts as having no cost centre.
    const auto accountValue = [&account](std::string_view name) {
        return account.active() && !account.isEmpty() ? field(account, name).asFloat() : 0.0;
    };
    if (accountValue("possui_objeto_custo") >= 1) {
        const bool allowed =
            hasRow({"SELECT /*PRG# 2055*/ 1", "  FROM KORVA_GER.OBJETO_CUSTO O,",
                    "       korva_fis.conta_contabil_objeto_custo C", " WHERE O.ATIVO = 1",
                    "   AND C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
                    "   AND C.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil",
                    "   AND O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo"},
                   {{"codigo_conta_contabil", number(accountValue("codigo_conta_contabil"))},
                    {"codigo_objeto_custo", number(field(item, "CODIGO_OBJETO_CUSTO").asFloat())}});
        if (!allowed)
            refuseWithError(
                QStringLiteral("Objeto de Custo não permitido para esta Conta "
                               "Contábil! Verificar Tabela de Rateio! "));
    }
    // An account without a cost centre takes no cost object, so the item's is dropped.
    // checkCostObject, checkCommitment and checkAsset have already tested the typed value by now;
    // moving this ahead of them would change what they see.
    if (accountValue("possui_centro_custo") == 0)
        field(item, "CODIGO_OBJETO_CUSTO").clear();
    if (field(item, "CODIGO_EMPENHO").isNull())
        return;
    // The company parameter serves the shared account condition, which names it twice.
    const bool valid =
        hasRow({"SELECT /*PRG# 2055*/ 1", "  FROM KORVA_GER.EMPENHO E",
                "  WHERE E.ATIVO                   = 1 ", "    AND E.TIPO_EMPENHO_FINANCEIRO = 1 ",
                "    AND E.CODIGO_EMPENHO = :codigo_empenho",
                "    AND EXISTS (SELECT 1 FROM korva_fis.conta_contabil cc",
                "                 WHERE cc.conta = E.CODIGO_EMPENHO", kLeafAccountOfCompany, ")"},
               {{"codigo_empenho", number(field(item, "CODIGO_EMPENHO").asFloat())},
                {"codigo_empresa", number(field(context.header, "CODIGO_EMPRESA").asFloat())}});
    if (!valid)
        refuseWithError(QStringLiteral(
            "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
            "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
}

// An unknown code and a material of another type both return no row, so the two cases get the same
// message.
void checkMaterialKind(dataset::Query& item) {
    if (!hasRow({"select /*PRG# 2055*/ 1 from korva_mat.material m",
                 " where m.codigo_material = :codigo_material", "   and m.tipo_material = 'M'"},
                {{"codigo_material", number(field(item, "CODIGO_MATERIAL").asFloat())}}))
        refuseWithError(QStringLiteral("Código do Material inválido! "));
}

// Counts how often the item's commitment appears in the list from allowedCommitmentsSql, so the
// check accepts what that list offers. The unified setting is read from the configuration here,
// not from the editor.
void checkCommitmentOfMaterial(const ItemContext& context) {
    dataset::Query& item = context.item;
    // A missing setting counts as not unified.
    const Value setting = library::ValorConfiguracao("plano_contas_unificado");
    const bool unified = !setting.isNull() && setting.toDouble() == 1;
    std::vector<std::string> lines = {"SELECT COUNT(*) FROM ("};
    for (std::string& line : allowedCommitmentsSql(unified)) lines.push_back(std::move(line));
    // Closes the subquery opened in the first line and filters on the quoted column name that
    // allowedCommitmentsSql gives; renaming the column there would break this query.
    lines.push_back(") A WHERE A.\"Código\" = :codigo_empenho");
    auto query = std::make_unique<dataset::Query>("Data_Base");
    query->setSql(std::move(lines));
    query->paramByName("material").setAsString(field(item, "CODIGO_MATERIAL").asString());
    // The company parameter is part of the SQL only under the unified chart.
    if (unified)
        query->paramByName("codigo_empresa")
            .setAsFloat(field(context.header, "CODIGO_EMPRESA").asFloat());
    // An empty commitment would read as 0, so the parameter is cleared to null afterwards. Null
    // equals nothing in SQL, so the count is 0 and the item is refused.
    dataset::Param& commitment = query->paramByName("codigo_empenho");
    commitment.setAsFloat(field(item, "CODIGO_EMPENHO").asFloat());
    if (field(item, "CODIGO_EMPENHO").isNull())
        commitment.clear();
    query->open();
    // The test is for more than zero, not for one, because the same commitment can come from
    // several rows of the list.
    if (query->field(0).asFloat() > 0)
        return;
    refuse(controls::MessageKind::Warning,
           qs(std::string(unified ? "Conta Contábil" : "Empenho") + " " +
              format::floatToStr(field(item, "CODIGO_EMPENHO").asFloat()) +
              " não cadastrado no grupo de família do material ou não permitido para o "
              "usuário!"));
}

}  // namespace

// Joins three sources: the commitments listed for the material's group, all active ones when the
// group permits every account, and the group's own commitment when it does not. Repeats are
// possible because of UNION ALL. The caller must bind :material, and also :codigo_empresa when
// unified_chart is true.
std::vector<std::string> allowedCommitmentsSql(bool unified_chart) {
    std::vector<std::string> lines = {
        "SELECT /*PRG# 2055*/ X.\"Descrição\", X.\"Código\" FROM (",
        "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\"",
        "  FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO GE, KORVA_GER.EMPENHO E, korva_mat.material m,",
        "       korva_mat.grupo g",
        " WHERE m.codigo_material = :material",
        "   AND ge.codigo_grupo = m.codigo_grupo ",
        "   AND m.codigo_grupo  = g.codigo_grupo ",
        "   AND m.codigo_familia = ge.codigo_familia ",
        "   AND g.codigo_familia = m.codigo_familia",
        "   AND E.CODIGO_EMPENHO = GE.CODIGO_EMPENHO",
        "   AND G.permite_todas_contas_consumo = 0 ",
        "   AND e.ativo = 1 and e.tipo_empenho_financeiro = 1 ",
        " union all ",
        "SELECT p.DESCRICAO, p.CODIGO_EMPENHO",
        "  FROM KORVA_GER.EMPENHO p, korva_mat.material m, korva_mat.grupo g",
        " WHERE m.codigo_material = :material",
        "   AND g.codigo_familia = m.codigo_familia",
        "   AND g.codigo_grupo = m.codigo_grupo",
        "   And g.permite_todas_contas_consumo = 1",
        "   AND p.ativo = 1",
        " union all ",
        "SELECT p.DESCRICAO, p.CODIGO_EMPENHO",
        "  FROM KORVA_GER.EMPENHO p, korva_mat.material m, korva_mat.grupo g",
        " WHERE m.codigo_material = :material",
        "   AND g.codigo_familia = m.codigo_familia",
        "   AND g.codigo_grupo = m.codigo_grupo",
        "   and g.codigo_empenho = p.codigo_empenho",
        "   AND NVL(g.permite_todas_contas_consumo, 0) = 0",
        "   AND p.ativo = 1",
        "     )X "};
    // Keeps only commitments that have an account without children in the header's company or the
    // company it is a branch of. The shared condition begins with AND, so it must come after the
    // WHERE line.
    if (unified_chart) {
        lines.push_back(" ,korva_fis.conta_contabil cc ");
        lines.push_back(" WHERE cc.conta = X.\"Código\"");
        lines.push_back(kLeafAccountOfCompany);
    }
    return lines;
}

// Gives a new item its defaults from the header, the editor and the employee records. The year and
// number copied here are what approveAutomatically and checkStock later read to find the
// requisition.
void fillNewItem(const ItemContext& context) {
    dataset::Query& item = context.item;
    dataset::Query& header = context.header;
    const double employee = context.itemEditor.employeeTyped();
    // A requisition of type "F" with an employee typed takes that employee's cost object;
    // otherwise the current user's is taken.
    const Value cost_object =
        field(header, "TIPO_REQUISICAO").asString() == "F" && employee != 0
            ? firstValue({"SELECT /*PRG# 2055*/ codigo_objeto_custo FROM KORVA_RH.Funcionario",
                          " WHERE codigo_funcionario = :codigo_funcionario"},
                         {{"codigo_funcionario", number(employee)}})
            : firstValue({"SELECT /*PRG# 2055*/ codigo_objeto_custo FROM KORVA_RH.Funcionario",
                          " WHERE username = UPPER(:username) "},
                         {{"username", text(library::UsuarioAtual())}});
    // Without a cost object the field gets 0, which noCode treats as none.
    field(item, "CODIGO_OBJETO_CUSTO")
        .setAsFloat(cost_object.isNull() ? 0 : cost_object.toDouble());
    field(item, "ANO_REQUISICAO").setValue(field(header, "ANO_REQUISICAO").value());
    field(item, "NUMERO_REQUISICAO").setValue(field(header, "NUMERO_REQUISICAO").value());
    // Nothing counts as approved until approveAutomatically or a later step sets a quantity.
    field(item, "QUANTIDADE_APROVADA").setAsFloat(0);
    // A transfer takes its goods from the header's origin store, so the item gets that store's
    // code and name.
    if (context.transfer) {
        field(item, "CODIGO_ALMOXARIFADO")
            .setValue(field(header, "CODIGO_ALMOXARIFADO_ORIGEM").value());
        field(item, "Descricao Almoxarifado")
            .setValue(field(header, "NOME_ALMOXARIFADO_ORIGEM").value());
    }
    // Set for both kinds of requisition, so an editor locked for a transfer is opened again for an
    // ordinary item.
    context.itemEditor.enableStore(!context.transfer);
    if (!noCode(field(header, "CODIGO_BEM"))) {
        field(item, "CODIGO_BEM").setValue(field(header, "CODIGO_BEM").value());
        field(item, "DESCRICAO_BEM").setValue(field(header, "DESCRICAO_BEM").value());
    }
    field(item, "USUARIO_CRIACAO").setValue(field(header, "USUARIO_CRIACAO").value());
}

namespace {

// Runs the steps in their required order: quantity first, then what is derived from it, then the
// checks against store, stock, commitment, asset, quota and account. The first failure ends the
// run, so the user sees one message at a time.
void checkItem(const ItemContext& context) {
    dataset::Query& item = context.item;
    // Without an asset code the identifier and description must go too, or checkAsset would accept
    // the asset chosen earlier.
    if (field(item, "CODIGO_BEM").isNull()) {
        field(item, "ID_BEM").clear();
        field(item, "DESCRICAO_BEM").clear();
    }
    convertQuantity(item);
    approveAutomatically(context);
    checkCostObject(context);
    // This is a runtime_error and not a Refusal, so checkItemBeforePost does not catch it and its
    // caller has to report it.
    if (field(item, "QUANTIDADE_REQUISITADA").asFloat() <= 0)
        throw std::runtime_error(
            "Falha na conversão de unidade ! Verifique a unidade de medida informada.");
    computeValue(context);

    // An empty store name is the sign of refusal, and the reason comes in the same result.
    const StoreCheck store = context.itemEditor.checkStore(
        field(item, "CODIGO_ALMOXARIFADO").asFloat(), context.selectedCompany,
        field(item, "CODIGO_MATERIAL").asFloat());
    if (store.name.empty())
        refuseWithError(qs(store.refusal));
    field(item, "Descricao Almoxarifado").setAsString(store.name);

    const std::string status = field(context.header, "ATENDIDA").asString();
    // Stock is compared only while the requisition is not yet served; with another status this
    // check is skipped.
    if (status == "Não")
        checkStock(context);
    // The block check is skipped only when both hold: the user may alter requisitions and the
    // status is other than "Não". An unserved requisition is checked whatever the permission.
    if (!(context.permiteAlterarRequisicao && status != "Não"))
        checkBlocked(item);
    checkCommitment(context);
    checkAsset(context);
    checkQuota(context);
    checkUnifiedAccount(context);
    checkMaterialKind(item);
    checkCommitmentOfMaterial(context);
}

}  // namespace

// Returns normally only if the item may be posted; by then its derived fields have been filled in.
void checkItemBeforePost(const ItemContext& context) {
    try {
        checkItem(context);
    } catch (const Refusal& refusal) {
        // The rollback comes before the message, so the transaction is not held open while the
        // user reads it. It also undoes an approval stamp that approveAutomatically may have
        // written before a later check refused.
        dataset::Database& database = *context.item.database();
        if (database.inTransaction())
            database.rollback();
        show(refusal);
        if (refusal.focus == Refusal::Focus::Asset)
            context.itemEditor.focusAsset();
        else if (refusal.focus == Refusal::Focus::Quantity)
            context.itemEditor.focusQuantity();
        // The user has already been told the reason, so the exception that stops the post carries
        // no text.
        throw dataset::Abort();
    }
}

}  // namespace korva::requisitions
