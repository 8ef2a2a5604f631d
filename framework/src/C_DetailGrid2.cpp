/*
 * Adds, changes or views one row of a caller's query in a modal window, and deletes one after a
 * question. The window methods set MainTable, run the window and afterwards drop an edit still
 * open. Saving writes the cached change inside a database transaction and clears the cache only
 * after the commit. When updates are barred, SaveObjectsNow makes the next activation disable
 * buttons, menu items and grids; their old states stay in saved_objects_ until a new record
 * restores them.
 */
#include "korva/framework/C_DetailGrid2.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

#include "base_form_parts.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/dialog_service.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/exception_guard.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/popup_menu.h"
#include "korva/dataset/database.h"
#include "korva/dataset/query.h"
#include "korva/framework/session_restrictions.h"
#include "korva/library/global_routines.h"

namespace korva::framework {

namespace {

const QString kSpeedButton = QStringLiteral("TSpeedButton");
const QString kMenuItem = QStringLiteral("TMenuItem");
const QString kDataGrid = QStringLiteral("TDBGrid");

bool isEditing(const dataset::Query& query) {
    return query.state() == dataset::DataSetState::Edit ||
           query.state() == dataset::DataSetState::Insert;
}

// The design class of a component the lock acts on; empty for any other component.
QString lockClassOf(const QObject& component) {
    // Qt names its own helper children with a qt_ prefix, such as a tool bar's extension button;
    // those and unnamed objects stay out of the lock. B_Sair and Sair1 stay out as well, so a
    // locked editor can still be closed by button or Esc.
    if (component.objectName().isEmpty() || component.objectName().startsWith(QLatin1String("qt_")))
        return {};
    if (qobject_cast<const QToolButton*>(&component))
        return component.objectName() == QLatin1String("B_Sair") ? QString() : kSpeedButton;
    if (const auto* item = qobject_cast<const QAction*>(&component))
        return item->isSeparator() || item->objectName() == QLatin1String("Sair1") ? QString()
                                                                                   : kMenuItem;
    if (qobject_cast<const controls::DataGrid*>(&component))
        return kDataGrid;
    return {};
}

bool isReadOnly(const QAbstractItemView& grid) {
    return grid.editTriggers() == QAbstractItemView::NoEditTriggers;
}

}  // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : ToolBarWindow(parent, 8) {
    setObjectName(QStringLiteral("F_DetailGrid2"));
    setWindowTitle(QStringLiteral("F_DetailGrid2"));
    resize(535, 245);

    QToolBar& bar = *ToolBar1();
    const auto button = [&bar](const char* name, const char* caption, const char* hint) {
        return addCaptionButton(bar, name, caption, hint, {76, 26});
    };
    b_novo_ = button("B_Novo", "&Novo", "Grava e insere um novo registro");
    b_grava_ = button("B_Grava", "&Grava", "Grava e fecha a tela");
    b_sair_ = button("B_Sair", "&Sair", "Fechar a tela");
    connect(b_novo_, &QToolButton::clicked, this, detail::guarded([this] { B_NovoClick(); }));
    connect(b_grava_, &QToolButton::clicked, this, detail::guarded([this] { B_GravaClick(); }));
    connect(b_sair_, &QToolButton::clicked, this, detail::guarded([this] { B_SairClick(); }));

    using controls::ShortcutKey;
    popup_menu1_ = new controls::PopupMenu(*this, QStringLiteral("PopupMenu1"));
    popup_menu1_->addItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), ShortcutKey::Ins,
                          *b_novo_);
    popup_menu1_->addItem(QStringLiteral("Grava1"), QStringLiteral("&Grava"), ShortcutKey::CtrlS,
                          *b_grava_);
    popup_menu1_->addDivider(QStringLiteral("N1"));
    popup_menu1_->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), ShortcutKey::Esc,
                          *b_sair_);
    // For a detail grid of the derived editor: its shortcuts work while that grid has the focus.
    popup_menu2_ = new QMenu(this);
    popup_menu2_->setObjectName(QStringLiteral("PopupMenu2"));
    const auto grid_item = [this](const char* name, const char* caption, ShortcutKey key) {
        QAction* item = popup_menu2_->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcuts(controls::keySequences(key));
        // The default context covers the whole window, and Ins also belongs to Novo1. This one
        // limits the key to the widget that carries the action and its children.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    };
    grid_item("Adiciona1", "&Adiciona", ShortcutKey::Ins);
    grid_item("Modifica1", "&Modifica", ShortcutKey::AltEnter);
    grid_item("Exclui1", "&Exclui", ShortcutKey::CtrlDel);

    // Key preview: Enter moves on, walks a grid's columns, and starts a new line in a memo.
    new controls::EnterMovesFocus(*this, {controls::EnterInGrid::NextColumn, true});
    // ExcluiRegistro and Grava call OnCommit without testing it, so it needs a callable even when
    // a derived editor sets none. OnShow is tested before each call, since the lock sets it to
    // null.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    OnShow = [this] { FormShow(); };
}

TF_DetailGrid2::~TF_DetailGrid2() = default;

QAction* TF_DetailGrid2::menuItem(const char* object_name) const {
    return detail::menuItemOf(*this, object_name);
}

// The actions are added to the grid itself because their shortcuts work only from a widget that
// holds them. popup() takes screen coordinates, hence mapToGlobal.
void TF_DetailGrid2::usePopupMenu2(QWidget& grid) {
    grid.addActions(popup_menu2_->actions());
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        &grid, &QWidget::customContextMenuRequested, popup_menu2_,
        [this, &grid](const QPoint& position) { popup_menu2_->popup(grid.mapToGlobal(position)); });
}

void TF_DetailGrid2::readRestrictions() {
    const SessionRestrictions restrictions = readSessionRestrictions();
    NO_Insert = restrictions.no_insert;
    NO_Update = restrictions.no_update;
    NO_Delete = restrictions.no_delete;
}

void TF_DetailGrid2::cancelPendingEdit() {
    if (MainTable && isEditing(*MainTable))
        MainTable->cancel();
}

// A former lock is undone before the window opens, so a new record gets its buttons and show
// handler back after an earlier locked change. SaveObjectsNow is cleared so that activation does
// not lock again.
void TF_DetailGrid2::NovoRegistro(dataset::Query& MTable) {
    readRestrictions();
    undoLock();
    MainTable = &MTable;
    SaveObjectsNow = false;
    Novo();
    showModal();
    cancelPendingEdit();
}

void TF_DetailGrid2::AlteraRegistro(dataset::Query& MTable) {
    MainTable = &MTable;
    readRestrictions();
    // An earlier lock left OnShow null with the handler in the first saved entry. It is put back
    // so this show runs it; with NO_Update set, FormActivate then takes it away again.
    if (!OnShow && !saved_objects_.empty())
        OnShow = saved_objects_.front().OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    showModal();
    cancelPendingEdit();
}

void TF_DetailGrid2::ConsultaRegistro(dataset::Query& MTable) {
    MainTable = &MTable;
    setViewButtonsEnabled(false);
    viewing_ = true;
    // The destructor ends the view on an exception too. It runs after cancelPendingEdit, so
    // viewing_ is still set while the window closes and canClose asks nothing.
    struct EndView {
        TF_DetailGrid2& editor;
        ~EndView() {
            editor.viewing_ = false;
            editor.setViewButtonsEnabled(true);
        }
    } end_view{*this};
    showModal();
    // A view saves nothing: whatever was typed is dropped.
    cancelPendingEdit();
}

// The menu items are switched with the buttons because the Ins and Ctrl+S shortcuts belong to
// them.
void TF_DetailGrid2::setViewButtonsEnabled(bool enabled) {
    b_grava_->setEnabled(enabled);
    b_novo_->setEnabled(enabled);
    menuItem("Grava1")->setEnabled(enabled);
    menuItem("Novo1")->setEnabled(enabled);
}

// OnCommit(true) runs before the commit, so an exception from it rolls back the delete too;
// Cancela then drops the cached deletion and the error goes on to the caller. A transaction
// already open is used, and is ended here as well.
void TF_DetailGrid2::ExcluiRegistro(dataset::Query& MTable) {
    if (controls::dialogs().confirmYesNo(QStringLiteral("Deseja excluir registro?")) !=
        controls::Answer::Yes)
        return;
    MainTable = &MTable;
    dataset::Database& database = *MTable.database();
    if (!database.inTransaction())
        database.startTransaction();
    try {
        MTable.deleteRecord();
        MTable.applyUpdates();
        OnCommit(true);
        if (database.inTransaction())
            database.commit();
    } catch (...) {
        if (database.inTransaction())
            database.rollback();
        Cancela();
        throw;
    }
    MTable.commitUpdates();
}

void TF_DetailGrid2::Novo() {
    MainTable->insert();
}

// Only a row in Browse is switched to edit. After a failed save this matters: if post() had
// succeeded the row is in Browse and is reopened; if post() itself failed it is still being edited
// and is left alone.
void TF_DetailGrid2::Altera() {
    if (MainTable->state() == dataset::DataSetState::Browse)
        MainTable->edit();
}

void TF_DetailGrid2::Cancela() {
    MainTable->cancelUpdates();
}

void TF_DetailGrid2::ExecutaOnExit() {
    writeFocusedEntry(true);
}

// Makes the focused edit of this window write its text to the field, as when the user leaves it.
// The exit handler is taken off first, so clearing the focus cannot start it; it then runs once
// here, or not at all when run_exit_handler is false.
void TF_DetailGrid2::writeFocusedEntry(bool run_exit_handler) {
    auto* edit = qobject_cast<controls::DataEdit*>(QApplication::focusWidget());
    if (!edit || edit->window() != this)
        return;
    const controls::DataEdit::Handler handler = edit->onExit();
    edit->setOnExit({});
    // Handler and focus are put back even when the handler throws, so the user returns to the same
    // edit. A disabled or hidden edit gets no focus.
    struct Reattach {
        controls::DataEdit& edit;
        const controls::DataEdit::Handler& handler;
        ~Reattach() {
            edit.setOnExit(handler);
            if (edit.isEnabled() && edit.isVisible())
                edit.setFocus();
        }
    } reattach{*edit, handler};
    // Leaving the edit writes its text into the field without the handler.
    edit->clearFocus();
    if (run_exit_handler && handler)
        handler(*edit);
}

// The exit handler runs before the save starts its transaction, so an exception from it leaves
// nothing of this save to roll back. commitUpdates comes last: until the database has committed,
// the cached change is needed for a retry.
void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    dataset::Database& database = *MainTable->database();
    if (!database.inTransaction())
        database.startTransaction();
    try {
        MainTable->post();
        MainTable->applyUpdates();
        OnCommit(false);
        if (database.inTransaction())
            database.commit();
    } catch (...) {
        // The cached change stays: the row goes back to edit with what was typed, to retry.
        if (database.inTransaction())
            database.rollback();
        Altera();
        throw;
    }
    MainTable->commitUpdates();
}

// An exception from Grava skips the insert, so the unsaved row stays in the editor. OnShow is
// called by hand because the window is already visible and gets no new show event.
void TF_DetailGrid2::B_NovoClick() {
    Grava();
    Novo();
    if (OnShow)
        OnShow();
}

void TF_DetailGrid2::B_GravaClick() {
    Grava();
    closeWith(controls::ModalResult::Ok);
}

void TF_DetailGrid2::B_SairClick() {
    closeWith(controls::ModalResult::Cancel);
}

// Nothing is asked in a view, under NO_Update, without cached updates or when no change is found.
// Otherwise Yes saves, No drops the changes and Cancel keeps the window open.
bool TF_DetailGrid2::canClose() {
    // What is typed in the focused edit counts as a change.
    if (MainTable && isEditing(*MainTable))
        writeFocusedEntry(false);
    if (!MainTable || NO_Update || viewing_ || !MainTable->cachedUpdates() ||
        (!MainTable->updatesPending() && !library::RegistroModificado(MainTable)))
        return true;
    switch (controls::dialogs().confirmYesNoCancel(
        QStringLiteral("Dados alterados. Deseja gravar o registro?"))) {
        case controls::Answer::Cancel:
            return false;
        case controls::Answer::Yes:
            // A failed save is shown and keeps the editor open.
            return controls::runReported([this] { Grava(); });
        case controls::Answer::No:
            Cancela();
            return true;
    }
    return true;
}

void TF_DetailGrid2::FormShow() {
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

void TF_DetailGrid2::showEvent(QShowEvent* event) {
    ToolBarWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Errors are reported here because Qt does not support exceptions passing through its event
    // handlers. OnShow must run before FormActivate, since the lock sets it to null; its own block
    // keeps a failure in it from preventing the lock.
    controls::runReported([this] {
        if (OnShow)
            OnShow();
    });
    // The lock does not wait for the window manager's activation.
    controls::runReported([this] { FormActivate(); });
}

bool TF_DetailGrid2::event(QEvent* event) {
    const bool handled = ToolBarWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        controls::runReported([this] { FormActivate(); });
    return handled;
}

void TF_DetailGrid2::FormActivate() {
    if (!SaveObjectsNow)
        return;
    SaveObjectsNow = false;
    // A second lock before the next new record keeps the states the first one saved.
    if (saved_objects_.empty())
        saved_objects_.push_back({});
    // The first entry holds no component, just the show handler. When a second lock finds OnShow
    // already null, the stored handler is kept.
    if (OnShow)
        saved_objects_.front().OnShow = OnShow;
    OnShow = nullptr;
    // Example: B_Grava is enabled at the first lock and saved as true. A second lock finds it
    // disabled, but it is already listed, so undoLock still restores true.
    const auto saved = [this](const QObject* component) {
        for (const TSavedObject& entry : saved_objects_)
            if (entry.SavedObject == component)
                return true;
        return false;
    };
    for (QObject* component : findChildren<QObject*>()) {
        const QString lock_class = lockClassOf(*component);
        if (lock_class.isEmpty())
            continue;
        if (lock_class == kDataGrid) {
            auto* grid =
                static_cast<QAbstractItemView*>(qobject_cast<controls::DataGrid*>(component));
            if (!saved(component))
                saved_objects_.push_back({component, lock_class, true, isReadOnly(*grid), {}});
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else if (auto* button = qobject_cast<QToolButton*>(component)) {
            if (!saved(component))
                saved_objects_.push_back({component, lock_class, button->isEnabled(), false, {}});
            button->setEnabled(false);
        } else if (auto* item = qobject_cast<QAction*>(component)) {
            if (!saved(component))
                saved_objects_.push_back({component, lock_class, item->isEnabled(), false, {}});
            item->setEnabled(false);
        }
    }
}

void TF_DetailGrid2::undoLock() {
    if (saved_objects_.empty())
        return;
    if (saved_objects_.front().OnShow)
        OnShow = saved_objects_.front().OnShow;
    // Starts at 1 because entry 0 carries only OnShow.
    for (std::size_t index = 1; index < saved_objects_.size(); ++index) {
        const TSavedObject& entry = saved_objects_[index];
        QObject* component = entry.SavedObject;
        if (!component)
            continue;
        if (entry.SavedClass == kDataGrid) {
            static_cast<QAbstractItemView*>(qobject_cast<controls::DataGrid*>(component))
                ->setEditTriggers(entry.ReadOnly ? QAbstractItemView::NoEditTriggers
                                                 : QAbstractItemView::DoubleClicked |
                                                       QAbstractItemView::EditKeyPressed |
                                                       QAbstractItemView::AnyKeyPressed);
        } else if (auto* button = qobject_cast<QToolButton*>(component)) {
            button->setEnabled(entry.Enabled);
        } else if (auto* item = qobject_cast<QAction*>(component)) {
            item->setEnabled(entry.Enabled);
        }
    }
    saved_objects_.clear();
}

}  // namespace korva::framework
