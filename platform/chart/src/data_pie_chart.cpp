#include "korva/chart/data_pie_chart.h"

#include <array>

#include <QChart>
#include <QColor>
#include <QFont>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>

#include "korva/chart/pie_rows.h"
#include "korva/controls/data_control_errors.h"
#include "korva/dataset/query.h"

namespace korva::chart {

namespace {

// Neighbouring slices get clearly different colours; the chart theme's default would shade
// one hue.
const std::array<QColor, 10> kSliceColors = {QColor(0xE0, 0x4B, 0x3F), QColor(0x3F, 0x7F, 0xC8),
                                             QColor(0xF2, 0xB1, 0x34), QColor(0x4C, 0xA8, 0x5A),
                                             QColor(0x8E, 0x5B, 0xB5), QColor(0x2B, 0xB3, 0xB3),
                                             QColor(0xF0, 0x7E, 0x2E), QColor(0x9A, 0x9A, 0x9A),
                                             QColor(0xC8, 0x4F, 0x95), QColor(0x7F, 0x6A, 0x4A)};

}  // namespace

DataPieChart::DataPieChart(QWidget* parent)
    // The view gets its chart at construction: one it made itself and then lost to setChart()
    // would be nobody's to delete.
    : QChartView(new QChart, parent),
      source_([this](const dataset::DataEvent& event) { onDataEvent(event); }),
      series_(new QPieSeries) {
    QChart* pie = chart();
    pie->setAnimationOptions(QChart::NoAnimation);
    // White from edge to edge, without the rounded card Qt Charts draws by default.
    pie->setBackgroundRoundness(0);
    pie->setDropShadowEnabled(false);
    pie->layout()->setContentsMargins(0, 0, 0, 0);
    QFont title_font = pie->titleFont();
    title_font.setPointSizeF(title_font.pointSizeF() * 1.4);
    title_font.setBold(true);
    pie->setTitleFont(title_font);
    pie->legend()->setAlignment(Qt::AlignRight);
    pie->addSeries(series_);
    series_->setPieSize(0.8);
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing);
    // A printed or shown chart is looked at, not explored.
    setRubberBand(QChartView::NoRubberBand);
    setInteractive(false);
}

DataPieChart::~DataPieChart() = default;

void DataPieChart::setDataSource(dataset::DataSource* source) {
    if (source == source_.dataSource())
        return;
    source_.setDataSource(source);
    refresh();
}

void DataPieChart::setValueFieldName(const QString& field_name) {
    value_field_ = field_name;
    refresh();
}

void DataPieChart::setLabelFieldName(const QString& field_name) {
    label_field_ = field_name;
    refresh();
}

QString DataPieChart::title() const {
    return chart()->title();
}

void DataPieChart::setTitle(const QString& title) {
    chart()->setTitle(title);
}

void DataPieChart::refresh() {
    series_->clear();
    const dataset::Query* data_set = source_.dataSet();
    if (data_set == nullptr || value_field_.isEmpty() || label_field_.isEmpty())
        return;
    const std::vector<PieRow> rows =
        readPieRows(*data_set, value_field_.toStdString(), label_field_.toStdString());
    for (std::size_t row_idx = 0; row_idx < rows.size(); ++row_idx) {
        QPieSlice* slice =
            series_->append(QString::fromStdString(rows[row_idx].label), rows[row_idx].value);
        slice->setLabelVisible(false);
        std::size_t color_idx = row_idx % kSliceColors.size();
        // The last slice touches the first: after a whole turn of the palette it takes another.
        if (color_idx == 0 && row_idx > 0 && row_idx + 1 == rows.size())
            color_idx = kSliceColors.size() / 2;
        slice->setColor(kSliceColors[color_idx]);
        slice->setBorderColor(Qt::white);
    }
}

void DataPieChart::onDataEvent(const dataset::DataEvent& event) {
    switch (event.kind) {
        case dataset::DataEventKind::Opened:
        case dataset::DataEventKind::Closed:
        case dataset::DataEventKind::DataSetChanged:
        case dataset::DataEventKind::RecordChanged:
            // The data set's own operation must finish and its other listeners hear of it: a
            // chart that cannot draw says so through the dialog service, as the controls do.
            controls::runReported([this] { refresh(); });
            break;
        // Moving and typing leave the posted rows, which are what the pie shows, as they are.
        case dataset::DataEventKind::Scrolled:
        case dataset::DataEventKind::FieldChanged:
        case dataset::DataEventKind::StateChanged:
        case dataset::DataEventKind::UpdateRecord:
            break;
    }
}

}  // namespace korva::chart
