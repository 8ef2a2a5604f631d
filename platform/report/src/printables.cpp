/*
 * Draws the things a band can hold: fixed captions, field values, lines and boxes, pictures, and
 * print date or page number. Each paint receives an area already converted to device pixels, plus
 * the scale and a context with the rows, the page number and the print time. Whatever prints text
 * first builds its string and then hands it to paintText of the base class, so font, alignment and
 * clipping are decided in one place.
 */
#include "korva/report/printables.h"

#include <QPainter>

#include "korva/format/format_date_time.h"
#include "korva/report/row_source.h"
#include "korva/report/value_text.h"

namespace korva::report {

Label::Label(QString object_name, QRect geometry, QString caption)
    : Printable(std::move(object_name), geometry), caption_(std::move(caption)) {}

void Label::paint(QPainter& painter, const QRectF& area, double, const PrintContext&) const {
    paintText(painter, area, caption_);
}

DataText::DataText(QString object_name, QRect geometry, QString field, QString mask)
    : Printable(std::move(object_name), geometry),
      field_(std::move(field)),
      mask_(std::move(mask)) {}

// Without a mask the row source formats the value in its own way, for a query with the field's
// display format. With one, the raw value goes through valueText, so 1000.5 under "#,##0.00"
// prints as 1.000,50.
QString DataText::text(const RowSource& rows) const {
    if (mask_.isEmpty())
        return rows.displayText(field_);
    return valueText(mask_, rows.fieldKind(field_), rows.value(field_));
}

void DataText::paint(QPainter& painter, const QRectF& area, double,
                     const PrintContext& context) const {
    // Without a source or past its last row (a summary band) the text stays empty.
    if (!context.rows || context.rows->eof())
        return;
    paintText(painter, area, text(*context.rows));
}

Shape::Shape(QString object_name, QRect geometry, ShapeKind kind, int pen_width)
    : Printable(std::move(object_name), geometry), kind_(kind), pen_width_(pen_width) {}

void Shape::paint(QPainter& painter, const QRectF& area, double scale, const PrintContext&) const {
    // The area is already in device pixels but the pen width is still in report pixels, so it is
    // scaled here: width 1 at 300 dpi becomes 300 / 96 = 3.125 device pixels.
    painter.setPen(QPen(Qt::black, pen_width_ * scale));
    painter.setBrush(Qt::NoBrush);
    switch (kind_) {
        case ShapeKind::HorizontalLine:
            // Lines run through the middle of the area, so the height of a horizontal line's
            // geometry moves the line but does not thicken it.
            painter.drawLine(QPointF(area.left(), area.center().y()),
                             QPointF(area.right(), area.center().y()));
            break;
        case ShapeKind::VerticalLine:
            painter.drawLine(QPointF(area.center().x(), area.top()),
                             QPointF(area.center().x(), area.bottom()));
            break;
        case ShapeKind::Rectangle:
            painter.drawRect(area);
            break;
    }
}

Image::Image(QString object_name, QRect geometry, QImage picture, bool stretch)
    : Printable(std::move(object_name), geometry),
      picture_(std::move(picture)),
      stretch_(stretch) {}

void Image::paint(QPainter& painter, const QRectF& area, double, const PrintContext&) const {
    if (picture_.isNull())
        return;
    if (stretch_) {
        painter.drawImage(area, picture_);
        return;
    }
    // The picture grows or shrinks to the largest size that fits with its proportions kept, and
    // stays at the top left. A 200 x 50 picture in a 100 x 100 area is drawn 100 x 25, with the
    // rest left blank.
    QSizeF size = picture_.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(area.topLeft(), size), picture_);
}

SystemData::SystemData(QString object_name, QRect geometry, SystemDataKind kind, QString text)
    : Printable(std::move(object_name), geometry), kind_(kind), text_(std::move(text)) {}

// The text given at construction is a prefix: "Página: " on page 3 gives "Página: 3". The time
// comes from the context and not from the clock, so it is the same on all pages of one print.
QString SystemData::text(const PrintContext& context) const {
    switch (kind_) {
        case SystemDataKind::DateTime:
            return text_ + QString::fromStdString(format::dateTimeToStr(context.printed_at));
        case SystemDataKind::Date:
            return text_ + QString::fromStdString(format::dateToStr(context.printed_at));
        case SystemDataKind::Time:
            return text_ + QString::fromStdString(format::timeToStr(context.printed_at));
        case SystemDataKind::PageNumber:
            return text_ + QString::number(context.page);
    }
    return text_;
}

void SystemData::paint(QPainter& painter, const QRectF& area, double,
                       const PrintContext& context) const {
    paintText(painter, area, text(context));
}

}  // namespace korva::report
