// A window that can be shown modally and ends with a result. Closing it any other way (the
// close button, Esc, close()) ends it with Cancel; canClose() may keep it open.
#pragma once

#include <QDialog>

namespace korva::controls {

enum class ModalResult { None, Ok, Cancel };

class ModalWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ModalWindow(QWidget* parent = nullptr);

    // Runs until the window closes and returns how it ended.
    ModalResult showModal();
    // Ends the window with `result` unless canClose() refuses.
    void closeWith(ModalResult result);
    ModalResult modalResult() const { return result_; }

    void accept() override { closeWith(ModalResult::Ok); }
    void reject() override { closeWith(ModalResult::Cancel); }

  protected:
    // Asked before every close; false keeps the window open (an editor asking to save).
    virtual bool canClose() { return true; }

  private:
    ModalResult result_ = ModalResult::None;  // None while open
};

}  // namespace korva::controls
