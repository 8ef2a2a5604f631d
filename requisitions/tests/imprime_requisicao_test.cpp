// The printed requisition on the demo database: the list's header row and the editor's items
// rendered to PDF and read back, the employee line of employee requisitions, nothing for a
// requisition without items, and the editor's "&Imprime" opening the preview.
#include "korva/requisitions/U_Imprime_Requisicao.h"

#include <QDir>
#include <QRegularExpression>
#include <QToolButton>

#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "korva/testing/pdf_reader.h"
#include "requisition_windows.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using framework::testing::answerNextModal;
using framework::testing::saveScreenshot;

QString artifact(const QString& name) {
    QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR));
    return QStringLiteral(KORVA_ARTIFACTS_DIR "/") + name;
}

class PrintedRequisition : public testing::RequisitionWindows {
  protected:
    PrintedRequisition() {
        list.show();
        QApplication::processEvents();
        // one of DEMO's requisitions in the list's period, with several items
        numero = value(
            "select max(r.numero_requisicao) from korva_mat.requisicao r where r.solicitante = "
            "'DEMO' and r.codigo_empresa = 1 and nvl(r.atendida,0) = 0 and r.data_cancelamento "
            "is null and (select count(*) from korva_mat.item_requisicao i where "
            "i.ano_requisicao = r.ano_requisicao and i.numero_requisicao = r.numero_requisicao) "
            ">= 3");
        ano = value("select ano_requisicao from korva_mat.requisicao where numero_requisicao = " +
                    numero);
        EXPECT_TRUE(
            list.Q_Requisicao.locate("NUMERO_REQUISICAO", engine::Value::real(std::stod(numero))))
            << "requisition " << numero << " is not listed";
    }
    ~PrintedRequisition() override { list.close(); }

    dataset::Query& openItems(const std::string& numero_itens) {
        dataset::Query& items = list.editor().Q_Item_Requisicao;
        items.close();
        items.paramByName("ANO_REQUISICAO").setAsFloat(std::stod(ano));
        items.paramByName("NUMERO_REQUISICAO").setAsFloat(std::stod(numero_itens));
        items.open();
        return items;
    }

    TF_Requisicao_Novo list;
    std::string numero;
    std::string ano;
};

TEST_F(PrintedRequisition, TheHeaderEveryItemAndTheirCountArePrinted) {
    dataset::Query& items = openItems(numero);
    const int item_count = items.recordCount();
    ASSERT_GE(item_count, 3);
    TF_Imprime_Requisicao report(list.Q_Requisicao, items);
    report.MostraRequisicao(QString::fromStdString(ano + " / " + numero));
    report.MostraFuncionario(true, false, engine::Value());
    const QString pdf = artifact(QStringLiteral("imprime_requisicao.pdf"));
    EXPECT_EQ(report.saveAsPdf(pdf), 1);
    const QString text = korva::testing::pdfText(pdf);

    EXPECT_TRUE(text.contains(QString::fromStdString("Requisição : " + ano + " / " + numero)));
    const QString header_line =
        QStringLiteral(R"(Data :\s+%1\s+Solicitante :\s+DEMO\s+Atendida :\s+Não)")
            .arg(QString::fromStdString(list.Q_Requisicao.fieldByName("DATA").displayText()));
    EXPECT_TRUE(text.contains(QRegularExpression(header_line))) << text.toStdString();
    EXPECT_TRUE(text.contains(
        QRegularExpression(R"(Código\s+Material\s+Obj\. Custo\s+Almox\.\s+Quantidade\s+Un\.\s+)"
                           R"(Quantidade Principal\s+Un\.\s+Valor)")));
    for (items.first(); !items.eof(); items.next()) {
        const QString code =
            QString::fromStdString(items.fieldByName("CODIGO_MATERIAL").asString());
        const QString name = QString::fromStdString(items.fieldByName("Nome Material").asString());
        // code, name, cost object, store, typed quantity and unit, stock quantity and unit, value
        const QRegularExpression line(
            QStringLiteral(
                R"(\n\s*%1\s+%2\s+.*\d,\d{3}\s+\S+\s+\d[\d.]*,\d{3}\s+\S+\s+[\d.]*\d,\d{2}\s*\n)")
                .arg(QRegularExpression::escape(code), QRegularExpression::escape(name)));
        EXPECT_TRUE(text.contains(line)) << code.toStdString() << " " << name.toStdString();
    }
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral(R"(Total de Itens :\s+%1\b)").arg(item_count))));
    EXPECT_FALSE(text.contains(QStringLiteral("Funcionário:"))) << "a material requisition";
    EXPECT_TRUE(text.contains(QStringLiteral("KORVA - Sistemas Corporativos")));

    // every item's code starts under the title "Código"
    const auto words = korva::testing::pdfWords(pdf, 1);
    double title_left = -1;
    for (const auto& word : words)
        if (word.text == QStringLiteral("Código"))
            title_left = word.box.left();
    ASSERT_GE(title_left, 0);
    int codes_under_title = 0;
    for (items.first(); !items.eof(); items.next())
        for (const auto& word : words)
            if (word.text ==
                    QString::fromStdString(items.fieldByName("CODIGO_MATERIAL").asString()) &&
                std::abs(word.box.left() - title_left) < 1)
                ++codes_under_title;
    EXPECT_EQ(codes_under_title, item_count);
}

TEST_F(PrintedRequisition, AnEmployeeRequisitionPrintsTheEmployeeAMaterialOneDoesNot) {
    const engine::Value employee = list.Q_Requisicao.fieldByName("CODIGO_FUNCIONARIO").value();
    const std::string name =
        value("select nome from korva_rh.funcionario where codigo_funcionario = " +
              list.Q_Requisicao.fieldByName("CODIGO_FUNCIONARIO").asString());
    struct Case {
        const char* name;
        bool kinds_visible;
        bool employees;
        bool printed;
    };
    const Case cases[] = {
        {"1 employees checked", true, true, true},
        {"2 materials checked", true, false, false},
        {"3 kinds hidden", false, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TF_Imprime_Requisicao report(list.Q_Requisicao, openItems(numero));
        report.MostraFuncionario(row.kinds_visible, row.employees, employee);
        EXPECT_EQ(report.QRLabel17().isEnabled(), row.printed);
        const QString pdf = artifact(QStringLiteral("imprime_requisicao_funcionario.pdf"));
        ASSERT_EQ(report.saveAsPdf(pdf), 1);
        const QString text = korva::testing::pdfText(pdf);
        EXPECT_EQ(text.contains(QRegularExpression(
                      QStringLiteral("Funcionário:\\s+%1").arg(QString::fromStdString(name)))),
                  row.printed)
            << text.toStdString();
    }
}

TEST_F(PrintedRequisition, ARequisitionWithoutItemsShowsNothing) {
    dataset::Query& items = openItems("-1");
    ASSERT_EQ(items.recordCount(), 0);
    TF_Imprime_Requisicao report(list.Q_Requisicao, items);
    EXPECT_FALSE(report.Visualiza(&list)) << "no preview opened: a modal would hang here";
    EXPECT_EQ(report.saveAsPdf(artifact(QStringLiteral("imprime_requisicao_vazia.pdf"))), 0);
}

TEST_F(PrintedRequisition, TheEditorsPrintButtonOpensThePreviewOfItsRequisition) {
    QString preview_title;
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        answerNextModal([&](QWidget& preview) {
            preview_title = preview.objectName();
            saveScreenshot(preview, QStringLiteral("imprime_requisicao_visualizacao"));
            preview.close();
        });
        editor.B_Print->click();
        editor.close();
    });
    list.B_Altera()->click();
    EXPECT_EQ(preview_title, QStringLiteral("F_Visualizacao"));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace korva::requisitions
