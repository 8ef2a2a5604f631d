// The one binding of a data-aware control to a field: a data source and a field name. The
// link finds the field again whenever the data set's fields were replaced (told or not: a data
// set with its controls disabled announces nothing), tells the control to show the field again
// whenever the row, the field or the data set changes, asks the control to write what the
// user typed when a post begins, and puts the data set into edit state when the user starts
// changing a value. It is a child of its control, so a control grid finds the links of its
// panel with findChildren.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <QObject>
#include <QString>

#include "korva/controls/data_source_link.h"
#include "korva/engine/value.h"

class QWidget;

namespace korva::dataset {
class Field;
class Query;
}  // namespace korva::dataset

namespace korva::controls {

class DataFieldLink : public QObject {
    Q_OBJECT

  public:
    explicit DataFieldLink(QWidget& control);

    QWidget& control() const { return control_; }

    dataset::DataSource* dataSource() const { return source_.dataSource(); }
    void setDataSource(dataset::DataSource* source);
    const QString& fieldName() const { return field_name_; }
    void setFieldName(const QString& field_name);
    // A source and a field name were given: the control edits a field, not just its text.
    bool bound() const { return dataSource() != nullptr && !field_name_.isEmpty(); }
    // The field while its data set is open; null otherwise or when the name is unknown, which
    // is reported through the dialog service when the data set opens.
    dataset::Field* field() const;

    // The control shows the field again (its value, or nothing without a field).
    void setOnDataChange(std::function<void()> handler) { on_data_change_ = std::move(handler); }
    // A post begins: the control writes its pending entry; an error stops the post.
    void setOnUpdateRecord(std::function<void()> handler) {
        on_update_record_ = std::move(handler);
    }
    void refreshControl();

    // The user starts changing the value: with the source's autoEdit the row goes into edit
    // (an empty data set into insert). False when the row cannot be changed; the control then
    // shows the field again. Errors of the data set's handlers are reported, not raised.
    bool beginEdit();

    // What the control shows: the current row's value, or the row a control grid is painting.
    engine::Value value() const;
    QString displayText() const;  // through the field's display format
    QString editText() const;     // as typed: no display format
    // Whether the value is `text` as a check box or radio group value: numbers compared as
    // numbers ("1" matches 1.0), other fields without regard to case; null matches "".
    bool valueMatches(const QString& text) const;

    // Writing; conversion and data set errors are raised for the caller to report.
    void setValue(const engine::Value& value);
    void setText(const QString& text);

  private:
    void onDataEvent(const dataset::DataEvent& event);
    // Reports a name the open data set's fields do not have, once per set of fields.
    void checkField();

    QWidget& control_;
    DataSourceLink source_;
    QString field_name_;
    mutable dataset::Field* field_ = nullptr;     // found in the fields of field_generation_
    mutable std::uint64_t field_generation_ = 0;  // 0: nothing found yet
    std::uint64_t reported_generation_ = 0;       // the fields an unknown name was reported for
    std::function<void()> on_data_change_;
    std::function<void()> on_update_record_;
    bool starting_edit_ = false;  // the control keeps the user's entry while the row goes into edit
};

// What every data-aware control offers about its binding; each control class derives from its
// Qt widget first and from this second, so the link is made once the widget exists.
class DataAwareControl {
  public:
    DataFieldLink& fieldLink() { return link_; }
    dataset::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(dataset::DataSource* source) { link_.setDataSource(source); }
    const QString& fieldName() const { return link_.fieldName(); }
    void setFieldName(const QString& field_name) { link_.setFieldName(field_name); }
    dataset::Field* field() const { return link_.field(); }

  protected:
    explicit DataAwareControl(QWidget* control) : link_(*control) {}
    ~DataAwareControl() = default;

    DataFieldLink link_;
};

// While a control grid paints the panel of another row, the links over `data_set` read that
// row instead of the current one.
class ShowingRow {
  public:
    ShowingRow(const dataset::Query& data_set, std::size_t row);
    ~ShowingRow();
    ShowingRow(const ShowingRow&) = delete;
    ShowingRow& operator=(const ShowingRow&) = delete;
};

}  // namespace korva::controls
