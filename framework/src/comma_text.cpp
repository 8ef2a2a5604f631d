/*
 * Writes a list of strings as one comma-separated line and reads such a line back. Both directions
 * share one convention: blanks and commas end a bare item, and a quoted item may hold either.
 */
#include "korva/framework/comma_text.h"

namespace korva::framework {

namespace {

bool needsQuotes(const QString& item) {
    // Control characters count as blanks here, as they do in the reader, which would otherwise
    // split the item at them.
    for (const QChar ch : item)
        if (ch <= QLatin1Char(' ') || ch == QLatin1Char(',') || ch == QLatin1Char('"'))
            return true;
    return false;
}

}  // namespace

QString commaText(const QStringList& items) {
    QStringList written;
    for (const QString& item : items) {
        if (!needsQuotes(item)) {
            written << item;
            continue;
        }
        QString quoted = item;
        // Inner quotes are doubled before the outer ones are added: a"b is written as "a""b".
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        written << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return written.join(QLatin1Char(','));
}

QStringList fromCommaText(const QString& text) {
    QStringList items;
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && text[pos] <= QLatin1Char(' ')) ++pos;
    };
    skipBlanks();
    while (pos < text.size()) {
        QString item;
        if (text[pos] == QLatin1Char('"')) {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one and the item goes on; a single quote ends
                    // it. Without a closing quote the item runs to the end of the text.
                    if (pos + 1 < text.size() && text[pos + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                item += text[pos++];
            }
        } else {
            while (pos < text.size() && text[pos] > QLatin1Char(' ') &&
                   text[pos] != QLatin1Char(','))
                item += text[pos++];
        }
        items << item;
        skipBlanks();
        // The comma is optional, since blanks alone separate items too: `a b,c` gives three.
        if (pos < text.size() && text[pos] == QLatin1Char(',')) {
            ++pos;
            skipBlanks();
        }
    }
    return items;
}

}  // namespace korva::framework
