// The item editor opened from the requisition editor's "A&diciona" on the demo database, driven
// by keys: the material check fills name, store, unit and the group's commitment, the panels
// show stock and quota; a quantity above the available stock is refused at the save with the
// typed values kept and nothing written; the corrected item is saved and found in the database.
#include "korva/requisitions/U_Item_Requisicao_Novo2.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "requisition_windows.h"
#include "stock_fixture.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using framework::testing::answerNextModal;
using framework::testing::saveScreenshot;

void typeAndLeave(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

class ItemEditor : public testing::RequisitionWindows {
  protected:
    ItemEditor() {
        testing::setSessionCompany(1);
        testing::setAvailableStock(10001, 101, 3);
        list.show();
        QApplication::processEvents();
    }
    ~ItemEditor() override { list.close(); }
    TF_Requisicao_Novo list;
};

TEST_F(ItemEditor, ARefusedItemKeepsItsValuesAndTheCorrectedOneIsSaved) {
    std::string numero;
    std::vector<QString> after_material;
    QString refused_quantity;
    std::string written_while_refused;
    QString stock_caption;
    bool stock_cover_hidden = false;
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        answerNextModal([&](QWidget& modal) {
            auto& items = dynamic_cast<TF_Item_Requisicao_Novo2&>(modal);
            EXPECT_EQ(items.windowTitle(), QStringLiteral("Itens da Requisição"));
            typeAndLeave(items.DBEdit1, QStringLiteral("10001"));
            typeAndLeave(items.DBEdit2, QStringLiteral("5"));
            dataset::Query& item = editor.Q_Item_Requisicao;
            after_material = {
                items.DBText1->text(),
                QString::fromStdString(item.fieldByName("CODIGO_ALMOXARIFADO").asString()),
                QString::fromStdString(item.fieldByName("CODIGO_UNIDADE_DIGITADA").asString()),
                QString::fromStdString(item.fieldByName("CODIGO_EMPENHO").asString()),
                QString::fromStdString(item.fieldByName("QUANTIDADE_REQUISITADA").asString())};
            stock_caption = items.GroupBox1->title();
            stock_cover_hidden = !items.Panel1->isVisible();
            saveScreenshot(items, QStringLiteral("requisitions_item_editor"));

            items.B_Grava()->click();  // 5 asked, 3 available
            refused_quantity = items.DBEdit2->text();
            written_while_refused =
                value("select count(*) from korva_mat.item_requisicao where numero_requisicao = " +
                      list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString());
            EXPECT_TRUE(items.isVisible()) << "the editor stays open";

            typeAndLeave(items.DBEdit2, QStringLiteral("3"));
            items.B_Grava()->click();
            if (items.isVisible()) {
                std::string seen;
                for (const QString& text : messages()) seen += text.toStdString() + " | ";
                for (const std::string& text : reported) seen += text + " | ";
                ADD_FAILURE() << "the corrected item was not saved: " << seen;
                dialogs.queueAnswer(controls::Answer::No);
                items.B_Sair()->click();
            }
        });
        editor.SpeedButton3->click();
        numero = list.Q_Requisicao.fieldByName("NUMERO_REQUISICAO").asString();
        editor.B_Grava()->click();
    });
    list.B_Novo()->click();

    ASSERT_GE(after_material.size(), 5u);
    EXPECT_FALSE(after_material[0].isEmpty()) << "the material's name";
    EXPECT_EQ(after_material[1], QStringLiteral("101")) << "the material's own store";
    EXPECT_EQ(after_material[2], QStringLiteral("PC")) << "the stock unit, factor 1";
    EXPECT_EQ(after_material[3], QStringLiteral("31101")) << "the group's only commitment";
    EXPECT_EQ(after_material[4], QStringLiteral("5"));
    EXPECT_EQ(stock_caption, QStringLiteral("Posição de Estoque"));
    EXPECT_TRUE(stock_cover_hidden) << "material and store known: the figures show";
    EXPECT_EQ(refused_quantity, QStringLiteral("5"));
    EXPECT_EQ(written_while_refused, "0");
    const std::vector<QString> shown = messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("Quantidade de estoque insuficiente!")) &&
               text.endsWith(QStringLiteral("; Disponível: 3,000)"));
    })) << shown.back().toStdString();
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_EQ(value("select codigo_material || '/' || codigo_almoxarifado || '/' || "
                    "quantidade_requisitada || '/' || codigo_empenho || '/' || "
                    "codigo_objeto_custo from korva_mat.item_requisicao where "
                    "numero_requisicao = " +
                    numero),
              "10001/101/3/31101/2");
    EXPECT_EQ(
        value("select autorizante from korva_mat.requisicao where numero_requisicao = " + numero),
        "DEMO")
        << "DEMO approves the material's group";
}

}  // namespace
}  // namespace korva::requisitions
