/*
 * Links a query to the controls that show it: setDataSet keeps the pointer here and the query's
 * sources_ list in step, and the query's events come back through notify to the listeners.
 */
#include "korva/dataset/data_source.h"

#include <algorithm>

#include "korva/dataset/query.h"

namespace korva::dataset {

DataSource::DataSource(Query* data_set) {
    setDataSet(data_set);
}

DataSource::~DataSource() {
    setDataSet(nullptr);
}

void DataSource::setDataSet(Query* data_set) {
    if (data_set == data_set_)
        return;
    if (data_set_ != nullptr)
        std::erase(data_set_->sources_, this);
    data_set_ = data_set;
    if (data_set_ != nullptr)
        data_set_->sources_.push_back(this);
}

void DataSource::edit() {
    // Only a browsing set starts editing, so an edit or insert under way is left alone.
    if (data_set_ != nullptr && auto_edit_ && data_set_->state() == DataSetState::Browse) {
        data_set_->edit();
    }
}

int DataSource::addListener(Listener listener) {
    listeners_.emplace_back(next_listener_id_, std::move(listener));
    // Returns the id just stored, then moves the counter on, so a removed listener's id is not
    // given out again.
    return next_listener_id_++;
}

void DataSource::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void DataSource::notify(const DataEvent& event) {
    // a listener may remove itself or others while we walk
    const auto listeners = listeners_;
    for (const auto& entry : listeners) entry.second(event);
}

}  // namespace korva::dataset
