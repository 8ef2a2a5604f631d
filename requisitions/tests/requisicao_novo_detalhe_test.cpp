// The requisition editor driven from the list on the demo database: its item statement, a
// requisition created, stored, given an item, reopened and removed, with the database checked
// after each step.
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/requisitions/U_Item_Requisicao_Novo2.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "requisition_windows.h"
#include "stock_fixture.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using framework::testing::answerNextModal;
using framework::testing::saveScreenshot;

// Where a date edit's text is drawn: the first and last inked columns left of its calendar
// button, and the button's left edge.
struct DrawnDate {
    // A value of -1 means not found. The pixel scan starts at column 1, so no real text position
    // can be mistaken for it.
    int text_left = -1;
    int text_right = -1;
    int button_left = -1;
};

// Renders the widget to an image and scans it column by column from the left. The first dark
// column fixes text_left, and each later dark one overwrites text_right, which therefore ends on
// the last.
DrawnDate drawnDate(QWidget& date_edit) {
    DrawnDate drawn;
    const auto* button = date_edit.findChild<QToolButton*>();
    if (button == nullptr)
        return drawn;
    drawn.button_left = button->geometry().left();
    const QImage image = date_edit.grab().toImage();
    constexpr int kBorder = 1;  // the frame's line
    // The scan leaves out the frame's line and stops before the button, since dark pixels in the
    // border or the calendar icon would otherwise count as text.
    for (int x = kBorder; x < drawn.button_left; ++x) {
        for (int y = kBorder; y < image.height() - kBorder; ++y) {
            // Grey values run from 0 to 255, so only pixels in the darker half count as ink. One
            // such pixel settles the column, hence the break.
            if (qGray(image.pixel(x, y)) < 128) {
                if (drawn.text_left < 0)
                    drawn.text_left = x;
                drawn.text_right = x;
                break;
            }
        }
    }
    return drawn;
}

// Types `text` into `edit` and leaves it for `next`, as the user does.
void typeAndLeave(controls::DataEdit& edit, const QString& text, QWidget& next) {
    // The old content is selected so that the typed text replaces it. Empty text needs the Delete
    // key, because keyClicks with an empty string sends nothing and the old value would stay.
    edit.setFocus();
    edit.selectAll();
    if (text.isEmpty())
        QTest::keyClick(&edit, Qt::Key_Delete);
    else
        QTest::keyClicks(&edit, text);
    // The focus change is what starts the checks made on leaving the edit. Pending events are then
    // processed, so callers may look at the focus and the fields straight away.
    next.setFocus();
    QApplication::processEvents();
}

class RequisitionEditor : public testing::RequisitionWindows {
  protected:
    RequisitionEditor() {
        // The tests click the buttons of a list that is really shown; the destructor closes it
        // again before the member and the base fixture are destroyed.
        list.show();
        QApplication::processEvents();
    }
    ~RequisitionEditor() override { list.close(); }

    // Positions the list on a requisition of the period by its number.
    void select(const std::string& numero) {
        // Moves the list's cursor, which decides the requisition that B_Altera opens. A failed
        // assertion in this helper returns only from the helper, not from the calling test.
        ASSERT_TRUE(
            list.Q_Requisicao.locate("NUMERO_REQUISICAO", engine::Value::real(std::stod(numero))))
            << "requisition " << numero << " is not listed";
    }

    TF_Requisicao_Novo list;
};

TEST_F(RequisitionEditor, EachItemComesBackOnceWithItsCommitmentsAccountOrNone) {
    // A requisition of DEMO's with several items; two of them charged to commitments without
    // an account.
    const std::string numero = value(
        "select max(r.numero_requisicao) from korva_mat.requisicao r where r.solicitante = 'DEMO' "
        "and r.codigo_empresa = 1 and nvl(r.atendida,0) = 0 and r.data_cancelamento is null and "
        "(select count(*) from korva_mat.item_requisicao i where i.ano_requisicao = "
        "r.ano_requisicao and i.numero_requisicao = r.numero_requisicao) >= 3");
    const std::string ano = value(
        "select ano_requisicao from korva_mat.requisicao where numero_requisicao = " + numero);
    const auto materials = column(
        "select codigo_material from korva_mat.item_requisicao where "
        "numero_requisicao = " +
        numero + " order by codigo_material");
    ASSERT_GE(materials.size(), 3u);
    // The first two items are moved to the special commitments, while the third keeps its own,
    // whose account is read below as the reference value.
    run("update korva_mat.item_requisicao set codigo_empenho = 90001 where numero_requisicao = " +
        numero + " and codigo_material = " + materials[0]);
    run("update korva_mat.item_requisicao set codigo_empenho = 39901 where numero_requisicao = " +
        numero + " and codigo_material = " + materials[1]);
    const std::string account = value(
        "select e.codigo_conta_contabil from korva_mat.item_requisicao i, korva_ger.empenho e "
        "where "
        "e.codigo_empenho = i.codigo_empenho and i.numero_requisicao = " +
        numero + " and i.codigo_material = " + materials[2]);

    // The editor's statement is tried by itself: its two parameters are set and it is opened
    // without showing the editor.
    dataset::Query& items = list.editor().Q_Item_Requisicao;
    items.paramByName("ANO_REQUISICAO").setAsFloat(std::stod(ano));
    items.paramByName("NUMERO_REQUISICAO").setAsFloat(std::stod(numero));
    items.open();
    // A join that repeated an item, or dropped one whose commitment has no account, would change
    // this count.
    EXPECT_EQ(items.recordCount(), static_cast<int>(materials.size()));
    // Moves the cursor to the material and returns account and description joined by a bar, so an
    // item without either gives just "|".
    const auto accountOf = [&items](const std::string& material) {
        EXPECT_TRUE(items.locate("CODIGO_MATERIAL", engine::Value::real(std::stod(material))));
        return items.fieldByName("CODIGO_CONTA_CONTABIL").asString() + "|" +
               items.fieldByName("DESCRICAO").asString();
    };
    EXPECT_EQ(accountOf(materials[0]), "|") << "commitment without an account";
    EXPECT_EQ(accountOf(materials[1]), "|") << "inactive commitment without an account";
    // The bar is part of the compared prefix, so a longer account that merely starts with the same
    // digits does not pass: for "12", the text "123|..." fails. The next check then requires
    // something after the bar.
    EXPECT_EQ(accountOf(materials[2]).substr(0, account.size() + 1), account + "|");
    EXPECT_NE(accountOf(materials[2]), account + "|") << "the account's description is shown";
}

TEST_F(RequisitionEditor, ARequisitionIsStoredWithItsFirstItemReopenedAndGoneWithItsLastItem) {
    testing::setAvailableStock(10001, 101, 10);  // the item's post checks the stock
    // The highest number so far; the new requisition must get a greater one.
    const std::string before = value("select max(numero_requisicao) from korva_mat.requisicao");
    std::string numero;

    // New: the header is stored before the first item ("A&diciona"), the item is typed into the
    // item editor, and "&Grava" closes the editor.
    answerNextModal([&](QWidget& window) {
        // The item editor opens from within this handler, so its own handler is registered here,
        // just before the click on SpeedButton3 that brings it up.
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        EXPECT_FALSE(editor.SpeedButton5->isEnabled()) << "no item to delete yet";
        EXPECT_FALSE(editor.b_estoque->isEnabled());
        editor.DBEdit1->setFocus();
        QTest::keyClicks(editor.DBEdit1, "Pedido de teste");
        // "A&diciona" stores the header, then the item is typed into the item editor and saved.
        answerNextModal([](QWidget& modal) {
            auto& item = dynamic_cast<TF_Item_Requisicao_Novo2&>(modal);
            // The code and the quantity are each left for the other edit, because click() on the
            // save button does not move the focus and the checks made on leaving would not run for
            // the last edit.
            typeAndLeave(*item.DBEdit1, QStringLiteral("10001"), *item.DBEdit2);
            typeAndLeave(*item.DBEdit2, QStringLiteral("2"), *item.DBEdit1);
            item.B_Grava()->click();
        });
        editor.SpeedButton3->click();
        // The click returns only after the item editor has closed. The number is kept outside the
        // handler because the later steps and queries need it.
        numero = list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString();
        // Reads the database while the editor is still open, which proves that adding an item
        // already stored the header. Only the remark was typed; the requester and the company were
        // filled in by the program.
        EXPECT_EQ(value("select observacoes || '/' || solicitante || '/' || codigo_empresa from "
                        "korva_mat.requisicao where numero_requisicao = " +
                        numero),
                  "Pedido de teste/DEMO/1");
        // Storing the header must leave it open for changes, so the user can go on editing it
        // after adding an item.
        EXPECT_EQ(list.Q_Requisicao.state(), dataset::DataSetState::Edit);
        EXPECT_TRUE(editor.SpeedButton5->isEnabled());
        ASSERT_EQ(editor.Q_Item_Requisicao.recordCount(), 1);
        EXPECT_FALSE(editor.Q_Item_Requisicao.fieldByName("Nome Material").asString().empty())
            << "the grid shows the material's name";
        saveScreenshot(editor, QStringLiteral("requisicao_novo_detalhe"));
        // The date ends as far from its calendar button as a code filling its edit would end
        // from its lookup button: the edit's inner margin (mirrored on the left) and the gap.
        const int lookup_gap =
            editor.b_movimentacao->geometry().left() - editor.DBEdit2->geometry().right() - 1;
        const DrawnDate date = drawnDate(*editor.DBDateEdit1);
        // Stops here if no ink was found, since the sum below would otherwise be worked out with
        // -1.
        ASSERT_GE(date.text_left, 0) << "the date is drawn";
        // The left side counts the blank columns between the date and its button; the right side
        // adds the blank columns before the text to the gap at the lookup button. With text_left
        // 4, text_right 80 and a gap of 2, the button must start at column 87 or later, as 87 - 80
        // - 1 = 6.
        EXPECT_GE(date.button_left - date.text_right - 1, date.text_left + lookup_gap)
            << "the text ends at " << date.text_right << ", the button starts at "
            << date.button_left;
        editor.B_Grava()->click();
    });
    list.B_Novo()->click();
    ASSERT_FALSE(numero.empty());
    // Compared as numbers, because as text "9" would sort after "10".
    EXPECT_GT(std::stod(numero), std::stod(before));
    EXPECT_EQ(
        value("select count(*) from korva_mat.item_requisicao where numero_requisicao = " + numero),
        "1");
    EXPECT_EQ(messages(), std::vector<QString>{}) << "nothing asked or refused on the way";

    // Reopened: the item is listed; deleting it and leaving removes the requisition.
    list.localiza();
    // Locates the requisition again by number, so the reopening does not depend on where the
    // refreshed list left its cursor.
    select(numero);
    // Queued ahead, because the question comes up inside the click on SpeedButton5, where the test
    // cannot step in.
    dialogs.queueAnswer(controls::Answer::Yes);  // "Deseja realmente excluir o registro ?"
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        EXPECT_EQ(editor.DBText1->text().toStdString(),
                  list.Q_Requisicao.fieldByName("ANO_REQUISICAO").asString() + " / " + numero);
        EXPECT_EQ(editor.Q_Item_Requisicao.recordCount(), 1);
        EXPECT_TRUE(editor.DBDateEdit1->isEnabled()) << "the date of a requisition not attended";
        editor.SpeedButton5->click();
        // Deleting takes effect in the database at once, with the editor still open. The header is
        // checked only after B_Altera returns, since it goes when the editor is left.
        EXPECT_EQ(value("select count(*) from korva_mat.item_requisicao where "
                        "numero_requisicao = " +
                        numero),
                  "0");
        editor.B_Sair()->click();
    });
    list.B_Altera()->click();
    EXPECT_EQ(
        value("select count(*) from korva_mat.requisicao where numero_requisicao = " + numero),
        "0");
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(reported.empty()) << reported.front();
}

// A not attended requisition of DEMO's, in the default period.
std::string ownOpenRequisition(const std::string& extra = "") {
    // The extra text is appended straight after the last condition, so it has to begin with "and"
    // and may refer to the requisition as r. The highest matching number is taken.
    return testing::RequisitionWindows::value(
        "select max(r.numero_requisicao) from korva_mat.requisicao r where r.solicitante = 'DEMO' "
        "and r.codigo_empresa = 1 and nvl(r.atendida,0) = 0 and r.data_cancelamento is null and "
        "r.tipo_requisicao = 'A' and r.data >= trunc(sysdate) - 60 " +
        extra);
}

TEST_F(RequisitionEditor, HeaderCodesAreCheckedWhenLeftAndTheMovementTypeChoosesThePanels) {
    select(
        ownOpenRequisition("and exists (select 1 from korva_mat.item_requisicao i where "
                           "i.numero_requisicao = r.numero_requisicao)"));
    // Answers the question raised by B_Sair at the end. With No, the codes typed here are not
    // kept.
    dialogs.queueAnswer(controls::Answer::No);  // "Dados alterados. Deseja gravar o registro?"
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        dataset::Query& header = list.Q_Requisicao;
        // Looks only at the visible columns, so a column that exists but is hidden counts as not
        // shown.
        const auto columnShown = [&editor](const char* title) {
            for (const auto& column : editor.DBGrid1->visibleColumns())
                if (column.title == QString::fromUtf8(title))
                    return true;
            return false;
        };
        // A transfer shows the stores; reception shows "Recebida" and "Retorno".
        typeAndLeave(*editor.DBEdit2, QStringLiteral("3"), *editor.DBEdit1);
        EXPECT_FALSE(editor.PnlAlmoxaridadoDestino->isHidden());
        EXPECT_FALSE(columnShown("Recebida"));
        // Type 4 still works with the stores: the origin and destination codes below are entered
        // under it, and only type 9 clears the destination.
        typeAndLeave(*editor.DBEdit2, QStringLiteral("4"), *editor.DBEdit1);
        EXPECT_TRUE(columnShown("Recebida"));
        EXPECT_TRUE(columnShown("Retorno"));

        // An empty or inactive origin store is refused and keeps the focus.
        typeAndLeave(*editor.DBEdtAlmoxOrigem, QStringLiteral("104"), *editor.DBEdit1);
        // typeAndLeave had already given the focus to DBEdit1, so finding it here means the
        // refusal took it back.
        EXPECT_EQ(QApplication::focusWidget(), editor.DBEdtAlmoxOrigem);
        EXPECT_TRUE(header.fieldByName("CODIGO_ALMOXARIFADO_ORIGEM").isNull());
        // The valid code replaces the refused one, and leaving the edit looks up the store's name
        // in the header row.
        typeAndLeave(*editor.DBEdtAlmoxOrigem, QStringLiteral("101"), *editor.DBEdit1);
        EXPECT_EQ(header.fieldByName("NOME_ALMOXARIFADO_ORIGEM").asString(),
                  "Almoxarifado Central");
        typeAndLeave(*editor.DBEdit3, QString(), *editor.DBEdit1);  // empty destination: nothing
        typeAndLeave(*editor.DBEdit3, QStringLiteral("102"), *editor.DBEdit1);
        EXPECT_EQ(header.fieldByName("NOME_ALMOXARIFADO_DESTINO").asString(),
                  "Almoxarifado da Manutenção");

        // Leaving the transfer clears the destination and hides the stores.
        typeAndLeave(*editor.DBEdit2, QStringLiteral("9"), *editor.DBEdit1);
        EXPECT_TRUE(editor.PnlAlmoxaridadoDestino->isHidden());
        EXPECT_TRUE(header.fieldByName("CODIGO_ALMOXARIFADO_DESTINO").isNull());
        EXPECT_FALSE(editor.PainelCliente->isHidden()) << "an invoiced movement asks the customer";
        // An unknown customer just leaves the name empty. No message for it appears in the
        // expected list.
        typeAndLeave(*editor.DBEdit6, QStringLiteral("987654"), *editor.DBEdit1);
        EXPECT_EQ(header.fieldByName("RAZAO_SOCIAL_CLIENTE").asString(), "");

        typeAndLeave(*editor.DBEdit2, QStringLiteral("5"), *editor.DBEdit1);
        EXPECT_FALSE(editor.PnlOrdemServicoFrotas->isHidden());
        typeAndLeave(*editor.DBEdit5, QStringLiteral("987654"), *editor.DBEdit1);
        EXPECT_TRUE(header.fieldByName("SEQUENCIAL_ORDEM_SERVICO").isNull())
            << "an unknown fleet order clears itself";

        typeAndLeave(*editor.DBEdit2, QStringLiteral("6"), *editor.DBEdit1);
        EXPECT_TRUE(editor.PnlOrdemServicoFrotas->isHidden());
        EXPECT_FALSE(editor.PnlOrdemServicoManutencaoIndustrial->isHidden());
        typeAndLeave(*editor.DBEdit4, QStringLiteral("987654"), *editor.DBEdit1);
        // Unlike the unknown fleet order, which was cleared, an unknown order here brings the
        // focus back. It has to be emptied below before the next movement type can be typed.
        EXPECT_EQ(QApplication::focusWidget(), editor.DBEdit4);
        typeAndLeave(*editor.DBEdit4, QString(), *editor.DBEdit1);  // emptied, it may be left

        typeAndLeave(*editor.DBEdit2, QStringLiteral("7"), *editor.DBEdit1);
        EXPECT_FALSE(editor.pnlBem->isHidden());
        typeAndLeave(*editor.edtBem, QStringLiteral("XYZ-0"), *editor.DBEdit1);
        // The asset edit still holds the refused code when B_Sair is clicked. The expected list
        // has its message once, so leaving the window must not report it again.
        EXPECT_EQ(QApplication::focusWidget(), editor.edtBem);
        saveScreenshot(editor, QStringLiteral("requisicao_novo_detalhe_bem"));
        editor.B_Sair()->click();
    });
    list.B_Altera()->click();
    // The whole sequence is compared, so an extra message fails the test as much as a missing one.
    // The empty destination and the emptied order add none, and the two unknown orders together
    // account for a single entry.
    const std::vector<QString> expected = {
        QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"),
        QStringLiteral("Ordem de Serviço inválida ou não cadastrada!"),
        QStringLiteral("ATENÇÃO: O Bem não foi localizado !"),
        QStringLiteral("Dados alterados. Deseja gravar o registro?")};
    EXPECT_EQ(messages(), expected);
}

TEST_F(RequisitionEditor, ApprovingAnItemStampsItAndTheHeaderAndAQuotaItemNeedsItsQuota) {
    // The approval posts the item through every item check: the approved item is one that
    // passes them (material 10001 with stock in store 101 and its group's commitment).
    const std::string free_material = "10001";
    // The material must not be on the requisition yet, because it is inserted below. The header
    // must have no approver, so that any stamp found later comes from this test.
    const std::string numero = ownOpenRequisition(
        "and r.autorizante is null and not exists (select 1 from korva_mat.item_requisicao i "
        "where i.numero_requisicao = r.numero_requisicao and i.codigo_material = " +
        free_material + ")");
    ASSERT_NE(numero, "");
    testing::setAvailableStock(10001, 101, 10);
    // A material of a quota family for which DEMO's cost object has no quota.
    const std::string without_quota = value(
        "select min(m.codigo_material) from korva_mat.material m, korva_mat.familia f where "
        "f.codigo_familia = m.codigo_familia and f.controla_cota_consumo = 1 and "
        "mod(m.codigo_material, 10) = 9");
    const std::string cost_object =
        value("select codigo_objeto_custo from korva_rh.funcionario where username = 'DEMO'");
    // A material DEMO may approve, stocked in 101, whose latest blocking entry blocks it: the
    // checks refuse it after the automatic approval's stamp.
    const std::string blocked = value(
        "select min(m.codigo_material) from korva_mat.material m where exists (select 1 from "
        "korva_mat.grupo_usuario g where g.codigo_familia = m.codigo_familia and g.codigo_grupo "
        "= m.codigo_grupo and g.usuario = 'DEMO' and g.autoriza_requisicao = 1) and exists "
        "(select 1 from korva_mat.familia f where f.codigo_familia = m.codigo_familia and "
        "nvl(f.controla_cota_consumo, 0) = 0) and exists (select 1 from korva_mat.estoque e "
        "where e.codigo_material = m.codigo_material and e.codigo_almoxarifado = 101 and e.ativo "
        "= 1) and exists (select 1 from korva_mat.historico_bloqueio_material h where "
        "h.codigo_material = m.codigo_material and h.tipo = 'B' and h.data = (select max(x.data) "
        "from korva_mat.historico_bloqueio_material x where x.codigo_material = "
        "m.codigo_material))");
    // With stock available, the quantity of 2 passes the stock check, so the block remains as the
    // reason for the refusal.
    testing::setAvailableStock(std::stod(blocked), 101, 10);
    // Removes these two materials if the requisition already has them, so the insert below gives
    // one row for each. The third needs no delete, as the requisition was chosen without it.
    run("delete from korva_mat.item_requisicao where numero_requisicao = " + numero +
        " and codigo_material in (" + without_quota + ", " + blocked + ")");
    // The commitment is spliced into the statement as text, so "null" becomes SQL's null. Each
    // item asks for 2 with 0 approved, which makes a later approval visible as a change from 0 to
    // 2.
    for (const auto& [material, commitment] :
         {std::pair{without_quota, std::string("null")}, std::pair{blocked, std::string("null")},
          std::pair{free_material, std::string("31101")}})
        run("insert into korva_mat.item_requisicao (ano_requisicao, numero_requisicao, "
            "codigo_material, codigo_almoxarifado, quantidade_digitada, "
            "codigo_unidade_digitada, quantidade_requisitada, quantidade_aprovada, "
            "codigo_objeto_custo, codigo_empenho) select r.ano_requisicao, r.numero_requisicao, "
            "m.codigo_material, 101, 2, m.codigo_unidade_medida, 2, 0, " +
            cost_object + ", " + commitment +
            " from korva_mat.requisicao r, korva_mat.material m where r.numero_requisicao = " +
            numero + " and m.codigo_material = " + material);
    // Filled between the refused approval and the successful one, because the last approval stamps
    // the header and would hide a stamp left behind by the refusal.
    std::string stamped_after_refusal;
    // The items are inserted before the editor opens, so its item list is loaded with them already
    // there.
    select(numero);
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        dataset::Query& items = editor.Q_Item_Requisicao;
        ASSERT_TRUE(items.locate("CODIGO_MATERIAL", engine::Value::real(std::stod(without_quota))));
        // The button approves the item under the cursor, which is why a locate comes before each
        // click.
        editor.SpeedButton2->click();
        EXPECT_EQ(items.fieldByName("QUANTIDADE_APROVADA").asFloat(), 0) << "refused, not kept";
        ASSERT_TRUE(items.locate("CODIGO_MATERIAL", engine::Value::real(std::stod(blocked))));
        editor.SpeedButton2->click();
        // Reads the stored row and not the window's data, with null turned into "-" so that a
        // missing stamp can be told from an empty result.
        stamped_after_refusal = value(
            "select nvl(autorizante, '-') from korva_mat.requisicao where numero_requisicao = " +
            numero);
        ASSERT_TRUE(items.locate("CODIGO_MATERIAL", engine::Value::real(std::stod(free_material))));
        editor.SpeedButton2->click();
        editor.B_Sair()->click();
    });
    list.B_Altera()->click();
    // A difference of 0 means the full requested quantity of 2 was approved.
    EXPECT_EQ(value("select quantidade_aprovada - quantidade_requisitada from "
                    "korva_mat.item_requisicao where numero_requisicao = " +
                    numero + " and codigo_material = " + free_material),
              "0");
    EXPECT_EQ(value("select quantidade_aprovada from korva_mat.item_requisicao where "
                    "numero_requisicao = " +
                    numero + " and codigo_material = " + without_quota),
              "0");
    EXPECT_EQ(stamped_after_refusal, "-") << "the refused item's stamp went with it";
    EXPECT_EQ(value("select quantidade_aprovada from korva_mat.item_requisicao where "
                    "numero_requisicao = " +
                    numero + " and codigo_material = " + blocked),
              "0");
    EXPECT_EQ(
        value("select autorizante from korva_mat.requisicao where numero_requisicao = " + numero),
        "DEMO");
    // One message for each of the three clicks, in click order; leaving the editor afterwards asks
    // nothing.
    const std::vector<QString> expected = {
        QStringLiteral("Atençäo! Este material não possui cota para o Objeto de Custo informado! "),
        QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"),
        QStringLiteral("Item Aprovado!")};
    EXPECT_EQ(messages(), expected);
}

TEST_F(RequisitionEditor, AnAttendedApprovedRequisitionOpensReadOnlyForAUserWhoMayChangeItsItems) {
    // DEMO may delete (EXCLUIR_REQUISICAO) and change attended requisitions' items.
    const std::string numero = value(
        "select max(r.numero_requisicao) from korva_mat.requisicao r where r.atendida = 1 and "
        "r.autorizante is not null and r.data_cancelamento is null and r.codigo_empresa = 1 and "
        "r.tipo_requisicao = 'A' and r.solicitante <> 'DEMO' and r.data >= trunc(sysdate) - 60 "
        "and exists (select 1 from korva_mat.item_requisicao i where i.numero_requisicao = "
        "r.numero_requisicao)");
    // The box is ticked before select, so that the list includes attended requisitions and the
    // number can be found.
    QTest::mouseClick(list.CheckAtendidas, Qt::LeftButton);
    select(numero);
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        // The remark is checked for being read-only, not disabled, while the buttons are checked
        // one by one because the rights differ: adding is barred, yet modifying and deleting items
        // stay open to DEMO.
        EXPECT_TRUE(editor.DBEdit1->isReadOnly());
        EXPECT_FALSE(editor.B_Grava()->isEnabled());
        EXPECT_FALSE(editor.B_Novo()->isEnabled());
        EXPECT_FALSE(editor.SpeedButton3->isEnabled()) << "A&diciona";
        EXPECT_TRUE(editor.SpeedButton4->isEnabled()) << "&Modifica";
        EXPECT_TRUE(editor.SpeedButton5->isEnabled()) << "&Exclui with the deletion right";
        EXPECT_FALSE(editor.b_estoque->isEnabled());
        EXPECT_TRUE(editor.B_Print->isEnabled());
        EXPECT_TRUE(editor.B_Sair()->isEnabled());
        // The disabled button is not the only way to add an item, so the handler itself has to
        // refuse. The message checked below comes from this call.
        editor.menuItem("Adiciona1")->trigger();  // the grid menu reaches the handler
        editor.B_Sair()->click();
    });
    list.B_Altera()->click();
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral(
                              "Não é possível adicionar novo item pois essa requisição pode estar "
                              "aprovada ou atendida!")});
    // Opening and leaving must not put the header into edit state, and no question about changed
    // data appears among the messages.
    EXPECT_EQ(list.Q_Requisicao.state(), dataset::DataSetState::Browse);
}

}  // namespace
}  // namespace korva::requisitions
