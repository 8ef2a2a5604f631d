// The data-aware multi-line text: the field's text, written back when the memo loses the focus
// and when a post begins, as the data edit does.
#pragma once

#include <QPlainTextEdit>

#include "korva/controls/data_field_link.h"

namespace korva::controls {

class DataMemo : public QPlainTextEdit, public DataAwareControl {
    Q_OBJECT

  public:
    explicit DataMemo(QWidget* parent = nullptr);

    // Characters the user may type; 0 takes the field's size (none: no limit).
    int maxLength() const { return max_length_; }
    void setMaxLength(int length) { max_length_ = length > 0 ? length : 0; }
    bool isModified() const { return modified_; }

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void showField();
    void writeEntry();
    void userEdited();
    int effectiveMaxLength() const;

    int max_length_ = 0;
    bool modified_ = false;  // typed since the field was last shown or written
    bool showing_ = false;   // the text is being replaced by the field's, not by the user
    int inserted_from_ = 0;  // where the last change to the text began
    int inserted_end_ = 0;   // and where it ended
};

}  // namespace korva::controls
