// A demo window built from the window parts, grabbed to an image in the build's artifacts so
// a person can check that it looks like a tidy desktop window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "fixture_database.h"
#include "korva/controls/enter_moves_focus.h"
#include "korva/controls/grid_footer.h"
#include "korva/controls/grid_header.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/modal_window.h"
#include "korva/controls/popup_menu.h"
#include "korva/controls/tool_bar_button.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/i18n/style_repository.h"

namespace korva::controls {
namespace {

// The constructor makes the tool bar, the menu and the filter box, and leaves the data, columns
// and styles of the grid to buildGrid. The data members are destroyed before the base class
// deletes the child widgets, so the grid outlives the model it shows for a moment. Nothing that
// runs while the grid is being destroyed may use that model.
class DemoWindow : public ModalWindow {
  public:
    DemoWindow() {
        setObjectName(QStringLiteral("F_Demo"));
        setWindowTitle(QStringLiteral("Manutenção de Requisições"));
        resize(720, 420);

        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("ToolBar1"));
        bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: 0; }"));
        // Each row feeds both a tool bar button and a menu item, so the two cannot drift apart.
        // The order of the rows is the order in which they are added to the bar and the menu.
        const struct {
            const char* name;
            const char* caption;
            const char* hint;
            QStyle::StandardPixmap glyph;
            ShortcutKey key;
            const char* item;
        } buttons[] = {
            {"B_Novo", "&Novo", "Cria um novo registro", QStyle::SP_FileIcon, ShortcutKey::Ins,
             "Novo1"},
            {"B_Altera", "&Altera", "Altera o registro corrente", QStyle::SP_FileDialogDetailedView,
             ShortcutKey::AltEnter, "Altera1"},
            {"B_Exclui", "&Exclui", "Exclui o registro corrente", QStyle::SP_TrashIcon,
             ShortcutKey::CtrlDel, "Exclui1"},
            {"B_Filtro", "&Filtro", "Filtra os dados", QStyle::SP_FileDialogContentsView,
             ShortcutKey::CtrlF, "Filtro1"},
            {"B_Print", "&Imprime", "Imprime relatório de conferência", QStyle::SP_DialogSaveButton,
             ShortcutKey::CtrlP, "Imprime1"},
            {"B_Sair", "&Sair", "Fechar a tela", QStyle::SP_DialogCloseButton, ShortcutKey::AltF4,
             "Sair1"},
        };
        // The menu has to exist before the loop, which adds one item to it for each button it
        // makes.
        menu = new PopupMenu(*this, QStringLiteral("PopupMenu1"));
        for (const auto& spec : buttons) {
            // The divider is added just before B_Filtro, the fourth row, so the bar holds three
            // buttons, the divider and three more buttons.
            if (QString::fromUtf8(spec.name) == QStringLiteral("B_Filtro")) {
                addToolBarDivider(*bar, QStringLiteral("ToolButton5"));
            }
            QToolButton* button = addToolBarButton(*bar, {spec.name,
                                                          QString::fromUtf8(spec.caption),
                                                          QString::fromUtf8(spec.hint),
                                                          style()->standardIcon(spec.glyph),
                                                          true,
                                                          {67, 40}});
            // The item takes its caption from the finished button rather than from the table, and
            // is handed the button it belongs to.
            menu->addItem(spec.item, button->text(), spec.key, *button);
        }

        auto* filter = new QGroupBox(QStringLiteral("Filtro"), this);
        auto* form = new QFormLayout(filter);
        auto* company = new QComboBox(filter);
        company->setObjectName(QStringLiteral("CB_Empresa"));
        company->addItems(
            {QStringLiteral("1 - KORVA Indústria"), QStringLiteral("2 - KORVA Serviços")});
        form->addRow(QStringLiteral("Empresa"), company);
        auto* period = new QLineEdit(QStringLiteral("16/10/2026 a 15/12/2026"), filter);
        period->setObjectName(QStringLiteral("E_Periodo"));
        form->addRow(QStringLiteral("Período"), period);
        auto* pending = new QCheckBox(QStringLiteral("Somente não atendidas"), filter);
        pending->setChecked(true);
        form->addRow(QString(), pending);

        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        // The columns get their set widths in here. They add up to 560 pixels in a window 720
        // wide, so the stretched last section below takes up the rest and CUSTO_TOTAL ends up
        // wider than its 90.
        buildGrid(*grid);
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->horizontalHeader()->setStretchLastSection(true);

        // Two nested layouts: the outer one has no side margins, so the tool bar runs from edge to
        // edge, while the inner one keeps the filter box and the grid 8 pixels away from the
        // sides.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 6);
        layout->addWidget(bar);
        auto* body = new QVBoxLayout;
        body->setContentsMargins(8, 4, 8, 0);
        body->addWidget(filter);
        // The stretch factors here and on the body give extra height to the grid; the filter box
        // and the tool bar keep the height they ask for.
        body->addWidget(grid, 1);
        layout->addLayout(body, 1);
        new EnterMovesFocus(*this);
    }

    // Both are public so that a test can reach them without searching the widget tree. The window
    // does not delete the grid itself: as its Qt parent it does so on destruction.
    PopupMenu* menu = nullptr;
    DataGrid* grid = nullptr;

  private:
    // A requisition list as the module's list window shows it: bands over centred titles, a
    // footer with the count and the total cost, and the style sheet of banded views.
    void buildGrid(DataGrid& view) {
        // The table must be created and filled before the query opens, because the query selects
        // from it.
        fixture.engine().execute(
            "CREATE TABLE REQUISICAO (NUMERO NUMBER(10), ANO NUMBER(4), DATA DATE, "
            "SOLICITANTE VARCHAR2(40), SITUACAO VARCHAR2(20), CUSTO_TOTAL NUMBER(12,2))");
        const char* people[] = {"ANA SOUZA", "BRUNO LIMA", "CARLA DIAS", "DIEGO ROCHA"};
        // Row 0 is number 1040, dated 03/12/2026, for ANA SOUZA, "Atendida", at 125.5. Row 5 is
        // 1045, dated 08/12/2026, for BRUNO LIMA, "Não atendida", at 125.5 * 6 + 1000 = 1753. Rows
        // 0, 3 and 6 are the "Atendida" ones. The day is padded to two digits, and arg writes the
        // cost with a decimal point whatever the locale, as the SQL literal needs.
        for (int row = 0; row < 8; ++row) {
            fixture.engine().execute(
                QStringLiteral("INSERT INTO REQUISICAO VALUES (%1, 2026, "
                               "TO_DATE('%2/12/2026', 'DD/MM/YYYY'), '%3', '%4', %5)")
                    .arg(1040 + row)
                    .arg(row + 3, 2, 10, QLatin1Char('0'))
                    .arg(QString::fromUtf8(people[row % 4]))
                    .arg(row % 3 ? QStringLiteral("Não atendida") : QStringLiteral("Atendida"))
                    .arg(125.5 * (row + 1) + 1000 * (row % 2))
                    .toStdString());
        }
        query.setSqlText(
            "SELECT NUMERO, ANO, DATA, SOLICITANTE, SITUACAO, CUSTO_TOTAL "
            "FROM REQUISICAO ORDER BY NUMERO");
        query.open();
        // The field is looked up only once the query is open. This format is for the cells; the
        // footer sum has its own below.
        query.fieldByName("CUSTO_TOTAL").setDisplayFormat(",0.00");
        // The band is an index into the list given to setBands: the first three columns lie under
        // "Requisição" and the last three under "Atendimento".
        const struct {
            const char* field;
            const char* title;
            int width;
            int band;
        } columns[] = {{"NUMERO", "Requisição", 80, 0},  {"ANO", "Ano", 50, 0},
                       {"DATA", "Data", 80, 0},          {"SOLICITANTE", "Solicitante", 150, 1},
                       {"SITUACAO", "Situação", 110, 1}, {"CUSTO_TOTAL", "Custo Total", 90, 1}};
        std::vector<GridColumn> grid_columns;
        for (const auto& column : columns) {
            GridColumn shown(QString::fromUtf8(column.field), QString::fromUtf8(column.title),
                             column.width);
            shown.title_alignment = Qt::AlignCenter;
            shown.band = column.band;
            grid_columns.push_back(shown);
        }
        model.setColumns(std::move(grid_columns));
        model.setBands({{QStringLiteral("Requisição")}, {QStringLiteral("Atendimento")}});
        // With the eight rows above, the count reads "Total:8", which the test checks, and the
        // costs add up to 125.5 * 36 + 4 * 1000 = 8518.
        model.setFooterSummaries({{"NUMERO", SummaryKind::Count, "Total:,0"},
                                  {"CUSTO_TOTAL", SummaryKind::Sum, " ,0.00;- ,0.00"}});
        view.setGridStyles(gridStyles(i18n::mainStyleRepository(), "Default2"));
        view.setDatasetModel(&model);
        // This has to agree with the ORDER BY of the query, since the indicator only shows an
        // order and does not sort.
        view.setSortIndicator("NUMERO", Qt::AscendingOrder);
    }

    // The order of declaration matters: the source points at the query and the model refers to the
    // source, so each is built after what it uses and destroyed before it.
    dataset::testing::FixtureDatabase fixture;
    dataset::Query query;
    dataset::DataSource source{&query};
    DatasetTableModel model{source};
};

TEST(DemoWindow, ScreenshotIsSavedAsAnArtifact) {
    DemoWindow window;
    window.show();
    // Waits until the window system has shown the window, so that the layout has settled before
    // the picture is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPixmap shot = window.grab();
    // A pixmap counts device pixels and a window logical ones, so this holds at a device pixel
    // ratio of 1.
    ASSERT_EQ(shot.size(), window.size());
    // mkpath also succeeds when the folder is already there. KORVA_ARTIFACTS_DIR must be a string
    // literal, because the path below is joined to it at compile time.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(KORVA_ARTIFACTS_DIR)));
    const QString path = QStringLiteral(KORVA_ARTIFACTS_DIR "/controls_demo_window.png");
    ASSERT_TRUE(shot.save(path));

    // The tool bar is white and the grid shows its first row selected.
    const QImage image = shot.toImage();
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    // The bar sits directly in the window, so its geometry can be used as image coordinates. The
    // buttons line up from the left, so a point two pixels in from the right edge shows the bare
    // background.
    EXPECT_EQ(image.pixelColor(bar->geometry().right() - 2, bar->geometry().center().y()),
              QColor(Qt::white));
    int buttons = 0;
    for (const QToolButton* button : window.findChildren<QToolButton*>()) {
        // The prefix leaves out tool buttons that are not from the table, such as the extension
        // button QToolBar creates for itself.
        if (button->objectName().startsWith(QStringLiteral("B_")))
            ++buttons;
    }
    EXPECT_EQ(buttons, 6);

    // The grid shows its band row above the titles and its footer under the rows.
    DataGrid& grid = *window.grid;
    EXPECT_TRUE(grid.footer().isVisible());
    EXPECT_EQ(grid.datasetModel()->footerText(0), QStringLiteral("Total:8"));
    EXPECT_GT(grid.gridHeader().bandHeight(), 0);
    EXPECT_FALSE(grid.gridHeader().bandRect(1).isEmpty());
    // Reading the file back proves that the picture on disk can be loaded: a failed load gives a
    // null image, whose size is not that of the window.
    QImage saved(path);
    EXPECT_EQ(saved.size(), window.size());
}

}  // namespace
}  // namespace korva::controls
