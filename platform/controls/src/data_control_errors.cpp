/*
 * Shared handling of entry errors in data controls: a failed write brings the focus back, and an
 * unknown field name is reported together with its control.
 */
#include "korva/controls/data_control_errors.h"

#include <QFocusEvent>
#include <QWidget>

#include "korva/controls/dialog_service.h"

namespace korva::controls {

bool writeOrKeepFocus(QWidget& control, const std::function<void()>& write) {
    if (runReported(write))
        return true;
    control.setFocus(Qt::OtherFocusReason);
    return false;
}

void reportUnknownField(const QWidget& control, const QString& field_name) {
    dialogs().error(
        QStringLiteral("%1: campo '%2' não encontrado").arg(control.objectName(), field_name));
}

// Switching windows or opening a popup is not leaving, so it triggers no write.
bool leavesControl(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace korva::controls
