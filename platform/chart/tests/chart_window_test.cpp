// A chart window over a few stores, grabbed to an image in the build's artifacts so a person can
// check that the pie looks clean.
#include <gtest/gtest.h>

#include <QDir>
#include <QLegend>
#include <QPieSeries>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "korva/chart/data_pie_chart.h"
#include "support/store_stock.h"

namespace korva::chart {
namespace {

TEST(ChartWindow, ScreenshotIsSavedAsAnArtifact) {
    testing::StoreStock stores;
    dataset::DataSource source(&stores.query);

    QWidget window;
    window.setObjectName(QStringLiteral("F_Grafico_Distribuicao_Estoque"));
    window.setWindowTitle(QStringLiteral("Gráfico de Distribuição do Estoque"));
    window.resize(619, 412);
    auto* chart = new DataPieChart(&window);
    testing::bindStockChart(*chart, source);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    stores.openFor(1);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPixmap shot = window.grab();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR)));
    const QString path = QStringLiteral(KORVA_ARTIFACTS_DIR "/chart_distribution_window.png");
    ASSERT_TRUE(shot.save(path));

    EXPECT_EQ(window.findChild<DataPieChart*>(QStringLiteral("DBChart1")), chart);
    // The largest store's slice starts at twelve o'clock and runs clockwise past three, so a
    // point right of the pie's centre is painted in its colour.
    const QImage image = shot.toImage();
    const QRectF plot = chart->chart()->plotArea();
    const QPoint inside_first =
        chart->mapTo(&window, chart->mapFromScene(plot.center() + QPointF(plot.height() * 0.2, 0)));
    EXPECT_EQ(image.pixelColor(inside_first), chart->series().slices().at(0)->color());
    // Every store is named in the legend, at the right of the pie.
    const QRectF legend = chart->chart()->legend()->geometry();
    EXPECT_GT(legend.left(), plot.center().x());
    EXPECT_EQ(QImage(path).size(), window.size());
}

}  // namespace
}  // namespace korva::chart
