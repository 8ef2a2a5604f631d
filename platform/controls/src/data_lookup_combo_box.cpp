/*
 * Offers the rows of a list query as combo box items and keeps keys_ beside them, one key per item
 * at the same index. With a bound field, the field's value picks the item and a user's choice is
 * written back to it; without one, the item follows the list's current record. Events of the list
 * rebuild the items or move the choice, and a user's choice in turn moves the list. Changes made
 * by the code run under a signal blocker.
 */
#include "korva/controls/data_lookup_combo_box.h"

#include "korva/controls/data_control_errors.h"
#include "korva/dataset/field.h"
#include "korva/dataset/query.h"

namespace korva::controls {

using dataset::DataEventKind;

namespace {

// Keys compare as numbers when both are numbers or dates (a key read as 1.0 is the code 1),
// else as text.
bool sameKey(const engine::Value& left, const engine::Value& right) {
    // Null matches nothing, not even another null, so an empty field shows no choice.
    if (left.isNull() || right.isNull())
        return false;
    const auto numeric = [](const engine::Value& value) {
        return value.isNumber() || value.type() == engine::ValueType::DateTime;
    };
    if (numeric(left) && numeric(right))
        return left.toDouble() == right.toDouble();
    // A number against a text also ends up here.
    return left.toText() == right.toText();
}

}  // namespace

DataLookupComboBox::DataLookupComboBox(QWidget* parent)
    : QComboBox(parent), DataAwareControl(this), list_([this](const dataset::DataEvent& event) {
          switch (event.kind) {
              // showing the list never fails the list's own operation
              case DataEventKind::Opened:
                  // Opening reports an unknown field name; the later events rebuild silently, so
                  // the same mistake is not reported at each change.
                  runReported([this] { rebuildItems(true); });
                  break;
              case DataEventKind::Closed:
              case DataEventKind::DataSetChanged:
              case DataEventKind::RecordChanged:
              case DataEventKind::FieldChanged:
                  runReported([this] { rebuildItems(false); });
                  break;
              case DataEventKind::Scrolled:
                  // Skipped while moveListTo is moving the list itself, and for a bound combo,
                  // whose choice comes from the field.
                  if (!moving_list_ && !link_.bound())
                      showChoice();
                  break;
              case DataEventKind::StateChanged:
              case DataEventKind::UpdateRecord:
                  break;
          }
      }) {
    link_.setOnDataChange([this] { showChoice(); });
    // Qt emits activated for the user's choices and not for setCurrentIndex, so showChoice never
    // leads back into chosen.
    connect(this, &QComboBox::activated, this, &DataLookupComboBox::chosen);
}

void DataLookupComboBox::setListSource(dataset::DataSource* source) {
    list_.setDataSource(source);
    rebuildItems(true);
}

void DataLookupComboBox::setKeyField(const QString& field_name) {
    key_field_ = field_name;
    rebuildItems(true);
}

void DataLookupComboBox::setListField(const QString& field_name) {
    list_field_ = field_name;
    rebuildItems(true);
}

// Gives a null value when nothing is chosen.
engine::Value DataLookupComboBox::keyValue() const {
    const int index = currentIndex();
    return index >= 0 && index < static_cast<int>(keys_.size()) ? keys_[index] : engine::Value();
}

// Selects the first row with this key and moves the list there; an unknown key clears the choice
// and leaves the list where it is. The bound field is not written.
void DataLookupComboBox::setKeyValue(const engine::Value& key) {
    const int row = rowOfKey(key);
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(row);
    }
    moveListTo(row);
}

void DataLookupComboBox::rebuildItems(bool tell_unknown) {
    {
        const QSignalBlocker quiet(this);
        clear();
        keys_.clear();
        const dataset::Query* list = list_.activeDataSet();
        const QString& shown_name = list_field_.isEmpty() ? key_field_ : list_field_;
        if (list != nullptr && !key_field_.isEmpty()) {
            const dataset::Field* key = list->findField(key_field_.toStdString());
            const dataset::Field* shown = list->findField(shown_name.toStdString());
            if (key == nullptr || shown == nullptr) {
                if (tell_unknown)
                    reportUnknownField(*this, key == nullptr ? key_field_ : shown_name);
            } else {
                // Key and item are added together, which keeps an item's index valid for keys_.
                for (int row = 0; row < list->recordCount(); ++row) {
                    const auto position = static_cast<std::size_t>(row);
                    keys_.push_back(list->valueAt(position, *key));
                    addItem(QString::fromStdString(
                        shown->displayTextOf(list->valueAt(position, *shown))));
                }
            }
        }
    }
    // clear() dropped the selection, so it is worked out again from the field or the list.
    showChoice();
}

void DataLookupComboBox::showChoice() {
    const QSignalBlocker quiet(this);  // windows hear the user's choices
    if (link_.bound()) {
        setCurrentIndex(link_.field() != nullptr ? rowOfKey(link_.value()) : -1);
        return;
    }
    const dataset::Query* list = list_.activeDataSet();
    // recNo counts from 1: record 3 is item 2, and 0 gives -1, no choice. The test against count()
    // covers a list whose items were not built, as with an unknown field.
    setCurrentIndex(list != nullptr && list->recNo() <= count() ? list->recNo() - 1 : -1);
}

void DataLookupComboBox::chosen(int index) {
    if (index < 0 || index >= static_cast<int>(keys_.size()))
        return;
    // The list moves before the field is written, so whatever reacts to the new field value finds
    // the list already on the chosen row.
    moveListTo(index);
    if (!link_.bound())
        return;
    // A copy, because a rebuildItems during the write would clear keys_.
    const engine::Value key = keys_[index];
    // A refused edit or a failed write puts the combo back to the field's value.
    if (!link_.beginEdit() || !runReported([&] { link_.setValue(key); }))
        showChoice();
}

void DataLookupComboBox::moveListTo(int row) {
    dataset::Query* list = list_.activeDataSet();
    if (list == nullptr || row < 0 || row >= list->recordCount() || row == list->recNo() - 1)
        return;
    moving_list_ = true;
    // moveBy takes a distance: from record 2 (row 1) to row 4 it is 3.
    const bool moved = runReported([&] { list->moveBy(row - (list->recNo() - 1)); });
    moving_list_ = false;
    // a refused move (or a handler moving elsewhere) shows where the list really is
    if (!moved || list->recNo() - 1 != row) {
        if (!link_.bound())
            showChoice();
    }
}

// With duplicate keys the first row wins; -1 means not found.
int DataLookupComboBox::rowOfKey(const engine::Value& key) const {
    for (std::size_t row = 0; row < keys_.size(); ++row) {
        if (sameKey(keys_[row], key))
            return static_cast<int>(row);
    }
    return -1;
}

}  // namespace korva::controls
