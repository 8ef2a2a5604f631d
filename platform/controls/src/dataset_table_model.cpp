/*
 * Presents a query's records as a table model, with column settings, styles and footer summaries
 * on top. shown_ holds the visible columns and row_count_ the number of rows as of the last
 * rebuild; views are answered from these, while cell values are read from the query on demand.
 * Data events arrive in onDataEvent, which resets the model, repaints a row or a cell, or
 * announces a new current row. In the other direction setCurrentRow moves the query, with moving_
 * holding back the echo of that move.
 */
#include "korva/controls/dataset_table_model.h"

#include <algorithm>
#include <exception>

#include <QBrush>
#include <QFont>

#include "korva/dataset/field.h"
#include "korva/dataset/query.h"

namespace korva::controls {

using dataset::DataEventKind;
using dataset::Field;
using dataset::FieldClass;

namespace {

bool isNumber(FieldClass field_class) {
    return field_class == FieldClass::Integer || field_class == FieldClass::Float;
}

// Painting must not throw into Qt's event loop: what cannot be worked out for a cell is left to
// the view (an empty text, the view's colour).
template <typename Compute>
QVariant orTheViewsOwn(Compute compute) {
    try {
        return compute();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

DatasetTableModel::DatasetTableModel(dataset::DataSource& source, QObject* parent)
    : QAbstractTableModel(parent),
      source_([this](const dataset::DataEvent& event) { onDataEvent(event); }) {
    source_.setDataSource(&source);
    // No view can be attached yet, so this needs no model reset around it.
    rebuild();
}

DatasetTableModel::~DatasetTableModel() = default;

void DatasetTableModel::setColumns(std::vector<GridColumn> columns) {
    // Must come before columns_ and shown_ change, so that views drop their old indexes. The
    // footer follows the reset because its texts are laid out by the new shown_.
    beginResetModel();
    columns_ = std::move(columns);
    rebuild();
    endResetModel();
    recomputeFooter();
    emit bandsChanged();
}

QString DatasetTableModel::fieldNameAt(int column) const {
    return column >= 0 && column < static_cast<int>(shown_.size()) ? shown_[column].field
                                                                   : QString();
}

// Ignores case; if a field is shown twice, the first column is returned.
int DatasetTableModel::columnOfField(const QString& field_name) const {
    for (std::size_t column = 0; column < shown_.size(); ++column) {
        if (shown_[column].field.compare(field_name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(column);
    }
    return -1;
}

Qt::Alignment DatasetTableModel::columnAlignment(int column) const {
    if (column < 0 || column >= columnCount())
        return Qt::AlignLeft | Qt::AlignVCenter;
    // An alignment of 0 counts as not set, and the field's class then decides: numbers to the
    // right, the rest to the left.
    if (const Qt::Alignment set = shown_[column].alignment)
        return set;
    const Field* field = fieldAt(column);
    return Qt::AlignVCenter |
           (field && isNumber(field->fieldClass()) ? Qt::AlignRight : Qt::AlignLeft);
}

void DatasetTableModel::setBands(std::vector<GridBand> bands) {
    bands_ = std::move(bands);
    emit bandsChanged();
}

void DatasetTableModel::setFooterSummaries(std::vector<FooterSummary> summaries) {
    summaries_ = std::move(summaries);
    recomputeFooter();
}

QString DatasetTableModel::footerText(int column) const {
    return column >= 0 && column < static_cast<int>(footer_texts_.size()) ? footer_texts_[column]
                                                                          : QString();
}

void DatasetTableModel::setStyles(GridStyles styles) {
    styles_ = std::move(styles);
    // Without columns the last section would be -1; without rows the index range below would be
    // invalid.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (row_count_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(row_count_ - 1, columnCount() - 1));
}

// The hook affects the text colour alone, so views are told about that role and need not fetch the
// rest.
void DatasetTableModel::setRowColor(RowColor row_color) {
    row_color_ = std::move(row_color);
    if (row_count_ > 0 && !shown_.empty())
        emit dataChanged(index(0, 0), index(row_count_ - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

int DatasetTableModel::currentRow() const {
    const dataset::Query* data_set = query();
    // recNo counts from 1 and rows from 0, so record 1 is row 0; -1 means there is no open query.
    return data_set && data_set->active() ? data_set->recNo() - 1 : -1;
}

// Moves the query to the given row, and does nothing for a row out of range or already current.
// The range is checked against the query's present count, not row_count_, which may be behind. An
// exception from the move is passed on to the caller.
void DatasetTableModel::setCurrentRow(int row) {
    dataset::Query* data_set = query();
    if (!data_set || !data_set->active() || row < 0 || row >= availableRows() ||
        row == currentRow())
        return;
    // The view asked for this move, so onDataEvent must not report the resulting scroll back to
    // it.
    moving_ = true;
    try {
        // moveBy takes a distance: from row 2 to row 7 it is 5.
        data_set->moveBy(row - currentRow());
    } catch (...) {
        // A refused scroll leaves the query where it was; the view follows it back.
        moving_ = false;
        emit currentRowChanged(currentRow());
        // moving_ was cleared before this, otherwise later scrolls would go unreported.
        throw;
    }
    moving_ = false;
    // An after-scroll handler may have moved the query elsewhere.
    if (currentRow() != row)
        emit currentRowChanged(currentRow());
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0, as Qt expects.
    return parent.isValid() ? 0 : row_count_;
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= row_count_)
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            // a value the field cannot show (a number out of the date range in a date field)
            return orTheViewsOwn([&] { return displayText(row, column); });
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(columnAlignment(column));
        case Qt::ForegroundRole:
            // the row colour hook is window code, and may fail
            return orTheViewsOwn([&] { return foreground(row, column); });
        case Qt::BackgroundRole:
            return background(row, column);
        case Qt::FontRole:
            // A style without a font leaves the font to the view.
            if (const i18n::GridStyle* style = rowStyle(row); style && style->font)
                return *style->font;
            return {};
        default:
            return {};
    }
}

QVariant DatasetTableModel::displayText(int row, int column) const {
    // A column whose name matches no field in the query stays blank.
    const Field* field = fieldAt(column);
    if (!field)
        return {};
    const dataset::Query& data_set = field->dataSet();
    // Rows removed without a notification yet are not read.
    if (!data_set.active() || row >= data_set.recordCount())
        return {};
    return QString::fromStdString(
        field->displayTextOf(data_set.valueAt(static_cast<std::size_t>(row), *field)));
}

// The row colour hook, then the column's colour, then the row's style.
QVariant DatasetTableModel::foreground(int row, int column) const {
    if (row_color_) {
        // An empty result passes the decision on to the column and then the row style.
        if (const auto color = row_color_(row))
            return *color;
    }
    if (shown_[column].text.isValid())
        return shown_[column].text;
    if (const i18n::GridStyle* style = rowStyle(row); style && style->text.isValid())
        return style->text;
    return {};
}

// The column's own colour goes before the row's style; the row colour hook has no part here.
QVariant DatasetTableModel::background(int row, int column) const {
    if (shown_[column].background.isValid())
        return shown_[column].background;
    if (const i18n::GridStyle* style = rowStyle(row); style && style->background.isValid())
        return style->background;
    return {};
}

// Even and odd rows count from 0 and take over from the content style.
const i18n::GridStyle* DatasetTableModel::rowStyle(int row) const {
    // The alternate style replaces the content style as a whole and is not merged with it: if
    // content_even sets no font, even rows use the view's font although content has one.
    const auto& alternate = row % 2 == 0 ? styles_.content_even : styles_.content_odd;
    if (alternate)
        return &*alternate;
    return styles_.content ? &*styles_.content : nullptr;
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range get Qt's default, which also keeps the shown_ access
    // below within bounds.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = shown_[section];
    const auto& header = styles_.header;
    switch (role) {
        case Qt::DisplayRole:
            // The column's title comes first, then the field's label, and the bare field name when
            // the query has no such field.
            if (!column.title.isEmpty())
                return column.title;
            if (const Field* field = fieldAt(section))
                return QString::fromStdString(field->displayLabel());
            return column.field;
        case Qt::TextAlignmentRole:
            // Unset leaves the alignment to the header view.
            if (column.title_alignment)
                return QVariant::fromValue(column.title_alignment);
            return {};
        case Qt::BackgroundRole:
            if (header && header->background.isValid())
                return QBrush(header->background);
            return {};
        case Qt::ForegroundRole:
            if (header && header->text.isValid())
                return QBrush(header->text);
            return {};
        case Qt::FontRole:
            if (header && header->font)
                return *header->font;
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DatasetTableModel::onDataEvent(const dataset::DataEvent& event) {
    switch (event.kind) {
        case DataEventKind::Opened:
        case DataEventKind::Closed:
        case DataEventKind::DataSetChanged:
            // Rows and fields may both be different now, so the whole model is reset; the current
            // row is announced afterwards, when views know the new rows again.
            beginResetModel();
            rebuild();
            endResetModel();
            recomputeFooter();
            emit currentRowChanged(currentRow());
            break;
        case DataEventKind::Scrolled:
            if (!moving_)
                emit currentRowChanged(currentRow());
            break;
        case DataEventKind::RecordChanged:
            // A changed record can alter the sums, and its row also needs repainting, hence the
            // fall through.
            recomputeFooter();
            [[fallthrough]];
        case DataEventKind::StateChanged:
            // The query can stand on a row that the model has not counted yet; such a row is not
            // announced.
            if (const int row = currentRow(); row >= 0 && row < row_count_ && columnCount() > 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            break;
        case DataEventKind::FieldChanged: {
            const int row = currentRow();
            // Gives -1 for a field that is not shown or for an event without a field, and nothing
            // is repainted. The footer is left until RecordChanged.
            const int column = columnOf(event.field);
            if (row >= 0 && row < row_count_ && column >= 0)
                emit dataChanged(index(row, column), index(row, column));
            break;
        }
        case DataEventKind::UpdateRecord:
            break;
    }
}

// Refreshes shown_ and row_count_ together. Once views exist, it must run between beginResetModel
// and endResetModel. Without column settings the query's visible fields are taken in their order;
// with them, the columns appear even when there is no query.
void DatasetTableModel::rebuild() {
    shown_.clear();
    const dataset::Query* data_set = query();
    if (columns_.empty()) {
        if (data_set) {
            for (const auto& field : data_set->fields()) {
                if (field->visible())
                    shown_.push_back({QString::fromStdString(field->fieldName())});
            }
        }
    } else {
        for (const GridColumn& column : columns_) {
            if (column.visible)
                shown_.push_back(column);
        }
    }
    row_count_ = availableRows();
}

void DatasetTableModel::recomputeFooter() {
    // One text per shown column, emptied first so that a removed summary leaves nothing behind.
    footer_texts_.assign(shown_.size(), QString());
    for (const FooterSummary& summary : summaries_) {
        const int column = columnOfField(summary.column);
        // Summaries of columns not shown are skipped; of two for the same column, the later one is
        // displayed.
        if (column >= 0)
            footer_texts_[column] = summaryText(query(), summary);
    }
    emit footerChanged();
}

int DatasetTableModel::availableRows() const {
    const dataset::Query* data_set = query();
    // A closed query counts as having no rows.
    return data_set && data_set->active() ? data_set->recordCount() : 0;
}

int DatasetTableModel::columnOf(const Field* field) const {
    return field ? columnOfField(QString::fromStdString(field->fieldName())) : -1;
}

// Looks the field up by name at each call and keeps no pointer, so a query that replaces its field
// objects leaves no stale one here.
Field* DatasetTableModel::fieldAt(int column) const {
    const dataset::Query* data_set = query();
    if (!data_set || column < 0 || column >= columnCount())
        return nullptr;
    return data_set->findField(shown_[column].field.toStdString());
}

}  // namespace korva::controls
