/*
 * Offers a list for a data field and writes the chosen or typed text to it. Choosing an item
 * writes at once; typing opens the edit and sets modified_, and the text goes to the field when
 * the focus leaves or the data set asks for pending entries. Showing the bound field clears
 * modified_ and so drops a pending entry.
 */
#include "korva/controls/data_combo_box.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "korva/controls/data_control_errors.h"

namespace korva::controls {

DataComboBox::DataComboBox(QWidget* parent) : QComboBox(parent), DataAwareControl(this) {
    link_.setOnDataChange([this] { showField(); });
    link_.setOnUpdateRecord([this] {
        if (modified_)
            writeEntry();
    });
    connect(this, &QComboBox::activated, this, &DataComboBox::chosen);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // Text set by code leaves the line edit unmodified, so it is not taken for typing.
        if (lineEdit() != nullptr && lineEdit()->isModified())
            typed();
    });
}

void DataComboBox::setItems(const QStringList& items) {
    clear();
    addItems(items);
    if (sorted_)
        model()->sort(0);
    showField();
}

QStringList DataComboBox::items() const {
    QStringList texts;
    for (int index = 0; index < count(); ++index) texts << itemText(index);
    return texts;
}

void DataComboBox::setSorted(bool sorted) {
    sorted_ = sorted;
    if (sorted_) {
        model()->sort(0);
        showField();
    }
}

void DataComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (leavesControl(*event) && modified_)
        writeOrKeepFocus(*this, [this] { writeEntry(); });
}

void DataComboBox::showField() {
    if (!link_.bound())
        return;
    const QString text = link_.editText();
    // The list is searched without trailing blanks and without regard to case, so a stored "sp  "
    // selects "SP"; an editable box still shows the text as stored.
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
    const QSignalBlocker quiet(this);  // windows hear the user's choices, not the field shown
    setCurrentIndex(findText(trimmed, Qt::MatchFixedString));
    if (isEditable()) {
        setEditText(text);
        lineEdit()->setModified(false);
    }
    modified_ = false;
}

void DataComboBox::chosen(int index) {
    if (!link_.bound() || index < 0)
        return;
    const QString text = itemText(index);
    if (!link_.beginEdit() || !runReported([&] { link_.setText(text); }))
        showField();
    modified_ = false;
}

void DataComboBox::typed() {
    if (!link_.bound())
        return;
    if (!modified_ && !link_.beginEdit()) {
        showField();
        return;
    }
    modified_ = true;
}

void DataComboBox::writeEntry() {
    // If the write throws, modified_ stays set and the entry is still pending.
    if (link_.field() != nullptr)
        link_.setText(currentText());
    modified_ = false;
}

}  // namespace korva::controls
