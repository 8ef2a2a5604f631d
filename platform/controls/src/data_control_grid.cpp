/*
 * Shows several records as a column of equal slots, with one live panel of controls on the current
 * record and pictures of that same panel in the others. Data set events, resizing and changed
 * settings go to layoutRows, which brings the current row into view, places panel and scroll bar
 * and, where rows may differ, has paintCopies take new pictures. Clicks, the wheel and the scroll
 * bar go through moveToShownRow, which moves the data set. Shown rows count from 0 and include a
 * record being inserted.
 */
#include "korva/controls/data_control_grid.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "korva/controls/data_control_errors.h"
#include "korva/controls/data_field_link.h"
#include "korva/dataset/query.h"

namespace korva::controls {

using dataset::DataEventKind;
using dataset::DataSetState;

namespace {

// Shows every field link of `panel` again, each control kept quiet so that windows do not take
// a painted row for a choice of the user.
void refreshLinks(QWidget& panel) {
    for (DataFieldLink* link : panel.findChildren<DataFieldLink*>()) {
        const QSignalBlocker quiet(&link->control());
        link->refreshControl();
    }
}

QColor liveColor(const QPalette& palette) {
    // a light tint of the selection colour marks the current row without hiding its controls
    const QColor base = palette.color(QPalette::Base);
    const QColor mark = palette.color(QPalette::Highlight);
    // Two parts base to one part highlight: channels of 255 and 0 give 170.
    return QColor((base.red() * 2 + mark.red()) / 3, (base.green() * 2 + mark.green()) / 3,
                  (base.blue() * 2 + mark.blue()) / 3);
}

}  // namespace

DataControlGrid::DataControlGrid(QWidget* parent)
    : QFrame(parent),
      link_([this](const dataset::DataEvent& event) { onDataEvent(event); }),
      panel_(new QWidget(this)),
      scroll_(new QScrollBar(Qt::Vertical, this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    panel_->setObjectName(QStringLiteral("panel"));
    panel_->setAutoFillBackground(true);
    QPalette live = panel_->palette();
    live.setColor(QPalette::Window, liveColor(palette()));
    panel_->setPalette(live);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // A value set by layoutRows is ignored here; otherwise placing the bar would move the data
        // set it is meant to follow.
        if (!syncing_scroll_)
            moveToShownRow(value);
    });
    layoutRows(true);
}

void DataControlGrid::setDataSource(dataset::DataSource* source) {
    link_.setDataSource(source);
    top_ = 0;
    updateGeometry();  // the window has placed the panel's controls by now
    layoutRows(true);
}

void DataControlGrid::setRowCount(int rows) {
    row_count_ = std::max(rows, 1);
    updateGeometry();
    layoutRows(true);
}

void DataControlGrid::setPanelHeight(int height) {
    panel_height_ = std::max(height, 1);
    updateGeometry();
    layoutRows(true);
}

// Gives -1 for a row out of view: with top_ 5, three slots and ten rows, row 6 is in slot 1 and
// row 8 gives -1.
int DataControlGrid::slotOfRow(int row) const {
    const int slot = row - top_;
    return row >= 0 && row < shownRowCount() && slot >= 0 && slot < row_count_ ? slot : -1;
}

QRect DataControlGrid::slotRect(int slot) const {
    const QRect area = contentsRect();
    return QRect(area.left(), area.top() + slot * panel_height_,
                 area.width() - scroll_->sizeHint().width(), panel_height_);
}

QSize DataControlGrid::sizeHint() const {
    const int frame = frameWidth() * 2;
    const int width = std::max(panel_->childrenRect().right() + 4, 200);
    return QSize(width + scroll_->sizeHint().width() + frame, row_count_ * panel_height_ + frame);
}

void DataControlGrid::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    for (int slot = 0; slot < row_count_; ++slot) {
        const QRect area = slotRect(slot);
        // The slot of the live panel and the slots past the last row have null pictures.
        if (slot < static_cast<int>(copies_.size()) && !copies_[slot].isNull())
            painter.drawPixmap(area.topLeft(), copies_[slot]);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }
}

void DataControlGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    for (int slot = 0; slot < row_count_; ++slot) {
        if (slotRect(slot).contains(point)) {
            const int row = top_ + slot;
            if (row < shownRowCount())
                moveToShownRow(row);
            return;
        }
    }
    QFrame::mousePressEvent(event);
}

void DataControlGrid::wheelEvent(QWheelEvent* event) {
    // One notch of the wheel is 120 units and turning up is positive, so 240 goes from row 5 to
    // row 3.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0 && shownRowCount() > 0)
        moveToShownRow(std::clamp(currentShownRow() - steps, 0, shownRowCount() - 1));
    // Accepted at the first and last row too, so that the turn does not go on to a scrolling
    // parent.
    event->accept();
}

void DataControlGrid::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // remaking the copies shows each row in the live panel's controls, which would throw away
    // an entry the user is typing; other rows do not change meanwhile
    const dataset::Query* data_set = link_.activeDataSet();
    layoutRows(data_set == nullptr || data_set->state() == DataSetState::Browse);
}

void DataControlGrid::onDataEvent(const dataset::DataEvent& event) {
    switch (event.kind) {
        case DataEventKind::Opened:
        case DataEventKind::Closed:
        case DataEventKind::Scrolled:
        case DataEventKind::DataSetChanged:
        case DataEventKind::RecordChanged:
            layoutRows(true);
            break;
        case DataEventKind::StateChanged:
            // Taking new pictures would show other records in the controls of a record whose edit
            // is just starting.
            layoutRows(false);
            break;
        case DataEventKind::FieldChanged:
        case DataEventKind::UpdateRecord:
            break;  // the live panel shows its own changes
    }
}

int DataControlGrid::shownRowCount() const {
    const dataset::Query* data_set = link_.activeDataSet();
    if (data_set == nullptr)
        return 0;
    // The record being inserted is not in recordCount yet: 10 records show as 11 rows during an
    // insert.
    return data_set->recordCount() + (data_set->state() == DataSetState::Insert ? 1 : 0);
}

int DataControlGrid::currentShownRow() const {
    const dataset::Query* data_set = link_.activeDataSet();
    // recNo counts from 1; a 0 gives row 0.
    return data_set != nullptr ? std::max(data_set->recNo() - 1, 0) : 0;
}

void DataControlGrid::layoutRows(bool rows_changed) {
    const dataset::Query* data_set = link_.activeDataSet();
    const int rows = shownRowCount();
    const int current = currentShownRow();
    // Scrolls by the least that brings the current row into view: with three slots and top_ 0,
    // current row 5 makes top_ 3.
    if (current < top_)
        top_ = current;
    if (current >= top_ + row_count_)
        top_ = current - row_count_ + 1;
    // With 5 rows and three slots top_ is at most 2, so no slot stands empty while rows are hidden
    // above. Fewer rows than slots give 0.
    top_ = std::clamp(top_, 0, std::max(rows - row_count_, 0));

    const QRect live = slotRect(current - top_);
    panel_->setGeometry(live.adjusted(0, 0, 0, -1));  // the slot's last line separates rows
    panel_->setVisible(data_set != nullptr);

    const QRect area = contentsRect();
    const int bar_width = scroll_->sizeHint().width();
    // QRect::right is the last pixel inside the area, hence the 1 that sets the bar flush with the
    // edge.
    scroll_->setGeometry(area.right() - bar_width + 1, area.top(), bar_width, area.height());
    // setRange can change the value as well as setValue, so the flag covers both. The bar stands
    // for the current row, not for the first one in view.
    syncing_scroll_ = true;
    scroll_->setRange(0, std::max(rows - 1, 0));
    scroll_->setPageStep(row_count_);
    scroll_->setValue(current);
    syncing_scroll_ = false;
    scroll_->setEnabled(rows > 1);

    if (rows_changed)
        paintCopies();
    update();
}

// Borrows the live panel: its controls show the other visible rows in turn, the panel is grabbed
// for each, and at the end the current row is shown again. The data set does not move, since
// ShowingRow makes the links read the wanted record instead.
void DataControlGrid::paintCopies() {
    // grabbing the panel delivers the grid's pending resize, which would start over
    if (painting_copies_)
        return;
    const QScopedValueRollback<bool> painting(painting_copies_, true);
    // Emptied first, so that a grid without a data set drops its old pictures and the rows skipped
    // below have none.
    copies_.assign(static_cast<std::size_t>(row_count_), QPixmap());
    const dataset::Query* data_set = link_.activeDataSet();
    if (data_set == nullptr || panel_->width() <= 0)
        return;
    const bool inserting = data_set->state() == DataSetState::Insert;
    const int current = currentShownRow();
    const int rows = shownRowCount();
    const QPalette live = panel_->palette();
    QPalette plain = live;
    // The pictures get the plain background; the tint is put back afterwards for the current row
    // alone.
    plain.setColor(QPalette::Window, palette().color(QPalette::Base));
    panel_->setPalette(plain);
    for (int slot = 0; slot < row_count_; ++slot) {
        const int row = top_ + slot;
        if (row >= rows || row == current)
            continue;
        // rows after the one being inserted sit one slot lower
        const int data_row = inserting && row > current ? row - 1 : row;
        {
            // With a record being inserted at row 2, row 4 on screen reads record 3, while row 1
            // still reads record 1.
            const ShowingRow showing(*data_set, static_cast<std::size_t>(data_row));
            refreshLinks(*panel_);
        }
        copies_[slot] = panel_->grab();
    }
    panel_->setPalette(live);
    // The controls still hold the values of the last row pictured, so they are read again from the
    // current record.
    refreshLinks(*panel_);
}

void DataControlGrid::moveToShownRow(int shown_row) {
    dataset::Query* data_set = link_.activeDataSet();
    if (data_set == nullptr || shown_row == currentShownRow())
        return;
    // Taken before checkBrowseMode, which can post or cancel the pending record and so change the
    // state, the count and the current row.
    const bool inserting = data_set->state() == DataSetState::Insert;
    const int current = currentShownRow();
    const int rows_before = data_set->recordCount();
    const bool moved = runReported([&] {
        data_set->checkBrowseMode();
        // a cancelled insert takes its slot away from the rows after it
        int target = shown_row;
        // An unchanged count tells a cancelled insert from a posted one. Inserting at row 2 with
        // 10 records, a click on row 5 means record 4 if the insert was cancelled, but record 5 if
        // it was posted and the count is now 11.
        if (inserting && shown_row > current && data_set->recordCount() == rows_before)
            target = shown_row - 1;
        // recNo is read again here, as the current record may have changed since the click; moveBy
        // takes the distance from it.
        if (target >= 0 && target < data_set->recordCount())
            data_set->moveBy(target - (data_set->recNo() - 1));
    });
    if (!moved)
        layoutRows(false);  // the scroll bar goes back to the current row
}

}  // namespace korva::controls
