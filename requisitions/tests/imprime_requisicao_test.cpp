// The printed requisition on the demo database: the list's header row and the editor's items
// rendered to PDF and read back with the requisition as the document's title, columns that read
// apart, the employee line of employee requisitions, nothing for a requisition without items,
// and the editor's "&Imprime" opening the preview captioned with the requisition.
#include "korva/requisitions/U_Imprime_Requisicao.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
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

// QDir::mkpath also succeeds when the directory is already there, so every call can make it.
// KORVA_ARTIFACTS_DIR has to be a string literal, because it is joined to "/" at compile time.
QString artifact(const QString& name) {
    QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR));
    return QStringLiteral(KORVA_ARTIFACTS_DIR "/") + name;
}

using korva::testing::PdfWord;

// The horizontal span a column covers on the page. It starts inverted, left at 1e9 and right at
// -1e9, so the first word taken sets both edges.
struct Extent {
    double left;   // points
    double right;  // points
};

// Empty parts are skipped, so an empty field counts as 0 words and a double space adds none. "Obj.
// Custo" counts as 2.
int wordCount(const QString& text) {
    return static_cast<int>(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// The words on the line of `anchor`, left to right.
std::vector<PdfWord> lineOf(const std::vector<PdfWord>& words, const PdfWord& anchor) {
    std::vector<PdfWord> line;
    // Words share a line when their tops differ by less than 1 point; the anchor itself is among
    // them.
    for (const PdfWord& word : words)
        if (std::abs(word.box.top() - anchor.box.top()) < 1)
            line.push_back(word);
    // widen takes words by position, so the result has to be in reading order whatever order the
    // page gave them in.
    std::sort(line.begin(), line.end(), [](const PdfWord& left, const PdfWord& right) {
        return left.box.left() < right.box.left();
    });
    return line;
}

// Widens each column's extent by its next `counts[column]` words of the line.
void widen(std::vector<Extent>& extents, const std::vector<PdfWord>& line,
           const std::vector<int>& counts) {
    // word_idx runs on across the columns: with counts {1, 1, 2} the third column takes words 2
    // and 3. A count of 0 leaves that column's extent alone. The line must hold at least as many
    // words as the counts add up to, which the callers assert beforehand.
    std::size_t word_idx = 0;
    for (std::size_t column_idx = 0; column_idx < counts.size(); ++column_idx) {
        for (int taken = 0; taken < counts[column_idx]; ++taken, ++word_idx) {
            Extent& extent = extents[column_idx];
            extent.left = std::min(extent.left, line[word_idx].box.left());
            extent.right = std::max(extent.right, line[word_idx].box.right());
        }
    }
}

// A column of the configuration, put back as it was when the test ends, however it ends.
class KeptSetting {
  public:
    // The current value is read here, before the test changes it. column_ must stay declared ahead
    // of value_, because members initialise in declaration order and the query uses column_. A
    // NULL is read as the text "null", so the restoring update becomes "set column = null".
    explicit KeptSetting(std::string column)
        : column_(std::move(column)),
          value_(testing::RequisitionWindows::value("select nvl(to_char(" + column_ +
                                                    "), 'null') from korva.config_korva")) {}
    ~KeptSetting() {
        // value_ goes into the statement unquoted, which suits a number or null but not a text
        // column.
        testing::RequisitionWindows::run("update korva.config_korva set " + column_ + " = " +
                                         value_);
    }
    // A copy would run the restoring update a second time when it is destroyed.
    KeptSetting(const KeptSetting&) = delete;
    KeptSetting& operator=(const KeptSetting&) = delete;

  private:
    std::string column_;
    std::string value_;  // as SQL text
};

// Shows the list and leaves Q_Requisicao standing on the chosen requisition. The reports take
// their header from that record, and the editor is opened on it, so a test that moves the list has
// to locate it again.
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
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor. The test body therefore still runs after a failure here.
        EXPECT_TRUE(
            list.Q_Requisicao.locate("NUMERO_REQUISICAO", engine::Value::real(std::stod(numero))))
            << "requisition " << numero << " is not listed";
    }
    ~PrintedRequisition() override { list.close(); }

    // Opens the editor's item query for one requisition of the fixture's year. It is closed first
    // so that the new parameters take effect on open. The reference points into the list's editor
    // and is good only while the list lives.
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
    // The expected figure for both the printed total and the number of codes found on the page.
    const int item_count = items.recordCount();
    ASSERT_GE(item_count, 3);
    TF_Imprime_Requisicao report(list.Q_Requisicao, items);
    report.MostraRequisicao(QString::fromStdString(ano + " / " + numero));
    // With these arguments the employee line must stay out, as checked further down.
    report.MostraFuncionario(true, false, engine::Value());
    const QString pdf = artifact(QStringLiteral("imprime_requisicao.pdf"));
    EXPECT_EQ(report.saveAsPdf(pdf), 1);
    const QString text = korva::testing::pdfText(pdf);

    // The same string is looked for twice: in the page text and in the PDF's Title property.
    const QString title = QString::fromStdString("Requisição : " + ano + " / " + numero);
    EXPECT_TRUE(text.contains(title));
    EXPECT_EQ(korva::testing::pdfInfo(pdf, QStringLiteral("Title")), title);
    // \s+ takes whatever gap the text extraction leaves between label and value. "Não" is certain
    // because the fixture picks only requisitions whose ATENDIDA is 0 or null.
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
        // Code and name are escaped, as a material name may hold characters special to a pattern.
        // The ".*" covers cost object and store; quantities need three decimals and the value two,
        // so "1.234,500" fits a quantity and "1.234,56" the value. The newlines at both ends force
        // the whole item onto one line.
        const QString name = QString::fromStdString(items.fieldByName("Nome Material").asString());
        // code, name, cost object, store, typed quantity and unit, stock quantity and unit, value
        const QRegularExpression line(
            QStringLiteral(
                R"(\n\s*%1\s+%2\s+.*\d,\d{3}\s+\S+\s+\d[\d.]*,\d{3}\s+\S+\s+[\d.]*\d,\d{2}\s*\n)")
                .arg(QRegularExpression::escape(code), QRegularExpression::escape(name)));
        EXPECT_TRUE(text.contains(line)) << code.toStdString() << " " << name.toStdString();
    }
    // The closing \b keeps a count of 3 from matching a printed 35.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral(R"(Total de Itens :\s+%1\b)").arg(item_count))));
    EXPECT_FALSE(text.contains(QStringLiteral("Funcionário:"))) << "a material requisition";
    EXPECT_TRUE(text.contains(QStringLiteral("KORVA - Sistemas Corporativos")));

    // every item's code starts under the title "Código"
    const auto words = korva::testing::pdfWords(pdf, 1);
    // -1 means the title was not found; the assertion after the loop stops the test before it is
    // used as a position.
    double title_left = -1;
    for (const auto& word : words)
        if (word.text == QStringLiteral("Código"))
            title_left = word.box.left();
    ASSERT_GE(title_left, 0);
    // Counts words equal to an item's code whose left edge is within 1 point of the title's. The
    // codes have to be distinct for this to equal item_count: two items sharing a code would add
    // 4, not 2.
    int codes_under_title = 0;
    for (items.first(); !items.eof(); items.next())
        for (const auto& word : words)
            if (word.text ==
                    QString::fromStdString(items.fieldByName("CODIGO_MATERIAL").asString()) &&
                std::abs(word.box.left() - title_left) < 1)
                ++codes_under_title;
    EXPECT_EQ(codes_under_title, item_count);
}

// A column spans its title and every value printed under it; the next column starts clearly
// after it, farther than the space between two words of one title.
TEST_F(PrintedRequisition, EachColumnsTitleAndValuesStayClearOfTheNextColumn) {
    dataset::Query& items = openItems(numero);
    TF_Imprime_Requisicao report(list.Q_Requisicao, items);
    report.MostraRequisicao(QString::fromStdString(ano + " / " + numero));
    report.MostraFuncionario(true, false, engine::Value());
    const QString pdf = artifact(QStringLiteral("imprime_requisicao_colunas.pdf"));
    ASSERT_EQ(report.saveAsPdf(pdf), 1);
    const auto words = korva::testing::pdfWords(pdf, 1);

    // Titles and fields run in parallel, in printed order from left to right. A column added to
    // the report needs an entry in both, at the same place.
    const QStringList titles = {QStringLiteral("Código"),
                                QStringLiteral("Material"),
                                QStringLiteral("Obj. Custo"),
                                QStringLiteral("Almox."),
                                QStringLiteral("Quantidade"),
                                QStringLiteral("Un."),
                                QStringLiteral("Quantidade Principal"),
                                QStringLiteral("Un."),
                                QStringLiteral("Valor")};
    const char* const fields[] = {
        "CODIGO_MATERIAL",        "Nome Material",         "CODIGO_OBJETO_CUSTO",
        "CODIGO_ALMOXARIFADO",    "QUANTIDADE_DIGITADA",   "CODIGO_UNIDADE_DIGITADA",
        "QUANTIDADE_REQUISITADA", "CODIGO_UNIDADE_MEDIDA", "VALOR_SAIDA"};

    const auto title_word = std::find_if(words.begin(), words.end(), [](const PdfWord& word) {
        return word.text == QStringLiteral("Código");
    });
    ASSERT_NE(title_word, words.end());
    const std::vector<PdfWord> title_line = lineOf(words, *title_word);
    // The nine titles make 11 words. Any other number on the line would make widen credit words to
    // the wrong columns.
    ASSERT_EQ(title_line.size(), static_cast<std::size_t>(wordCount(titles.join(' '))));
    std::vector<Extent> extents(titles.size(), Extent{1e9, -1e9});
    std::vector<int> counts;
    for (const QString& title : titles) counts.push_back(wordCount(title));
    widen(extents, title_line, counts);

    for (items.first(); !items.eof(); items.next()) {
        const QString code =
            QString::fromStdString(items.fieldByName("CODIGO_MATERIAL").asString());
        // Only words below the title line qualify, so the same text in the header above is not
        // mistaken for an item's code.
        const auto code_word = std::find_if(words.begin(), words.end(), [&](const PdfWord& word) {
            return word.text == code && word.box.top() > title_word->box.top();
        });
        ASSERT_NE(code_word, words.end()) << code.toStdString();
        const std::vector<PdfWord> line = lineOf(words, *code_word);
        counts.clear();
        // Only the number of words matters, not their format: 1234.5 in the field and "1.234,500"
        // on paper are one word each. An empty field counts 0 and prints nothing, so the columns
        // after it still line up.
        for (const char* field : fields)
            counts.push_back(
                wordCount(QString::fromStdString(items.fieldByName(field).asString())));
        ASSERT_EQ(line.size(),
                  static_cast<std::size_t>(std::accumulate(counts.begin(), counts.end(), 0)))
            << code.toStdString();
        widen(extents, line, counts);
    }

    constexpr double kClearance = 3;  // points; a space between words is about 2.3 here
    // Adding 1 to the index rather than subtracting it from the size stops at the last pair of
    // neighbours. A column ending at 100 passes if the next begins at 103 and fails at 102.
    for (std::size_t column_idx = 0; column_idx + 1 < extents.size(); ++column_idx) {
        EXPECT_GE(extents[column_idx + 1].left - extents[column_idx].right, kClearance)
            << titles[column_idx].toStdString() << " | " << titles[column_idx + 1].toStdString();
    }
}

// Printed as a user prints: the list offering the kinds or not, the kind chosen, the editor's
// "&Imprime" and the preview's "Salvar PDF". The employee line shows on an employee requisition
// listed as one, not on a material requisition, which names an employee too, nor where the
// list offers no kinds; the title names the requisition either way.
TEST_F(PrintedRequisition, AnEmployeeRequisitionPrintsTheEmployeeAMaterialOneDoesNot) {
    const std::string employees_requisition = value(
        "select max(r.numero_requisicao) from korva_mat.requisicao r where r.solicitante = "
        "'DEMO' and r.codigo_empresa = 1 and r.tipo_requisicao = 'F' and nvl(r.atendida,0) = 0 "
        "and r.data_cancelamento is null and r.data >= trunc(sysdate) - 60 and exists (select 1 "
        "from korva_mat.item_requisicao i where i.ano_requisicao = r.ano_requisicao and "
        "i.numero_requisicao = r.numero_requisicao)");
    ASSERT_NE(employees_requisition, "<none>") << "the demo holds an employee requisition";
    // Without an employee on the material requisition, the line's absence in the other two cases
    // would prove nothing.
    ASSERT_NE(value("select codigo_funcionario from korva_mat.requisicao where "
                    "numero_requisicao = " +
                    numero),
              "<none>")
        << "the material requisition names an employee too";
    // The list reads whether it offers the kinds when it is shown; the setting is put back.
    const KeptSetting kinds("utiliza_requisicao_funcionario");
    // One way of printing: name labels the trace and the PDF file, and printed tells whether the
    // employee line is expected.
    struct Case {
        const char* name;
        bool kinds_offered;
        bool employees;
        std::string requisition;
        bool printed;
    };
    // The employee line is expected only where the kinds are offered and the employee kind is
    // chosen. No case sets employees without kinds_offered, as the button to click would be
    // hidden.
    const Case cases[] = {
        {"funcionario", true, true, employees_requisition, true},
        {"materiais", true, false, numero, false},
        {"sem_tipos", false, false, numero, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        run(std::string("update korva.config_korva set utiliza_requisicao_funcionario = ") +
            (row.kinds_offered ? "1" : "0"));
        // A new list for each case, created after the update, because the setting is read when the
        // window is shown. The fixture's own list was shown earlier and would not reflect it.
        TF_Requisicao_Novo printing_from;
        printing_from.show();
        QApplication::processEvents();
        EXPECT_EQ(printing_from.rbReqMatFunc->isHidden(), !row.kinds_offered);
        if (row.employees)
            printing_from.rbReqMatFunc->click();
        ASSERT_TRUE(printing_from.Q_Requisicao.locate(
            "NUMERO_REQUISICAO", engine::Value::real(std::stod(row.requisition))));
        const std::string employee = value(
            "select f.nome from korva_rh.funcionario f, korva_mat.requisicao r where "
            "f.codigo_funcionario = r.codigo_funcionario and r.numero_requisicao = " +
            row.requisition);
        const QString pdf = artifact(QStringLiteral("imprime_requisicao_%1.pdf").arg(row.name));
        // Removes the PDF of an earlier run, so that a save that writes nothing cannot pass on old
        // content.
        QFile::remove(pdf);
        dialogs.queueFileName(pdf);
        // Each answer is registered before the click that opens its window, because a modal click
        // returns only once the window closes. B_Altera opens the editor, whose answer registers
        // the preview's and clicks B_Print; the preview saves and closes, then the editor closes.
        // The cast to a reference throws if some other window comes up.
        answerNextModal([](QWidget& window) {
            auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
            answerNextModal([](QWidget& preview) {
                preview.findChild<QToolButton*>(QStringLiteral("B_SalvaPDF"))->click();
                preview.close();
            });
            editor.B_Print->click();
            editor.close();
        });
        printing_from.B_Altera()->click();
        printing_from.close();

        // The click on B_Altera has returned by now, so both windows are closed and the saving is
        // over.
        const QString text = korva::testing::pdfText(pdf);
        EXPECT_EQ(korva::testing::pdfInfo(pdf, QStringLiteral("Title")),
                  QString::fromStdString("Requisição : " + ano + " / " + row.requisition));
        EXPECT_EQ(text.contains(QRegularExpression(
                      QStringLiteral("Funcionário:\\s+%1").arg(QString::fromStdString(employee)))),
                  row.printed)
            << text.toStdString();
    }
    // The streamed front() is evaluated only when the expectation fails, that is, when reported
    // has an element.
    EXPECT_TRUE(reported.empty()) << reported.front();
}

TEST_F(PrintedRequisition, ARequisitionWithoutItemsShowsNothing) {
    // No requisition is numbered -1, so the query opens empty; the assertion confirms it before
    // the report is tried.
    dataset::Query& items = openItems("-1");
    ASSERT_EQ(items.recordCount(), 0);
    TF_Imprime_Requisicao report(list.Q_Requisicao, items);
    EXPECT_FALSE(report.Visualiza(&list)) << "no preview opened: a modal would hang here";
    EXPECT_EQ(report.saveAsPdf(artifact(QStringLiteral("imprime_requisicao_vazia.pdf"))), 0);
}

TEST_F(PrintedRequisition, TheEditorsPrintButtonOpensThePreviewOfItsRequisition) {
    // Filled by the inner answer while B_Altera's click is still running, so capturing them by
    // reference is sound. If no preview opens they stay empty and the comparisons below fail.
    QString preview_name;
    QString preview_caption;
    answerNextModal([&](QWidget& window) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(window);
        answerNextModal([&](QWidget& preview) {
            preview_name = preview.objectName();
            preview_caption = preview.windowTitle();
            saveScreenshot(preview, QStringLiteral("imprime_requisicao_visualizacao"));
            preview.close();
        });
        editor.B_Print->click();
        editor.close();
    });
    list.B_Altera()->click();
    EXPECT_EQ(preview_name, QStringLiteral("F_Visualizacao"));
    // The caption is the same text the saved PDF carries as its title, here for the record the
    // fixture located.
    EXPECT_EQ(preview_caption, QString::fromStdString("Requisição : " + ano + " / " + numero));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace korva::requisitions
