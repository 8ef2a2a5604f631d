#include "korva/chart/chart_printing.h"

#include <string>

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QPainter>
#include <QPrinter>

#include "korva/chart/chart_error.h"

namespace korva::chart {

namespace {

// The chart is laid out in screen pixels, so its fonts print at the size they have on screen.
constexpr qreal kScreenDpi = 96;

}  // namespace

void printChart(QChartView& view, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QChart* chart = view.chart();
    if (printer.docName().isEmpty())
        printer.setDocName(chart->title());
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString where =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw ChartError(where.isEmpty()
                             ? std::string("Não foi possível imprimir o gráfico: nenhuma "
                                           "impressora disponível")
                             : QStringLiteral("Não foi possível imprimir o gráfico em '%1'")
                                   .arg(where)
                                   .toStdString());
    }
    const QRectF page(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const QSizeF laid_out = page.size() * (kScreenDpi / printer.resolution());
    // Lay the chart out at the page's proportions for the print, then give it back to the view.
    const QRectF shown = chart->geometry();
    chart->setGeometry(QRectF(shown.topLeft(), laid_out));
    view.scene()->render(&painter, page, QRectF(shown.topLeft(), laid_out));
    chart->setGeometry(shown);
    painter.end();
}

void printChartOnDefaultPrinter(QChartView& view) {
    QPrinter printer(QPrinter::HighResolution);
    printChart(view, printer);
}

void printChartToPdf(QChartView& view, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printChart(view, printer);
}

}  // namespace korva::chart
