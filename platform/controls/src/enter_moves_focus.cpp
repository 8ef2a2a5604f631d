/*
 * Makes a plain Enter in one window move on the way Tab does. An application-wide event filter
 * narrows each key press to the window's focused control, then decides by the kind of control: a
 * grid may step to its next column, a cell editor and, by rule, a multi-line editor keep the key,
 * and other controls pass the focus on through focusNextControl. Returning true swallows the key,
 * while false lets the control handle it as usual.
 */
#include "korva/controls/enter_moves_focus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace korva::controls {
namespace {

bool isPlainEnter(const QKeyEvent& key) {
    // Enter on the numeric keypad carries KeypadModifier, so that bit is dropped before the test.
    // Shift+Enter and Ctrl+Enter still fail it.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

bool isMultiLine(const QWidget& widget) {
    return qobject_cast<const QPlainTextEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget);
}

// An editor open in a grid cell: Enter belongs to the grid's editing.
bool isInsideGrid(const QWidget& widget) {
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(parent))
            return true;
    }
    return false;
}

bool isColumnHidden(const QAbstractItemView& grid, int column) {
    const auto* table = qobject_cast<const QTableView*>(&grid);
    return table && table->isColumnHidden(column);
}

void selectNextColumn(QAbstractItemView& grid) {
    const QAbstractItemModel* model = grid.model();
    if (!model || model->columnCount() == 0 || model->rowCount() == 0)
        return;
    const QModelIndex current = grid.currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column_count = model->columnCount();
    int column = current.isValid() ? current.column() : -1;
    for (int step = 0; step < column_count; ++step) {
        // Wraps within the same row: with 4 columns, column 3 leads to (3 + 1) % 4 = 0, and having
        // no current cell (-1) also leads to 0. At most one full turn is made, so the loop ends
        // even when every column is hidden.
        column = (column + 1) % column_count;
        if (!isColumnHidden(grid, column))
            break;
    }
    grid.setCurrentIndex(model->index(row, column));
}

}  // namespace

EnterMovesFocus::EnterMovesFocus(QWidget& window, EnterKeyRules rules)
    : QObject(&window), window_(window), rules_(rules) {
    // Keys go to the focused control, so only the application sees them all first.
    qApp->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* focused = qobject_cast<QWidget*>(watched);
    // Only the first delivery: a key a control ignores travels on to its parents.
    if (!focused || focused != QApplication::focusWidget() || focused->window() != &window_) {
        return false;
    }
    if (!isPlainEnter(static_cast<const QKeyEvent&>(*event)))
        return false;

    if (auto* grid = qobject_cast<QAbstractItemView*>(focused);
        grid && rules_.in_grid == EnterInGrid::NextColumn) {
        selectNextColumn(*grid);
        return false;
    }
    if (isInsideGrid(*focused))
        return false;
    if (rules_.multi_line_keeps_enter && isMultiLine(*focused))
        return false;
    // The key is swallowed even when no other control can take the focus.
    focusNextControl(window_, *focused);
    return true;
}

void focusNextControl(QWidget& window, QWidget& from) {
    // The focus chain is a ring: coming back to the starting control means that nothing else
    // qualified, and the focus stays put.
    for (QWidget* next = from.nextInFocusChain(); next && next != &from;
         next = next->nextInFocusChain()) {
        if (next->window() == &window && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled() && next->isVisibleTo(&window)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace korva::controls
