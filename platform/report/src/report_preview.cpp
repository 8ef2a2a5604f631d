/*
 * Shows a report on screen, with buttons to print it, save it as PDF or close the window. Nothing
 * is kept as a finished document: the page widget asks for its pages through paintRequested, and
 * printing and saving each render the report again from its first row. Those paths run inside
 * showingErrors, which turns an exception into a message box. showReportPreview is the entry for
 * callers.
 */
#include "korva/report/report_preview.h"

#include <exception>

#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dialog_service.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/engine/date_time.h"
#include "korva/report/report.h"
#include "korva/report/report_renderer.h"

namespace korva::report {
namespace {

// Failures inside Qt's signal handling are shown here: an exception must not cross Qt's
// event dispatch.
template <typename Action>
void showingErrors(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        // Report errors are built with toStdString, which gives UTF-8, so fromUtf8 brings back
        // accents such as the one in "Não".
        controls::dialogs().error(QString::fromUtf8(error.what()));
    }
}

}  // namespace

ReportPreview::ReportPreview(const Report& report, QWidget* parent)
    : ModalWindow(parent), report_(report), printer_(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("F_Visualizacao"));
    setWindowTitle(report.title().isEmpty() ? QStringLiteral("Visualização") : report.title());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    QToolButton* print_button =
        controls::addToolBarButton(*bar, {QStringLiteral("B_Imprime"),
                                          QStringLiteral("&Imprimir"),
                                          QStringLiteral("Imprime o relatório"),
                                          {},
                                          false,
                                          {80, 26}});
    QToolButton* save_button =
        controls::addToolBarButton(*bar, {QStringLiteral("B_SalvaPDF"),
                                          QStringLiteral("Salvar &PDF"),
                                          QStringLiteral("Salva o relatório em um arquivo PDF"),
                                          {},
                                          false,
                                          {80, 26}});
    QToolButton* close_button = controls::addToolBarButton(*bar, {QStringLiteral("B_Sair"),
                                                                  QStringLiteral("&Sair"),
                                                                  QStringLiteral("Fechar a tela"),
                                                                  {},
                                                                  false,
                                                                  {80, 26}});

    // The widget draws on printer_ but does not own it. print() offers the same printer in its
    // dialog.
    pages_ = new QPrintPreviewWidget(&printer_, this);
    pages_->setObjectName(QStringLiteral("Paginas"));
    pages_->setZoomMode(QPrintPreviewWidget::FitInView);
    // The widget emits this when it needs its pages, so the connection has to exist before the
    // window is shown.
    connect(pages_, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintPages);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // Stretch 1 gives the pages all the height the tool bar leaves over.
    layout->addWidget(pages_, 1);

    connect(print_button, &QToolButton::clicked, this, &ReportPreview::print);
    connect(save_button, &QToolButton::clicked, this, &ReportPreview::saveAsPdf);
    connect(close_button, &QToolButton::clicked, this,
            [this] { closeWith(controls::ModalResult::Ok); });
}

// Can run more than once for one window. Each run starts the rows again and takes a new print
// time.
void ReportPreview::paintPages(QPrinter* preview_printer) {
    showingErrors([&] {
        // Puts the origin at the paper's corner, as printReport does, because the renderer adds
        // the report's margins itself.
        preview_printer->setFullPage(true);
        renderReport(report_, *preview_printer, engine::localNow());
    });
}

void ReportPreview::print() {
    showingErrors([&] {
        if (controls::dialogs().choosePrinter(printer_))
            printReport(report_, printer_);
    });
}

void ReportPreview::saveAsPdf() {
    // Declared outside the lambda so that it stays empty when the dialog throws; the check below
    // then ends the save, as it does when no name was chosen.
    QString path;
    showingErrors([&] {
        path = controls::dialogs().saveFileName(QStringLiteral("Salvar como PDF"),
                                                QStringLiteral("PDF (*.pdf)"));
    });
    if (path.isEmpty())
        return;
    // The typed name may lack the extension: "itens" becomes "itens.pdf", while "itens.PDF" is
    // left as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    writePdf(path);
}

// True when at least one page was written. False covers two cases: an error, which has already
// been shown, and an empty report that is not to be printed, which gives 0 pages and no message.
bool ReportPreview::writePdf(const QString& path) {
    bool written = false;
    showingErrors([&] { written = renderReportToPdf(report_, path) > 0; });
    return written;
}

void showReportPreview(const Report& report, QWidget* parent) {
    // The window is a local object, so it is gone once showModal returns.
    ReportPreview preview(report, parent);
    preview.showModal();
}

}  // namespace korva::report
