// A read-only table model over a dataset query, through a data source: what a grid shows.
// The query holds every row once open, so the view is told of them all (its scroll bar spans
// the whole query); a row's texts are made only when the view paints it.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include "korva/controls/data_source_link.h"
#include "korva/controls/grid_styles.h"
#include "korva/controls/grid_summary.h"
#include "korva/dataset/data_source.h"

namespace korva::dataset {
class Field;
class Query;
}  // namespace korva::dataset

namespace korva::controls {

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field_name, QString column_title = {}, int column_width = 0,
               Qt::Alignment column_alignment = {}, bool is_visible = true)
        : field(std::move(field_name)),
          title(std::move(column_title)),
          width(column_width),
          alignment(column_alignment),
          visible(is_visible) {}

    QString field;
    QString title;              // the field's display label when empty
    int width = 0;              // pixels; 0 leaves the view's default
    Qt::Alignment alignment{};  // when empty: numbers right, the rest left
    bool visible = true;
    Qt::Alignment title_alignment{};  // when empty: the view's
    QColor background;                // invalid: the row's
    QColor text;                      // invalid: the row's; the row colour hook wins over it
    int band = -1;                    // index into the model's bands; -1: under none
};

// A caption over the columns whose `band` is its index.
struct GridBand {
    QString caption;
};

class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    using RowColor = std::function<std::optional<QColor>(int row)>;

    explicit DatasetTableModel(dataset::DataSource& source, QObject* parent = nullptr);
    ~DatasetTableModel() override;

    // Null once the source has been destroyed (a window's source member dies before its grid).
    dataset::DataSource* dataSource() const { return source_.dataSource(); }
    dataset::Query* query() const { return source_.dataSet(); }

    // Without columns, every visible field of the open query is a column.
    void setColumns(std::vector<GridColumn> columns);
    // The columns as set, hidden ones too.
    const std::vector<GridColumn>& columns() const { return columns_; }
    // The columns shown, hidden ones left out.
    const std::vector<GridColumn>& shownColumns() const { return shown_; }
    QString fieldNameAt(int column) const;
    // The shown column of a field, -1 when none shows it.
    int columnOfField(const QString& field_name) const;
    // The column's own alignment, or the one its field's kind gets.
    Qt::Alignment columnAlignment(int column) const;

    void setBands(std::vector<GridBand> bands);
    const std::vector<GridBand>& bands() const { return bands_; }

    // Recomputed whenever the data set opens, closes, changes or posts.
    void setFooterSummaries(std::vector<FooterSummary> summaries);
    const std::vector<FooterSummary>& footerSummaries() const { return summaries_; }
    // What the footer shows under a shown column; empty without a summary there.
    QString footerText(int column) const;

    void setStyles(GridStyles styles);
    const GridStyles& styles() const { return styles_; }

    // Chooses a row's text colour; nullopt keeps the view's.
    void setRowColor(RowColor row_color);

    // 0-based, -1 without rows.
    int currentRow() const;
    // Moves the query; the view calls it when its selection changes.
    void setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  signals:
    // The query's current row changed (a view selects it).
    void currentRowChanged(int row);
    void footerChanged();
    void bandsChanged();

  private:
    void onDataEvent(const dataset::DataEvent& event);
    void rebuild();  // columns and rows after the data set changed as a whole
    void recomputeFooter();
    int availableRows() const;
    int columnOf(const dataset::Field* field) const;
    dataset::Field* fieldAt(int column) const;
    const i18n::GridStyle* rowStyle(int row) const;
    QVariant displayText(int row, int column) const;
    QVariant foreground(int row, int column) const;
    QVariant background(int row, int column) const;

    DataSourceLink source_;
    std::vector<GridColumn> columns_;  // as set
    std::vector<GridColumn> shown_;
    std::vector<GridBand> bands_;
    std::vector<FooterSummary> summaries_;
    std::vector<QString> footer_texts_;  // by shown column
    GridStyles styles_;
    int row_count_ = 0;  // the rows the view was told of, until the next reset
    RowColor row_color_;
    bool moving_ = false;  // the model itself is moving the query
};

}  // namespace korva::controls
