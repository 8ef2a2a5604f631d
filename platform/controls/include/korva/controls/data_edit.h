// The data-aware edit box. It shows the field's display text while it is not focused and its
// editable text while it is; what the user types is written into the field when the edit
// loses the focus, and when a post begins, so a post right after typing loses nothing.
// Text the field cannot take (letters in a number field) is reported through the dialog
// service, and the typed text and the focus stay in the edit.
//
// Enter, exit and key-down handlers are plain settable functions, so a window can take one,
// detach it and attach it again. The exit handler runs after the field was written; a silent
// abort thrown by it keeps the focus in the edit, and any other error is shown through the
// dialog service and keeps the focus too.
#pragma once

#include <functional>

#include <QLineEdit>

#include "korva/controls/data_field_link.h"

namespace korva::controls {

enum class CharCase { Normal, Upper, Lower };

class DataEdit : public QLineEdit, public DataAwareControl {
    Q_OBJECT

  public:
    using Handler = std::function<void(DataEdit& sender)>;
    // Returns true when it took the key, which the edit then ignores.
    using KeyHandler = std::function<bool(DataEdit& sender, QKeyEvent& key)>;

    explicit DataEdit(QWidget* parent = nullptr);

    CharCase charCase() const { return char_case_; }
    void setCharCase(CharCase char_case);
    // Hides QLineEdit's: 0 takes the field's size (no limit for a field without one).
    int maxLength() const { return max_length_; }
    void setMaxLength(int length);

    const Handler& onEnter() const { return on_enter_; }
    void setOnEnter(Handler handler) { on_enter_ = std::move(handler); }
    const Handler& onExit() const { return on_exit_; }
    void setOnExit(Handler handler) { on_exit_ = std::move(handler); }
    const KeyHandler& onKeyDown() const { return on_key_down_; }
    void setOnKeyDown(KeyHandler handler) { on_key_down_ = std::move(handler); }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showField();
    void writeEntry();
    void applyMaxLength();
    void userEdited();

    CharCase char_case_ = CharCase::Normal;
    int max_length_ = 0;
    Handler on_enter_;
    Handler on_exit_;
    KeyHandler on_key_down_;
};

}  // namespace korva::controls
