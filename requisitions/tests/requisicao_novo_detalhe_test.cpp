// The requisition editor driven from the list on the demo database: its item statement, a
// requisition created, stored, given an item, reopened and removed, with the database checked
// after each step.
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"

#include <QTest>
#include <QToolButton>

#include "korva/controls/data_date_edit.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/controls/grid_view.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "requisition_windows.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using framework::testing::answerNextModal;
using framework::testing::saveScreenshot;

class RequisitionEditor : public testing::RequisitionWindows {
  protected:
    RequisitionEditor() {
        list.show();
        QApplication::processEvents();
    }
    ~RequisitionEditor() override { list.close(); }

    // Positions the list on a requisition of the period by its number.
    void select(const std::string& numero) {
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
    run("update korva_mat.item_requisicao set codigo_empenho = 90001 where numero_requisicao = " +
        numero + " and codigo_material = " + materials[0]);
    run("update korva_mat.item_requisicao set codigo_empenho = 39901 where numero_requisicao = " +
        numero + " and codigo_material = " + materials[1]);
    const std::string account = value(
        "select e.codigo_conta_contabil from korva_mat.item_requisicao i, korva_ger.empenho e "
        "where "
        "e.codigo_empenho = i.codigo_empenho and i.numero_requisicao = " +
        numero + " and i.codigo_material = " + materials[2]);

    dataset::Query& items = list.editor().Q_Item_Requisicao;
    items.paramByName("ANO_REQUISICAO").setAsFloat(std::stod(ano));
    items.paramByName("NUMERO_REQUISICAO").setAsFloat(std::stod(numero));
    items.open();
    EXPECT_EQ(items.recordCount(), static_cast<int>(materials.size()));
    const auto accountOf = [&items](const std::string& material) {
        EXPECT_TRUE(items.locate("CODIGO_MATERIAL", engine::Value::real(std::stod(material))));
        return items.fieldByName("CODIGO_CONTA_CONTABIL").asString() + "|" +
               items.fieldByName("DESCRICAO").asString();
    };
    EXPECT_EQ(accountOf(materials[0]), "|") << "commitment without an account";
    EXPECT_EQ(accountOf(materials[1]), "|") << "inactive commitment without an account";
    EXPECT_EQ(accountOf(materials[2]).substr(0, account.size() + 1), account + "|");
    EXPECT_NE(accountOf(materials[2]), account + "|") << "the account's description is shown";
}

TEST_F(RequisitionEditor, ARequisitionIsStoredWithItsFirstItemReopenedAndGoneWithItsLastItem) {
    const std::string before = value("select max(numero_requisicao) from korva_mat.requisicao");
    std::string numero;

    // New: the header is stored before the first item ("A&diciona"), then an item is written
    // through the editor's item query, and "&Grava" closes the editor.
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        EXPECT_FALSE(editor.SpeedButton5->isEnabled()) << "no item to delete yet";
        EXPECT_FALSE(editor.b_estoque->isEnabled());
        editor.DBEdit1->setFocus();
        QTest::keyClicks(editor.DBEdit1, "Pedido de teste");
        editor.SpeedButton3->click();
        numero = list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString();
        EXPECT_EQ(value("select observacoes || '/' || solicitante || '/' || codigo_empresa from "
                        "korva_mat.requisicao where numero_requisicao = " +
                        numero),
                  "Pedido de teste/DEMO/1");
        EXPECT_EQ(list.Q_Requisicao.state(), dataset::DataSetState::Edit);
        EXPECT_TRUE(editor.SpeedButton5->isEnabled());

        dataset::Query& items = editor.Q_Item_Requisicao;
        items.append();
        items.fieldByName("CODIGO_MATERIAL").setAsFloat(10001);
        items.fieldByName("ANO_REQUISICAO")
            .setValue(list.Q_Requisicao.fieldByName("ANO_REQUISICAO").value());
        items.fieldByName("NUMERO_REQUISICAO")
            .setValue(list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").value());
        items.fieldByName("CODIGO_ALMOXARIFADO").setAsFloat(101);
        items.fieldByName("QUANTIDADE_DIGITADA").setAsFloat(2);
        items.fieldByName("QUANTIDADE_REQUISITADA").setAsFloat(2);
        items.fieldByName("QUANTIDADE_APROVADA").setAsFloat(0);
        items.post();
        items.applyUpdates();
        items.commitUpdates();
        saveScreenshot(editor, QStringLiteral("requisicao_novo_detalhe"));
        editor.B_Grava()->click();
    });
    list.B_Novo()->click();
    ASSERT_FALSE(numero.empty());
    EXPECT_GT(std::stod(numero), std::stod(before));
    EXPECT_EQ(
        value("select count(*) from korva_mat.item_requisicao where numero_requisicao = " + numero),
        "1");
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Janela ainda não disponível.")});

    // Reopened: the item is listed; deleting it and leaving removes the requisition.
    list.localiza();
    select(numero);
    dialogs.queueAnswer(controls::Answer::Yes);  // "Deseja realmente excluir o registro ?"
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        EXPECT_EQ(editor.DBText1->text().toStdString(),
                  list.Q_Requisicao.fieldByName("ANO_REQUISICAO").asString() + " / " + numero);
        EXPECT_EQ(editor.Q_Item_Requisicao.recordCount(), 1);
        EXPECT_TRUE(editor.DBDateEdit1->isEnabled()) << "the date of a requisition not attended";
        editor.SpeedButton5->click();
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
    EXPECT_TRUE(reported.empty()) << reported.front();
}

}  // namespace
}  // namespace korva::requisitions
