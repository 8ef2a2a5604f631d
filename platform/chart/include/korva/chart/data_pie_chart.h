// A pie chart over a data set, through a data source: one slice per row, sized by a number field
// and named in the legend by a label field; slice marks hidden, a title, no axes. It reads the
// data set again whenever it opens, closes, gains or loses rows or posts a row.
#pragma once

#include <QChartView>
#include <QString>

#include "korva/controls/data_source_link.h"
#include "korva/dataset/data_source.h"

class QPieSeries;

namespace korva::chart {

class DataPieChart : public QChartView {
    Q_OBJECT

  public:
    explicit DataPieChart(QWidget* parent = nullptr);
    ~DataPieChart() override;

    // The chart and its source may be destroyed in either order; null once the source is gone.
    dataset::DataSource* dataSource() const { return source_.dataSource(); }
    void setDataSource(dataset::DataSource* source);

    // An empty name leaves the chart unbound (no slices). Setting a name reads the data set
    // again, so on an open data set an unknown name throws ChartError at once; when the data
    // set opens later, the error goes to the dialog service and the opening completes.
    const QString& valueFieldName() const { return value_field_; }
    void setValueFieldName(const QString& field_name);
    const QString& labelFieldName() const { return label_field_; }
    void setLabelFieldName(const QString& field_name);

    QString title() const;
    void setTitle(const QString& title);

    // The only series; a window names it ("Series1") like any other component.
    QPieSeries& series() const { return *series_; }

    // Rebuilds the slices from the data set without moving its current row. Throws ChartError
    // when the open data set lacks a bound field; the chart is left without slices then.
    void refresh();

  private:
    void onDataEvent(const dataset::DataEvent& event);

    controls::DataSourceLink source_;
    QString value_field_;
    QString label_field_;
    QPieSeries* series_;  // owned by the chart
};

}  // namespace korva::chart
