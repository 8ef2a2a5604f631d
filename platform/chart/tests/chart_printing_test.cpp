// Printing the pie: one landscape page filled by the chart, through the same code path whether
// it goes to a printer or to a PDF file.
#include "korva/chart/chart_printing.h"

#include <functional>
#include <string>

#include <QChart>
#include <QImage>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "korva/chart/chart_error.h"
#include "korva/chart/data_pie_chart.h"
#include "korva/testing/pdf_reader.h"
#include "support/store_stock.h"

namespace korva::chart {
namespace {

using korva::testing::pdfPages;
using korva::testing::pdfPageSize;
using korva::testing::pdfText;
using korva::testing::pdfWords;
using korva::testing::runTool;

// The page drawn at a low resolution, to see the pie that text extraction cannot.
QImage rasterized(const QString& pdf_path) {
    // pdftoppm appends .png to the name it is given, and -singlefile keeps it from adding a page
    // number, so the picture lands at base + ".png". At 30 dpi a page of 842 by 595 points comes
    // out at about 351 by 248 pixels.
    const QString base = pdf_path + QStringLiteral(".raster");
    runTool(QStringLiteral("pdftoppm"), {"-png", "-r", "30", "-singlefile", pdf_path, base});
    return QImage(base + QStringLiteral(".png"));
}

// Counts the pixels whose red, green and blue differences from `color` add up to less than 12, to
// allow for small shifts in rasterizing: (224, 75, 63) against (220, 78, 60) differs by 4 + 3 + 3
// = 10 and counts.
int pixelsOf(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <
                12)
                ++count;
        }
    }
    return count;
}

class ChartPrintingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing::bindStockChart(chart, source);
        chart.resize(619, 380);  // a screen's proportions, not the page's
        // Opened last: the chart is already bound, so the opening itself fills the slices.
        stores.openFor(1);
    }

    // `source` points at the query inside `stores`, so `stores` has to be declared first, to be
    // built before it and destroyed after it.
    testing::StoreStock stores;
    dataset::DataSource source{&stores.query};
    DataPieChart chart;
    QTemporaryDir folder;
};

// One way to print, and the page size it must give once the page has been turned to landscape.
struct PageCase {
    const char* name;
    std::function<void(DataPieChart&, const QString&)> print;
    QSizeF page;  // points
};

TEST_F(ChartPrintingTest, OneLandscapePageFilledByTheChart) {
    const PageCase cases[] = {
        {"1 PDF file",
         [](DataPieChart& c, const QString& path) { printChartToPdf(c, path); },
         {842, 595}},
        {"2 printer set up portrait on Letter",
         [](DataPieChart& c, const QString& path) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(path);
             printer.setPageSize(QPageSize(QPageSize::Letter));
             // Portrait on purpose: printChart has to turn the page itself, so Letter's 612 by 792
             // points come out as 792 by 612.
             printer.setPageOrientation(QPageLayout::Portrait);
             printChart(c, printer);
             EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
         },
         {792, 612}},
    };
    for (const auto& row : cases) {
        const QString path = folder.filePath(QString::fromUtf8(row.name) + ".pdf");
        row.print(chart, path);
        ASSERT_EQ(pdfPages(path), 1) << row.name;
        const QSizeF page = pdfPageSize(path);
        // A4 is 841.89 by 595.28 points, so the expected whole numbers need a point of slack.
        EXPECT_NEAR(page.width(), row.page.width(), 1) << row.name;
        EXPECT_NEAR(page.height(), row.page.height(), 1) << row.name;

        const QString text = pdfText(path);
        for (const char* expected :
             {"Estoque", "Almoxarifado Central", "Manutenção", "Obras", "Expedição"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
                << row.name << ": " << expected << " in\n"
                << text.toStdString();
        }
        // Laid out for the page: the title centred at the top, the legend in the right half.
        for (const auto& word : pdfWords(path, 1)) {
            // Words come one at a time, so the legend entry "Almoxarifado Central" is recognised
            // by its second word. This loop checks positions only; the text check above is what
            // reports a page that lacks either word.
            if (word.text == QStringLiteral("Estoque")) {
                // On the A4 page the title's centre may be 42.1 points off 421, and its bottom
                // edge must stay above 89.25.
                EXPECT_NEAR(word.box.center().x(), page.width() / 2, page.width() * 0.05)
                    << row.name;
                EXPECT_LT(word.box.bottom(), page.height() * 0.15) << row.name;
            } else if (word.text == QStringLiteral("Central")) {
                EXPECT_GT(word.box.left(), page.width() / 2) << row.name;
            }
        }
        // The pie is painted: its largest slice covers a good part of the page.
        const QImage image = rasterized(path);
        ASSERT_FALSE(image.isNull()) << row.name;
        // The first row holds 120 of company 1's 207.5, about 58% of the disc, so its colour
        // should fill well over a tenth of the page.
        const QColor largest = chart.series().slices().at(0)->color();
        EXPECT_GT(pixelsOf(image, largest), image.width() * image.height() / 10) << row.name;
    }
}

TEST_F(ChartPrintingTest, TheViewKeepsItsLayoutAfterPrinting) {
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // Measured once the window is exposed. The plot area is compared as well because it results
    // from laying out the chart's contents, while printChart puts back only the outer geometry.
    const QRectF shown = chart.chart()->geometry();
    const QRectF plot = chart.chart()->plotArea();
    printChartToPdf(chart, folder.filePath(QStringLiteral("grafico.pdf")));
    EXPECT_EQ(chart.chart()->geometry(), shown);
    EXPECT_EQ(chart.chart()->plotArea(), plot);
}

TEST_F(ChartPrintingTest, AFileThatCannotBeWrittenIsAClearError) {
    // The folder sem_pasta is never created, so the painter cannot begin on the file. The output
    // file name is set, which makes printChart name the path in its message.
    const QString path = folder.filePath(QStringLiteral("sem_pasta/grafico.pdf"));
    try {
        printChartToPdf(chart, path);
        FAIL() << "no error";
    } catch (const ChartError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Não foi possível imprimir o gráfico em '%1'").arg(path));
    }
}

TEST_F(ChartPrintingTest, WithoutAnyPrinterTheDefaultPrinterIsAClearError) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer: nothing is sent to it from a test";
    try {
        // With no printer, both the output file name and the printer name are empty, which selects
        // the message that names no target.
        printChartOnDefaultPrinter(chart);
        FAIL() << "no error";
    } catch (const ChartError& error) {
        EXPECT_STREQ(error.what(),
                     "Não foi possível imprimir o gráfico: nenhuma impressora disponível");
    }
}

}  // namespace
}  // namespace korva::chart
