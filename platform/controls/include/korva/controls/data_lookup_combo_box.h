// The lookup combo box: its items are the rows of a list source (a data source over another
// query), shown by the list field and keyed by the key field. Bound to a data field it shows
// the row whose key is the field's value and a choice writes that key into the field. Without
// a data field it keeps the list source's current row on the chosen item and follows that row
// when the window moves it (the requisition list's company combo).
// A choice also moves the list source to the chosen row, so the window can read its other
// columns.
#pragma once

#include <vector>

#include <QComboBox>

#include "korva/controls/data_field_link.h"
#include "korva/controls/data_source_link.h"
#include "korva/engine/value.h"

namespace korva::controls {

class DataLookupComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT

  public:
    explicit DataLookupComboBox(QWidget* parent = nullptr);

    dataset::DataSource* listSource() const { return list_.dataSource(); }
    void setListSource(dataset::DataSource* source);
    const QString& keyField() const { return key_field_; }
    void setKeyField(const QString& field_name);
    // The key field when empty.
    const QString& listField() const { return list_field_; }
    void setListField(const QString& field_name);

    // The chosen item's key; null without a choice.
    engine::Value keyValue() const;
    // Chooses the item with that key (none when no row has it), as the user would, but
    // without writing a data field.
    void setKeyValue(const engine::Value& key);

  private:
    // Unknown field names are told once, when the list opens or the names are set.
    void rebuildItems(bool tell_unknown);
    void showChoice();
    void chosen(int index);
    void moveListTo(int row);
    int rowOfKey(const engine::Value& key) const;

    DataSourceLink list_;
    QString key_field_;
    QString list_field_;
    std::vector<engine::Value> keys_;  // by item, the key field's value of that row
    bool moving_list_ = false;         // the combo itself is moving the list source
};

}  // namespace korva::controls
