/*
 * Shows the wait cursor application-wide from construction to destruction, nested instances
 * stacking their overrides.
 */
#include "korva/controls/wait_cursor.h"

#include <QApplication>

namespace korva::controls {

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

}  // namespace korva::controls
