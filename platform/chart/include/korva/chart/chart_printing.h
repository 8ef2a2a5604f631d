// Prints a chart on one landscape page, laid out afresh at the page's proportions and scaled to
// fill it. A printer, the default printer and a PDF file all go through printChart.
#pragma once

#include <QString>

class QChartView;
class QPrinter;

namespace korva::chart {

// Turns `printer` to landscape and prints the view's chart on it. Throws ChartError when the
// printer cannot be painted on (no printer, a file that cannot be written).
void printChart(QChartView& view, QPrinter& printer);

// The system's default printer, as the chart window's print button does.
void printChartOnDefaultPrinter(QChartView& view);

// An A4 PDF file whose title and legend texts can be extracted.
void printChartToPdf(QChartView& view, const QString& path);

}  // namespace korva::chart
