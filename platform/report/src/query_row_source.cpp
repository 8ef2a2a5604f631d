/*
 * Lets a report walk an open query that a screen may be showing, and puts the query back on its
 * row afterwards. first() bookmarks the current row and rewinds, next() steps, and running off the
 * end, or destroying the source early, goes back to the bookmark. After that return the query
 * stands on a real row again, so a flag of its own keeps the source at its end until the next
 * first().
 */
#include "korva/report/query_row_source.h"

#include <stdexcept>

namespace korva::report {

using dataset::FieldClass;

FieldKind fieldKindOf(FieldClass field_class) {
    switch (field_class) {
        case FieldClass::Integer:
            return FieldKind::Integer;
        case FieldClass::Float:
            return FieldKind::Float;
        case FieldClass::DateTime:
        case FieldClass::Date:
            return FieldKind::DateTime;
        case FieldClass::String:
        case FieldClass::Memo:
        case FieldClass::Blob:
            break;
    }
    // Memo and Blob count as text here; value() and displayText() tell Blob apart by its field
    // class.
    return FieldKind::Text;
}

QueryRowSource::~QueryRowSource() {
    // A destructor must not throw: a query closed meanwhile simply has no row to go back to.
    try {
        restoreCurrentRow();
    } catch (...) {
    }
}

void QueryRowSource::first() {
    if (!query_.active())
        return;
    // The bookmark must be taken before the rewind below. A second first() before the end keeps
    // the old bookmark, since the query then stands on a row of the print and not on the user's.
    if (!saved_row_ && !query_.isEmpty())
        saved_row_ = query_.bookmark();
    finished_ = false;
    query_.first();
}

void QueryRowSource::next() {
    if (!query_.active() || finished_)
        return;
    query_.next();
    // The renderer has no "done" call: walking off the end is the end of the print.
    if (query_.eof()) {
        // Without this flag eof() would turn false again once the query is back on its row, and
        // the print loop would never stop.
        finished_ = true;
        restoreCurrentRow();
    }
}

bool QueryRowSource::eof() const {
    return finished_ || !query_.active() || query_.eof();
}

int QueryRowSource::recordCount() const {
    return query_.active() ? query_.recordCount() : 0;
}

bool QueryRowSource::hasField(const QString& field) const {
    return query_.findField(field.toStdString()) != nullptr;
}

FieldKind QueryRowSource::fieldKind(const QString& field) const {
    return fieldKindOf(fieldFor(field).fieldClass());
}

QVariant QueryRowSource::value(const QString& field) const {
    // The lookup comes first, so an unknown name throws even when the query is closed or past its
    // end.
    const dataset::Field& found = fieldFor(field);
    if (!query_.active() || found.isNull())
        return {};
    switch (fieldKindOf(found.fieldClass())) {
        case FieldKind::Integer:
        case FieldKind::Float:
            // Integers leave as doubles too, which is how valueText reads both number kinds.
            return found.asFloat();
        case FieldKind::DateTime:
            return found.asDateTime();
        case FieldKind::Text:
            break;
    }
    // A picture has no text to print.
    if (found.fieldClass() == FieldClass::Blob)
        return {};
    return QString::fromStdString(found.asString());
}

QString QueryRowSource::displayText(const QString& field) const {
    const dataset::Field& found = fieldFor(field);
    if (!query_.active() || found.fieldClass() == FieldClass::Blob)
        return {};
    return QString::fromStdString(found.displayText());
}

void QueryRowSource::restoreCurrentRow() {
    if (!saved_row_)
        return;
    const std::uint64_t row = *saved_row_;
    // Cleared before the jump, so the row is restored once per print and the next first() takes a
    // new bookmark. If the jump throws, the destructor does not try it again.
    saved_row_.reset();
    if (query_.active())
        query_.gotoBookmark(row);
}

dataset::Field& QueryRowSource::fieldFor(const QString& field) const {
    dataset::Field* found = query_.findField(field.toStdString());
    if (!found)
        throw std::invalid_argument("campo desconhecido: " + field.toStdString());
    return *found;
}

}  // namespace korva::report
