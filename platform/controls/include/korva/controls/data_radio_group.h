// Radio groups: a captioned box of radio buttons laid out in columns, one per item, with a value
// per item (the item's caption when no values are given) and the index of the chosen item
// (-1: none). The data-aware group chooses the item whose value is the field's (numbers
// compared as numbers) and writes the chosen item's value into the field.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include "korva/controls/data_field_link.h"

class QButtonGroup;
class QRadioButton;

namespace korva::controls {

class RadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    explicit RadioGroup(QWidget* parent = nullptr);

    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);
    // Values beyond the items are ignored; items without a value take their caption.
    const QStringList& values() const { return values_; }
    void setValues(const QStringList& values);
    QString valueOf(int index) const;
    int columns() const { return columns_; }
    void setColumns(int columns);

    int itemIndex() const;
    void setItemIndex(int index);
    // The chosen item's value; empty without a choice.
    QString value() const { return valueOf(itemIndex()); }
    QRadioButton* button(int index) const;

  signals:
    // The user chose an item.
    void itemChosen(int index);

  protected:
    // The user clicked the item; false puts the previous choice back.
    virtual bool choose(int index);
    // The items or their values changed.
    virtual void itemsChanged() {}

  private:
    void buildButtons();
    void clicked(int index);

    QStringList items_;
    QStringList values_;
    int columns_ = 1;
    QButtonGroup* buttons_;
    int chosen_ = -1;  // the choice before the click being handled
};

class DataRadioGroup : public RadioGroup, public DataAwareControl {
    Q_OBJECT

  public:
    explicit DataRadioGroup(QWidget* parent = nullptr);

  protected:
    bool choose(int index) override;
    void itemsChanged() override { showField(); }

  private:
    void showField();
};

}  // namespace korva::controls
