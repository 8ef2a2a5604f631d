// A control's subscription to a data source. Windows destroy their data sources and controls in
// either order (a data source member dies before the child widgets), so the link notices when
// the source has gone and never calls into it again; a listener removed while the source is
// notifying is not called either.
#pragma once

#include <functional>
#include <memory>

#include "korva/dataset/data_source.h"

namespace korva::dataset {
class Query;
}  // namespace korva::dataset

namespace korva::controls {

class DataSourceLink {
  public:
    using Listener = std::function<void(const dataset::DataEvent&)>;

    explicit DataSourceLink(Listener listener);
    ~DataSourceLink();
    DataSourceLink(const DataSourceLink&) = delete;
    DataSourceLink& operator=(const DataSourceLink&) = delete;

    // Null when none was set or the source has been destroyed.
    dataset::DataSource* dataSource() const;
    void setDataSource(dataset::DataSource* source);
    // The source's data set, null without one.
    dataset::Query* dataSet() const;
    // The data set when it is open, else null.
    dataset::Query* activeDataSet() const;

  private:
    struct Relay {
        DataSourceLink* link;  // null once the link is gone
    };

    void detach();

    Listener listener_;
    dataset::DataSource* source_ = nullptr;
    std::weak_ptr<Relay> relay_;  // owned by the source's listener: expires with the source
    int listener_id_ = 0;
};

}  // namespace korva::controls
