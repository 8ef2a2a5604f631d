/*
 * Shows the linked field's display text, as plain text so that markup in the data stays literal.
 */
#include "korva/controls/data_label.h"

namespace korva::controls {

DataLabel::DataLabel(QWidget* parent) : QLabel(parent), DataAwareControl(this) {
    setTextFormat(Qt::PlainText);
    link_.setOnDataChange([this] { setText(link_.displayText()); });
}

}  // namespace korva::controls
