// Date edits: typed as dd/mm/yyyy (the process's short date format, through platform/format,
// so "15/3/24" and "15/03" read too) or picked in a calendar that drops down from the button
// at the right. An empty edit is null. Text that is not a date is reported through the dialog
// service when the user leaves the edit, and the text and the focus stay.
//
// The date edit edits dates: it shows the day and writes whole days. A date-time field keeps
// its time of day for as long as the user leaves the date alone; a date entered replaces the
// value with that day at midnight. A text field gets the day as dd/mm/yyyy, and a text that is
// not a date is shown as it is.
#pragma once

#include <optional>

#include <QLineEdit>

#include "korva/controls/data_field_link.h"

class QCalendarWidget;

namespace korva::controls {

class DateEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit DateEdit(QWidget* parent = nullptr);

    // Null when the edit is empty; throws format::ConvertError when its text is not a date.
    std::optional<double> date() const;
    // Shows the day of `days` (a day count), or nothing for null.
    void setDate(std::optional<double> days);

    // Drops the calendar down on the edit's date (today when empty).
    void showCalendar();
    // The calendar while it is dropped down, else null.
    QCalendarWidget* calendar() const;

  signals:
    // The user entered a date: typed it and left the edit, or picked it in the calendar.
    void dateEntered();

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    // The user starts changing the date; false refuses the change.
    virtual bool startEntry() { return true; }
    // The user entered `days`; an error keeps the entry in the edit.
    virtual void enterDate(std::optional<double> days);
    // Enters the typed text; throws when it is not a date.
    void enterTyped();

  private:
    void picked(double days);

    QCalendarWidget* calendar_ = nullptr;  // made at the first drop-down
};

// The date edit bound to a date or date-time field.
class DataDateEdit : public DateEdit, public DataAwareControl {
    Q_OBJECT

  public:
    explicit DataDateEdit(QWidget* parent = nullptr);

  protected:
    bool startEntry() override;
    void enterDate(std::optional<double> days) override;

  private:
    void showField();
};

}  // namespace korva::controls
