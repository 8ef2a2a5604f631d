// The navigator and the control grid: controls that move through a data set's rows.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QToolButton>

#include "korva/controls/data_control_grid.h"
#include "korva/controls/data_edit.h"
#include "korva/controls/data_navigator.h"
#include "korva/dataset/field.h"
#include "support/data_window.h"

namespace korva::controls {
namespace {

using dataset::DataSetState;
using NB = NavigatorButton;

// Binds the navigator while the query is still closed, so a test starts with a closed data set and
// sees the buttons react from there.
class NavigatorTest : public testing::DataWindowTest {
  protected:
    void SetUp() override {
        navigator = add<DataNavigator>("DBNavigator1");
        navigator->setDataSource(&source);
    }

    // The enabled buttons as letters in button order: F P N L I D E S(post) C R.
    std::string enabled() const {
        // A letter's position is the numeric value of its NavigatorButton, so the enumerators must
        // run from 0 to 9 in this order: index 6 is E, index 7 is S. A new or moved button means
        // changing this string, and a new one also the loop bound.
        static const char letters[] = "FPNLIDESCR";
        std::string shown;
        for (int index = 0; index < 10; ++index) {
            if (navigator->button(static_cast<NB>(index))->isEnabled())
                shown += letters[index];
        }
        return shown;
    }

    DataNavigator* navigator = nullptr;
};

// One query runs through the whole table, so a step's result depends on the steps above it and
// they cannot be reordered. Moving by 5 enables F and P, the last row drops N and L, and editing
// trades E and R for S and C. After the post R stays off, as the change is still pending.
TEST_F(NavigatorTest, ButtonsFollowTheDataSetsState) {
    const struct {
        const char* name;
        std::function<void(dataset::Query&)> step;
        const char* enabled;
    } steps[] = {
        {"1 closed", [](dataset::Query&) {}, ""},
        {"2 open on the first row", [](dataset::Query& q) { q.open(); }, "NLIDER"},
        {"3 a middle row", [](dataset::Query& q) { q.moveBy(5); }, "FPNLIDER"},
        {"4 the last row", [](dataset::Query& q) { q.last(); }, "FPIDER"},
        {"5 editing", [](dataset::Query& q) { q.edit(); }, "FPIDSC"},
        {"6 posted, change pending", [](dataset::Query& q) { q.post(); }, "FPIDE"},
        {"7 inserting before the last row", [](dataset::Query& q) { q.insert(); }, "FPIDSC"},
        {"8 closed again", [](dataset::Query& q) { q.close(); }, ""},
    };
    for (const auto& row : steps) {
        SCOPED_TRACE(row.name);
        row.step(query);
        EXPECT_EQ(enabled(), row.enabled);
    }
}

TEST_F(NavigatorTest, InsertAndDeleteWithoutConfirmation) {
    navigator->setVisibleButtons({NB::Insert, NB::Delete});
    navigator->setConfirmDelete(false);
    query.open();
    showWindow();
    for (int index = 0; index < 10; ++index) {
        const auto which = static_cast<NB>(index);
        EXPECT_EQ(navigator->button(which)->isVisibleTo(&window),
                  which == NB::Insert || which == NB::Delete)
            << index;
    }
    std::vector<NB> clicked;
    QObject::connect(navigator, &DataNavigator::buttonClicked,
                     [&](NB which) { clicked.push_back(which); });

    navigator->button(NB::Insert)->click();
    EXPECT_EQ(query.state(), DataSetState::Insert);
    navigator->button(NB::Delete)->click();  // deleting a new row drops it
    EXPECT_EQ(query.state(), DataSetState::Browse);
    // Dropping the unsaved row leaves the 12 stored ones. The next click deletes the first of
    // those, which leaves 11 and makes Porca current.
    EXPECT_EQ(query.recordCount(), 12);
    navigator->button(NB::Delete)->click();
    EXPECT_EQ(query.recordCount(), 11);
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Porca");
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(clicked, (std::vector<NB>{NB::Insert, NB::Delete, NB::Delete}));
}

TEST_F(NavigatorTest, DeleteAsksUnlessToldNotTo) {
    query.open();
    // Answers are used in the order queued: the first click is refused and leaves 12 rows, the
    // second is accepted and leaves 11. Both clicks ask, hence two dialogs.
    dialogs.queueAnswer(Answer::No);
    navigator->button(NB::Delete)->click();
    EXPECT_EQ(query.recordCount(), 12);
    dialogs.queueAnswer(Answer::Yes);
    navigator->button(NB::Delete)->click();
    EXPECT_EQ(query.recordCount(), 11);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Excluir registro?"));
}

TEST_F(NavigatorTest, MovesPostsAndCancels) {
    query.open();
    navigator->button(NB::Last)->click();
    EXPECT_EQ(query.recNo(), 12);
    navigator->button(NB::Prior)->click();
    EXPECT_EQ(query.recNo(), 11);
    navigator->button(NB::Edit)->click();
    // Row 11 holds Anel. Cancel has to bring that back, while Post further down keeps the same
    // entry.
    query.fieldByName("NOME").setAsString("Alterado");
    navigator->button(NB::Cancel)->click();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Anel");
    navigator->button(NB::Edit)->click();
    query.fieldByName("NOME").setAsString("Alterado");
    navigator->button(NB::Post)->click();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Alterado");
    navigator->button(NB::First)->click();
    navigator->button(NB::Next)->click();
    EXPECT_EQ(query.recNo(), 2);

    // A handler that throws before the scroll stops the move: the query stays on row 2, and the
    // message ends up in a dialog instead of escaping from the button's click.
    query.events.before_scroll = [](dataset::Query&) { throw std::runtime_error("Sem saída"); };
    navigator->button(NB::Next)->click();
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("Sem saída")});
}

// The panel is live on the current row, and the other rows are painted pictures of it. The edit
// ends at 2 + 22 = 24, inside the panel's 26 pixels, and eight panels take 208 of the window's
// 320.
class ControlGridTest : public testing::DataWindowTest {
  protected:
    void SetUp() override {
        grid = add<DataControlGrid>("DBCtrlGrid1");
        grid->setPanelHeight(26);
        name = new DataEdit(grid->panel());
        name->setObjectName(QStringLiteral("DBEdit1"));
        name->setGeometry(4, 2, 160, 22);
        name->setDataSource(&source);
        name->setFieldName(QStringLiteral("NOME"));
        grid->setDataSource(&source);
        window.resize(300, 320);
    }

    // Slots whose painted picture is all one colour: no copy of the panel in them.
    std::vector<int> blankSlots() const {
        const QImage image = grid->grab().toImage();
        std::vector<int> blank;
        for (int slot = 0; slot < grid->rowCount(); ++slot) {
            // The slot's last pixel row is left out, so whatever is drawn along the bottom edge
            // does not count. The rest is compared with the top left pixel, and both loops stop at
            // the first difference.
            const QRect area = grid->slotRect(slot).adjusted(0, 0, 0, -1);
            const QColor first = image.pixelColor(area.topLeft());
            bool uniform = true;
            for (int y = area.top(); y <= area.bottom() && uniform; ++y) {
                for (int x = area.left(); x <= area.right() && uniform; ++x)
                    uniform = image.pixelColor(x, y) == first;
            }
            if (uniform)
                blank.push_back(slot);
        }
        return blank;
    }

    DataControlGrid* grid = nullptr;
    DataEdit* name = nullptr;
};

TEST_F(ControlGridTest, ShowsEightRowsWithTheLivePanelOnTheCurrentOne) {
    EXPECT_EQ(grid->rowCount(), 8);
    query.open();
    showWindow();
    EXPECT_EQ(grid->panel()->geometry().top(), grid->slotRect(0).top());
    EXPECT_EQ(name->text(), QStringLiteral("Parafuso"));  // the live panel is on row 1 again
    EXPECT_TRUE(blankSlots().empty());                    // eight rows, each painted

    query.setSqlText("SELECT * FROM FICHA WHERE CODIGO <= 3 ORDER BY CODIGO");
    query.open();
    // Three rows fill slots 0 to 2, which leaves the other five without a copy of the panel.
    EXPECT_EQ(blankSlots(), (std::vector<int>{3, 4, 5, 6, 7}));
}

// Re-running the query with its controls disabled frees the fields the panel's links found;
// painting the rows again before the controls are enabled reads the new fields (NOME moves to
// another column, so an old field would read the wrong one).
TEST_F(ControlGridTest, RowsPaintedBeforeTheControlsAreEnabledReadTheNewFields) {
    query.open();
    showWindow();
    query.disableControls();
    query.close();
    query.setSqlText("SELECT NOME FROM FICHA ORDER BY CODIGO DESC");
    query.open();
    grid->resize(grid->width() - 10, grid->height());  // the rows are painted again
    // Descending order puts the old row 12, Eixo, first and the old row 11, Anel, at index 1.
    EXPECT_EQ(name->text(), QStringLiteral("Eixo"));
    {
        const ShowingRow showing(query, 1);
        name->fieldLink().refreshControl();
        EXPECT_EQ(name->text(), QStringLiteral("Anel"));
    }
    query.enableControls();
    EXPECT_TRUE(blankSlots().empty());
}

TEST_F(ControlGridTest, PaintedRowsShowTheirOwnValues) {
    query.open();
    showWindow();
    const QImage image = grid->grab().toImage();
    const QRect second = grid->slotRect(1);
    const QRect third = grid->slotRect(2);
    EXPECT_NE(image.copy(second), image.copy(third));  // Porca and Arruela

    // the painted row reads its own row through the link while the grid paints it
    {
        // ShowingRow counts rows from 0, so 2 is the third row. It holds until the block ends; the
        // refresh after it reads the current row again, hence Parafuso.
        const ShowingRow showing(query, 2);
        name->fieldLink().refreshControl();
        EXPECT_EQ(name->text(), QStringLiteral("Arruela"));
    }
    name->fieldLink().refreshControl();
    EXPECT_EQ(name->text(), QStringLiteral("Parafuso"));
}

TEST_F(ControlGridTest, FollowsTheDataSetAndMovesItOnClick) {
    query.open();
    showWindow();
    query.moveBy(9);  // row 10: the rows scroll so that it is the last slot
    // Row index 9 in slot 7 puts index 2 in slot 0, so index 1 is out of sight and gives -1. The
    // scroll bar holds the current row's index, 9, and not that of the first row shown.
    EXPECT_EQ(grid->slotOfRow(9), 7);
    EXPECT_EQ(grid->slotOfRow(1), -1);
    EXPECT_EQ(grid->panel()->geometry().top(), grid->slotRect(7).top());
    EXPECT_EQ(grid->scrollBar()->value(), 9);

    // The clicked row is already in sight, so the rows stay put and the panel moves to slot 3.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->slotRect(3).center());
    EXPECT_EQ(query.recNo(), 6);  // slot 3 under a first row of 3
    EXPECT_EQ(name->text(), QStringLiteral("Bucha"));
    EXPECT_EQ(grid->panel()->geometry().top(), grid->slotRect(3).top());

    grid->scrollBar()->setValue(0);
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_EQ(grid->slotOfRow(0), 0);
}

TEST_F(ControlGridTest, ClickingAnotherRowWritesTheEntryFirst) {
    query.open();
    showWindow();
    // The typed text is still in the control when the click arrives. It has to reach row 1 before
    // the query moves to row 3, or it would be lost or land in the wrong row.
    typeOver(*name, QStringLiteral("Parafuso longo"));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->slotRect(2).center());
    EXPECT_EQ(query.recNo(), 3);
    query.first();
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Parafuso longo");
}

TEST_F(ControlGridTest, InsertedRowTakesTheCurrentSlot) {
    query.open();
    showWindow();
    query.moveBy(2);
    // The new row goes in at index 2 and pushes the rows from there down one slot, so slot 4 shows
    // the row whose stored index is 3. After the cancel the query must land on that row, Prego,
    // and not on the one with index 4.
    query.insert();
    EXPECT_EQ(grid->slotOfRow(2), 2);
    EXPECT_EQ(grid->panel()->geometry().top(), grid->slotRect(2).top());
    EXPECT_EQ(name->text(), QString());

    // a click below cancels the untouched new row and lands on the row clicked
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->slotRect(4).center());
    EXPECT_EQ(query.state(), DataSetState::Browse);
    EXPECT_EQ(query.recordCount(), 12);
    EXPECT_EQ(name->text(), QStringLiteral("Prego"));  // shown one slot lower while inserting
}

}  // namespace
}  // namespace korva::controls
