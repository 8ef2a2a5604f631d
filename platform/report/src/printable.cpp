#include "korva/report/printable.h"

#include <QPainter>

namespace korva::report {

Printable::Printable(QString object_name, QRect geometry)
    : object_name_(std::move(object_name)), geometry_(geometry) {
    font_.setFamily(QStringLiteral("DejaVu Sans"));
    font_.setPointSize(8);
}

void Printable::paintText(QPainter& painter, const QRectF& area, const QString& text) const {
    painter.setFont(QFont(font_, painter.device()));
    painter.setPen(Qt::black);
    // Single line and clipped to its width, as a fixed-width column must be.
    painter.drawText(area, static_cast<int>(alignment_ | Qt::AlignTop | Qt::TextSingleLine), text);
}

}  // namespace korva::report
