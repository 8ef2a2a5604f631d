// The grid a window shows: a table view over a dataset model whose selection and current row go
// together, with banded titles, a footer of summaries, sort indicators and styles.
#pragma once

#include <vector>

#include <QPointer>
#include <QString>
#include <QTableView>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_styles.h"

namespace korva::controls {

class GridFooter;
class GridHeader;

class DataGrid : public QTableView {
    Q_OBJECT

  public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDatasetModel(DatasetTableModel* model);
    DatasetTableModel* datasetModel() const { return model_; }

    GridHeader& gridHeader() const { return *header_; }
    // Shown while the model has footer summaries.
    GridFooter& footer() const { return *footer_; }

    // On, Enter selects the next column and, after the last, the first of the next row. Off,
    // Enter goes on to the window. A window whose key preview already walks the grid's columns
    // (EnterMovesFocus with EnterInGrid::NextColumn) leaves it off, or Enter would move twice.
    bool enterMovesToNextColumn() const { return enter_moves_to_next_column_; }
    void setEnterMovesToNextColumn(bool on) { enter_moves_to_next_column_ = on; }

    // Which column the rows are ordered by: the window sets it after re-ordering its query, and
    // it stays on that field across reopenings.
    void setSortIndicator(const QString& field_name, Qt::SortOrder order);
    void clearSortIndicator() { setSortIndicator({}, Qt::AscendingOrder); }
    const QString& sortField() const { return sort_field_; }
    Qt::SortOrder sortOrder() const { return sort_order_; }

    // Styles go through the grid: it hands the rows' and titles' part to its model.
    void setGridStyles(GridStyles styles);
    const GridStyles& gridStyles() const { return styles_; }

    // The columns the user sees, in their order, with the titles shown and the widths they have
    // now: what a printed listing is built from (with the model's bands).
    std::vector<GridColumn> visibleColumns() const;

  signals:
    void titleClicked(int column, const QString& field_name);
    // A double click on a row (never on the titles or below the last row).
    void rowDoubleClicked(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;

  private:
    void applyColumns();
    void applySortIndicator();
    void applySelectionColors();
    void selectCurrentRow(int row);
    void moveToNextColumn();
    bool hasFooter() const;

    QPointer<DatasetTableModel> model_;  // a model may go before its view
    GridHeader* header_ = nullptr;
    GridFooter* footer_ = nullptr;
    bool enter_moves_to_next_column_ = false;
    QString sort_field_;  // empty: no indicator
    Qt::SortOrder sort_order_ = Qt::AscendingOrder;
    GridStyles styles_;
};

}  // namespace korva::controls
