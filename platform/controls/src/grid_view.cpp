/*
 * Shows a dataset model as a table of whole-row selections, with a banded header and an optional
 * footer strip. The current row is kept the same on both sides: the model's signal selects the row
 * here, and a selection made here is passed back to the model. Styles and the sort field are
 * stored in the grid, so they can be set before there is a model and are applied again when one
 * arrives or is reset. The footer is not in a layout; updateGeometries makes room for it and
 * places it by hand.
 */
#include "korva/controls/grid_view.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>

#include "korva/controls/data_control_errors.h"
#include "korva/controls/grid_footer.h"
#include "korva/controls/grid_header.h"

namespace korva::controls {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a row, cut with an ellipsis when the column is narrow, as the suite's grids show
    // their rows: a text broken over two lines reads as two values.
    setWordWrap(false);
    header_ = new GridHeader(this);
    setHorizontalHeader(header_);
    footer_ = new GridFooter(*header_, this);
    // Stays hidden until updateGeometries finds a model with footer summaries.
    footer_->hide();
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        // The header flips its indicator on a click; only the window says what is sorted.
        applySortIndicator();
        if (model_)
            emit titleClicked(column, model_->fieldNameAt(column));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
    // Scrolling shifts the sections without resizing or moving them, so the footer's own
    // connections to the header do not cover it.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
            [this] { footer_->update(); });
}

void DataGrid::setDatasetModel(DatasetTableModel* model) {
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    // Has to come before the connection to selectionModel() below, because setting a model gives
    // the view a new selection model.
    setModel(model);
    header_->setBandSource(model);
    footer_->setModel(model);
    if (!model) {
        // With no model there is no footer, so this hides it.
        updateGeometries();
        return;
    }
    model->setStyles(styles_);
    connect(model, &DatasetTableModel::currentRowChanged, this, &DataGrid::selectCurrentRow);
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    connect(model, &DatasetTableModel::footerChanged, this, [this] {
        // True only when the footer's visibility is out of step: hidden although there are
        // summaries, or shown although there are none. A mere change of text needs no new layout.
        if (footer_->isHidden() == hasFooter())
            updateGeometries();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!model_ || !current.isValid())
                    return;
                // Exceptions must not cross Qt's signal delivery.
                runReported([this, &current] { model_->setCurrentRow(current.row()); });
            });
    applyColumns();
    selectCurrentRow(model->currentRow());
    updateGeometries();
}

void DataGrid::setSortIndicator(const QString& field_name, Qt::SortOrder order) {
    // Kept by field name and not by column number, so applyColumns can find the column again after
    // a model reset has changed the order.
    sort_field_ = field_name;
    sort_order_ = order;
    applySortIndicator();
}

void DataGrid::setGridStyles(GridStyles styles) {
    styles_ = std::move(styles);
    if (model_)
        model_->setStyles(styles_);
    header_->setBandStyle(styles_.band_header);
    footer_->setFooterStyle(styles_.footer);
    QPalette colors = palette();
    if (styles_.content && styles_.content->background.isValid())
        colors.setColor(QPalette::Base, styles_.content->background);
    // Must be set before applySelectionColors, which builds on the current palette. Writing this
    // earlier copy back afterwards would undo the selection colours.
    setPalette(colors);
    applySelectionColors();
    updateGeometries();
}

// Describes the columns as they are on screen now: in visual order, with the current titles,
// widths and alignments in place of the declared ones. If the columns are A, B, C, and C was
// dragged to the front and B is hidden, the result is C, A.
std::vector<GridColumn> DataGrid::visibleColumns() const {
    std::vector<GridColumn> columns;
    if (!model_)
        return columns;
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        if (isColumnHidden(column))
            continue;
        GridColumn shown = model_->shownColumns()[column];
        shown.title = model_->headerData(column, Qt::Horizontal).toString();
        shown.width = columnWidth(column);
        shown.alignment = model_->columnAlignment(column);
        columns.push_back(std::move(shown));
    }
    return columns;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // This key sequence stands for Enter; other keys go to the table view as usual.
    if (enter_moves_to_next_column_ && event->matches(QKeySequence::InsertParagraphSeparator)) {
        moveToNextColumn();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    applySelectionColors();
}

void DataGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    applySelectionColors();
}

// The footer takes a strip under the rows, between them and the horizontal scroll bar.
void DataGrid::updateGeometries() {
    // The base class sets the viewport margins for the headers alone, so the footer's share is
    // added after it, on every call.
    QTableView::updateGeometries();
    if (!hasFooter()) {
        footer_->hide();
        return;
    }
    const int footer_height = footer_->sizeHint().height();
    QMargins margins = viewportMargins();
    // Changing the margins resizes the viewport, which can lead back into this method; the check
    // lets that round come to an end.
    if (margins.bottom() != footer_height) {
        margins.setBottom(footer_height);
        setViewportMargins(margins);
    }
    const QRect rows = viewport()->geometry();
    const int indent = margins.left();
    footer_->setIndent(indent);
    // Starts at the left edge of the row indicator and just below the last visible line. With the
    // rows at (30, 25), 300 by 200, and an indent of 30, the footer goes to (0, 225) and is 330
    // wide.
    footer_->setGeometry(rows.left() - indent, rows.bottom() + 1, rows.width() + indent,
                         footer_height);
    footer_->show();
    // The rows have become shorter, so the row indicator is cut to the same height and does not
    // run over the footer.
    verticalHeader()->setGeometry(rows.left() - indent, rows.top(), indent, rows.height());
}

bool DataGrid::hasFooter() const {
    return model_ && !model_->footerSummaries().empty();
}

void DataGrid::applyColumns() {
    if (!model_)
        return;
    const auto& columns = model_->shownColumns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        // A width of zero or less means none was set, and the section keeps the one it has.
        if (columns[column].width > 0)
            setColumnWidth(static_cast<int>(column), columns[column].width);
    }
    applySortIndicator();
}

void DataGrid::applySortIndicator() {
    // Without a model or a sort field the column is -1, which takes the indicator off the header.
    const int column = model_ && !sort_field_.isEmpty() ? model_->columnOfField(sort_field_) : -1;
    header_->setSortIndicatorShown(column >= 0);
    header_->setSortIndicator(column, sort_order_);
}

// The selection keeps the style sheet's colours whatever the window's state; which of the two
// depends on the grid having the focus.
void DataGrid::applySelectionColors() {
    const auto& style = hasFocus() ? styles_.selection : styles_.inactive_selection;
    if (!style)
        return;
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        if (style->background.isValid())
            colors.setColor(group, QPalette::Highlight, style->background);
        if (style->text.isValid())
            colors.setColor(group, QPalette::HighlightedText, style->text);
    }
    setPalette(colors);
}

void DataGrid::selectCurrentRow(int row) {
    if (!model_ || row < 0)
        return;
    // A row that is already current is left alone. This keeps the user's current cell and ends the
    // round trip when the change started in this grid and the model signals it back.
    if (currentIndex().row() != row)
        selectRow(row);
}

// Columns in the order the user sees them, hidden ones skipped.
void DataGrid::moveToNextColumn() {
    if (!model_ || model_->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int first = -1;
    int next = -1;
    const int current_visual = current.isValid() ? header_->visualIndex(current.column()) : -1;
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        if (isColumnHidden(column))
            continue;
        if (first < 0)
            first = column;
        if (visual > current_visual) {
            next = column;
            break;
        }
    }
    if (first < 0)
        return;
    if (next >= 0) {
        setCurrentIndex(model_->index(row, next));
        return;
    }
    if (row + 1 < model_->rowCount())
        setCurrentIndex(model_->index(row + 1, first));
}

}  // namespace korva::controls
