#include "korva/controls/data_control_errors.h"

#include <exception>

#include <QFocusEvent>
#include <QWidget>

#include "korva/controls/dialog_service.h"
#include "korva/dataset/abort.h"

namespace korva::controls {

bool runReported(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const dataset::Abort&) {
        // the handler that aborted has already told the user whatever it wanted to
    } catch (const std::exception& error) {
        dialogs().error(QString::fromUtf8(error.what()));
    } catch (...) {
        dialogs().error(QStringLiteral("Erro inesperado no controle"));
    }
    return false;
}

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

bool leavesControl(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace korva::controls
