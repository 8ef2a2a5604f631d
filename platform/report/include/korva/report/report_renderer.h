// Paints a report page by page: page header, the title on the first page, column header,
// one detail band per row, the summary, and the page footer at the foot of every page.
#pragma once

#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace korva::report {

class Report;

// The pages printed. With no rows and "print when empty" off nothing is painted and 0 is
// returned. Throws ReportError before painting when a data-bound text names a field the row
// source lacks, or when the device cannot be painted on. `printed_at` is a day count.
int renderReport(const Report& report, QPagedPaintDevice& device, double printed_at);

// Writes a PDF file whose text can be extracted; no file when nothing is printed.
int renderReportToPdf(const Report& report, const QString& path);

// Sends the report to `printer` as it is set up (printer, copies, or a PDF output file).
int printReport(const Report& report, QPrinter& printer);

}  // namespace korva::report
