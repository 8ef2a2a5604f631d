// Lists kept as one line of text, as the filter's ordering is remembered: items joined by
// commas, an item holding a blank, a comma or a double quote written between double quotes
// with its inner double quotes doubled. Reading splits on commas and on blanks outside quotes.
#pragma once

#include <QString>
#include <QStringList>

namespace korva::framework {

QString commaText(const QStringList& items);
QStringList fromCommaText(const QString& text);

}  // namespace korva::framework
