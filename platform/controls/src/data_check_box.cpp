/*
 * Shows a data field as a check mark and writes a click back as one of two configured texts. The
 * link's change callback drives the display, so a click only writes and the mark follows from the
 * field's new value. Unbound, it toggles like a plain check box.
 */
#include "korva/controls/data_check_box.h"

#include "korva/controls/data_control_errors.h"

namespace korva::controls {

DataCheckBox::DataCheckBox(QWidget* parent) : QCheckBox(parent), DataAwareControl(this) {
    link_.setOnDataChange([this] { showField(); });
}

void DataCheckBox::setValueChecked(const QString& value) {
    value_checked_ = value;
    showField();
}

void DataCheckBox::setValueUnchecked(const QString& value) {
    value_unchecked_ = value;
    showField();
}

void DataCheckBox::nextCheckState() {
    const bool check = checkState() != Qt::Checked;
    if (!link_.bound()) {
        setCheckState(check ? Qt::Checked : Qt::Unchecked);
        return;
    }
    if (!link_.beginEdit() ||
        !runReported([&] { link_.setText(check ? value_checked_ : value_unchecked_); })) {
        showField();
    }
    // a successful write shows itself through the field's change
}

void DataCheckBox::showField() {
    if (!link_.bound())
        return;
    // A value that matches neither text shows as partially checked. A null matches an empty text,
    // and the checked text is tried first.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (link_.field() == nullptr)
        state = Qt::Unchecked;
    else if (link_.valueMatches(value_checked_))
        state = Qt::Checked;
    else if (link_.valueMatches(value_unchecked_))
        state = Qt::Unchecked;
    setTristate(state == Qt::PartiallyChecked);
    setCheckState(state);
}

}  // namespace korva::controls
