// The data navigator: a row of buttons that move through a data set and edit it, each with a
// Portuguese hint, enabled by the data set's state (no "prior" on the first row, "post" and
// "cancel" only while editing...). A window chooses which buttons show; deleting asks for
// confirmation unless the window turns that off.
#pragma once

#include <array>
#include <vector>

#include <QWidget>

#include "korva/controls/data_source_link.h"

class QToolButton;

namespace korva::controls {

enum class NavigatorButton {
    First,
    Prior,
    Next,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh
};

class DataNavigator : public QWidget {
    Q_OBJECT

  public:
    explicit DataNavigator(QWidget* parent = nullptr);

    dataset::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(dataset::DataSource* source);

    // All ten show until the window chooses.
    void setVisibleButtons(const std::vector<NavigatorButton>& shown);
    bool confirmDelete() const { return confirm_delete_; }
    void setConfirmDelete(bool confirm) { confirm_delete_ = confirm; }

    // Named nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel,
    // nbRefresh.
    QToolButton* button(NavigatorButton which) const;

  signals:
    // The button's action was done.
    void buttonClicked(NavigatorButton which);

  private:
    void updateButtons();
    void run(NavigatorButton which);

    DataSourceLink link_;
    std::array<QToolButton*, 10> buttons_{};  // by NavigatorButton
    bool confirm_delete_ = true;
};

}  // namespace korva::controls
