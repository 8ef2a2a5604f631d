#include "korva/controls/dataset_table_model.h"

#include <exception>

#include <QHeaderView>
#include <QItemSelectionModel>

#include "korva/controls/dialog_service.h"
#include "korva/dataset/abort.h"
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

}  // namespace

DatasetTableModel::DatasetTableModel(dataset::DataSource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
    listener_id_ = source_.addListener([this](const dataset::DataEvent& event) { onDataEvent(event); });
    rebuild();
}

DatasetTableModel::~DatasetTableModel() {
    source_.removeListener(listener_id_);
}

void DatasetTableModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    rebuild();
    endResetModel();
}

QString DatasetTableModel::fieldNameAt(int column) const {
    return column >= 0 && column < static_cast<int>(shown_.size()) ? shown_[column].field
                                                                    : QString();
}

void DatasetTableModel::setRowColor(RowColor row_color) {
    row_color_ = std::move(row_color);
    if (fetched_ > 0 && !shown_.empty())
        emit dataChanged(index(0, 0), index(fetched_ - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

int DatasetTableModel::currentRow() const {
    const dataset::Query* data_set = query();
    return data_set && data_set->active() ? data_set->recNo() - 1 : -1;
}

void DatasetTableModel::setCurrentRow(int row) {
    dataset::Query* data_set = query();
    if (!data_set || !data_set->active() || row < 0 || row >= availableRows() ||
        row == currentRow())
        return;
    moving_ = true;
    try {
        data_set->moveBy(row - currentRow());
    } catch (...) {
        // A refused scroll leaves the query where it was; the view follows it back.
        moving_ = false;
        emit currentRowChanged(currentRow());
        throw;
    }
    moving_ = false;
    // An after-scroll handler may have moved the query elsewhere.
    if (currentRow() != row)
        emit currentRowChanged(currentRow());
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fetched_;
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= fetched_)
        return {};
    if (role == Qt::ForegroundRole) {
        if (row_color_) {
            if (const auto color = row_color_(index.row()))
                return *color;
        }
        return {};
    }
    const Field* field = fieldAt(index.column());
    if (!field)
        return {};
    const dataset::Query& data_set = field->dataSet();
    // Rows removed without a notification yet are not read.
    if (!data_set.active() || index.row() >= data_set.recordCount())
        return {};
    if (role == Qt::DisplayRole) {
        return QString::fromStdString(
            field->displayTextOf(data_set.valueAt(static_cast<std::size_t>(index.row()), *field)));
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment set = shown_[index.column()].alignment;
        if (set)
            return QVariant::fromValue(set);
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isNumber(field->fieldClass()) ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (!shown_[section].title.isEmpty())
            return shown_[section].title;
        if (const Field* field = fieldAt(section))
            return QString::fromStdString(field->displayLabel());
        return shown_[section].field;
    }
    return {};
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool DatasetTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && fetched_ < availableRows();
}

void DatasetTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    const int more = std::min(batch_size_, availableRows() - fetched_);
    if (more <= 0)
        return;
    beginInsertRows({}, fetched_, fetched_ + more - 1);
    fetched_ += more;
    endInsertRows();
}

void DatasetTableModel::onDataEvent(const dataset::DataEvent& event) {
    switch (event.kind) {
        case DataEventKind::Opened:
        case DataEventKind::Closed:
        case DataEventKind::DataSetChanged:
            beginResetModel();
            rebuild();
            endResetModel();
            emit currentRowChanged(currentRow());
            break;
        case DataEventKind::Scrolled:
            if (!moving_)
                emit currentRowChanged(currentRow());
            break;
        case DataEventKind::RecordChanged:
        case DataEventKind::StateChanged:
            if (const int row = currentRow(); row >= 0 && row < fetched_ && columnCount() > 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            break;
        case DataEventKind::FieldChanged: {
            const int row = currentRow();
            const int column = columnOf(event.field);
            if (row >= 0 && row < fetched_ && column >= 0)
                emit dataChanged(index(row, column), index(row, column));
            break;
        }
        case DataEventKind::UpdateRecord:
            break;
    }
}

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
    fetched_ = std::min(batch_size_, availableRows());
    // The current row is always handed to the view, so it can be selected.
    fetched_ = std::max(fetched_, std::min(currentRow() + 1, availableRows()));
}

void DatasetTableModel::ensureFetched(int row) {
    if (row < fetched_ || row >= availableRows())
        return;
    beginInsertRows({}, fetched_, row);
    fetched_ = row + 1;
    endInsertRows();
}

int DatasetTableModel::availableRows() const {
    const dataset::Query* data_set = query();
    return data_set && data_set->active() ? data_set->recordCount() : 0;
}

int DatasetTableModel::columnOf(const Field* field) const {
    if (!field)
        return -1;
    const QString name = QString::fromStdString(field->fieldName());
    for (std::size_t column = 0; column < shown_.size(); ++column) {
        if (shown_[column].field.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(column);
    }
    return -1;
}

Field* DatasetTableModel::fieldAt(int column) const {
    const dataset::Query* data_set = query();
    if (!data_set || column < 0 || column >= columnCount())
        return nullptr;
    return data_set->findField(shown_[column].field.toStdString());
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (model_)
            emit titleClicked(column, model_->fieldNameAt(column));
    });
}

void DataGrid::setDatasetModel(DatasetTableModel* model) {
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model);
    if (!model)
        return;
    connect(model, &DatasetTableModel::currentRowChanged, this, &DataGrid::selectCurrentRow);
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!model_ || !current.isValid())
                    return;
                // Exceptions must not cross Qt's signal delivery: a silent abort shows
                // nothing, any other error goes to the user.
                try {
                    model_->setCurrentRow(current.row());
                } catch (const dataset::Abort&) {
                } catch (const std::exception& error) {
                    dialogs().error(QString::fromUtf8(error.what()));
                }
            });
    applyColumns();
    selectCurrentRow(model->currentRow());
}

void DataGrid::applyColumns() {
    if (!model_)
        return;
    const auto& columns = model_->shownColumns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (columns[column].width > 0)
            setColumnWidth(static_cast<int>(column), columns[column].width);
    }
}

void DataGrid::selectCurrentRow(int row) {
    if (!model_ || row < 0)
        return;
    // Far rows are fetched before they can be selected.
    while (row >= model_->rowCount() && model_->canFetchMore({}))
        model_->fetchMore({});
    if (currentIndex().row() != row)
        selectRow(row);
}

}  // namespace korva::controls
