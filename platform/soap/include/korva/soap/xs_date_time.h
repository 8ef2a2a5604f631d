// The XML Schema dateTime value a data contract holds as an owned object.
#pragma once

#include <QDateTime>
#include <QString>

namespace korva::soap {

class XSDateTime {
  public:
    explicit XSDateTime(QDateTime date_time) : date_time_(std::move(date_time)) {}

    const QDateTime& dateTime() const { return date_time_; }
    QString toXmlText() const;
    // Throws SoapError when the text is not an xs:dateTime.
    static XSDateTime fromXmlText(const QString& text);

    friend bool operator==(const XSDateTime&, const XSDateTime&) = default;

  private:
    QDateTime date_time_;
};

}  // namespace korva::soap
