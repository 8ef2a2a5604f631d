/*
 * Turns a report and its rows into pages on a PDF writer or a printer. renderReport checks the
 * field names, rewinds the rows, sets up the page and opens the painter, in that order, so a
 * refused or skipped report never begins a page. PageComposer then walks the rows and stacks bands
 * downwards, breaking the page when a body band would reach the footer. Layout is done in report
 * pixels at 96 per inch, and toDevice converts to device pixels just before drawing.
 */
#include "korva/report/report_renderer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "korva/engine/date_time.h"
#include "korva/report/printables.h"
#include "korva/report/report.h"
#include "korva/report/row_source.h"

namespace korva::report {
namespace {

constexpr double kReportDpi = 96.0;
constexpr int kPdfDpi = 300;

int millimetresToReportPixels(double millimetres) {
    return qRound(millimetres * kReportDpi / 25.4);
}

// A disabled band is treated as absent, so it takes up no height either.
const Band* enabledBand(const Report& report, BandKind kind) {
    const Band* band = report.band(kind);
    return band && band->isEnabled() ? band : nullptr;
}

// Refuses a report whose texts name fields the rows lack, before a page is begun.
void checkFields(const Report& report) {
    const RowSource* rows = report.rowSource();
    if (!rows)
        return;
    // Disabled bands and printables are checked too, so a wrong field name shows up even while it
    // is switched off.
    for (const auto& band : report.bands()) {
        for (const auto& printable : band->printables()) {
            const auto* text = dynamic_cast<const DataText*>(printable.get());
            if (text && !rows->hasField(text->field())) {
                throw ReportError(QStringLiteral("%1: o campo %2 não existe no conjunto de dados")
                                      .arg(text->objectName(), text->field())
                                      .toStdString());
            }
        }
    }
}

// Lays out one print and is used for a single run(). It needs a painter already begun on the
// device, the page layout set and the rows on their first record. The page counter in the context
// is the number that is printed and also the result of run().
class PageComposer {
  public:
    PageComposer(const Report& report, QPagedPaintDevice& device, QPainter& painter,
                 double printed_at)
        : report_(report),
          device_(device),
          painter_(painter),
          scale_(device.logicalDpiX() / kReportDpi),
          margins_(millimetresToReportPixels(report.margins().left()),
                   millimetresToReportPixels(report.margins().top()),
                   millimetresToReportPixels(report.margins().right()),
                   millimetresToReportPixels(report.margins().bottom())) {
        context_.rows = report.rowSource();
        context_.printed_at = printed_at;
        const Band* footer = enabledBand(report, BandKind::PageFooter);
        // Bottom of the space for body bands, fixed for the whole print. On portrait A4 with 10 mm
        // margins and a footer of 34 it is 1123 - 38 - 34 = 1051.
        body_limit_ =
            report.pageSize().height() - margins_.bottom() - (footer ? footer->height() : 0);
    }

    int run() {
        startPage();
        RowSource* rows = report_.rowSource();
        // Without a row source the detail band is left out altogether, while the headers, summary
        // and footer still print.
        if (const Band* detail = enabledBand(report_, BandKind::Detail); detail && rows) {
            for (; !rows->eof(); rows->next()) placeBody(*detail);
        }
        // The rows are at their end by now, so a DataText in the summary prints nothing.
        if (const Band* summary = enabledBand(report_, BandKind::Summary))
            placeBody(*summary);
        finishPage();
        return context_.page;
    }

  private:
    // Prints the bands that open a page and leaves top_ where the body begins. They do not set
    // body_on_page_, so a page with headers alone still counts as having no body.
    void startPage() {
        top_ = margins_.top();
        body_on_page_ = false;
        if (const Band* header = enabledBand(report_, BandKind::PageHeader))
            place(*header);
        if (context_.page == 1) {
            if (const Band* title = enabledBand(report_, BandKind::Title))
                place(*title);
        }
        if (const Band* columns = enabledBand(report_, BandKind::ColumnHeader))
            place(*columns);
    }

    void finishPage() {
        if (const Band* footer = enabledBand(report_, BandKind::PageFooter)) {
            // Placed at the limit and not at top_, so the footer sits at the bottom even on a
            // half-filled page.
            paintBand(*footer, body_limit_);
        }
    }

    // A band that does not fit goes to the next page, unless the page holds no body yet:
    // then it is printed anyway, since no page would hold it.
    void placeBody(const Band& band) {
        // A band that ends exactly on the limit still fits. With a limit of 1051 and top_ at 1042,
        // a 14 high row would end at 1056 and so moves on.
        if (body_on_page_ && top_ + band.height() > body_limit_) {
            // The old page's footer must be painted before newPage and before the counter goes up,
            // or it would land on the next page with the wrong number. The rows do not move here:
            // a DataText in this footer, or in the headers of the new page, reads the row about to
            // be placed.
            finishPage();
            device_.newPage();
            ++context_.page;
            startPage();
        }
        place(band);
        body_on_page_ = true;
    }

    void place(const Band& band) {
        paintBand(band, top_);
        top_ += band.height();
    }

    void paintBand(const Band& band, int top) {
        const int band_width = report_.bandWidth();
        if (band.color().isValid()) {
            // The background goes first so that the printables are drawn over it.
            painter_.fillRect(toDevice(QRect(margins_.left(), top, band_width, band.height())),
                              band.color());
        }
        for (const auto& printable : band.printables()) {
            if (!printable->isEnabled())
                continue;
            // Works on a copy: geometry is relative to the band, and the shift to this page's
            // position must not pile up from row to row.
            QRect place = printable->geometry();
            if (printable->alignToBand())
                place.moveLeft(alignedLeft(*printable, band_width));
            place.translate(margins_.left(), top);
            // Printables change font, pen and brush; save and restore keep those changes from
            // reaching the next one.
            painter_.save();
            printable->paint(painter_, toDevice(place), scale_, context_);
            painter_.restore();
        }
    }

    // With a band 718 wide and a printable 100 wide, right gives 618, centre 309 and any other
    // alignment 0. The printable's own left is ignored.
    static int alignedLeft(const Printable& printable, int band_width) {
        if (printable.alignment() & Qt::AlignRight)
            return band_width - printable.width();
        if (printable.alignment() & Qt::AlignHCenter)
            return (band_width - printable.width()) / 2;
        return 0;
    }

    QRectF toDevice(const QRect& rect) const {
        // Fractions are kept, so positions do not drift from rounding: at 300 dpi the scale is
        // 3.125 and a margin of 38 lands at 118.75.
        return QRectF(rect.left() * scale_, rect.top() * scale_, rect.width() * scale_,
                      rect.height() * scale_);
    }

    const Report& report_;
    QPagedPaintDevice& device_;
    QPainter& painter_;
    double scale_;          // device pixels per report pixel
    QMargins margins_;      // report pixels
    PrintContext context_;  // page number, rows, print time
    int body_limit_ = 0;    // where the footer begins
    int top_ = 0;           // next band's top on this page
    bool body_on_page_ = false;
};

}  // namespace

int renderReport(const Report& report, QPagedPaintDevice& device, double printed_at) {
    checkFields(report);
    // Rewinding must come before the empty check, since a source left at its end by an earlier
    // print would look empty.
    if (RowSource* rows = report.rowSource())
        rows->first();
    const bool empty = !report.rowSource() || report.rowSource()->eof();
    // Returns before the painter opens the device, so a skipped PDF leaves no file behind.
    if (empty && !report.printIfEmpty())
        return 0;

    // Has to precede painter.begin to apply to the first page. The device margins are zero because
    // PageComposer adds the report's own.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     report.orientation() == Orientation::Portrait
                                         ? QPageLayout::Portrait
                                         : QPageLayout::Landscape,
                                     QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        throw ReportError(QStringLiteral("Não foi possível imprimir o relatório %1")
                              .arg(report.objectName())
                              .toStdString());
    }
    PageComposer composer(report, device, painter, printed_at);
    const int pages = composer.run();
    painter.end();
    return pages;
}

int renderReportToPdf(const Report& report, const QString& path) {
    QPdfWriter writer(path);
    // Set before rendering, because PageComposer derives its scale from the device's resolution.
    writer.setResolution(kPdfDpi);
    writer.setTitle(report.title());
    writer.setCreator(QStringLiteral("KORVA - Sistemas Corporativos"));
    return renderReport(report, writer, engine::localNow());
}

int printReport(const Report& report, QPrinter& printer) {
    printer.setFullPage(true);  // the report draws its own margins
    printer.setDocName(report.title());
    return renderReport(report, printer, engine::localNow());
}

}  // namespace korva::report
