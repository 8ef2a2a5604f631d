// The standard page of the automatic listings, shared by both report families: the header with
// the company logo and the title, the footer with the emission date and the page number. The
// logo is read once per report, however many pages are printed.
#pragma once

#include <QString>

#include "korva/report/printables.h"
#include "korva/report/report.h"

class QWidget;

namespace korva::framework {

struct PageLayoutSpec {
    QString report_name;     // F_Relatorio_Default...
    QString header_line;     // the header line's name
    QString footer_line;     // the footer line's name
    QString footer_caption;  // the company line at the footer's left
    int header_height = 56;
    int title_top = 10;
    int footer_height = 34;
};

class PageLayout {
  public:
    explicit PageLayout(const PageLayoutSpec& spec);
    virtual ~PageLayout();
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    report::Report& report() { return report_; }
    report::Band& QRBand2() const { return *header_; }
    report::Band& QRBand4() const { return *footer_; }
    report::Image& QRImage1() const { return *image_; }
    report::Label& QRLabel1() const { return *title_; }
    report::Shape& headerLine() const { return *header_line_; }
    report::Shape& footerLine() const { return *footer_line_; }
    report::Label& QRLabel4() const { return *company_; }
    report::Label& QRLabel5() const { return *emission_label_; }
    report::SystemData& QRSysData1() const { return *emission_; }
    report::Label& QRLabel6() const { return *page_label_; }
    report::SystemData& QRSysData2() const { return *page_number_; }
    int QRImage1Tag() const { return image_tag_; }

    // Loads the company logo into QRImage1 the first time; failures leave it empty.
    void CarregaLogotipo();
    // The report's before-print handler.
    virtual void BeforePrint() { CarregaLogotipo(); }

    // Turns the page to landscape, moving the footer's emission and page items to the right.
    void turnToLandscape();

    // Runs the before-print handler and shows the preview modally (print and save as PDF).
    void preview(QWidget* parent);
    // Runs the before-print handler and writes a PDF; the pages printed.
    int saveAsPdf(const QString& path);

  private:
    report::Report report_;
    report::Band* header_;
    report::Band* footer_;
    report::Image* image_;
    report::Label* title_;
    report::Shape* header_line_;
    report::Shape* footer_line_;
    report::Label* company_;
    report::Label* emission_label_;
    report::SystemData* emission_;
    report::Label* page_label_;
    report::SystemData* page_number_;
    int image_tag_ = 0;  // 1 once the logo was read
};

}  // namespace korva::framework
