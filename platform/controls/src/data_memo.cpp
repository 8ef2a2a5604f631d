/*
 * Edits a field as multi-line text. The first change by the user puts the record into edit mode,
 * and modified_ then marks text not yet written, which goes to the field when focus leaves or the
 * link asks for an update. Text set by the code itself runs under showing_, so it does not count
 * as the user's edit.
 */
#include "korva/controls/data_memo.h"

#include <algorithm>

#include <QFocusEvent>
#include <QTextCursor>
#include <QTextDocument>

#include "korva/controls/data_control_errors.h"
#include "korva/dataset/field.h"

namespace korva::controls {

DataMemo::DataMemo(QWidget* parent) : QPlainTextEdit(parent), DataAwareControl(this) {
    link_.setOnDataChange([this] { showField(); });
    link_.setOnUpdateRecord([this] {
        if (modified_)
            writeEntry();
    });
    // The document emits contentsChange before textChanged, so userEdited finds the span just
    // inserted.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        inserted_from_ = from;
        inserted_end_ = from + added;
    });
    connect(this, &QPlainTextEdit::textChanged, this, &DataMemo::userEdited);
}

void DataMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (leavesControl(*event) && modified_)
        writeOrKeepFocus(*this, [this] { writeEntry(); });
}

void DataMemo::showField() {
    if (!link_.bound())
        return;
    showing_ = true;
    setPlainText(link_.editText());
    showing_ = false;
    modified_ = false;
}

void DataMemo::writeEntry() {
    // If setText throws, modified_ stays set and the entry still counts as unwritten.
    if (link_.field() != nullptr)
        link_.setText(toPlainText());
    modified_ = false;
}

void DataMemo::userEdited() {
    if (showing_)
        return;
    // When the edit is refused, the field's text replaces what was typed.
    if (link_.bound() && !modified_ && !link_.beginEdit()) {
        showField();
        return;
    }
    modified_ = true;
    const int limit = effectiveMaxLength();
    const int excess = limit > 0 ? static_cast<int>(toPlainText().size()) - limit : 0;
    if (excess > 0) {
        // refuse the end of what was just typed or pasted, as an edit box does
        showing_ = true;
        // With limit 10 and 8 characters, pasting 5 at position 4 gives an excess of 3: the span
        // is 4 to 9, so 6 to 9 is removed.
        QTextCursor cursor(document());
        // a limit lowered below the text already there leaves that text alone
        cursor.setPosition(std::max(inserted_end_ - excess, inserted_from_));
        cursor.setPosition(inserted_end_, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        showing_ = false;
        setTextCursor(cursor);
    }
}

int DataMemo::effectiveMaxLength() const {
    // The control's own limit goes before the field's size; 0 means no limit.
    if (max_length_ > 0)
        return max_length_;
    const dataset::Field* shown = link_.field();
    return shown != nullptr ? shown->size() : 0;
}

}  // namespace korva::controls
