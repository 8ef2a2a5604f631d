// The data-aware combo box over a fixed list of items. As a drop-down list (not editable) it
// shows the item whose text is the field's (without regard to case or trailing blanks), or
// nothing, and a choice writes the field at once. Editable, it also takes typed text, written
// when the combo loses the focus or a post begins.
#pragma once

#include <QComboBox>
#include <QStringList>

#include "korva/controls/data_field_link.h"

namespace korva::controls {

class DataComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT

  public:
    explicit DataComboBox(QWidget* parent = nullptr);

    // Replaces the items, sorted when sorted() is on.
    void setItems(const QStringList& items);
    QStringList items() const;
    bool sorted() const { return sorted_; }
    void setSorted(bool sorted);

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void showField();
    void chosen(int index);
    void typed();
    void writeEntry();

    bool sorted_ = false;
    bool modified_ = false;  // editable: text typed and not yet written
};

}  // namespace korva::controls
