// Query: cached updates applied, committed or cancelled.
#include "korva/dataset/database.h"
#include "korva/dataset/dataset_error.h"
#include "korva/dataset/query.h"
#include "korva/dataset/update_sql.h"

namespace korva::dataset {

// Changes wait in the log only in cached mode, so the mode cannot switch while some are pending.
// Setting the mode it already has does nothing, even then.
void Query::setCachedUpdates(bool cached) {
    if (cached == cached_updates_)
        return;
    if (updatesPending()) {
        throw DatasetError("Há atualizações pendentes: aplique-as ou cancele-as antes");
    }
    cached_updates_ = cached;
}

// Writes the log in the order the changes were made and stops at the first failure. One run serves
// the whole log, so each kind's statement is prepared once. The log stays until commitUpdates; a
// second call before that writes everything again.
void Query::applyUpdates() {
    requireActive();
    checkBrowseMode();
    if (pending_.empty())
        return;
    if (update_object_ == nullptr) {
        throw DatasetError("O conjunto de dados não tem objeto de atualização");
    }
    // the cache is only read here, so a failure leaves everything to retry after a rollback
    UpdateRun run(*update_object_, database_->engine());
    for (const PendingChange& change : pending_) run.apply(change, fields_);
}

// Works in memory alone: the log goes, and rows kept as deleted for a possible undo are now really
// removed, which shifts the rows_ indexes.
void Query::commitUpdates() {
    requireActive();
    clearPending();
    std::erase_if(rows_, [](const Row& row) { return row.deleted; });
    rebuildVisible();
}

void Query::cancelUpdates() {
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        cancel();
    // Remembered by id, since dropping inserted rows shifts positions.
    const std::uint64_t current_id = isEmpty() ? 0 : rows_[visible_[current_]].id;
    // undo in reverse so a row changed several times ends as it was read
    for (auto change = pending_.rbegin(); change != pending_.rend(); ++change) {
        const std::size_t index = physicalIndex(change->row_id);
        if (index == rows_.size())
            continue;
        if (change->kind == UpdateKind::Insert) {
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        rows_[index].values = change->old_values;
        rows_[index].deleted = false;
        calculateFields(rows_[index]);
    }
    clearPending();
    rebuildVisible();
    // If the current row was a dropped insert, no id matches and current_ stays where
    // rebuildVisible clamped it.
    for (std::size_t position = 0; position < visible_.size(); ++position) {
        if (rows_[visible_[position]].id == current_id)
            current_ = position;
    }
    bof_ = isEmpty();
    eof_ = isEmpty();
    notify(DataEventKind::DataSetChanged);
}

}  // namespace korva::dataset
