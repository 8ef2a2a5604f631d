// A field's display text, read-only: the data-aware label.
#pragma once

#include <QLabel>

#include "korva/controls/data_field_link.h"

namespace korva::controls {

class DataLabel : public QLabel, public DataAwareControl {
    Q_OBJECT

  public:
    explicit DataLabel(QWidget* parent = nullptr);
};

}  // namespace korva::controls
