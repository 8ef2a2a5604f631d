// Something printed on a band: its place in report pixels (96 to the inch) from the band's
// top-left corner, its alignment and font.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace korva::report {

class RowSource;

// What printables may show besides their own settings.
struct PrintContext {
    const RowSource* rows = nullptr;  // on its current row; null without a source
    int page = 1;                     // from 1
    double printed_at = 0;            // day count of the print's start
};

class Printable {
  public:
    Printable(QString object_name, QRect geometry);
    virtual ~Printable() = default;
    Printable(const Printable&) = delete;
    Printable& operator=(const Printable&) = delete;

    const QString& objectName() const { return object_name_; }
    QRect geometry() const { return geometry_; }
    void setGeometry(QRect geometry) { geometry_ = geometry; }
    int left() const { return geometry_.left(); }
    void setLeft(int left) { geometry_.moveLeft(left); }
    int width() const { return geometry_.width(); }
    void setWidth(int width) { geometry_.setWidth(width); }
    int right() const { return geometry_.left() + geometry_.width(); }

    // Horizontal alignment of the contents within the printable.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment) {
        alignment_ = alignment & Qt::AlignHorizontal_Mask;
    }
    // Placed against the band's edge its alignment names (right, centre or left).
    bool alignToBand() const { return align_to_band_; }
    void setAlignToBand(bool align) { align_to_band_ = align; }
    // Point sizes: printed at their physical size on any device.
    const QFont& font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Paints into `area`, the printable's place in device coordinates; `scale` turns report
    // pixels into device pixels (pen widths).
    virtual void paint(QPainter& painter, const QRectF& area, double scale,
                       const PrintContext& context) const = 0;

  protected:
    void paintText(QPainter& painter, const QRectF& area, const QString& text) const;

  private:
    QString object_name_;
    QRect geometry_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool align_to_band_ = false;
    QFont font_;
    bool enabled_ = true;
};

}  // namespace korva::report
