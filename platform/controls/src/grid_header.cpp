/*
 * Adds a row of band captions above the column titles of a horizontal header. The bands and the
 * band of each column come from the model, and bandHeight ties the rest together: it enlarges the
 * size hint, pushes the titles down and marks where mouse presses stop counting as title clicks.
 * Without bands that height is 0, and the class lays out, paints and clicks like a plain
 * QHeaderView.
 */
#include "korva/controls/grid_header.h"

#include <algorithm>
#include <climits>

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "korva/controls/dataset_table_model.h"

namespace korva::controls {

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // A header created outside QTableView starts out not clickable, and DataGrid depends on its
    // sectionClicked signal.
    setSectionsClickable(true);
    // Qt draws every title bold while a row is selected: the titles would change weight as the
    // user moves and no longer fit their columns.
    setHighlightSections(false);
    // A band spans several sections: resizing one moves its caption as a whole.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

void GridHeader::setBandSource(const DatasetTableModel* model) {
    if (bands_)
        disconnect(bands_, nullptr, this, nullptr);
    bands_ = model;
    if (model)
        connect(model, &DatasetTableModel::bandsChanged, this, &GridHeader::bandsChanged);
    bandsChanged();
}

void GridHeader::setBandStyle(std::optional<i18n::GridStyle> style) {
    band_style_ = std::move(style);
    // The style's font sets the band height, so a new style needs a new layout and not just a
    // repaint.
    bandsChanged();
}

bool GridHeader::hasBands() const {
    return bands_ && !bands_->bands().empty();
}

int GridHeader::bandHeight() const {
    if (!hasBands())
        return 0;
    const QFont font = band_style_ && band_style_->font ? *band_style_->font : this->font();
    return QFontMetrics(font).height() + 8;
}

// Works out the area over a band's visible columns, from the leftmost edge to the rightmost.
// Sections at 0 (50 wide) and 50 (70 wide) give left 0 and right 120, so a caption 120 wide. When
// no column of the band is visible, left stays above right and the result is an empty rectangle,
// which paintEvent skips.
QRect GridHeader::bandRect(int band) const {
    if (!hasBands())
        return {};
    int left = INT_MAX;
    int right = INT_MIN;
    const auto& columns = bands_->shownColumns();
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        if (columns[column].band != band || column >= count() || isSectionHidden(column))
            continue;
        const int position = sectionViewportPosition(column);
        left = std::min(left, position);
        right = std::max(right, position + sectionSize(column));
    }
    return left < right ? QRect(left, 0, right - left, bandHeight()) : QRect();
}

QSize GridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.rheight() += bandHeight();
    return size;
}

void GridHeader::paintEvent(QPaintEvent* event) {
    // The base class paints the titles through paintSection, which leaves the top strip free for
    // the captions drawn below.
    QHeaderView::paintEvent(event);
    if (!hasBands())
        return;
    QPainter painter(viewport());
    const auto& bands = bands_->bands();
    for (int band = 0; band < static_cast<int>(bands.size()); ++band) {
        const QRect rect = bandRect(band);
        if (rect.isEmpty())
            continue;
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.text = bands[band].caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        painter.save();
        if (band_style_) {
            if (band_style_->background.isValid()) {
                option.palette.setColor(QPalette::Button, band_style_->background);
                option.palette.setColor(QPalette::Window, band_style_->background);
            }
            if (band_style_->text.isValid())
                option.palette.setColor(QPalette::ButtonText, band_style_->text);
            if (band_style_->font)
                painter.setFont(*band_style_->font);
        }
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        painter.restore();
    }
}

// The titles take the row under the bands.
void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logical_index);
}

// A band caption is not a title: pressing it neither clicks nor resizes a column.
bool GridHeader::inBandRow(const QMouseEvent& event) const {
    // The row starts at y = 0, so with a band height of 24 a press at 23 is on a band and one at
    // 24 is on a title.
    return event.position().y() < bandHeight();
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    // Remembered until the release, which is judged by where the press began: a press on a band
    // that is let go over a title must not reach the base class as half a click.
    band_pressed_ = inBandRow(*event);
    if (!band_pressed_)
        QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (!band_pressed_)
        QHeaderView::mouseReleaseEvent(event);
    band_pressed_ = false;
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    if (inBandRow(*event))
        return;
    QHeaderView::mouseDoubleClickEvent(event);
}

void GridHeader::bandsChanged() {
    updateGeometry();
    emit geometriesChanged();  // the view makes room for the band row
    viewport()->update();
}

}  // namespace korva::controls
