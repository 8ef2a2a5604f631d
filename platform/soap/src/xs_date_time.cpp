/*
 * Converts the held QDateTime to and from ISO 8601 text with milliseconds, ignoring whitespace
 * around the input and throwing SoapError when Qt finds no valid date.
 */
#include "korva/soap/xs_date_time.h"

#include "korva/soap/soap_error.h"

namespace korva::soap {

QString XSDateTime::toXmlText() const {
    return date_time_.toString(Qt::ISODateWithMs);
}

XSDateTime XSDateTime::fromXmlText(const QString& text) {
    QDateTime date_time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!date_time.isValid()) {
        throw SoapError(QStringLiteral("Data e hora inválida: \"%1\"").arg(text));
    }
    return XSDateTime(std::move(date_time));
}

}  // namespace korva::soap
