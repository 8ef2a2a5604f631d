// The kinds of printables: label, data-bound text, line or shape, image, system data.
#pragma once

#include <QImage>

#include "korva/report/printable.h"

namespace korva::report {

class Label : public Printable {
  public:
    Label(QString object_name, QRect geometry, QString caption);
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    void paint(QPainter& painter, const QRectF& area, double scale,
               const PrintContext& context) const override;

  private:
    QString caption_;
};

// A field of the current row, through a display mask when it has one, else as the field shows it.
class DataText : public Printable {
  public:
    DataText(QString object_name, QRect geometry, QString field, QString mask = {});
    const QString& field() const { return field_; }
    const QString& mask() const { return mask_; }
    void setMask(const QString& mask) { mask_ = mask; }
    QString text(const RowSource& rows) const;
    void paint(QPainter& painter, const QRectF& area, double scale,
               const PrintContext& context) const override;

  private:
    QString field_;
    QString mask_;
};

enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle };

class Shape : public Printable {
  public:
    Shape(QString object_name, QRect geometry, ShapeKind kind, int pen_width = 1);
    ShapeKind kind() const { return kind_; }
    void paint(QPainter& painter, const QRectF& area, double scale,
               const PrintContext& context) const override;

  private:
    ShapeKind kind_;
    int pen_width_;  // report pixels
};

class Image : public Printable {
  public:
    Image(QString object_name, QRect geometry, QImage picture = {}, bool stretch = true);
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture) { picture_ = picture; }
    void paint(QPainter& painter, const QRectF& area, double scale,
               const PrintContext& context) const override;

  private:
    QImage picture_;  // empty: nothing printed
    bool stretch_;    // fill the area; otherwise keep the picture's proportions
};

enum class SystemDataKind { DateTime, Date, Time, PageNumber };

// Data of the print itself, after an optional text ("Página: 3").
class SystemData : public Printable {
  public:
    SystemData(QString object_name, QRect geometry, SystemDataKind kind, QString text = {});
    SystemDataKind kind() const { return kind_; }
    QString text(const PrintContext& context) const;
    void paint(QPainter& painter, const QRectF& area, double scale,
               const PrintContext& context) const override;

  private:
    SystemDataKind kind_;
    QString text_;
};

}  // namespace korva::report
