// The control grid: a panel of data-aware controls repeated for each row of a data set, eight
// rows visible unless set otherwise.
//
// Design: there is one panel of real controls, panel(), on which the window places its
// controls (so each keeps its object name and its handlers). That live panel always sits on
// the current row's slot. The other slots show painted copies of the same panel: for each of
// them the grid makes the panel's field links read that row (ShowingRow), grabs the panel to a
// picture, and puts the current row back. Copies are remade when rows change as a whole
// (opening, scrolling, posting, inserting, deleting), never while the user types in the live
// panel. Clicking a copy, the scroll bar or the wheel moves the data set; the live panel follows.
// While a row is being inserted it shows in the current row's slot and the rows from there on
// show one slot lower.
#pragma once

#include <vector>

#include <QFrame>
#include <QPixmap>

#include "korva/controls/data_source_link.h"

class QScrollBar;

namespace korva::controls {

class DataControlGrid : public QFrame {
    Q_OBJECT

  public:
    explicit DataControlGrid(QWidget* parent = nullptr);

    dataset::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(dataset::DataSource* source);

    // The current row's panel: the window's controls go here.
    QWidget* panel() const { return panel_; }
    int rowCount() const { return row_count_; }
    void setRowCount(int rows);
    int panelHeight() const { return panel_height_; }
    void setPanelHeight(int height);

    // The slot of a data-set position (rows counted as shown, the row being inserted
    // included), -1 when it is not shown.
    int slotOfRow(int row) const;
    // The area of a slot, in the grid's coordinates.
    QRect slotRect(int slot) const;
    QScrollBar* scrollBar() const { return scroll_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void onDataEvent(const dataset::DataEvent& event);
    // Places the live panel and the scroll bar; remakes the copies when `rows_changed`.
    void layoutRows(bool rows_changed);
    void paintCopies();
    void moveToShownRow(int shown_row);
    int shownRowCount() const;  // rows of the data set, plus the one being inserted
    int currentShownRow() const;

    DataSourceLink link_;
    QWidget* panel_;
    QScrollBar* scroll_;
    int row_count_ = 8;
    int panel_height_ = 28;
    int top_ = 0;                   // the shown row in the first slot
    std::vector<QPixmap> copies_;   // by slot; null for the live slot and slots past the end
    bool syncing_scroll_ = false;   // the grid itself is setting the scroll bar
    bool painting_copies_ = false;  // paintCopies() is running
};

}  // namespace korva::controls
