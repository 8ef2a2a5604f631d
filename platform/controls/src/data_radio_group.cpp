/*
 * Lays out a group of radio buttons, one per item, whose button ids are the item indexes. A click
 * passes through clicked, which asks choose whether the new item may stand; chosen_ holds the last
 * accepted index to go back to. The data-aware group overrides choose to write the item's value to
 * its field, and on data changes checks the item whose value matches.
 */
#include "korva/controls/data_radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include "korva/controls/data_control_errors.h"

namespace korva::controls {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), buttons_(new QButtonGroup(this)) {
    new QGridLayout(this);
    // idClicked comes from clicks and not from setChecked, so setItemIndex does not trigger
    // clicked.
    connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

void RadioGroup::setItems(const QStringList& items) {
    items_ = items;
    buildButtons();
}

void RadioGroup::setValues(const QStringList& values) {
    values_ = values;
    itemsChanged();
}

QString RadioGroup::valueOf(int index) const {
    if (index < 0 || index >= items_.size())
        return {};
    // Items beyond the end of values_ stand for themselves: items A, B, C with values 1, 2 give 1,
    // 2, C.
    return index < values_.size() ? values_[index] : items_[index];
}

void RadioGroup::setColumns(int columns) {
    // At least 1, because buildButtons divides by it.
    columns_ = columns > 0 ? columns : 1;
    buildButtons();
}

int RadioGroup::itemIndex() const {
    return buttons_->checkedId();
}

// An index without a button clears the choice. chosen_ is brought in line, so a later refusal
// returns to this item.
void RadioGroup::setItemIndex(int index) {
    QAbstractButton* target = buttons_->button(index);
    if (target != nullptr) {
        target->setChecked(true);
    } else if (QAbstractButton* checked = buttons_->checkedButton()) {
        // an exclusive group never unchecks its last button by itself
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
    chosen_ = itemIndex();
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

bool RadioGroup::choose(int) {
    return true;
}

void RadioGroup::buildButtons() {
    const int kept = itemIndex();
    // buttons() returns a separate list, so removing from the group does not disturb the loop.
    for (QAbstractButton* old : buttons_->buttons()) {
        buttons_->removeButton(old);
        delete old;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounds up: 5 items in 2 columns need 3 rows, and item 3 goes to row 0 of column 1. With no
    // items rows is 0, but the loop that divides by it does not run.
    const int rows = (static_cast<int>(items_.size()) + columns_ - 1) / columns_;
    for (int index = 0; index < items_.size(); ++index) {
        auto* radio = new QRadioButton(items_[index], this);
        radio->setObjectName(QStringLiteral("item%1").arg(index));
        buttons_->addButton(radio, index);
        // filled down each column first, as the original radio groups are
        grid->addWidget(radio, index % rows, index / rows);
    }
    setItemIndex(kept < items_.size() ? kept : -1);
    itemsChanged();
}

void RadioGroup::clicked(int index) {
    // The clicked button is already checked by now, while chosen_ still has the index from before.
    if (index == chosen_)
        return;
    if (!choose(index)) {
        setItemIndex(chosen_);
        return;
    }
    // Read back from the buttons, as choose may have led to showField and another item.
    chosen_ = itemIndex();
    emit itemChosen(index);
}

DataRadioGroup::DataRadioGroup(QWidget* parent) : RadioGroup(parent), DataAwareControl(this) {
    link_.setOnDataChange([this] { showField(); });
}

bool DataRadioGroup::choose(int index) {
    if (!link_.bound())
        return true;
    const QString chosen_value = valueOf(index);
    if (!link_.beginEdit() || !runReported([&] { link_.setText(chosen_value); })) {
        // This also resets chosen_, so the setItemIndex(chosen_) in clicked after a refusal keeps
        // the field's item.
        showField();
        return false;
    }
    return true;
}

void DataRadioGroup::showField() {
    if (!link_.bound())
        return;
    int shown = -1;
    // The first matching item wins; without a match the group shows no choice.
    for (int index = 0; index < items().size() && shown < 0; ++index) {
        if (link_.valueMatches(valueOf(index)))
            shown = index;
    }
    setItemIndex(shown);
}

}  // namespace korva::controls
