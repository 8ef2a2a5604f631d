// Query: edit, insert, post, cancel and delete of the current row.
#include <algorithm>

#include "korva/dataset/database.h"
#include "korva/dataset/dataset_error.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"

namespace korva::dataset {

using engine::Value;

namespace {

bool editing(DataSetState state) {
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

}  // namespace

void Query::edit() {
    requireActive();
    if (editing(state_))
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    if (events.before_edit)
        events.before_edit(*this);
    edit_row_ = currentRow();
    state_ = DataSetState::Edit;
    modified_ = false;
    notify(DataEventKind::StateChanged);
    if (events.after_edit)
        events.after_edit(*this);
}

void Query::insert() {
    beginInsert(false);
}

void Query::append() {
    beginInsert(true);
}

// The current row stays where it was until the new row is posted, so an abort or a cancel
// leaves the cursor untouched.
void Query::beginInsert(bool at_end) {
    requireActive();
    checkBrowseMode();
    if (events.before_insert)
        events.before_insert(*this);
    if (events.before_scroll)
        events.before_scroll(*this);
    insert_at_ = at_end || isEmpty() ? rows_.size() : visible_[current_];
    edit_row_ = Row{next_row_id_++, std::vector<Value>(fields_.size()), false};
    state_ = DataSetState::Insert;
    notify(DataEventKind::StateChanged);
    try {
        if (events.on_new_record)
            events.on_new_record(*this);
        calculateFields(edit_row_);
    } catch (...) {
        edit_row_ = Row{};
        state_ = DataSetState::Browse;
        modified_ = false;
        notify(DataEventKind::StateChanged);
        throw;
    }
    // defaults alone do not make the row worth keeping
    modified_ = false;
    notify(DataEventKind::DataSetChanged);
    if (events.after_insert)
        events.after_insert(*this);
    if (events.after_scroll)
        events.after_scroll(*this);
}

void Query::post() {
    requireActive();
    notify(DataEventKind::UpdateRecord);
    if (!editing(state_))
        return;
    if (events.before_post)
        events.before_post(*this);
    if (!editing(state_))
        return;  // the handler cancelled the row itself

    const bool inserting = state_ == DataSetState::Insert;
    PendingChange* existing = pendingFor(edit_row_.id);
    PendingChange change;
    change.kind = inserting ? UpdateKind::Insert : UpdateKind::Modify;
    change.row_id = edit_row_.id;
    change.new_values = edit_row_.values;
    const std::size_t index = inserting ? insert_at_ : physicalIndex(edit_row_.id);
    // a row changed before keeps the old values of its first change
    if (!inserting && existing == nullptr)
        change.old_values = rows_.at(index).values;
    if (!cached_updates_) {
        writeThrough(change);  // a failure leaves the row in edit or insert state
    } else if (existing != nullptr) {
        existing->new_values = std::move(change.new_values);  // an insert stays an insert
    } else {
        addPending(std::move(change));
    }

    if (inserting) {
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), std::move(edit_row_));
        rebuildVisible();
        const auto position = std::find(visible_.begin(), visible_.end(), index);
        current_ = static_cast<std::size_t>(position - visible_.begin());
    } else {
        rows_[index] = std::move(edit_row_);
    }
    edit_row_ = Row{};
    state_ = DataSetState::Browse;
    modified_ = false;
    notify(DataEventKind::StateChanged);
    // a posted insert adds a row: grids must count it, not just repaint the current one
    notify(inserting ? DataEventKind::DataSetChanged : DataEventKind::RecordChanged);
    if (events.after_post)
        events.after_post(*this);
}

void Query::cancel() {
    requireActive();
    if (!editing(state_))
        return;
    if (events.before_cancel)
        events.before_cancel(*this);
    edit_row_ = Row{};
    state_ = DataSetState::Browse;
    modified_ = false;
    notify(DataEventKind::StateChanged);
    notify(DataEventKind::RecordChanged);
    if (events.after_cancel)
        events.after_cancel(*this);
}

void Query::deleteRecord() {
    requireActive();
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    currentRow();  // refuses an empty data set before any event runs
    if (events.before_delete)
        events.before_delete(*this);
    if (events.before_scroll)
        events.before_scroll(*this);
    // taken after the handlers, which may have moved to another row
    Row& row = currentRow();

    PendingChange* existing = pendingFor(row.id);
    bool remove_row = true;
    if (!cached_updates_) {
        writeThrough(PendingChange{UpdateKind::Delete, row.id, {}, row.values});
    } else if (existing == nullptr) {
        addPending(PendingChange{UpdateKind::Delete, row.id, {}, row.values});
        remove_row = false;
    } else if (existing->kind == UpdateKind::Insert) {
        // never written: nothing to delete, nothing to bring back
        erasePending(*existing);
    } else {
        existing->kind = UpdateKind::Delete;  // keeps the values the row was read with
        existing->new_values.clear();
        remove_row = false;
    }
    const bool was_last = current_ + 1 == visible_.size();
    if (remove_row) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(visible_[current_]));
    } else {
        row.deleted = true;
    }
    const bool was_editing = editing(state_);
    edit_row_ = Row{};
    state_ = DataSetState::Browse;
    modified_ = false;
    rebuildVisible();
    bof_ = isEmpty();
    eof_ = isEmpty() || was_last;
    if (was_editing)
        notify(DataEventKind::StateChanged);
    notify(DataEventKind::DataSetChanged);
    if (events.after_delete)
        events.after_delete(*this);
    if (events.after_scroll)
        events.after_scroll(*this);
}

void Query::checkBrowseMode() {
    requireActive();
    if (!editing(state_))
        return;
    notify(DataEventKind::UpdateRecord);
    if (modified_) {
        post();
    } else {
        cancel();
    }
}

PendingChange* Query::pendingFor(std::uint64_t row_id) {
    const auto found = pending_at_.find(row_id);
    return found == pending_at_.end() ? nullptr : &pending_[found->second];
}

const PendingChange* Query::pendingFor(std::uint64_t row_id) const {
    const auto found = pending_at_.find(row_id);
    return found == pending_at_.end() ? nullptr : &pending_[found->second];
}

void Query::addPending(PendingChange change) {
    pending_at_[change.row_id] = pending_.size();
    pending_.push_back(std::move(change));
}

void Query::erasePending(const PendingChange& change) {
    const std::size_t at = static_cast<std::size_t>(&change - pending_.data());
    pending_at_.erase(change.row_id);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t index = at; index < pending_.size(); ++index)
        pending_at_[pending_[index].row_id] = index;
}

void Query::clearPending() {
    pending_.clear();
    pending_at_.clear();
}

void Query::writeThrough(const PendingChange& change) {
    if (update_object_ == nullptr) {
        throw DatasetError("O conjunto de dados não tem objeto de atualização");
    }
    update_object_->apply(database_->engine(), change, fields_);
}

}  // namespace korva::dataset
