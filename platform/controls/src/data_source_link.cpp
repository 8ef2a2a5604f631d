/*
 * Subscribes a listener to a data source and copes with either of the two being destroyed first.
 * The subscribed callback holds the strong reference to a small relay, and the link holds a weak
 * one, so an expired relay means that the source has dropped the callback.
 */
#include "korva/controls/data_source_link.h"

#include "korva/dataset/query.h"

namespace korva::controls {

DataSourceLink::DataSourceLink(Listener listener) : listener_(std::move(listener)) {}

DataSourceLink::~DataSourceLink() {
    detach();
}

dataset::DataSource* DataSourceLink::dataSource() const {
    return relay_.expired() ? nullptr : source_;
}

void DataSourceLink::setDataSource(dataset::DataSource* source) {
    if (source == dataSource())
        return;
    detach();
    if (source == nullptr)
        return;
    auto relay = std::make_shared<Relay>(Relay{this});
    relay_ = relay;
    source_ = source;
    listener_id_ = source->addListener([relay](const dataset::DataEvent& event) {
        // Null once detach has run, even if the source still holds a copy of the callback.
        if (relay->link != nullptr)
            relay->link->listener_(event);
    });
}

dataset::Query* DataSourceLink::dataSet() const {
    const dataset::DataSource* source = dataSource();
    return source != nullptr ? source->dataSet() : nullptr;
}

dataset::Query* DataSourceLink::activeDataSet() const {
    dataset::Query* data_set = dataSet();
    return data_set != nullptr && data_set->active() ? data_set : nullptr;
}

void DataSourceLink::detach() {
    // The lock fails when the callback is gone, and then source_ may dangle and is not touched.
    if (const auto relay = relay_.lock()) {
        relay->link = nullptr;
        source_->removeListener(listener_id_);
    }
    relay_.reset();
    source_ = nullptr;
    listener_id_ = 0;
}

}  // namespace korva::controls
