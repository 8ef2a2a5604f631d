/*
 * Creates and configures Qt widgets through free functions that keep no state of their own. The
 * widgets are handed a parent as they are made, so Qt deletes them with it and callers hold
 * pointers they must not delete. The grid from panelGrid has the four columns addCodeRow fills,
 * with label, addDataEdit and addDataLabel making the parts. A code row answers F3 once its edit
 * and button are passed to f3Clicks, which addCodeRow does not do itself.
 */
#include "window_parts.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/data_edit.h"
#include "korva/controls/data_label.h"

namespace korva::requisitions::detail {

namespace {
constexpr int kCaptionWidth = 150;  // the captions' column, so the edits line up across panels
}

// The parent is taken from the layout, so the layout should already be set on its window when this
// is called.
QFrame* addPanel(QVBoxLayout& layout, const QString& object_name, int height) {
    auto* panel = new QFrame(layout.parentWidget());
    panel->setObjectName(object_name);
    panel->setFixedHeight(height);
    layout.addWidget(panel);
    return panel;
}

QGridLayout* panelGrid(QFrame& panel) {
    auto* grid = new QGridLayout(&panel);
    grid->setContentsMargins(4, 1, 4, 1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // This is a minimum: a caption wider than 150 pixels widens the column in its own panel and
    // shifts that panel's edits out of line.
    grid->setColumnMinimumWidth(0, kCaptionWidth);
    // The description column takes the spare width; the others keep to their contents.
    grid->setColumnStretch(3, 1);
    return grid;
}

QLabel* label(QWidget& parent, const QString& caption) {
    auto* made = new QLabel(caption, &parent);
    made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return made;
}

controls::DataEdit* addDataEdit(QWidget& parent, const QString& object_name,
                                dataset::DataSource& source, const QString& field, int width) {
    auto* edit = new controls::DataEdit(&parent);
    edit->setObjectName(object_name);
    edit->setDataSource(&source);
    edit->setFieldName(field);
    edit->setFixedWidth(width);
    return edit;
}

controls::DataLabel* addDataLabel(QWidget& parent, const QString& object_name,
                                  dataset::DataSource& source, const QString& field) {
    auto* text = new controls::DataLabel(&parent);
    text->setObjectName(object_name);
    text->setDataSource(&source);
    text->setFieldName(field);
    text->setStyleSheet(QStringLiteral("color: navy;"));
    return text;
}

CodeRow addCodeRow(QWidget& parent, QGridLayout& grid, int row, const QString& caption,
                   dataset::DataSource& source, const CodeRow::Names& names) {
    CodeRow made;
    made.edit = addDataEdit(parent, QString::fromUtf8(names.edit), source,
                            QString::fromUtf8(names.field), 80);
    made.button = new QToolButton(&parent);
    made.button->setObjectName(QString::fromUtf8(names.button));
    made.button->setText(QStringLiteral("..."));
    made.button->setFixedSize(22, 21);
    // Tab passes over the button, and clicking it leaves the keyboard focus in the edit.
    made.button->setFocusPolicy(Qt::NoFocus);
    made.text = addDataLabel(parent, QString::fromUtf8(names.text), source,
                             QString::fromUtf8(names.text_field));
    grid.addWidget(label(parent, caption), row, 0);
    grid.addWidget(made.edit, row, 1);
    grid.addWidget(made.button, row, 2);
    grid.addWidget(made.text, row, 3);
    return made;
}

// The filter keeps a reference to the button, so the button must live as long as the edit can
// receive keys.
void f3Clicks(QLineEdit& edit, QToolButton& button) {
    // A filter owned by the edit, so it goes with it and leaves the edit's own key handler free.
    class F3Filter : public QObject {
      public:
        F3Filter(QLineEdit& edit, QToolButton& button) : QObject(&edit), button_(button) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::KeyPress ||
                static_cast<QKeyEvent*>(event)->key() != Qt::Key_F3)
                return false;
            // On a disabled button click() does nothing, yet the key is still consumed by the
            // return below.
            button_.click();
            return true;
        }

      private:
        QToolButton& button_;
    };
    edit.installEventFilter(new F3Filter(edit, button));
}

QToolButton* itemButton(QWidget& parent, const QString& object_name, const QString& caption,
                        const QString& hint) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(object_name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(75, 25);
    button->setAutoRaise(false);
    // Font and palette are copied, changed and set back, so their other attributes stay as they
    // were.
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    return button;
}

}  // namespace korva::requisitions::detail
