// The one place where a report turns a value into text through a display mask.
#pragma once

#include <QString>
#include <QVariant>

#include "korva/report/row_source.h"

namespace korva::report {

// Numbers through a number mask ("#,##0.00"), dates through a date mask ("dd/mm/yyyy"), text
// as it is; null is empty. An empty mask writes the general form of numbers and "c" for dates.
QString valueText(const QString& mask, FieldKind kind, const QVariant& value);

}  // namespace korva::report
