// The footer row of a grid: each column's summary drawn under that column, following the
// columns as they are resized and scrolled.
#pragma once

#include <optional>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "korva/i18n/style_repository.h"

class QHeaderView;

namespace korva::controls {

class DatasetTableModel;

class GridFooter : public QWidget {
    Q_OBJECT

  public:
    // `columns` gives the positions; `indent` is the width left of the first column (the
    // view's row indicator).
    explicit GridFooter(QHeaderView& columns, QWidget* parent = nullptr);

    void setModel(const DatasetTableModel* model);
    void setFooterStyle(std::optional<i18n::GridStyle> style);
    void setIndent(int indent);

    // Where a column's summary is drawn, in the footer's coordinates; empty for a hidden column.
    QRect cellRect(int column) const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont footerFont() const;

    QHeaderView& columns_;
    QPointer<const DatasetTableModel> model_;
    std::optional<i18n::GridStyle> style_;
    int indent_ = 0;
};

}  // namespace korva::controls
