/*
 * Drives a real DataGrid in a shown window and checks what the user sees and what the grid
 * signals. The fixture chains a query, a data source, a table model and the grid, so reopening the
 * query is enough to change the rows on screen. The tests send mouse and key events, then compare
 * signals, the current cell, the record number, the geometry of the parts or grabbed pixels. The
 * banded fixture adds a row of captions above the titles. Events are processed between a change
 * and a measurement wherever the layout has to catch up.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "fixture_database.h"
#include "korva/controls/grid_footer.h"
#include "korva/controls/grid_header.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"

namespace korva::controls {
namespace {

// The window around a grid: it records the keys that reach it.
class Window : public QWidget {
  public:
    std::vector<int> keys;

  protected:
    // The base class is not called, so a key ends here. Keys that the grid leaves unhandled go on
    // to its parent, which is how they get into this list.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// What a real double click delivers: the second press arrives as the double click.
void doubleClick(QWidget* target, QPoint point) {
    QTest::mousePress(target, Qt::LeftButton, {}, point);
    QTest::mouseRelease(target, Qt::LeftButton, {}, point);
    QTest::mouseDClick(target, Qt::LeftButton, {}, point);
    QTest::mouseRelease(target, Qt::LeftButton, {}, point);
}

class Grid : public ::testing::Test {
  protected:
    // Leaves a focusable grid of three rows and three columns on screen; the header and footer
    // tests measure against the widths 60, 120 and 80 given here.
    void SetUp() override {
        query.setSqlText("SELECT CODIGO, NOME, PRECO FROM ITEM ORDER BY CODIGO");
        query.open();
        model.setColumns({{"CODIGO", QString::fromUtf8("Código"), 60},
                          {"NOME", "Nome", 120},
                          {"PRECO", QString::fromUtf8("Preço"), 80}});
        grid = new DataGrid(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        grid->setDatasetModel(&model);
        window.resize(400, 250);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void addRows(int last_code) {
        // The fixture's table already holds codes 1 to 3, so addRows(10) inserts seven rows and
        // leaves ten.
        for (int code = 4; code <= last_code; ++code) {
            fixture.engine().execute("INSERT INTO ITEM (CODIGO, NOME, PRECO) VALUES (" +
                                     std::to_string(code) + ", 'Item', 1)");
        }
        // The rows went in through the engine, so the query has to be reopened before it shows
        // them.
        query.close();
        query.open();
    }

    // Where a title is, in the header's viewport.
    QPoint titlePoint(int column) const {
        const GridHeader& header = grid->gridHeader();
        return {header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                header.height() - 4};
    }

    // Asks the model rather than the screen, so a selection does not affect the colour.
    QColor colorOfRow(int row) const {
        return model.data(model.index(row, 0), Qt::BackgroundRole).value<QColor>();
    }

    std::pair<int, int> current() const {
        return {grid->currentIndex().row(), grid->currentIndex().column()};
    }

    dataset::testing::FixtureDatabase fixture;
    dataset::Query query;
    dataset::DataSource source{&query};
    DatasetTableModel model{source};
    // Declared after the model, so the window and the grid inside it are destroyed while the model
    // still exists.
    Window window;
    DataGrid* grid = nullptr;
};

TEST_F(Grid, ADoubleClickOnARowSignalsThatRowOnly) {
    // The points in the table are worked out once, while the three rows are laid out; no case may
    // move the rows or the columns.
    QSignalSpy double_clicks(grid, &DataGrid::rowDoubleClicked);
    const struct {
        const char* where;
        QWidget* target;
        QPoint point;
        int row;  // -1: no signal
    } cases[] = {
        {"second row", grid->viewport(), grid->visualRect(model.index(1, 1)).center(), 1},
        {"last row, first column", grid->viewport(), grid->visualRect(model.index(2, 0)).center(),
         2},
        {"below the last row", grid->viewport(), {20, grid->viewport()->height() - 5}, -1},
        {"a title", grid->gridHeader().viewport(), titlePoint(1), -1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.where);
        // The spy keeps what it has caught, so it is emptied before each case.
        double_clicks.clear();
        doubleClick(item.target, item.point);
        if (item.row < 0) {
            EXPECT_EQ(double_clicks.count(), 0);
        } else {
            ASSERT_EQ(double_clicks.count(), 1);
            EXPECT_EQ(double_clicks.at(0).at(0).toInt(), item.row);
        }
    }
}

TEST_F(Grid, ADoubleClickOnAnEmptyGridSignalsNothing) {
    // The same query is reopened without rows, so the grid keeps its columns and has nothing to
    // hit.
    query.close();
    query.setSqlText("SELECT CODIGO, NOME, PRECO FROM ITEM WHERE 1 = 0");
    query.open();
    QSignalSpy double_clicks(grid, &DataGrid::rowDoubleClicked);
    doubleClick(grid->viewport(), QPoint(30, 10));
    doubleClick(grid->viewport(), grid->viewport()->rect().center());
    EXPECT_EQ(double_clicks.count(), 0);
}

TEST_F(Grid, EnterWalksAcrossTheShownColumnsAndWrapsToTheNextRow) {
    // Starting at (0, 0) with column 1 hidden, each Enter goes to the next shown column, and from
    // the last one to column 0 of the next row. At (2, 2) there is nowhere left to go, so the cell
    // stays the same.
    grid->setEnterMovesToNextColumn(true);
    grid->setColumnHidden(1, true);  // skipped
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, 0));
    const std::pair<int, int> walk[] = {{0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {2, 2}};
    for (std::size_t step = 0; step < std::size(walk); ++step) {
        SCOPED_TRACE(step);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(current(), walk[step]);
        // The query follows the grid: its record numbers start at 1 and the rows of the grid at 0.
        EXPECT_EQ(query.recNo(), walk[step].first + 1);
    }
    // The Enter of the number pad is a different key code and is handled like Return. The window
    // has received none of these keys, not even the ones pressed in the last cell.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(current(), std::make_pair(2, 2));
    EXPECT_TRUE(window.keys.empty());
}

TEST_F(Grid, EnterWrapsIntoTheNextRow) {
    addRows(10);
    query.close();
    query.open();
    ASSERT_EQ(model.rowCount(), 10);
    grid->setEnterMovesToNextColumn(true);
    // Starts in the last column, so a single Enter must wrap: row 2, column 0, which is record 3.
    grid->setCurrentIndex(model.index(1, 2));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(current(), std::make_pair(2, 0));
    EXPECT_EQ(query.recNo(), 3);
}

TEST_F(Grid, WithoutTheOptionEnterGoesOnToTheWindow) {
    grid->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(current(), std::make_pair(0, 0));
    ASSERT_EQ(window.keys.size(), 1u);
    EXPECT_EQ(window.keys[0], Qt::Key_Return);

    // With the option on, other keys still reach the window as before.
    grid->setEnterMovesToNextColumn(true);
    QTest::keyClick(grid, Qt::Key_F3);
    // Two keys in all: the Return from before the option was set, and F3.
    EXPECT_EQ(window.keys.size(), 2u);
}

// A selected row used to turn every title bold, and a bold title no longer fit its column.
TEST_F(Grid, TitlesLookTheSameWhateverRowIsSelected) {
    GridHeader& header = grid->gridHeader();
    grid->clearSelection();
    // Clearing the selection leaves the current cell in place, so that is cleared as well;
    // otherwise the first picture would not show a grid without any row marked.
    grid->setCurrentIndex({});
    ASSERT_FALSE(grid->selectionModel()->hasSelection());
    const QImage unselected = header.grab().toImage();
    grid->selectRow(1);
    ASSERT_TRUE(grid->selectionModel()->isRowSelected(1, {}));
    // The pictures are compared pixel by pixel, so a change of weight, colour or position in any
    // title fails the test.
    EXPECT_EQ(header.grab().toImage(), unselected);
}

// A text wider than its column stays on its row's one line, cut with an ellipsis, rather than
// breaking onto a second line ("Nível" above and "4" below).
TEST_F(Grid, ATextWiderThanItsColumnKeepsToOneLine) {
    fixture.engine().execute(
        "UPDATE ITEM SET NOME = 'Rua A - Prat. 02 - Nível 4' WHERE CODIGO = 1");
    query.close();
    query.open();
    // Narrow enough that the text set above does not fit on one line.
    grid->setColumnWidth(1, 90);
    // Without a selection the cell has a light background, so dark pixels can only come from the
    // text.
    grid->clearSelection();
    grid->setCurrentIndex({});
    QApplication::processEvents();
    const QRect cell = grid->visualRect(model.index(0, 1));
    const QImage drawn = grid->viewport()->grab(cell).toImage();
    // The first and last pixel rows of the cell that hold ink. Both stay at -1 if nothing was
    // drawn, which the assertion after the loop catches.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < drawn.height() - 1; ++y)  // the last row holds the grid line
        for (int x = 0; x < drawn.width() - 1; ++x)
            if (qGray(drawn.pixel(x, y)) < 128) {
                // The top is set only once, while the bottom moves down with each inked row: ink
                // in rows 3 to 12 gives 12 - 3 + 1 = 10 pixels.
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    ASSERT_GE(top, 0) << "the text is drawn";
    // Two lines of text would spread the ink over more than the height of one line of the font.
    EXPECT_LE(bottom - top + 1, grid->fontMetrics().height())
        << "inked from " << top << " to " << bottom;
}

TEST_F(Grid, TheSortIndicatorShowsWhatTheWindowSet) {
    const GridHeader& header = grid->gridHeader();
    EXPECT_FALSE(header.isSortIndicatorShown());

    // The field is found whatever the case of its name: "nome" marks the NOME column, section 1.
    grid->setSortIndicator("nome", Qt::DescendingOrder);
    EXPECT_TRUE(header.isSortIndicatorShown());
    EXPECT_EQ(header.sortIndicatorSection(), 1);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);

    // The window re-orders and reopens its query: the indicator stays on the field.
    query.close();
    query.open();
    EXPECT_TRUE(header.isSortIndicatorShown());
    EXPECT_EQ(header.sortIndicatorSection(), 1);

    // A click alone does not move it: only the window knows what it sorted.
    QSignalSpy clicks(grid, &DataGrid::titleClicked);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, titlePoint(2));
    ASSERT_EQ(clicks.count(), 1);
    // The signal carries the column and then the name of its field.
    EXPECT_EQ(clicks.at(0).at(1).toString(), QStringLiteral("PRECO"));
    EXPECT_EQ(header.sortIndicatorSection(), 1);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);

    // The window answers the click.
    QObject::connect(grid, &DataGrid::titleClicked, grid, [this](int, const QString& field) {
        grid->setSortIndicator(field, Qt::AscendingOrder);
    });
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, titlePoint(0));
    EXPECT_EQ(header.sortIndicatorSection(), 0);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);

    // Both an unknown field and an empty name take the indicator away, rather than leaving it on
    // the column last sorted.
    const struct {
        const char* name;
        QString field;
    } hidden[] = {{"a field no column shows", "DATA_CADASTRO"}, {"cleared", {}}};
    for (const auto& item : hidden) {
        SCOPED_TRACE(item.name);
        grid->setSortIndicator(item.field, Qt::AscendingOrder);
        EXPECT_FALSE(header.isSortIndicatorShown());
        EXPECT_EQ(header.sortIndicatorSection(), -1);
    }
}

// The same grid with two bands: the first over CODIGO alone, the second over NOME and PRECO.
class BandedGrid : public Grid {
  protected:
    void SetUp() override {
        // Runs first because the model must already be attached to a shown grid when the columns
        // are replaced below.
        Grid::SetUp();
        std::vector<GridColumn> columns = {{"CODIGO", QString::fromUtf8("Código"), 60},
                                           {"NOME", "Nome", 120},
                                           {"PRECO", QString::fromUtf8("Preço"), 80}};
        columns[0].band = 0;
        columns[1].band = 1;
        columns[2].band = 1;
        model.setColumns(std::move(columns));
        model.setBands({{"Item"}, {"Dados"}});
        // Gives the header the chance to make room for the band row before a test measures it.
        QCoreApplication::processEvents();
    }

    // A band's extent against its columns' sections.
    void expectOver(int band, int first, int last) {
        const GridHeader& header = grid->gridHeader();
        const QRect rect = header.bandRect(band);
        EXPECT_EQ(rect.left(), header.sectionViewportPosition(first));
        // QRect::right() is the last pixel inside the rectangle, so one is added to reach the edge
        // where the last section ends.
        EXPECT_EQ(rect.right() + 1,
                  header.sectionViewportPosition(last) + header.sectionSize(last));
        EXPECT_EQ(rect.top(), 0);
        EXPECT_EQ(rect.height(), header.bandHeight());
    }
};

// The blocks build on each other: widths and scrolling set in one are still in force in the next.
TEST_F(BandedGrid, BandsSitAboveTheirColumnsAndFollowThem) {
    const GridHeader& header = grid->gridHeader();
    ASSERT_GT(header.bandHeight(), 0);
    // The titles keep a row of their own under the bands.
    EXPECT_GE(header.height() - header.bandHeight(), header.fontMetrics().height());
    // The rows start right below the header, so the extra height of the bands does not cover them.
    EXPECT_EQ(grid->viewport()->geometry().top(), header.geometry().bottom() + 1);
    {
        SCOPED_TRACE("as laid out");
        expectOver(0, 0, 0);
        expectOver(1, 1, 2);
        // NOME with 120 and PRECO with 80.
        EXPECT_EQ(header.bandRect(1).width(), 200);
    }
    {
        SCOPED_TRACE("a column resized");
        grid->setColumnWidth(1, 150);
        expectOver(1, 1, 2);
        // NOME now has 150, and PRECO still 80.
        EXPECT_EQ(header.bandRect(1).width(), 230);
    }
    {
        SCOPED_TRACE("scrolled sideways");
        // Makes the columns wider than the window, which is 400, so that there is something to
        // scroll.
        grid->setColumnWidth(2, 600);
        QCoreApplication::processEvents();
        QScrollBar* bar = grid->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        expectOver(1, 1, 2);
        // Scrolled to the end, the first band begins left of the visible part, so band positions
        // must move with the sections.
        EXPECT_LT(header.bandRect(0).left(), 0);
    }
    {
        SCOPED_TRACE("a hidden column");
        grid->setColumnHidden(0, true);
        // CODIGO is the only column of this band, so with it hidden there is nothing left to
        // cover.
        EXPECT_TRUE(header.bandRect(0).isEmpty());
    }
}

TEST_F(BandedGrid, ABandCaptionIsNotATitle) {
    QSignalSpy clicks(grid, &DataGrid::titleClicked);
    const GridHeader& header = grid->gridHeader();
    // The centre of the band lies above the titles, where a click must not be taken for a click on
    // the column beneath.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, header.bandRect(1).center());
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, titlePoint(1));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(BandedGrid, TheListingReadsColumnsAndBandsAsShown) {
    grid->setColumnWidth(1, 140);
    grid->setColumnHidden(2, true);
    // The columns come back as they stand on screen: NOME with the 140 it was resized to instead
    // of the 120 set in the model, and PRECO left out because it is hidden.
    const std::vector<GridColumn> columns = grid->visibleColumns();
    // Stops here if the count is wrong, since the loop indexes the expected table by the number of
    // columns returned.
    ASSERT_EQ(columns.size(), 2u);
    const struct {
        const char* field;
        const char* title;
        int width;
        int band;
        // No alignment was set on the columns, yet CODIGO has to read as right-aligned and NOME as
        // left-aligned.
        Qt::Alignment alignment;
    } expected[] = {{"CODIGO", "Código", 60, 0, Qt::AlignRight | Qt::AlignVCenter},
                    {"NOME", "Nome", 140, 1, Qt::AlignLeft | Qt::AlignVCenter}};
    for (std::size_t column = 0; column < columns.size(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(columns[column].field.toStdString(), expected[column].field);
        EXPECT_EQ(columns[column].title, QString::fromUtf8(expected[column].title));
        EXPECT_EQ(columns[column].width, expected[column].width);
        EXPECT_EQ(columns[column].band, expected[column].band);
        EXPECT_EQ(columns[column].alignment, expected[column].alignment);
    }
    ASSERT_EQ(model.bands().size(), 2u);
    EXPECT_EQ(model.bands()[1].caption, QStringLiteral("Dados"));
}

TEST_F(Grid, TheFooterShowsUnderItsColumnsAndFollowsThem) {
    // Without summaries the footer stays hidden and takes no room.
    EXPECT_TRUE(grid->footer().isHidden());
    // The summaries are listed in a different order from the columns; each one goes under the
    // column of its field.
    model.setFooterSummaries({{"PRECO", SummaryKind::Sum, " ,0.00;- ,0.00"},
                              {"CODIGO", SummaryKind::Count, "Total:,0"}});
    QCoreApplication::processEvents();
    const GridFooter& footer = grid->footer();
    ASSERT_TRUE(footer.isVisible());
    const QRect rows = grid->viewport()->geometry();
    // The footer touches the last pixel row of the viewport, with no gap and no overlap.
    EXPECT_EQ(footer.geometry().top(), rows.bottom() + 1);
    EXPECT_LE(footer.geometry().bottom(), grid->horizontalScrollBar()->isVisible()
                                              ? grid->horizontalScrollBar()->geometry().top()
                                              : grid->height());
    EXPECT_EQ(model.footerText(0).toStdString(), "Total:3");
    EXPECT_EQ(model.footerText(2).toStdString(), " 1,75");

    const GridHeader& header = grid->gridHeader();
    const auto expectUnder = [&](int column) {
        SCOPED_TRACE(column);
        const QRect cell = footer.cellRect(column);
        // Both are measured from the footer's and the header's own left edges.
        EXPECT_EQ(cell.left() + footer.geometry().left(),
                  header.sectionViewportPosition(column) + header.geometry().left());
        EXPECT_EQ(cell.width(), header.sectionSize(column));
    };
    expectUnder(0);
    expectUnder(2);
    // Pushes PRECO out past the right edge and gives the grid something to scroll, so the cells
    // can be checked at both ends.
    grid->setColumnWidth(1, 500);
    QCoreApplication::processEvents();
    expectUnder(2);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    expectUnder(0);
    expectUnder(2);

    // Measured before the footer goes, so that the height the rows gain can be compared with the
    // height the footer asks for.
    const int bottom_with_footer = grid->viewport()->geometry().bottom();
    model.setFooterSummaries({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->footer().isHidden());
    EXPECT_EQ(grid->viewport()->geometry().bottom(),
              bottom_with_footer + footer.sizeHint().height());
}

TEST_F(Grid, TheLastRowIsNotHiddenUnderTheFooter) {
    // Many more rows than fit, so the last one can only be seen by scrolling to the end.
    addRows(60);
    model.setFooterSummaries({{"CODIGO", SummaryKind::Count, "0"}});
    query.close();
    query.open();
    QCoreApplication::processEvents();
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    const QRect last = grid->visualRect(model.index(model.rowCount() - 1, 0));
    // The lower edge of the last row must lie inside the viewport, which ends where the footer
    // begins, and its upper edge must not be scrolled off the top.
    EXPECT_LE(last.bottom(), grid->viewport()->height());
    EXPECT_GE(last.top(), 0);
    EXPECT_EQ(model.footerText(0).toStdString(), "60");
}

TEST_F(Grid, TheSelectionTakesTheSheetsColoursByFocus) {
    const QColor focused(0x0A, 0x24, 0x6A);
    const QColor unfocused(0x80, 0x80, 0x80);
    // A small repository made for this test, with a different colour for each role, so that two
    // roles mixed up would show.
    const i18n::StyleRepository repository(
        {{"Selecao", focused, QColor(Qt::white), {}},
         {"SelecaoInativa", unfocused, QColor(Qt::yellow), {}},
         {"Conteudo", QColor(0xF0, 0xF0, 0xF0), QColor(Qt::black), {}}},
        {{"Teste",
          "Teste",
          {{i18n::StyleRole::Selection, "Selecao"},
           {i18n::StyleRole::InactiveSelection, "SelecaoInativa"},
           {i18n::StyleRole::Content, "Conteudo"}}}});
    auto* other = new QLineEdit(&window);
    window.layout()->addWidget(other);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus is put elsewhere before the styles are set, so the first case checks the colours
    // chosen by setGridStyles for a grid without the focus.
    other->setFocus();
    grid->setGridStyles(gridStyles(repository, "Teste"));
    const struct {
        const char* name;
        QWidget* focus;
        QColor highlight, text;
    } cases[] = {{"another control has the focus", other, unfocused, QColor(Qt::yellow)},
                 {"the grid has the focus", grid, focused, QColor(Qt::white)},
                 {"the focus left again", other, unfocused, QColor(Qt::yellow)}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        item.focus->setFocus();
        QCoreApplication::processEvents();
        // Both groups must hold the same colours: Qt picks the group by whether the window is
        // active, while here only the focus of the grid may decide.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(grid->palette().color(group, QPalette::Highlight), item.highlight);
            EXPECT_EQ(grid->palette().color(group, QPalette::HighlightedText), item.text);
        }
    }
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(0xF0, 0xF0, 0xF0));
    // The content colour has to arrive both in the palette, which paints the empty area, and in
    // the model, which colours the rows.
    EXPECT_EQ(colorOfRow(0), QColor(0xF0, 0xF0, 0xF0));
}

// What the footer and the band row are painted with.
TEST_F(BandedGrid, TheFooterAndTheBandsTakeTheSheetsStyles) {
    model.setFooterSummaries({{"PRECO", SummaryKind::Sum, "0.00"}});
    grid->setGridStyles(gridStyles(i18n::mainStyleRepository(), "Default2"));
    QCoreApplication::processEvents();
    const QImage footer = grid->footer().grab().toImage();
    // Under a column without a summary the footer is its style's plain colour.
    const QRect cell = grid->footer().cellRect(0);
    // CODIGO has no summary, so no text can lie over the pixel at the centre of its cell.
    EXPECT_EQ(footer.pixelColor(cell.center()), QColor(0xD4, 0xD0, 0xC8));
    const QImage header = grid->gridHeader().grab().toImage();
    const QRect band = grid->gridHeader().bandRect(0);
    // The caption is drawn in the band style's black.
    bool dark = false;
    // Looks for one dark pixel inside the band, one pixel in from its edges so that a border does
    // not count, and stops at the first one found.
    for (int x = band.left() + 1; x < band.right() && !dark; ++x) {
        for (int y = band.top() + 1; y < band.bottom() && !dark; ++y)
            dark = header.pixelColor(x, y).lightness() < 60;
    }
    EXPECT_TRUE(dark);
    // The band row is as high as one line in the font of its style plus 8 pixels. The style must
    // have a font, because it is dereferenced here.
    EXPECT_EQ(grid->gridHeader().bandHeight(),
              QFontMetrics(*i18n::mainStyleRepository().style("cxStyle12").font).height() + 8);
}

}  // namespace
}  // namespace korva::controls
