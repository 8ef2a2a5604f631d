// The modal editor of one record of a caller's query: new, change, view and delete; the save
// posts the row and applies its cached updates inside a transaction, so a failure loses
// nothing; closing with unsaved changes asks Yes, No or Cancel; a change without the update
// right locks every speed button and menu item but the exit ones.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>

#include "korva/framework/tool_bar_window.h"

class QAction;
class QMenu;
class QToolButton;

namespace korva::controls {
class PopupMenu;
}

namespace korva::dataset {
class Query;
}

namespace korva::framework {

// A component's state kept while the editor is locked read-only.
struct TSavedObject {
    QPointer<QObject> SavedObject;  // the component; null in entry 0
    QString SavedClass;             // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = true;
    bool ReadOnly = false;
    std::function<void()> OnShow;  // entry 0: the window's show handler
};

class TF_DetailGrid2 : public ToolBarWindow {
    Q_OBJECT
  public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);
    ~TF_DetailGrid2() override;

    dataset::Query* MainTable = nullptr;  // the caller's query being edited
    controls::ModalResult ButtonResult = controls::ModalResult::None;  // free for derived editors
    QWidget* FirstTabField = nullptr;  // focused when the editor is shown
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the transaction after the cached updates are applied: false for a save,
    // true for a delete. A derived editor writes related rows here.
    std::function<void(bool deleting)> OnCommit;
    std::function<void()> OnCancel;  // free for derived editors

    QToolButton* B_Novo() const { return b_novo_; }
    QToolButton* B_Grava() const { return b_grava_; }
    QToolButton* B_Sair() const { return b_sair_; }
    controls::PopupMenu* PopupMenu1() const { return popup_menu1_; }
    QMenu* PopupMenu2() const { return popup_menu2_; }
    // Gives PopupMenu2 to the derived editor's detail grid: its menu and its shortcuts.
    void usePopupMenu2(QWidget& grid);
    QAction* menuItem(const char* object_name) const;

    // Each takes the caller's query, open, with cached updates and an update object, positioned
    // on the record for change, view and delete.
    void NovoRegistro(dataset::Query& MTable);
    void AlteraRegistro(dataset::Query& MTable);
    void ConsultaRegistro(dataset::Query& MTable);
    void ExcluiRegistro(dataset::Query& MTable);

    virtual void Novo();
    virtual void Grava();
    void Altera();
    void Cancela();
    // Runs the focused data edit's exit handler once, after its entry reached its field.
    void ExecutaOnExit();

    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    virtual void FormShow();
    virtual void FormActivate();

    // Entries saved by a read-only lock: 0 is the show handler, then the locked components.
    const std::vector<TSavedObject>& savedObjects() const { return saved_objects_; }

  protected:
    bool canClose() override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

    // The show handler in use; detached while the editor is locked read-only.
    std::function<void()> OnShow;

  private:
    void readRestrictions();
    // Moves the focused data edit's text into its field, running its exit handler or not.
    void writeFocusedEntry(bool run_exit_handler);
    void undoLock();
    void cancelPendingEdit();
    void setViewButtonsEnabled(bool enabled);

    QToolButton* b_novo_ = nullptr;
    QToolButton* b_grava_ = nullptr;
    QToolButton* b_sair_ = nullptr;
    controls::PopupMenu* popup_menu1_ = nullptr;
    QMenu* popup_menu2_ = nullptr;
    std::vector<TSavedObject> saved_objects_;  // empty: nothing locked
    bool SaveObjectsNow = false;               // lock at the next activation
    bool viewing_ = false;                     // ConsultaRegistro is showing the row
};

}  // namespace korva::framework
