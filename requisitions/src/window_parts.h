// The pieces the requisition windows lay out the same way: header panels with a caption column,
// code rows (edit, lookup button, description), the item buttons beside a grid.
#pragma once

#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korva::dataset {
class DataSource;
}

namespace korva::controls {
class DataEdit;
class DataLabel;
}  // namespace korva::controls

namespace korva::requisitions::detail {

// A full-width panel `height` pixels high at the end of `layout`.
QFrame* addPanel(QVBoxLayout& layout, const QString& object_name, int height);
// The grid a panel lays its rows in: captions in column 0.
QGridLayout* panelGrid(QFrame& panel);
QLabel* label(QWidget& parent, const QString& caption);
controls::DataEdit* addDataEdit(QWidget& parent, const QString& object_name,
                                dataset::DataSource& source, const QString& field, int width);
// A read-only description in navy.
controls::DataLabel* addDataLabel(QWidget& parent, const QString& object_name,
                                  dataset::DataSource& source, const QString& field);

struct CodeRow {
    struct Names {
        // UTF-8, as the sources are: a field may be named with accents.
        const char* edit;
        const char* field;
        const char* button;
        const char* text;
        const char* text_field;
    };
    controls::DataEdit* edit = nullptr;
    QToolButton* button = nullptr;
    controls::DataLabel* text = nullptr;
};
// Caption, code edit, lookup button and description on `row` of `grid`.
CodeRow addCodeRow(QWidget& parent, QGridLayout& grid, int row, const QString& caption,
                   dataset::DataSource& source, const CodeRow::Names& names);

// F3 (key code 114) in `edit`, a data edit or a plain one, clicks `button`.
void f3Clicks(QLineEdit& edit, QToolButton& button);

// A 75 by 25 speed button in navy bold.
QToolButton* itemButton(QWidget& parent, const QString& object_name, const QString& caption,
                        const QString& hint);

}  // namespace korva::requisitions::detail
