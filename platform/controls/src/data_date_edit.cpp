/*
 * Takes a date as typed text or from a drop-down calendar, alone or bound to a data field. Typed
 * text is parsed when the focus leaves and rewritten in the date format, while a day picked in the
 * calendar is entered at once. Both pass through enterDate, which the bound control overrides to
 * write the field before the base signals the entry. Dates travel as a count of days, and nullopt
 * stands for an empty text.
 */
#include "korva/controls/data_date_edit.h"

#include <cmath>

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QPainter>
#include <QPixmap>

#include "korva/controls/data_control_errors.h"
#include "korva/dataset/field.h"
#include "korva/engine/date_time.h"
#include "korva/format/convert_error.h"
#include "korva/format/format_date_time.h"
#include "korva/format/parse_date_time.h"

namespace korva::controls {

namespace {

QDate qDateOf(double days) {
    // floor drops the time of day, so 45000.75 decodes as day 45000.
    const engine::CivilDateTime civil = engine::decodeDateTime(std::floor(days));
    return QDate(civil.year, civil.month, civil.day);
}

double daysOf(const QDate& date) {
    return static_cast<double>(engine::daysFromCivil(date.year(), date.month(), date.day()));
}

// A small calendar sheet for the drop-down button.
QIcon calendarIcon(const QPalette& palette) {
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setPen(palette.color(QPalette::Text));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(2, 3, 12, 3, palette.color(QPalette::Highlight));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            painter.fillRect(3 + column * 4, 8 + row * 3, 2, 2, palette.color(QPalette::Text));
    }
    return QIcon(sheet);
}

bool textual(const dataset::Field& field) {
    return field.fieldClass() == dataset::FieldClass::String ||
           field.fieldClass() == dataset::FieldClass::Memo;
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    QAction* drop_down = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    drop_down->setToolTip(QStringLiteral("Calendário"));
    connect(drop_down, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, [this] { startEntry(); });
}

// Blank text is no date, but unreadable text makes strToDate throw. Callers here run it under
// runReported or let the error go on to whoever asked for the entry.
std::optional<double> DateEdit::date() const {
    if (text().trimmed().isEmpty())
        return std::nullopt;
    return format::strToDate(text().toStdString());
}

void DateEdit::setDate(std::optional<double> days) {
    // setText also clears the modified flag, so a date set here is not written again when the
    // focus leaves.
    setText(days ? QString::fromStdString(format::dateToStr(std::floor(*days))) : QString());
}

void DateEdit::showCalendar() {
    // Made at the first opening and then kept as a child of the edit.
    if (calendar_ == nullptr) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setObjectName(objectName() + QStringLiteral("_Calendario"));
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& day) {
            calendar_->hide();
            picked(daysOf(day));
        });
        // The Enter key raises activated but not clicked, so both signals are needed to pick a day
        // by mouse or keyboard.
        connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& day) {
            calendar_->hide();
            picked(daysOf(day));
        });
    }
    std::optional<double> shown;
    runReported([&] { shown = date(); });  // an unreadable text opens on today
    calendar_->setSelectedDate(shown ? qDateOf(*shown) : QDate::currentDate());
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    // With this reason leavesControl answers false for the edit, so half-typed text is not written
    // while the calendar opens.
    calendar_->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget* DateEdit::calendar() const {
    // The calendar is kept after it is hidden, so its visibility decides whether there is one to
    // return.
    return calendar_ != nullptr && calendar_->isVisible() ? calendar_ : nullptr;
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (leavesControl(*event) && isModified())
        writeOrKeepFocus(*this, [this] { enterTyped(); });
}

void DateEdit::enterDate(std::optional<double>) {
    emit dateEntered();
}

// If parsing or enterDate throws, setDate is not reached, and text that could not be read stays
// modified for correction.
void DateEdit::enterTyped() {
    const std::optional<double> days = date();
    enterDate(days);
    setDate(days);  // written back as dd/mm/yyyy
}

// The edit is opened before the write. A refusal ends here with the text as startEntry left it.
void DateEdit::picked(double days) {
    if (!startEntry())
        return;
    if (runReported([&] { enterDate(days); }))
        setDate(days);
    setFocus(Qt::OtherFocusReason);
}

DataDateEdit::DataDateEdit(QWidget* parent) : DateEdit(parent), DataAwareControl(this) {
    link_.setOnDataChange([this] { showField(); });
    link_.setOnUpdateRecord([this] {
        if (isModified())
            enterTyped();
    });
}

// True lets the entry go on, as it does for an unbound edit. On a refusal the field is shown
// again, which takes back the character just typed.
bool DataDateEdit::startEntry() {
    if (!link_.bound() || link_.beginEdit())
        return true;
    showField();
    return false;
}

void DataDateEdit::enterDate(std::optional<double> days) {
    const dataset::Field* target = link_.field();
    if (target != nullptr) {
        // No date is stored as an empty value. Text columns get the formatted date, and the others
        // a date value.
        if (!days)
            link_.setValue(engine::Value());
        else if (textual(*target))
            link_.setText(QString::fromStdString(format::dateToStr(*days)));
        else
            link_.setValue(engine::Value::dateTime(*days));
    }
    // The signal comes last, so that listeners find the field already written.
    DateEdit::enterDate(days);
}

void DataDateEdit::showField() {
    if (!link_.bound())
        return;
    const engine::Value value = link_.value();
    if (value.isNull()) {
        setDate(std::nullopt);
    } else if (value.type() != engine::ValueType::Text) {
        setDate(value.toDouble());
    } else {
        try {
            setDate(format::strToDate(value.toText()));
        } catch (const format::ConvertError&) {
            setText(QString::fromStdString(value.toText()));  // a text column may hold anything
        }
    }
}

}  // namespace korva::controls
