// A banded report on A4 paper: page setup, bands, and the rows it prints.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include <QMarginsF>

#include "korva/report/band.h"

namespace korva::report {

class RowSource;

class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Orientation { Portrait, Landscape };

class Report {
  public:
    explicit Report(QString object_name = {});

    const QString& objectName() const { return object_name_; }
    // Shown as the preview's caption and the PDF's document title.
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    // Left, top, right, bottom in millimetres.
    QMarginsF margins() const { return margins_; }
    void setMargins(const QMarginsF& margins) { margins_ = margins; }
    // The whole page and the width between the margins, in report pixels (96 to the inch).
    QSize pageSize() const;
    int bandWidth() const;

    bool printIfEmpty() const { return print_if_empty_; }
    void setPrintIfEmpty(bool print) { print_if_empty_ = print; }

    // Null: the report has no data set and prints no detail rows.
    RowSource* rowSource() const { return rows_; }
    void setRowSource(RowSource* rows) { rows_ = rows; }

    // One band of each kind; a second one throws ReportError.
    Band& addBand(BandKind kind, const QString& object_name, int height);
    Band* band(BandKind kind) const;
    Printable* findPrintable(const QString& object_name) const;
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }

  private:
    QString object_name_;
    QString title_;
    Orientation orientation_ = Orientation::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    bool print_if_empty_ = false;
    RowSource* rows_ = nullptr;                 // not owned
    std::vector<std::unique_ptr<Band>> bands_;  // in the order added
};

}  // namespace korva::report
