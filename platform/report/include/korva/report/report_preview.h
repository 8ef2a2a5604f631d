// The report preview: maximised, zoomed to fit the page, with print and save-as-PDF.
#pragma once

#include <QPrinter>

#include "korva/controls/modal_window.h"

class QPrintPreviewWidget;

namespace korva::report {

class Report;

class ReportPreview : public controls::ModalWindow {
    Q_OBJECT
  public:
    explicit ReportPreview(const Report& report, QWidget* parent = nullptr);

    QPrintPreviewWidget& pages() { return *pages_; }
    // The printer the print button uses; a caller may set it up beforehand.
    QPrinter& printer() { return printer_; }

    // Asks for the printer through the dialog service, then prints.
    void print();
    // Asks for the file through the dialog service, then writes the PDF.
    void saveAsPdf();
    // Writes the PDF to `path` without asking, for a host that keeps the printed report on its
    // own (invokable by name from outside the module). Failures are shown as the save button's
    // are; true when the file was written.
    Q_INVOKABLE bool writePdf(const QString& path);

  private:
    void paintPages(QPrinter* preview_printer);

    const Report& report_;
    QPrinter printer_;
    QPrintPreviewWidget* pages_;
};

// Shows the preview modally.
void showReportPreview(const Report& report, QWidget* parent = nullptr);

}  // namespace korva::report
