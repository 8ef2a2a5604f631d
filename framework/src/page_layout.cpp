/*
 * Builds one report's page header and footer in the constructor, sized to the band width the
 * report has at that moment. Turning to landscape moves and widens these same items in place, so
 * it depends on the positions set here. Preview and PDF output share one path: BeforePrint runs
 * first, then the same report goes to the viewer or the renderer. The logo is loaded separately by
 * CarregaLogotipo, which uses a tag to try it once.
 */
#include "korva/framework/page_layout.h"

#include "korva/library/global_routines.h"
#include "korva/report/report_preview.h"
#include "korva/report/report_renderer.h"

namespace korva::framework {

namespace {

// How far the footer's emission and page items move when the page turns to landscape.
constexpr int kLandscapeShift = 328;

QFont fontOfSize(int points, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace

PageLayout::PageLayout(const PageLayoutSpec& spec) : report_(spec.report_name) {
    const int width = report_.bandWidth();
    header_ = &report_.addBand(report::BandKind::PageHeader, QStringLiteral("QRBand2"),
                               spec.header_height);
    image_ = &header_->add<report::Image>(QStringLiteral("QRImage1"), QRect(0, 2, 146, 47));
    title_ =
        &header_->add<report::Label>(QStringLiteral("QRLabel1"), QRect(0, spec.title_top, 420, 24),
                                     QStringLiteral("Título do Relatório"));
    title_->setAlignment(Qt::AlignRight);
    title_->setAlignToBand(true);
    title_->setFont(fontOfSize(14, true));
    // The line is placed from the bottom of the band: with a header height of 60 it starts at 56,
    // is 2 high and leaves 2 free below it.
    header_line_ =
        &header_->add<report::Shape>(spec.header_line, QRect(0, spec.header_height - 4, width, 2),
                                     report::ShapeKind::HorizontalLine);

    footer_ = &report_.addBand(report::BandKind::PageFooter, QStringLiteral("QRBand4"),
                               spec.footer_height);
    footer_line_ = &footer_->add<report::Shape>(spec.footer_line, QRect(0, 2, width, 2),
                                                report::ShapeKind::HorizontalLine);
    const QFont footer_font = fontOfSize(10);
    company_ = &footer_->add<report::Label>(QStringLiteral("QRLabel4"), QRect(0, 10, 260, 18),
                                            spec.footer_caption);
    emission_label_ = &footer_->add<report::Label>(
        QStringLiteral("QRLabel5"), QRect(300, 10, 64, 18), QStringLiteral("Emissão:"));
    emission_ = &footer_->add<report::SystemData>(
        QStringLiteral("QRSysData1"), QRect(366, 10, 150, 18), report::SystemDataKind::DateTime);
    page_label_ = &footer_->add<report::Label>(QStringLiteral("QRLabel6"), QRect(588, 10, 60, 18),
                                               QStringLiteral("Página:"));
    page_number_ = &footer_->add<report::SystemData>(
        QStringLiteral("QRSysData2"), QRect(0, 10, 60, 18), report::SystemDataKind::PageNumber);
    page_number_->setAlignment(Qt::AlignRight);
    page_number_->setAlignToBand(true);
    for (report::Printable* item : std::initializer_list<report::Printable*>{
             company_, emission_label_, emission_, page_label_, page_number_})
        item->setFont(footer_font);
}

PageLayout::~PageLayout() = default;

// A disabled image returns before the tag is set, so the logo can still be loaded if the image is
// enabled later.
void PageLayout::CarregaLogotipo() {
    if (!image_->isEnabled() || image_tag_ != 0)
        return;
    // Set before the read, so a failed read counts as done too and later calls do not repeat it.
    image_tag_ = 1;
    // The header goes without the logo when it cannot be read; nothing is reported.
    try {
        image_->setPicture(library::LogotipoEmpresa());
    } catch (const std::exception&) {
        image_->setPicture({});
    }
}

// The shift is relative to the current position, so this must run once per layout: emission_ goes
// from 366 to 694, and a second call would put it at 1022. The company text stays at the left.
void PageLayout::turnToLandscape() {
    report_.setOrientation(report::Orientation::Landscape);
    for (report::Printable* item : std::initializer_list<report::Printable*>{
             emission_label_, emission_, page_label_, page_number_})
        item->setLeft(item->left() + kLandscapeShift);
    // Read again after the orientation is set, because both lines still have the width measured in
    // the constructor.
    const int width = report_.bandWidth();
    header_line_->setWidth(width);
    footer_line_->setWidth(width);
}

void PageLayout::preview(QWidget* parent) {
    BeforePrint();
    report::showReportPreview(report_, parent);
}

int PageLayout::saveAsPdf(const QString& path) {
    BeforePrint();
    return report::renderReportToPdf(report_, path);
}

}  // namespace korva::framework
