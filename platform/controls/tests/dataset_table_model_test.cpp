/*
 * Tests the model that presents a data set's rows to a Qt grid, both alone and behind a DataGrid.
 * Opening, closing, scrolling or editing the query reaches the model through its data source, and
 * the model passes the change on by Qt's signals. A selection or click in the grid goes the other
 * way and moves the query. The two must agree on the current row, so a refused move has to be
 * undone in the grid. Model rows and columns count from 0, while recNo counts from 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QBrush>
#include <QFont>

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "fixture_database.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/abort.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/i18n/style_repository.h"

namespace korva::controls {
namespace {

// The model is bound while the query is still closed, so SetUp's open also tests how the model
// learns of one. Members rely on those above them and are destroyed in reverse: model, source,
// query, then the fixture database.
class DatasetGrid : public ::testing::Test {
  protected:
    void SetUp() override {
        query.setSqlText("SELECT CODIGO, NOME, PRECO FROM ITEM ORDER BY CODIGO");
        query.open();
        // Set after the open, when the query has its fields. The point in the mask marks the
        // decimal place and comes out as a comma, as in 1,50.
        query.fieldByName("PRECO").setDisplayFormat("#,##0.00");
    }

    QString text(int row, int column) const {
        return model.data(model.index(row, column)).toString();
    }

    dataset::testing::FixtureDatabase fixture;
    dataset::Query query;
    dataset::DataSource source{&query};
    DatasetTableModel model{source};
};

TEST_F(DatasetGrid, ShowsEveryRowAsTheFieldsDisplayText) {
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    // Arruela has no price: a null is shown as empty text, not as 0,00.
    const char* expected[3][3] = {
        {"1", "Parafuso", "1,50"}, {"2", "Porca", "0,25"}, {"3", "Arruela", ""}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            EXPECT_EQ(text(row, column), QString::fromUtf8(expected[row][column]));
        }
    }
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(DatasetGrid, APostedNewRowIsCountedShownAndCurrent) {
    query.setCachedUpdates(true);  // the row stays in the query
    QSignalSpy moves(&model, &DatasetTableModel::currentRowChanged);
    query.append();
    query.fieldByName("CODIGO").setAsFloat(4);
    query.fieldByName("NOME").setAsString("Prego");
    query.post();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(3, 1), QStringLiteral("Prego"));
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last().at(0).toInt(), 3);  // a view selects the new row
}

// The model must let go of a source that is destroyed first, or its accessors and later query
// events would use a freed object. Resetting the model last shows that its own destruction does
// not need the source either.
TEST_F(DatasetGrid, OutlivesItsSource) {
    auto doomed = std::make_unique<dataset::DataSource>(&query);
    auto outliving = std::make_unique<DatasetTableModel>(*doomed);
    ASSERT_EQ(outliving->rowCount(), 3);
    doomed.reset();  // a window's source member dies before its grid
    EXPECT_EQ(outliving->dataSource(), nullptr);
    EXPECT_EQ(outliving->query(), nullptr);
    query.next();  // reaches nothing
    outliving.reset();
}

TEST_F(DatasetGrid, AValueItsFieldCannotShowIsShownEmpty) {
    query.close();
    // Adding a number to a date adds days, so this asks for a date some 2.7 billion years after
    // 2000. The field is a DateTime that cannot show its value; the cell stays empty, and CODIGO
    // in the same row still has its text.
    query.setSqlText("SELECT CODIGO, TO_DATE('01/01/2000', 'DD/MM/YYYY') + 1E12 DATA FROM ITEM");
    query.open();
    ASSERT_EQ(query.fieldByName("DATA").fieldClass(), dataset::FieldClass::DateTime);
    EXPECT_EQ(text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(text(0, 1), QString());
}

TEST_F(DatasetGrid, ColumnsCarryTitleAlignmentAndVisibility) {
    // A hidden column takes no model index: without CODIGO, the others are columns 0, 1 and 2. A
    // field may appear twice, as NOME does. Centro sets its own alignment; the other two get
    // theirs from the field, text to the left and numbers to the right.
    model.setColumns({{"NOME", QString::fromUtf8("Descrição"), 200},
                      {"CODIGO", QString::fromUtf8("Código"), 60, {}, false},
                      {"PRECO", QString::fromUtf8("Preço"), 80},
                      {"NOME", "Centro", 0, Qt::AlignCenter}});
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Preço"));
    EXPECT_EQ(text(1, 1), QStringLiteral("0,25"));
    const struct {
        int column;
        Qt::Alignment alignment;
    } alignments[] = {{0, Qt::AlignLeft | Qt::AlignVCenter},
                      {1, Qt::AlignRight | Qt::AlignVCenter},
                      {2, Qt::AlignCenter}};
    for (const auto& item : alignments) {
        SCOPED_TRACE(item.column);
        EXPECT_EQ(
            model.data(model.index(0, item.column), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            item.alignment);
    }

    DataGrid grid;
    grid.setDatasetModel(&model);
    EXPECT_EQ(grid.columnWidth(0), 200);
    EXPECT_EQ(grid.columnWidth(1), 80);
}

// Windows relabel and hide fields once the query is open (in its after-open handler or later):
// the grid's titles and columns follow at once, and it stays on the query's row.
TEST_F(DatasetGrid, ALabelOrVisibilityGivenToAnOpenFieldRedrawsTheGrid) {
    DataGrid grid;
    grid.setDatasetModel(&model);
    grid.show();
    // Leaves row 0, where a reset view could end up by chance, so the checks for row 1 below prove
    // that the place was kept.
    query.next();
    dataset::Field& nome = query.fieldByName("NOME");

    // the title is read when drawn: what matters is that the view is told to draw it again
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy titles(&model, &QAbstractItemModel::headerDataChanged);
    nome.setDisplayLabel("Descrição");
    EXPECT_GT(resets.count() + titles.count(), 0);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));

    // Hiding NOME moves PRECO from column 2 to column 1, so column numbers from before no longer
    // hold. A model reset clears a view's current index, so after one the row has to be set again.
    nome.setVisible(false);
    ASSERT_EQ(grid.horizontalHeader()->count(), 2);
    EXPECT_EQ(model.fieldNameAt(1), QStringLiteral("PRECO"));
    EXPECT_EQ(text(1, 1), QStringLiteral("0,25"));
    EXPECT_EQ(grid.currentIndex().row(), 1);

    nome.setVisible(true);
    ASSERT_EQ(grid.horizontalHeader()->count(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));
    EXPECT_EQ(text(1, 1), QStringLiteral("Porca"));
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

// A colour role may hold a QBrush or a QColor; reducing both to a colour keeps the tests
// independent of which one the model returns.
QColor colorOf(const QVariant& value) {
    return value.canConvert<QBrush>() ? value.value<QBrush>().color() : value.value<QColor>();
}

TEST_F(DatasetGrid, ColumnColoursAndTitleAlignmentAreInTheRoles) {
    GridColumn code{"CODIGO", QString::fromUtf8("Código")};
    code.title_alignment = Qt::AlignCenter;
    code.background = QColor(0xC4, 0xEC, 0xFF);
    GridColumn name{"NOME"};
    name.text = QColor(Qt::blue);
    model.setColumns({code, name, {"PRECO"}});
    // The hook gives a colour for the row, or nothing to leave the column's colour in force. In
    // column 1, row 2 has both the hook's red and the column's blue, and red wins, while row 0
    // stays blue. The hook sets text colour alone, so the column background remains on row 2.
    model.setRowColor([](int row) -> std::optional<QColor> {
        return row == 2 ? std::optional<QColor>(Qt::red) : std::nullopt;
    });
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
    const struct {
        const char* name;
        int row, column, role;
        QColor expected;  // invalid: the view's own
    } cases[] = {
        {"column background", 0, 0, Qt::BackgroundRole, QColor(0xC4, 0xEC, 0xFF)},
        {"column background on every row", 2, 0, Qt::BackgroundRole, QColor(0xC4, 0xEC, 0xFF)},
        {"column text", 0, 1, Qt::ForegroundRole, QColor(Qt::blue)},
        {"the row hook wins over the column", 2, 1, Qt::ForegroundRole, QColor(Qt::red)},
        {"the row hook on a plain column", 2, 2, Qt::ForegroundRole, QColor(Qt::red)},
        {"a plain column", 1, 2, Qt::ForegroundRole, QColor()},
        {"a plain background", 1, 2, Qt::BackgroundRole, QColor()},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const QVariant value = model.data(model.index(item.row, item.column), item.role);
        // An invalid expected colour asks for an empty variant, since a colour returned here would
        // override the view's own palette.
        EXPECT_EQ(value.isValid(), item.expected.isValid());
        if (item.expected.isValid()) {
            EXPECT_EQ(colorOf(value), item.expected);
        }
    }
}

TEST_F(DatasetGrid, TheStyleSheetColoursTheRowsAndTitles) {
    GridColumn price{"PRECO"};
    price.background = QColor(Qt::yellow);
    model.setColumns({{"CODIGO"}, {"NOME"}, price});
    // Parity goes by the index from 0, so rows 0 and 2 get the even colour and row 1 the odd one.
    // The sheet fills in where a column has no colour of its own, so PRECO stays yellow on row 0.
    model.setStyles(gridStyles(i18n::mainStyleRepository(), "Default2"));
    const QColor even(0xF1, 0xF0, 0xED);
    const QColor odd(Qt::white);
    const struct {
        const char* name;
        int row, column, role;
        QColor expected;
    } cases[] = {
        {"row 0 is even", 0, 0, Qt::BackgroundRole, even},
        {"row 1 is odd", 1, 1, Qt::BackgroundRole, odd},
        {"row 2 is even", 2, 1, Qt::BackgroundRole, even},
        {"text", 1, 0, Qt::ForegroundRole, QColor(Qt::black)},
        {"the column's colour wins", 0, 2, Qt::BackgroundRole, QColor(Qt::yellow)},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(colorOf(model.data(model.index(item.row, item.column), item.role)),
                  item.expected);
    }
    EXPECT_EQ(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().family(),
              QStringLiteral("Verdana"));
    EXPECT_EQ(colorOf(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole)),
              QColor(0xDE, 0xDE, 0xBC));
    // The title style's text is the window text: the view keeps its own.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());

    // A sheet with content only colours every row alike.
    const i18n::StyleRepository plain(
        {{"Branco", QColor(Qt::white), QColor(Qt::darkGreen), {}}},
        {{"Simples", "Simples", {{i18n::StyleRole::Content, "Branco"}}}});
    // The sheet maps its content role to the style Branco, dark green on white. It has no entry
    // for odd rows, even rows or titles, so rows 0 and 1 look alike and the title gets no colour.
    model.setStyles(gridStyles(plain, "Simples"));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(colorOf(model.data(model.index(row, 0), Qt::BackgroundRole)), QColor(Qt::white));
        EXPECT_EQ(colorOf(model.data(model.index(row, 1), Qt::ForegroundRole)),
                  QColor(Qt::darkGreen));
    }
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    // A sheet name the repository lacks is an error, not a quiet fall back to no styles.
    EXPECT_THROW(gridStyles(plain, "Default"), std::out_of_range);
}

// The model, counting the display texts the view asks it for.
class CountingModel : public DatasetTableModel {
  public:
    using DatasetTableModel::DatasetTableModel;

    // Counting display requests alone leaves out those for colours, fonts and alignment. The
    // override has no default for role, so a call through this type has to name it.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            ++texts;
        return DatasetTableModel::data(index, role);
    }

    mutable int texts = 0;
};

// The query holds every row once open: the view is told of them all, so the scroll bar spans
// them and one drag reaches the last row, while only the rows in sight have their texts made.
TEST_F(DatasetGrid, EveryRowIsReportedAndOnlyTheRowsInSightAreShown) {
    // The fixture's rows have codes 1 to 3, so codes 4 to 1000 bring the table to 1000 rows.
    constexpr int kRows = 1000;
    fixture.engine().startTransaction();
    for (int code = 4; code <= kRows; ++code) {
        fixture.engine().execute("INSERT INTO ITEM (CODIGO, NOME) VALUES (" + std::to_string(code) +
                                 ", 'Item " + std::to_string(code) + "')");
    }
    fixture.engine().commit();
    // Closed before the model is built, so that the model gets its row count from the open that
    // follows.
    query.close();
    CountingModel counting(source);
    query.open();
    EXPECT_EQ(counting.rowCount(), kRows);
    // Nothing is left to fetch in steps; otherwise the scroll bar's range would grow during the
    // drag and its end would not be the last row.
    EXPECT_FALSE(counting.canFetchMore({}));

    DataGrid grid;
    grid.setDatasetModel(&counting);
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    const int all_texts = kRows * counting.columnCount();
    // Three columns make 3000 texts, so fewer than 300 may be asked for. That leaves ample room
    // for a window 200 pixels high, but not for a view that walks through the rows.
    EXPECT_LT(counting.texts, all_texts / 10);

    counting.texts = 0;
    QScrollBar* bar = grid.verticalScrollBar();
    bar->setValue(bar->maximum());  // one drag to the bottom
    QCoreApplication::processEvents();
    const QRect last = grid.visualRect(counting.index(kRows - 1, 1));
    EXPECT_TRUE(grid.viewport()->rect().contains(last)) << "the last row is in sight";
    EXPECT_EQ(counting.data(counting.index(kRows - 1, 1), Qt::DisplayRole).toString(),
              QStringLiteral("Item 1000"));
    EXPECT_LT(counting.texts, all_texts / 10);
}

TEST_F(DatasetGrid, CloseEmptiesAndOpenRefills) {
    // The spy starts after SetUp's open, so the two resets are one for the close and one for the
    // open.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    query.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    query.open();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(text(0, 1), QStringLiteral("Parafuso"));
    EXPECT_EQ(resets.count(), 2);
}

TEST_F(DatasetGrid, TheGridFollowsTheQueryAndTheQueryFollowsTheGrid) {
    DataGrid grid;
    grid.setDatasetModel(&model);
    grid.show();
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // The query alone is moved here. The view keeps its current index and its selection apart, so
    // both are checked.
    query.last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));

    grid.selectRow(1);
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_EQ(query.fieldByName("NOME").asString(), "Porca");

    // A click on a cell moves the query too.
    const QRect cell = grid.visualRect(model.index(0, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(query.recNo(), 1);
}

TEST_F(DatasetGrid, ARefusedScrollPutsTheSelectionBack) {
    DataGrid grid;
    grid.setDatasetModel(&model);
    grid.show();
    ScriptedDialogService scripted;
    ScopedDialogService installed(scripted);
    // The dialog count runs on across the cases, so the silent one has to come first: it expects a
    // total of 0, and the error then makes it 1.
    const struct {
        const char* name;
        std::function<void()> refuse;
        std::size_t boxes;
    } cases[] = {{"silent abort", [] { throw dataset::Abort(); }, 0},
                 {"error", [] { throw std::runtime_error("Registro bloqueado"); }, 1}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Throwing here keeps the query on recNo 1 after the view was told to select row 2, so the
        // grid has to put its own selection back on row 0 to agree with the query.
        query.events.before_scroll = [&](dataset::Query&) { item.refuse(); };
        grid.selectRow(2);
        QCoreApplication::processEvents();
        EXPECT_EQ(query.recNo(), 1);
        EXPECT_EQ(grid.currentIndex().row(), 0);
        EXPECT_EQ(scripted.shown().size(), item.boxes);
    }
    ASSERT_EQ(scripted.shown().size(), 1u);
    EXPECT_EQ(scripted.shown()[0].text, QStringLiteral("Registro bloqueado"));
}

TEST_F(DatasetGrid, AFarCurrentRowIsSelected) {
    DataGrid grid;
    grid.setDatasetModel(&model);
    // The grid has not been shown yet when the query moves, and its current row must follow all
    // the same.
    query.last();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST_F(DatasetGrid, AFieldChangeRefreshesItsCell) {
    query.next();
    query.edit();
    // Only what the field change itself announces counts.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    query.fieldByName("NOME").setAsString("Prego");
    EXPECT_EQ(text(1, 1), QStringLiteral("Prego"));
    // Accepts a signal whose range covers row 1, column 1, be it that one cell, the whole row or
    // more.
    const auto refreshed = [&] {
        for (const auto& change : changes) {
            const auto top_left = change.at(0).value<QModelIndex>();
            const auto bottom_right = change.at(1).value<QModelIndex>();
            if (top_left.row() <= 1 && bottom_right.row() >= 1 && top_left.column() <= 1 &&
                bottom_right.column() >= 1)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(refreshed());
    query.cancel();
    EXPECT_EQ(text(1, 1), QStringLiteral("Porca"));
}

TEST_F(DatasetGrid, TheColourHookChoosesARowsTextColour) {
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    model.setRowColor([this](int row) -> std::optional<QColor> {
        // As windows do: the colour comes from the row's own values.
        const auto& price = query.fieldByName("PRECO");
        // valueAt reads the given row without moving the query, which matters because the hook
        // runs while the grid paints. Row 2 has the null price and turns red; the cell checked
        // below is NOME, so the colour belongs to the row and not just to the price.
        if (query.valueAt(static_cast<std::size_t>(row), price).isNull())
            return QColor(Qt::red);
        return std::nullopt;
    });
    const struct {
        int row;
        bool red;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.row);
        const QVariant color = model.data(model.index(item.row, 1), Qt::ForegroundRole);
        EXPECT_EQ(color.isValid(), item.red);
        if (item.red) {
            EXPECT_EQ(color.value<QColor>(), QColor(Qt::red));
        }
    }
}

// The hook is window code that may fail (a value it converts, a query it runs); painting must
// not throw into Qt's event loop, so a failing hook keeps the view's colour for that row.
TEST_F(DatasetGrid, AFailingColourHookKeepsTheViewsColour) {
    model.setRowColor([](int row) -> std::optional<QColor> {
        if (row == 1)
            throw std::runtime_error("ORA-01722: invalid number");
        if (row == 2)
            throw dataset::Abort();
        return QColor(Qt::red);
    });
    // Row 0 shows that the hook is in use, so the missing colours on rows 1 and 2 come from its
    // failure. An ordinary exception and an Abort must both be caught inside data().
    EXPECT_EQ(colorOf(model.data(model.index(0, 1), Qt::ForegroundRole)), QColor(Qt::red));
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        QVariant color;
        EXPECT_NO_THROW(color = model.data(model.index(row, 1), Qt::ForegroundRole));
        EXPECT_FALSE(color.isValid());
    }
    DataGrid grid;  // and a view painting every row survives it
    grid.setDatasetModel(&model);
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    // grab() paints the grid at once, so the failing rows go through the hook whether or not a
    // paint event came earlier.
    EXPECT_FALSE(grid.grab().isNull());
}

TEST_F(DatasetGrid, ClickingATitleSignalsItsField) {
    DataGrid grid;
    grid.setDatasetModel(&model);
    grid.resize(400, 200);
    grid.show();
    QSignalSpy clicks(&grid, &DataGrid::titleClicked);
    QHeaderView* header = grid.horizontalHeader();
    // The section's position is given in the header viewport's coordinates, and the viewport is
    // the widget clicked. Aiming at the middle keeps the press away from the section's edges,
    // where it would start a resize instead of a title click.
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(0).at(1).toString(), QStringLiteral("NOME"));
}

}  // namespace
}  // namespace korva::controls
