/*
 * Prints a sample listing to real PDF files and reads them back to check text, page count, page
 * size and position. ListingReport builds the report and its rows in memory; each test then
 * changes what it needs, renders and looks at the file. Most checks go through the text found in
 * the PDF, so they cover the whole path from row source through bands and printables to the
 * device. The expected values assume A4 paper with 10 mm margins.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include "korva/engine/date_time.h"
#include "korva/report/printables.h"
#include "korva/report/report.h"
#include "korva/report/report_renderer.h"
#include "korva/report/table_row_source.h"
#include "korva/testing/pdf_reader.h"

namespace korva::report {
namespace {

using testing::pdfPages;
using testing::pdfPageSize;
using testing::pdfText;

// Row 7 is 7, "Material 007" and 7003.5. The name is padded to three digits so that, up to 999
// rows, no name is the beginning of another and each can be counted on its own.
std::vector<std::vector<QVariant>> materialRows(int count) {
    std::vector<std::vector<QVariant>> rows;
    for (int row_idx = 1; row_idx <= count; ++row_idx) {
        rows.push_back(
            {QVariant(double(row_idx)),
             QVariant(QStringLiteral("Material %1").arg(row_idx, 3, 10, QLatin1Char('0'))),
             QVariant(row_idx * 1000.5)});
    }
    return rows;
}

// A listing as the browse windows print it: header with title, column labels, one detail
// line per row, a summary and a footer with print date and page number.
class ListingReport : public ::testing::Test {
  protected:
    // Call once per test: a second call would throw, because a report takes one band of each kind.
    void build(int row_count) {
        rows = std::make_unique<TableRowSource>(
            std::vector<TableColumn>{{"CODIGO", FieldKind::Integer},
                                     {"DESCRICAO", FieldKind::Text},
                                     {"QUANTIDADE", FieldKind::Float}},
            materialRows(row_count));
        // The report is given a plain pointer, so the fixture keeps the rows alive while a test
        // renders.
        report.setRowSource(rows.get());
        report.setTitle(QStringLiteral("Listagem de Materiais"));

        Band& header = report.addBand(BandKind::PageHeader, "QRBand2", 56);
        Label& title = header.add<Label>("QRLabel1", QRect(0, 8, 300, 24), "Listagem de Materiais");
        title.setAlignment(Qt::AlignRight);
        // The left of 0 is replaced when painting: right-aligned in a band 718 wide, a title 300
        // wide starts at 418.
        title.setAlignToBand(true);
        QFont big = title.font();
        big.setPointSize(14);
        title.setFont(big);
        // The width is read now, so a later change of orientation does not resize this line.
        header.add<Shape>("QRShape1", QRect(0, 50, report.bandWidth(), 2),
                          ShapeKind::HorizontalLine);

        report.addBand(BandKind::Title, "TitleBand1", 20)
            .add<Label>("LabelPeriodo", QRect(1, 2, 300, 16), "Período: dezembro");

        Band& columns = report.addBand(BandKind::ColumnHeader, "ColumnHeaderBand1", 18);
        columns.setColor(QColor(0xC0, 0xC0, 0xC0));
        Band& detail = report.addBand(BandKind::Detail, "DetailBand1", 14);
        const struct {
            const char* title;
            const char* field;
            int width;
            const char* mask;
        } printed[] = {{"Código", "CODIGO", 60, ""},
                       {"Descrição", "DESCRICAO", 200, ""},
                       {"Quantidade", "QUANTIDADE", 100, "#,##0.00"}};
        for (const auto& column : printed) {
            // Each column starts 10 after the previous one ends. The first has no edge to follow
            // and starts at 1; the widths 60 and 200 then put the others at 71 and 281.
            const int left = columns.rightmostEdge() ? *columns.rightmostEdge() + 10 : 1;
            columns.add<Label>(QStringLiteral("L_") + column.field,
                               QRect(left, 2, column.width, 14), QString::fromUtf8(column.title));
            // Takes the same left and width as the label, so the values line up below their title.
            detail.add<DataText>(QStringLiteral("T_") + column.field,
                                 QRect(left, 0, column.width, 14), column.field, column.mask);
        }
        report.addBand(BandKind::Summary, "SummaryBand1", 20)
            .add<Label>("LabelFim", QRect(1, 4, 200, 14), "Fim da listagem");

        // The 34 of this band is taken off the space for rows on every page.
        Band& footer = report.addBand(BandKind::PageFooter, "QRBand4", 34);
        footer.add<Label>("QRLabel4", QRect(1, 10, 250, 14), "KORVA - Sistemas Corporativos");
        footer.add<SystemData>("QRSysData1", QRect(280, 10, 220, 14), SystemDataKind::DateTime,
                               "Emissão: ");
        SystemData& page = footer.add<SystemData>("QRSysData2", QRect(0, 10, 100, 14),
                                                  SystemDataKind::PageNumber, "Página: ");
        page.setAlignment(Qt::AlignRight);
        page.setAlignToBand(true);
    }

    // Stores the path before rendering, so a test can also check that a file is missing after a
    // refused or skipped print.
    int renderTo(const QString& name) {
        path = folder.filePath(name);
        return renderReportToPdf(report, path);
    }

    QTemporaryDir folder;
    Report report{"F_Listagem"};
    std::unique_ptr<TableRowSource> rows;
    QString path;
};

TEST_F(ListingReport, OnePagePrintsTitleLabelsEveryRowAndFooter) {
    build(5);
    ASSERT_EQ(renderTo("one.pdf"), 1);
    ASSERT_EQ(pdfPages(path), 1);
    const QString text = pdfText(path);
    for (const char* expected :
         {"Listagem de Materiais", "Período: dezembro", "Código", "Descrição", "Quantidade",
          "Fim da listagem", "KORVA - Sistemas Corporativos", "Página: 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    }
    // Multiples of 1000.5 as the mask "#,##0.00" prints them, with a point for thousands and a
    // comma for decimals.
    const char* quantities[] = {"1.000,50", "2.001,00", "3.001,50", "4.002,00", "5.002,50"};
    for (int row_idx = 1; row_idx <= 5; ++row_idx) {
        SCOPED_TRACE(row_idx);
        // Checks code, name and quantity on the same line, not just somewhere in the text. The
        // quantity is escaped because its point would otherwise match any character.
        const QString line =
            QStringLiteral("%1 +Material %2 +%3")
                .arg(row_idx)
                .arg(row_idx, 3, 10, QLatin1Char('0'))
                .arg(QRegularExpression::escape(QString::fromUtf8(quantities[row_idx - 1])));
        EXPECT_TRUE(text.contains(QRegularExpression(line))) << text.toStdString();
    }
    // Only the date part is compared; the time of printing is not known in advance.
    EXPECT_TRUE(text.contains(QStringLiteral("Emissão: ") +
                              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

TEST_F(ListingReport, ManyRowsRunOverPagesWithHeadersAndPageNumbersOnEach) {
    // Enough for three pages. Rows start at 132 on page 1 (38 margin, 56 header, 20 title, 18
    // labels) and at 112 afterwards, and must end by 1051. At 14 each, that is 65 rows, then 67,
    // then the last 18.
    build(150);
    // Kept among the build's artifacts for a person to look at.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR)));
    // Set directly and not through renderTo, whose folder is temporary.
    path = QStringLiteral(KORVA_ARTIFACTS_DIR "/report_listing.pdf");
    const int pages = renderReportToPdf(report, path);
    ASSERT_GE(pages, 3);
    ASSERT_EQ(pdfPages(path), pages);
    int rows_seen = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = pdfText(path, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Página: %1").arg(page)));
        EXPECT_TRUE(text.contains(QStringLiteral("Quantidade")));
        EXPECT_TRUE(text.contains(QStringLiteral("Listagem de Materiais")));
        // The title band belongs to the first page alone and the summary to the last. Comparing
        // with == also fails if either turns up on another page.
        EXPECT_EQ(text.contains(QStringLiteral("Período: dezembro")), page == 1);
        EXPECT_EQ(text.contains(QStringLiteral("Fim da listagem")), page == pages);
        // Rows stop above the footer, which sits on the bottom margin (10 mm = 28.3 points).
        double rows_bottom = 0;
        double footer_top = 0;
        double footer_bottom = 0;
        for (const testing::PdfWord& word : testing::pdfWords(path, page)) {
            // Keeps the lowest row on the page; y grows downwards, so the larger bottom is the
            // lower one. The page heading says "Materiais" and does not match this word.
            if (word.text == QStringLiteral("Material"))
                rows_bottom = std::max(rows_bottom, word.box.bottom());
            if (word.text == QStringLiteral("KORVA")) {
                footer_top = word.box.top();
                footer_bottom = word.box.bottom();
            }
        }
        EXPECT_GT(footer_top, rows_bottom);
        // The page is 841.9 points high, so the footer text must end above 813.6.
        EXPECT_LT(footer_bottom, 841.9 - 28.3);
        rows_seen +=
            static_cast<int>(text.count(QRegularExpression(QStringLiteral("Material \\d{3}"))));
    }
    EXPECT_EQ(rows_seen, 150);
    const QString all = pdfText(path);
    // The total of 150 could hide one row lost and another printed twice at a page break, so each
    // name must occur exactly once.
    for (int row_idx = 1; row_idx <= 150; ++row_idx) {
        EXPECT_EQ(all.count(QStringLiteral("Material %1").arg(row_idx, 3, 10, QLatin1Char('0'))), 1)
            << row_idx;
    }
}

// One orientation with the results expected for it: the paper size in PDF points (1/72 inch) and
// the band width in report pixels.
struct OrientationRow {
    const char* name;
    Orientation orientation;
    double width_points;
    double height_points;
    int band_width;  // report pixels between 10 mm margins
};

// Joins the listing fixture with a test parameter, so build() and renderTo() are available to each
// orientation.
class PageOrientation : public ListingReport,
                        public ::testing::WithParamInterface<OrientationRow> {};

TEST_P(PageOrientation, PageIsA4InThatOrientation) {
    const OrientationRow& row = GetParam();
    build(3);
    // Set after build() on purpose or not, it takes effect, because the page size is worked out on
    // each call and not stored.
    report.setOrientation(row.orientation);
    EXPECT_EQ(report.bandWidth(), row.band_width);
    ASSERT_EQ(renderTo(QString::fromUtf8(row.name) + ".pdf"), 1);
    const QSizeF size = pdfPageSize(path);
    // One point of tolerance allows for rounding of the paper size in the PDF.
    EXPECT_NEAR(size.width(), row.width_points, 1.0);
    EXPECT_NEAR(size.height(), row.height_points, 1.0);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Material 003")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 1")));
}

// The band widths are the paper width less both margins: 794 - 76 = 718 in portrait and 1123 - 76
// = 1047 in landscape. The lambda puts the orientation's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Rows, PageOrientation,
    ::testing::Values(OrientationRow{"portrait", Orientation::Portrait, 595.3, 841.9, 718},
                      OrientationRow{"landscape", Orientation::Landscape, 841.9, 595.3, 1047}),
    [](const auto& info) { return std::string(info.param.name); });

// Crosses the two ways of having no rows, an empty source and none at all, with printIfEmpty on
// and off. The setting alone should decide the outcome.
TEST_F(ListingReport, EmptySourceIsPrintedOnlyWhenAskedTo) {
    struct Row {
        const char* name;
        bool print_if_empty;
        bool without_source;
        int pages;
    };
    const Row cases[] = {{"empty_printed", true, false, 1},
                         {"empty_skipped", false, false, 0},
                         {"no_source_printed", true, true, 1},
                         {"no_source_skipped", false, true, 0}};
    // Built once outside the loop, since the cases only change settings of the same report.
    build(0);
    for (const Row& row : cases) {
        SCOPED_TRACE(row.name);
        report.setPrintIfEmpty(row.print_if_empty);
        report.setRowSource(row.without_source ? nullptr : rows.get());
        EXPECT_EQ(renderTo(QString::fromUtf8(row.name) + ".pdf"), row.pages);
        // A skipped report must not leave an empty file. Each case has its own file name, so a
        // file from an earlier case cannot mislead this check.
        EXPECT_EQ(QFileInfo::exists(path), row.pages > 0);
        if (row.pages > 0) {
            const QString text = pdfText(path);
            EXPECT_TRUE(text.contains(QStringLiteral("Descrição")));
            EXPECT_TRUE(text.contains(QStringLiteral("Página: 1")));
            // The title's "Materiais" does not contain "Material", so a match here could only come
            // from a detail row.
            EXPECT_FALSE(text.contains(QStringLiteral("Material")));
        }
    }
}

TEST_F(ListingReport, PrintablesAddedAndRemovedAtRunTime) {
    build(2);
    Band& columns = *report.band(BandKind::ColumnHeader);
    Band& detail = *report.band(BandKind::Detail);
    // The last column starts at 281 and is 100 wide, so its edge is 381 and the new one starts at
    // 391.
    const int left = *columns.rightmostEdge() + 10;
    EXPECT_EQ(left, 1 + 60 + 10 + 200 + 10 + 100 + 10);
    columns.add<Label>("L_EXTRA", QRect(left, 2, 80, 14), "Unidade");
    Printable& dropped = detail.add<DataText>("T_EXTRA", QRect(left, 0, 80, 14), "DESCRICAO");
    // After this call the band no longer holds the printable, so the reference must not be used
    // again.
    detail.remove(dropped);
    // Disabling keeps the printable in its band, where findPrintable still finds it, but painting
    // skips it.
    report.findPrintable("L_CODIGO")->setEnabled(false);
    report.band(BandKind::Summary)->setEnabled(false);
    // L_EXTRA exists, but in the column header band, and a band removes only what it holds itself.
    EXPECT_THROW(detail.remove(*report.findPrintable("L_EXTRA")), std::invalid_argument);

    ASSERT_EQ(renderTo("runtime.pdf"), 1);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Unidade")));
    EXPECT_FALSE(text.contains(QStringLiteral("Código")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fim da listagem")));
    EXPECT_EQ(text.count(QStringLiteral("Material 001")), 1);  // the removed text printed nothing
}

TEST_F(ListingReport, LogoImageIsPrintedOnEveryPageHeader) {
    build(100);
    QImage logo(146, 47, QImage::Format_RGB32);
    logo.fill(QColor(0x0A, 0x24, 0x6A));
    // Added after the title, so it is drawn later than the other printables of the header.
    report.band(BandKind::PageHeader)->add<Image>("QRImage1", QRect(0, 0, 146, 47), logo);
    const int pages = renderTo("logo.pdf");
    ASSERT_GE(pages, 2);
    // pdfimages lists one line per image drawn, after two heading lines.
    const QStringList listed = testing::runTool(QStringLiteral("pdfimages"), {"-list", path})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One image per page: the header band is painted again at each page start, and 100 rows need a
    // second page since the first holds 65.
    ASSERT_EQ(listed.size(), 2 + pages);
    // The first image line, after the two headings. The size listed is that of the picture's own
    // pixels, not the printed size.
    EXPECT_TRUE(listed[2].contains(QRegularExpression(QStringLiteral("\\b146 +47\\b"))))
        << listed[2].toStdString();
}

// The field check runs before the painter is opened, so the error must come without a file being
// created.
TEST_F(ListingReport, UnknownFieldIsRefusedBeforeAnythingIsWritten) {
    build(2);
    report.band(BandKind::Detail)->add<DataText>("T_X", QRect(500, 0, 50, 14), "NAO_EXISTE");
    try {
        renderTo("unknown.pdf");
        // Reached only if rendering did not throw, which fails the test and leaves it at once.
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_NE(std::string(error.what()).find("NAO_EXISTE"), std::string::npos);
    }
    // renderTo stored the path before the error, so this looks at the file that would have been
    // written.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The refused band must leave the existing one in place, which the name check confirms.
TEST_F(ListingReport, OneBandOfEachKind) {
    build(1);
    EXPECT_THROW(report.addBand(BandKind::Detail, "DetailBand2", 14), ReportError);
    EXPECT_EQ(report.band(BandKind::Detail)->objectName(), QStringLiteral("DetailBand1"));
}

// The folders in this path do not exist, so the painter cannot begin on the writer, and
// renderReport reports that as a ReportError.
TEST_F(ListingReport, UnwritableFileIsAnError) {
    build(1);
    EXPECT_THROW(renderReportToPdf(report, folder.filePath("no/such/folder/x.pdf")), ReportError);
}

// Takes the printReport path with a QPrinter that writes to a file, so no real printer is needed.
// The page count returned must agree with the file, and the last row must have made it to the end.
TEST_F(ListingReport, PrinterWithPdfOutputGetsTheSamePages) {
    build(100);
    path = folder.filePath("printer.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const int pages = printReport(report, printer);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pdfPages(path), pages);
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("Material 100")));
}

}  // namespace
}  // namespace korva::report
