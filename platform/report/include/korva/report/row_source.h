// What a report reads its rows from: field values by name and a cursor. The dataset's queries
// reach reports through an adapter over this interface.
#pragma once

#include <QString>
#include <QVariant>

namespace korva::report {

enum class FieldKind { Text, Integer, Float, DateTime };

class RowSource {
  public:
    virtual ~RowSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;

    virtual bool hasField(const QString& field) const = 0;
    virtual FieldKind fieldKind(const QString& field) const = 0;
    // The current row's value: null, a double (numbers and day-count dates) or a QString.
    virtual QVariant value(const QString& field) const = 0;
    // The current row's value as the field itself shows it (its own display format).
    virtual QString displayText(const QString& field) const = 0;
};

}  // namespace korva::report
