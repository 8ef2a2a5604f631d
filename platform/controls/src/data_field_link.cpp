/*
 * Ties one control to one named field of a data set: it finds the field, reads it, opens edits and
 * writes. Data source events arrive in onDataEvent, which has the control show the field or write
 * its pending entry. For an entry of the user, a control calls beginEdit first and setText or
 * setValue after it. While a ShowingRow exists, reads of its data set turn to the row it names, so
 * that the same controls can show records that are not current.
 */
#include "korva/controls/data_field_link.h"

#include <optional>

#include <QWidget>

#include "korva/controls/data_control_errors.h"
#include "korva/dataset/field.h"
#include "korva/dataset/query.h"
#include "korva/format/parse_number.h"

namespace korva::controls {

using dataset::DataEventKind;
using dataset::DataSetState;
using dataset::Field;
using dataset::FieldClass;

namespace {

struct PaintedRow {
    const dataset::Query* data_set;
    std::size_t row;
};

// One slot shared by all links, so ShowingRow objects must not be nested: the end of the inner one
// would clear the row of the outer one too.
std::optional<PaintedRow>& paintedRow() {
    static std::optional<PaintedRow> painted;
    return painted;
}

bool editing(DataSetState state) {
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

// Links to other data sets are not redirected and go on reading their own current record.
bool paintingAnotherRow(const Field& field) {
    const auto& painted = paintedRow();
    return painted && painted->data_set == &field.dataSet();
}

}  // namespace

DataFieldLink::DataFieldLink(QWidget& control)
    : QObject(&control),
      control_(control),
      source_([this](const dataset::DataEvent& event) { onDataEvent(event); }) {}

void DataFieldLink::setDataSource(dataset::DataSource* source) {
    source_.setDataSource(source);
    // A number kept from the old data set could equal that of the new one and leave field_
    // pointing at the wrong field.
    field_generation_ = 0;
    reported_generation_ = 0;
    checkField();
    refreshControl();
}

void DataFieldLink::setFieldName(const QString& field_name) {
    field_name_ = field_name;
    field_generation_ = 0;
    reported_generation_ = 0;
    checkField();
    refreshControl();
}

// Looked up again whenever the data set's fields are not the ones the field was found in: the
// old field may have been freed.
Field* DataFieldLink::field() const {
    const dataset::Query* data_set = source_.activeDataSet();
    if (data_set == nullptr || field_name_.isEmpty())
        return nullptr;
    if (data_set->fieldsGeneration() != field_generation_) {
        // A name that is not found is remembered as null, so the search is not repeated until the
        // fields change.
        field_ = data_set->findField(field_name_.toStdString());
        field_generation_ = data_set->fieldsGeneration();
    }
    return field_;
}

void DataFieldLink::refreshControl() {
    // showing a value must not fail the data set operation that announced it
    if (on_data_change_ && !starting_edit_)
        runReported(on_data_change_);
}

bool DataFieldLink::beginEdit() {
    Field* target = field();
    if (target == nullptr || target->readOnly() || target->calculated())
        return false;
    dataset::Query& data_set = target->dataSet();
    // An edit or insert under way is used as it is, so later keystrokes do not start another one.
    if (editing(data_set.state()))
        return true;
    // edit() raises events whose refresh would overwrite the character just typed, so
    // refreshControl does nothing until it returns.
    starting_edit_ = true;
    const bool started = runReported([this] { dataSource()->edit(); });
    // runReported returns false for a failure instead of letting it through, so the flag is reset
    // in that case too.
    starting_edit_ = false;
    // the handlers may have closed the data set or left it browsing (autoEdit off)
    return started && field() != nullptr && editing(data_set.state());
}

engine::Value DataFieldLink::value() const {
    const Field* shown = field();
    if (shown == nullptr)
        return {};
    if (paintingAnotherRow(*shown))
        return shown->dataSet().valueAt(paintedRow()->row, *shown);
    return shown->value();
}

QString DataFieldLink::displayText() const {
    const Field* shown = field();
    return shown != nullptr ? QString::fromStdString(shown->displayTextOf(value())) : QString();
}

QString DataFieldLink::editText() const {
    const Field* shown = field();
    if (shown == nullptr)
        return {};
    // asString reads the current record, so the text of a painted row is made from its value: the
    // stored text for text fields, the display text for others.
    if (!paintingAnotherRow(*shown))
        return QString::fromStdString(shown->asString());
    const engine::Value painted = value();
    const bool textual =
        shown->fieldClass() == FieldClass::String || shown->fieldClass() == FieldClass::Memo;
    if (textual)
        return painted.isNull() ? QString() : QString::fromStdString(painted.toText());
    return QString::fromStdString(shown->displayTextOf(painted));
}

// A null matches an empty text alone. Float and integer fields compare as numbers, so "01" matches
// 1 and a text that is no number matches nothing. The others compare without regard to case, so
// "s" matches "S".
bool DataFieldLink::valueMatches(const QString& text) const {
    const Field* shown = field();
    if (shown == nullptr)
        return false;
    const engine::Value current = value();
    if (current.isNull())
        return text.isEmpty();
    if (shown->fieldClass() == FieldClass::Float || shown->fieldClass() == FieldClass::Integer) {
        const auto number = format::tryStrToFloat(text.toStdString());
        return number && *number == current.toDouble();
    }
    return editText().compare(text, Qt::CaseInsensitive) == 0;
}

void DataFieldLink::setValue(const engine::Value& value) {
    Field* target = field();
    if (target == nullptr)
        return;
    target->setValue(value);
}

void DataFieldLink::setText(const QString& text) {
    Field* target = field();
    if (target == nullptr)
        return;
    target->setAsString(text.toStdString());
}

void DataFieldLink::onDataEvent(const dataset::DataEvent& event) {
    switch (event.kind) {
        case DataEventKind::Closed:
            reported_generation_ = 0;  // an unknown name is reported again at the next opening
            refreshControl();
            break;
        case DataEventKind::Opened:
        case DataEventKind::StateChanged:
        case DataEventKind::Scrolled:
        case DataEventKind::RecordChanged:
        case DataEventKind::DataSetChanged:
            // also after the source was given another data set, which announces nothing, and
            // after a reopening with the controls disabled
            checkField();
            refreshControl();
            break;
        case DataEventKind::FieldChanged: {
            const Field* shown = field();
            // An event that names no field may concern this one, and a calculated field may depend
            // on whichever field changed.
            if (event.field == nullptr || event.field == shown ||
                (shown != nullptr && shown->calculated()))
                refreshControl();
            break;
        }
        case DataEventKind::UpdateRecord:
            // Not run under runReported, unlike a refresh: an entry that cannot be written throws
            // on to the operation that asked for it.
            if (field() != nullptr && on_update_record_)
                on_update_record_();
            break;
    }
}

// Reports an unknown name once for each generation of fields; otherwise every scroll would bring
// the message again.
void DataFieldLink::checkField() {
    const dataset::Query* data_set = source_.activeDataSet();
    if (data_set == nullptr || field_name_.isEmpty() || field() != nullptr ||
        reported_generation_ == data_set->fieldsGeneration())
        return;
    // Noted before the message, so that events handled while it is shown do not report the name
    // again.
    reported_generation_ = data_set->fieldsGeneration();
    reportUnknownField(control_, field_name_);
}

ShowingRow::ShowingRow(const dataset::Query& data_set, std::size_t row) {
    // The data set is held by address and must outlive this object.
    paintedRow() = PaintedRow{&data_set, row};
}

ShowingRow::~ShowingRow() {
    paintedRow().reset();
}

}  // namespace korva::controls
