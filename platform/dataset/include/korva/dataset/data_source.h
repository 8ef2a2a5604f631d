// Links a data set to the controls that show it: each listener hears about opening, closing,
// scrolling, field changes and state changes.
#pragma once

#include <functional>
#include <vector>

namespace korva::dataset {

class Field;
class Query;

enum class DataEventKind {
    Opened,          // the data set was opened
    Closed,          // the data set was closed
    Scrolled,        // another row became current
    DataSetChanged,  // rows came or went (insert, delete, cancelled updates), or how a field
                     // shows (its label, mask or visibility)
    RecordChanged,   // the current row's values were replaced (post, cancel)
    FieldChanged,    // one field of the current row was written
    StateChanged,    // browse, edit, insert or inactive
    UpdateRecord,    // a post begins: controls write what is typed into their fields
};

struct DataEvent {
    DataEventKind kind;
    const Field* field = nullptr;  // for FieldChanged
};

class DataSource {
  public:
    using Listener = std::function<void(const DataEvent&)>;

    explicit DataSource(Query* data_set = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Query* dataSet() const { return data_set_; }
    void setDataSet(Query* data_set);

    // Controls call edit() when the user starts typing: with autoEdit on, a browsing data set
    // goes into edit state.
    bool autoEdit() const { return auto_edit_; }
    void setAutoEdit(bool auto_edit) { auto_edit_ = auto_edit; }
    void edit();

    int addListener(Listener listener);  // returns the id for removeListener
    void removeListener(int id);

  private:
    friend class Query;
    void notify(const DataEvent& event);
    void forgetDataSet() { data_set_ = nullptr; }  // the data set is being destroyed

    Query* data_set_ = nullptr;
    bool auto_edit_ = true;
    int next_listener_id_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace korva::dataset
