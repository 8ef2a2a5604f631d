/*
 * Describes a report as an A4 page, its margins and at most one band of each kind, measured in
 * pixels at 96 per inch.
 */
#include "korva/report/report.h"

#include <cmath>

namespace korva::report {
namespace {

constexpr double kReportPixelsPerMillimetre = 96.0 / 25.4;
constexpr double kA4ShortMillimetres = 210.0;
constexpr double kA4LongMillimetres = 297.0;

int toReportPixels(double millimetres) {
    return static_cast<int>(std::lround(millimetres * kReportPixelsPerMillimetre));
}

}  // namespace

Report::Report(QString object_name) : object_name_(std::move(object_name)) {}

// Portrait is 794 x 1123: 210 mm * 96 / 25.4 = 793.7 and 297 mm gives 1122.5, both rounded.
// Landscape swaps the two.
QSize Report::pageSize() const {
    const QSize portrait(toReportPixels(kA4ShortMillimetres), toReportPixels(kA4LongMillimetres));
    return orientation_ == Orientation::Portrait ? portrait : portrait.transposed();
}

int Report::bandWidth() const {
    // The margins are added before rounding: 10 mm + 10 mm is 75.6, so 76, which leaves 718 in
    // portrait.
    return pageSize().width() - toReportPixels(margins_.left() + margins_.right());
}

Band& Report::addBand(BandKind kind, const QString& object_name, int height) {
    if (band(kind)) {
        throw ReportError(QStringLiteral("O relatório %1 já tem uma banda desse tipo: %2")
                              .arg(object_name_, band(kind)->objectName())
                              .toStdString());
    }
    // The vector holds pointers, so the returned reference stays valid when later bands make it
    // grow.
    bands_.push_back(std::make_unique<Band>(kind, object_name, height));
    return *bands_.back();
}

Band* Report::band(BandKind kind) const {
    for (const auto& band : bands_) {
        if (band->kind() == kind)
            return band.get();
    }
    return nullptr;
}

// Searches the bands in the order they were added and returns the first match, or nullptr.
Printable* Report::findPrintable(const QString& object_name) const {
    for (const auto& band : bands_) {
        if (Printable* found = band->find(object_name))
            return found;
    }
    return nullptr;
}

}  // namespace korva::report
