// The column titles of a grid with, above them, the captions of its bands: each band spans the
// columns placed under it, so it follows them as they are resized and scrolled.
#pragma once

#include <optional>

#include <QHeaderView>
#include <QPointer>
#include <QRect>

#include "korva/i18n/style_repository.h"

namespace korva::controls {

class DatasetTableModel;

class GridHeader : public QHeaderView {
    Q_OBJECT

  public:
    explicit GridHeader(QWidget* parent = nullptr);

    // The model whose bands are shown; the titles come from the view's model as usual.
    void setBandSource(const DatasetTableModel* model);
    void setBandStyle(std::optional<i18n::GridStyle> style);

    // 0 without bands.
    int bandHeight() const;
    // Where a band's caption is drawn, in the header's viewport; empty when none of its
    // columns shows.
    QRect bandRect(int band) const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool hasBands() const;
    bool inBandRow(const QMouseEvent& event) const;
    void bandsChanged();

    QPointer<const DatasetTableModel> bands_;
    std::optional<i18n::GridStyle> band_style_;
    bool band_pressed_ = false;  // the press began on a band caption
};

}  // namespace korva::controls
