// Query: moving the current row.
#include <algorithm>

#include "field_value.h"
#include "korva/dataset/dataset_error.h"
#include "korva/dataset/query.h"
#include "text_case.h"

namespace korva::dataset {

using engine::Value;

namespace {

// Nulls match just each other. String, memo and blob fields compare as text, and the options apply
// to them alone; other classes compare as doubles. With partial_key the stored text must begin
// with the wanted one: "Par" finds "Parafuso", and an empty wanted text matches any non-null
// value.
bool matches(const Field& field, const Value& stored, const Value& wanted,
             const LocateOptions& options) {
    if (wanted.isNull() || stored.isNull())
        return wanted.isNull() && stored.isNull();
    const bool textual = field.fieldClass() == FieldClass::String ||
                         field.fieldClass() == FieldClass::Memo ||
                         field.fieldClass() == FieldClass::Blob;
    if (!textual)
        return stored.toDouble() == wanted.toDouble();
    std::string have = textOf(field.fieldClass(), stored);
    std::string want = wanted.toText();
    if (options.case_insensitive) {
        have = upperAscii(have);
        want = upperAscii(want);
    }
    return options.partial_key ? have.starts_with(want) : have == want;
}

// Splits on ';' and trims spaces, so "CODIGO; NOME" gives "CODIGO" and "NOME". Empty parts are
// kept: "CODIGO;" gives two names and an empty list gives one empty name, which locate still looks
// up. The views point into `names` and must not outlive it.
std::vector<std::string_view> splitNames(std::string_view names) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string_view::npos)
            end = names.size();
        std::string_view part = names.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

}  // namespace

// One-based position among the rows not deleted, or 0 when closed or empty.
int Query::recNo() const {
    if (!active() || isEmpty())
        return 0;
    return static_cast<int>(current_) + 1;
}

void Query::first() {
    requireActive();
    // Comes before the move because posting an open insert adds a row and changes visible_.
    checkBrowseMode();
    if (events.before_scroll)
        events.before_scroll(*this);
    current_ = 0;
    bof_ = true;
    eof_ = isEmpty();
    notify(DataEventKind::Scrolled);
    if (events.after_scroll)
        events.after_scroll(*this);
}

void Query::last() {
    requireActive();
    checkBrowseMode();
    if (events.before_scroll)
        events.before_scroll(*this);
    // size() - 1 would wrap around on an empty set.
    current_ = isEmpty() ? 0 : visible_.size() - 1;
    eof_ = true;
    bof_ = isEmpty();
    notify(DataEventKind::Scrolled);
    if (events.after_scroll)
        events.after_scroll(*this);
}

// Returns the rows really moved, negative when going back. With 5 rows and current_ at 3,
// moveBy(4) aims at 7, stops at 4, sets eof_ and returns 1.
int Query::moveBy(int distance) {
    requireActive();
    checkBrowseMode();
    // moveBy sets an end flag when a move tries to pass that end, not on reaching it, so a loop
    // testing eof still sees the last row.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    if (events.before_scroll)
        events.before_scroll(*this);
    // Signed, since an empty set gives -1 here, and wide enough that current_ plus distance does
    // not overflow an int.
    const long long last_row = static_cast<long long>(visible_.size()) - 1;
    long long target = static_cast<long long>(current_) + distance;
    bof_ = eof_ = false;
    if (isEmpty()) {
        bof_ = eof_ = true;
        target = 0;
    } else if (target > last_row) {
        eof_ = true;
        target = last_row;
    } else if (target < 0) {
        bof_ = true;
        target = 0;
    }
    const int moved = static_cast<int>(target - static_cast<long long>(current_));
    current_ = static_cast<std::size_t>(target);
    // A step that merely hits an end changes eof_ or bof_ but no row, so no Scrolled goes out;
    // after_scroll still runs.
    if (moved != 0)
        notify(DataEventKind::Scrolled);
    if (events.after_scroll)
        events.after_scroll(*this);
    return moved;
}

// `position` indexes visible_ and must be in range; locate and gotoBookmark take it from a loop
// over visible_, after leaving edit or insert state. Both end flags are cleared, even on the first
// or last row.
void Query::scrollTo(std::size_t position) {
    if (events.before_scroll)
        events.before_scroll(*this);
    current_ = position;
    bof_ = eof_ = false;
    notify(DataEventKind::Scrolled);
    if (events.after_scroll)
        events.after_scroll(*this);
}

bool Query::locate(std::string_view field_name, const Value& value, LocateOptions options) {
    return locate(field_name, std::vector<Value>{value}, options);
}

// Scans from the first visible row, wherever the cursor is, and stops at the first row where all
// keys match. Without a match the cursor stays, though an open row has already been posted or
// cancelled.
bool Query::locate(std::string_view field_names, const std::vector<Value>& values,
                   LocateOptions options) {
    requireActive();
    checkBrowseMode();
    std::vector<const Field*> keys;
    for (std::string_view name : splitNames(field_names)) keys.push_back(&fieldByName(name));
    if (keys.size() != values.size()) {
        throw DatasetError("Locate com " + std::to_string(keys.size()) + " campos e " +
                           std::to_string(values.size()) + " valores");
    }
    for (std::size_t position = 0; position < visible_.size(); ++position) {
        const Row& row = rows_[visible_[position]];
        bool all = true;
        for (std::size_t key = 0; key < keys.size() && all; ++key) {
            all = matches(*keys[key], row.values[keys[key]->index()], values[key], options);
        }
        if (all) {
            scrollTo(position);
            return true;
        }
    }
    return false;
}

// A row id rather than a position, so it survives inserts and deletes of other rows. While a new
// row is being filled in, this is still the row the cursor was on.
std::uint64_t Query::bookmark() const {
    requireActive();
    return isEmpty() ? 0 : rows_[visible_[current_]].id;
}

// Deleted rows are not in visible_, so a bookmark to one returns false and leaves the cursor
// alone.
bool Query::gotoBookmark(std::uint64_t bookmark) {
    requireActive();
    checkBrowseMode();
    for (std::size_t position = 0; position < visible_.size(); ++position) {
        if (rows_[visible_[position]].id == bookmark) {
            scrollTo(position);
            return true;
        }
    }
    return false;
}

// visible_ holds the rows_ indexes of rows not marked deleted: flags {no, yes, no} give {0, 2}. It
// must be rebuilt whenever rows_ gains or loses a row or a deleted flag changes. A current_ past
// the end falls back to the last visible row.
void Query::rebuildVisible() {
    visible_.clear();
    visible_.reserve(rows_.size());
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (!rows_[index].deleted)
            visible_.push_back(index);
    }
    if (current_ >= visible_.size())
        current_ = visible_.empty() ? 0 : visible_.size() - 1;
}

// The stored row, not the copy being edited in edit_row_. The reference goes stale once rows_ is
// inserted into or erased from.
Query::Row& Query::currentRow() {
    if (visible_.empty()) {
        throw DatasetError("Não é possível executar esta operação em um conjunto de dados vazio");
    }
    return rows_[visible_[current_]];
}

// Index in rows_, rows marked deleted included; rows_.size() means the id was not found.
std::size_t Query::physicalIndex(std::uint64_t row_id) const {
    // most often the row asked for is the current one; while rows are being removed the
    // visible index may still point past the end
    if (!visible_.empty() && visible_[current_] < rows_.size() &&
        rows_[visible_[current_]].id == row_id)
        return visible_[current_];
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].id == row_id)
            return index;
    }
    return rows_.size();
}

}  // namespace korva::dataset
