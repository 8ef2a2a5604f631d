/*
 * Drives the preview window on a 200-row listing and checks what reaches the screen, the PDF files
 * and the dialogs. The fixture builds the report once per test; a test then queues the dialog
 * answers, triggers a button or a method, and looks at the temporary folder and at the list of
 * dialogs shown. Answers go into the queue before the action that asks for them, because no user
 * is there to reply. PDF content is read back through pdftotext and pdfinfo, so both tools must be
 * installed.
 */
#include "korva/report/report_preview.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "korva/controls/scripted_dialog_service.h"
#include "korva/report/printables.h"
#include "korva/report/report.h"
#include "korva/report/table_row_source.h"
#include "korva/testing/pdf_reader.h"

namespace korva::report {
namespace {

using controls::Answer;
using controls::DialogKind;
using controls::MessageKind;
using controls::ScopedDialogService;
using controls::ScriptedDialogService;

class Preview : public ::testing::Test {
  protected:
    Preview() {
        // Rows count from 1, so "Linha 200" is the last one; finding it in a PDF shows that the
        // listing was written to its end.
        std::vector<std::vector<QVariant>> data;
        for (int row_idx = 1; row_idx <= 200; ++row_idx) {
            data.push_back({QVariant(QStringLiteral("Linha %1").arg(row_idx))});
        }
        rows = std::make_unique<TableRowSource>(std::vector<TableColumn>{{"NOME", FieldKind::Text}},
                                                std::move(data));
        report.setRowSource(rows.get());
        report.setTitle(QStringLiteral("Listagem Manutenção de Requisições"));
        report.addBand(BandKind::ColumnHeader, "ColumnHeaderBand1", 18)
            .add<Label>("L_NOME", QRect(1, 2, 200, 14), "Nome");
        report.addBand(BandKind::Detail, "DetailBand1", 14)
            .add<DataText>("T_NOME", QRect(1, 0, 200, 14), "NOME");
        report.addBand(BandKind::PageFooter, "QRBand4", 34)
            .add<SystemData>("QRSysData2", QRect(600, 10, 100, 14), SystemDataKind::PageNumber,
                             "Página: ");
    }

    // Looks the button up by object name among all descendants of the preview, so a renamed button
    // fails here with its name in the message.
    QToolButton& button(ReportPreview& preview, const char* name) {
        auto* found = preview.findChild<QToolButton*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    QTemporaryDir folder;
    Report report{"F_Listagem5"};
    std::unique_ptr<TableRowSource> rows;
    ScriptedDialogService script;
    // Declared after script, which it refers to, so it is destroyed first.
    ScopedDialogService scope{script};
};

TEST_F(Preview, OpensMaximisedFittingThePageWithEveryPage) {
    ReportPreview preview(report);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.pages().zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Listagem Manutenção de Requisições"));
    // pageCount tells the pages of the last generated preview, so the pages are generated before
    // it is read.
    preview.pages().updatePreview();
    // Two pages take about 146 rows, and the remaining 54 or so need a third.
    EXPECT_EQ(preview.pages().pageCount(), 3);  // 200 rows of 14 at about 73 to a page
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(Preview, SaveAsPdfAsksForTheFileAndAddsTheExtension) {
    ReportPreview preview(report);
    // The name has no extension on purpose: "listagem" must come out as "listagem.pdf".
    const QString chosen = folder.filePath(QStringLiteral("listagem"));
    script.queueFileName(chosen);
    button(preview, "B_SalvaPDF").click();
    const QString written = chosen + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(testing::pdfPages(written), 3);
    EXPECT_TRUE(testing::pdfText(written, 3).contains(QStringLiteral("Linha 200")));
    // One entry means that a successful save shows no further message.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].dialog, DialogKind::SaveFile);
}

// A host outside the module cannot link the preview's class: it calls the method by name.
bool writePdfByName(ReportPreview& preview, const QString& path) {
    // Starts false, so a call that finds no such method also reads as nothing written.
    bool written = false;
    // A direct call runs before invokeMethod returns, which the return value needs; a queued call
    // could not deliver one.
    EXPECT_TRUE(QMetaObject::invokeMethod(&preview, "writePdf", Qt::DirectConnection,
                                          Q_RETURN_ARG(bool, written), Q_ARG(QString, path)));
    return written;
}

TEST_F(Preview, WritePdfByNameWritesTheGivenFileWithoutAsking) {
    ReportPreview preview(report);
    const QString path = folder.filePath(QStringLiteral("impressa.pdf"));
    EXPECT_TRUE(writePdfByName(preview, path));
    EXPECT_EQ(testing::pdfPages(path), 3);
    EXPECT_TRUE(testing::pdfText(path, 3).contains(QStringLiteral("Linha 200")));
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(Preview, CancelledSaveWritesNothing) {
    ReportPreview preview(report);
    // A null name plays the part of a user who cancels the file dialog.
    script.queueFileName(QString());
    preview.saveAsPdf();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(script.shown().size(), 1u);  // the file dialog only, no error
}

TEST_F(Preview, PrintGoesToThePrinterChosenInThePrintDialog) {
    struct Row {
        const char* name;
        Answer answer;
        bool printed;
    };
    for (const Row& row : {Row{"chosen", Answer::Yes, true}, Row{"cancelled", Answer::No, false}}) {
        SCOPED_TRACE(row.name);
        ReportPreview preview(report);
        const QString output = folder.filePath(QString::fromUtf8(row.name) + ".pdf");
        // With PDF output the printer writes a file, so the test needs no device and can see
        // whether printing took place.
        preview.printer().setOutputFormat(QPrinter::PdfFormat);
        preview.printer().setOutputFileName(output);
        script.queueAnswer(row.answer);
        button(preview, "B_Imprime").click();
        EXPECT_EQ(QFileInfo::exists(output), row.printed);
        if (row.printed) {
            EXPECT_TRUE(testing::pdfText(output).contains(QStringLiteral("Linha 200")));
        }
    }
}

TEST_F(Preview, FailureIsShownInAnErrorBoxNotThrownThroughQt) {
    // The row source has the single column NOME, so a text bound to CAMPO_X makes generating the
    // report fail.
    report.band(BandKind::Detail)->add<DataText>("T_X", QRect(300, 0, 50, 14), "CAMPO_X");
    ReportPreview preview(report);
    script.queueFileName(folder.filePath(QStringLiteral("falha.pdf")));
    preview.saveAsPdf();
    // Entry 0 is the file dialog and entry 1 the error box.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].message, MessageKind::Error);
    EXPECT_TRUE(script.shown()[1].text.contains(QStringLiteral("CAMPO_X")));

    // This path asks for no file, so the failure adds just one error box, the third entry, besides
    // returning false.
    EXPECT_FALSE(writePdfByName(preview, folder.filePath(QStringLiteral("falha2.pdf"))));
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].message, MessageKind::Error);
}

TEST_F(Preview, ShownModallyUntilClosed) {
    // The timer is set before the modal call because that call blocks; it fires once the dialog's
    // own event loop runs.
    QTimer::singleShot(0, [] {
        auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        preview->findChild<QToolButton*>(QStringLiteral("B_Sair"))->click();
    });
    showReportPreview(report);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace korva::report
