/*
 * Formats a raw field value as text by its kind and a mask.
 */
#include "korva/report/value_text.h"

#include "korva/format/format_date_time.h"
#include "korva/format/format_float.h"

namespace korva::report {

QString valueText(const QString& mask, FieldKind kind, const QVariant& value) {
    if (value.isNull())
        return QString();
    const std::string mask_text = mask.toStdString();
    switch (kind) {
        case FieldKind::Integer:
        case FieldKind::Float:
            return QString::fromStdString(format::formatFloat(mask_text, value.toDouble()));
        case FieldKind::DateTime:
            return QString::fromStdString(format::formatDateTime(mask_text, value.toDouble()));
        case FieldKind::Text:
            break;
    }
    // Text is returned as it is; the mask plays no part.
    return value.toString();
}

}  // namespace korva::report
