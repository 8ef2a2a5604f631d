// The data-aware check box: the field holds the checked or the unchecked value ("1" and "0",
// "S" and "N"...), compared as the field's type reads them. A null field or any other value
// shows the box partially checked, so a value the window does not know is not mistaken for
// "unchecked"; a click then checks it, and clicks go between checked and unchecked only.
// A click writes the field at once.
#pragma once

#include <QCheckBox>

#include "korva/controls/data_field_link.h"

namespace korva::controls {

class DataCheckBox : public QCheckBox, public DataAwareControl {
    Q_OBJECT

  public:
    explicit DataCheckBox(QWidget* parent = nullptr);

    const QString& valueChecked() const { return value_checked_; }
    void setValueChecked(const QString& value);
    const QString& valueUnchecked() const { return value_unchecked_; }
    void setValueUnchecked(const QString& value);

  protected:
    void nextCheckState() override;

  private:
    void showField();

    QString value_checked_ = QStringLiteral("1");
    QString value_unchecked_ = QStringLiteral("0");
};

}  // namespace korva::controls
