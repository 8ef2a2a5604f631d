/*
 * Edits a data field as text, in its edit form while focused and in its display form otherwise.
 * Typing opens the data set's edit; the text is written when the focus leaves or the data set asks
 * for pending entries, and QLineEdit's modified flag tells whether there is something to write.
 * The handlers for entering, leaving and keys run under runReported, so their failures stay out of
 * Qt's event handling.
 */
#include "korva/controls/data_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include "korva/controls/data_control_errors.h"
#include "korva/dataset/field.h"

namespace korva::controls {

namespace {

QString cased(const QString& text, CharCase char_case) {
    switch (char_case) {
        case CharCase::Upper:
            return text.toUpper();
        case CharCase::Lower:
            return text.toLower();
        case CharCase::Normal:
            break;
    }
    return text;
}

// Turns whatever reaches the edit (typed, pasted or shown) to one letter case.
class CaseValidator : public QValidator {
  public:
    CaseValidator(CharCase char_case, QObject* parent) : QValidator(parent), case_(char_case) {}

    // Rewrites the input in place and accepts all of it, so a letter changes case but is not
    // refused.
    State validate(QString& input, int&) const override {
        input = cased(input, case_);
        return Acceptable;
    }

  private:
    CharCase case_;
};

// QLineEdit's own default.
constexpr int kUnlimitedLength = 32767;

}  // namespace

DataEdit::DataEdit(QWidget* parent) : QLineEdit(parent), DataAwareControl(this) {
    link_.setOnDataChange([this] {
        // The length comes before the text: with the limit of a narrower field still set, setText
        // would cut the new value.
        applyMaxLength();
        showField();
    });
    link_.setOnUpdateRecord([this] {
        if (isModified())
            writeEntry();
    });
    connect(this, &QLineEdit::textEdited, this, &DataEdit::userEdited);
}

void DataEdit::setCharCase(CharCase char_case) {
    char_case_ = char_case;
    delete validator();
    if (char_case != CharCase::Normal)
        setValidator(new CaseValidator(char_case, this));
    setText(cased(text(), char_case));  // the text shown takes the case too
}

void DataEdit::setMaxLength(int length) {
    max_length_ = length > 0 ? length : 0;
    applyMaxLength();
}

void DataEdit::focusInEvent(QFocusEvent* event) {
    // Coming back from a popup or another window is not entering: the text stays and no handler
    // runs. On a real entry, text still modified after a failed write is kept for correction.
    const bool entering = leavesControl(*event);
    // before QLineEdit selects the text a Tab brings the focus into
    if (entering && !isModified())
        showField();
    QLineEdit::focusInEvent(event);
    if (entering && on_enter_)
        runReported([this] { on_enter_(*this); });
}

void DataEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(*event))
        return;
    // After a failed write the typed text stays, the focus returns and the exit handler is not
    // called.
    if (isModified() && !writeOrKeepFocus(*this, [this] { writeEntry(); }))
        return;
    // The edit has lost the focus by now, so this changes it to the display form.
    showField();
    if (on_exit_ && !runReported([this] { on_exit_(*this); }))
        setFocus(Qt::OtherFocusReason);
}

void DataEdit::keyPressEvent(QKeyEvent* event) {
    if (on_key_down_) {
        bool taken = false;
        // a failing handler takes the key too: whatever it was meant to start did not happen
        if (!runReported([&] { taken = on_key_down_(*this, *event); }) || taken) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DataEdit::showField() {
    if (!link_.bound())
        return;  // a plain edit keeps whatever it was given
    setText(cased(hasFocus() ? link_.editText() : link_.displayText(), char_case_));
}

void DataEdit::writeEntry() {
    // The flag falls after the write, so an entry whose write throws stays pending.
    if (link_.field() != nullptr)
        link_.setText(text());
    setModified(false);
}

void DataEdit::applyMaxLength() {
    int length = max_length_;
    // A length set by the window wins over the field's size.
    if (length == 0) {
        const dataset::Field* shown = link_.field();
        length = shown != nullptr && shown->size() > 0 ? shown->size() : kUnlimitedLength;
    }
    QLineEdit::setMaxLength(length);
}

void DataEdit::userEdited() {
    // textEdited comes after the text has changed, so a refused edit has to be undone by showing
    // the field again.
    if (link_.bound() && !link_.beginEdit())
        showField();
}

}  // namespace korva::controls
