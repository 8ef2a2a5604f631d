/*
 * Paints a strip of summary cells that line up with the columns of a grid's header. No positions
 * are stored: each paint asks the header where its sections are now, so a resize, a move or a new
 * geometry only has to trigger a repaint. The texts and alignments come from the model, the
 * colours and font from an optional style with the widget's own as fallback.
 */
#include "korva/controls/grid_footer.h"

#include <qdrawutil.h>
#include <QHeaderView>
#include <QPainter>

#include "korva/controls/dataset_table_model.h"

namespace korva::controls {

GridFooter::GridFooter(QHeaderView& columns, QWidget* parent) : QWidget(parent), columns_(columns) {
    const auto repaint = [this] { update(); };
    connect(&columns_, &QHeaderView::sectionResized, this, repaint);
    connect(&columns_, &QHeaderView::sectionMoved, this, repaint);
    connect(&columns_, &QHeaderView::geometriesChanged, this, repaint);
}

void GridFooter::setModel(const DatasetTableModel* model) {
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model)
        connect(model, &DatasetTableModel::footerChanged, this, [this] { update(); });
    update();
}

void GridFooter::setFooterStyle(std::optional<i18n::GridStyle> style) {
    style_ = std::move(style);
    // A new font can change the height that sizeHint gives.
    updateGeometry();
    update();
}

void GridFooter::setIndent(int indent) {
    indent_ = indent;
    update();
}

QFont GridFooter::footerFont() const {
    return style_ && style_->font ? *style_->font : font();
}

QRect GridFooter::cellRect(int column) const {
    if (column < 0 || column >= columns_.count() || columns_.isSectionHidden(column))
        return {};
    // Section positions are relative to the rows' viewport, while this widget starts further left
    // by the indent. With an indent of 20, a section at 100 that is 80 wide gives a cell from x =
    // 120, 80 wide.
    return QRect(indent_ + columns_.sectionViewportPosition(column), 0,
                 columns_.sectionSize(column), height());
}

QSize GridFooter::sizeHint() const {
    return {0, QFontMetrics(footerFont()).height() + 8};
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = style_ && style_->background.isValid()
                                  ? style_->background
                                  : palette().color(QPalette::Button);
    // Filled before the clip is set, so the background also covers the part under the row
    // indicator.
    painter.fillRect(rect(), background);
    painter.setFont(footerFont());
    painter.setPen(style_ && style_->text.isValid() ? style_->text
                                                    : palette().color(QPalette::ButtonText));
    // The row indicator's part stays empty.
    painter.setClipRect(QRect(indent_, 0, width() - indent_, height()));
    if (!model_)
        return;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString text = model_->footerText(column);
        // The margins leave a gap between panels: a cell of 80 by 24 becomes a panel of 78 by 20.
        const QRect cell = cellRect(column).adjusted(1, 2, -1, -2);
        if (text.isEmpty() || !cell.intersects(rect()))
            continue;
        qDrawShadePanel(&painter, cell, palette(), true, 1);
        // Only the horizontal half of the column's alignment is kept; the text is centred
        // vertically whatever the column asks for.
        const Qt::Alignment alignment =
            (model_->columnAlignment(column) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        painter.drawText(cell.adjusted(3, 0, -3, 0), static_cast<int>(alignment), text);
    }
}

}  // namespace korva::controls
