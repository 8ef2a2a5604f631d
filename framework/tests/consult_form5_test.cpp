// The consultation base window: its tool bar, Localizar taking the focus away, Esc closing it,
// and CliqueTitulo ordering the grid's query by a clicked title, always ascending, by the
// statement's marker lines.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/framework/C_Consult_Form5.h"
#include "korva/framework/title_ordering.h"
#include "support/demo_session.h"
#include "support/window_driver.h"

namespace korva::framework {
namespace {

// A consultation of the demo's stores, its grid's titles bound to CliqueTitulo.
class StoresConsultation : public TF_Consult_Form5 {
  public:
    // Members with initialisers are built before this body runs, so source already points at query
    // when the model takes it. The edit, the grid and the model are given Qt parents, which own
    // and delete them.
    StoresConsultation() {
        setWindowTitle(QStringLiteral("Consulta de Almoxarifados"));
        resize(560, 300);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit1"));
        grid = new controls::DataGrid(this);
        grid->setObjectName(QStringLiteral("cxGrid1"));
        grid->setDatasetModel(new controls::DatasetTableModel(source, grid));
        grid->horizontalHeader()->setStretchLastSection(true);
        clientLayout().addWidget(edit);
        clientLayout().addWidget(grid, 1);
        // The column number is dropped because CliqueTitulo orders by field name. In the statement
        // used below, that name is the quoted alias of the select list, for example Descrição.
        connect(grid, &controls::DataGrid::titleClicked, this,
                [this](int, const QString& field_name) { CliqueTitulo(*grid, field_name); });
    }

    // query has to stay declared before source. Members are built in declaration order and
    // destroyed in reverse, so source never outlives the query it points to.
    dataset::Query query{"Data_Base"};
    dataset::DataSource source{&query};
    QLineEdit* edit;
    controls::DataGrid* grid;
};

// Clicks the middle of a title, away from the section borders, where a header can take the press
// as a resize. A section that starts at 100 and is 80 wide is clicked at x = 140. The event goes
// to the header's viewport because a scroll area receives its mouse input there.
void clickTitle(controls::DataGrid& grid, int column) {
    QHeaderView* header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Calls orderByTitleLines directly on line lists, with no window or database, so every expected
// list is the whole statement after one click on NOME.
TEST(ConsultForm5, CliqueTituloRewritesTheLinesFromTheOrderByMarker) {
    // Under this rule the WHERE marker is written exactly when the ORDER BY marker is not found,
    // even if a WHERE marker is already there. That explains the doubled marker in the second case
    // and its absence in the fourth.
    const auto rule = WhereMarkerRule::WhenNoOrderByMarker;
    const struct Case {
        const char* name;
        SqlLines lines;
        SqlLines expected;
    } cases[] = {
        {"no marker",
         {"SELECT * FROM ITEM"},
         {"SELECT * FROM ITEM", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"NOME\""}},
        {"a WHERE marker but no ORDER BY marker: a second WHERE marker",
         {"SELECT * FROM ITEM", "/* Clausula WHERE */", "WHERE CODIGO > 0"},
         {"SELECT * FROM ITEM", "/* Clausula WHERE */", "WHERE CODIGO > 0", "/* Clausula WHERE */",
          "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
        {"both markers: the old ordering goes, the condition stays",
         {"SELECT * FROM ITEM", "/* Clausula WHERE */", "WHERE CODIGO > 0",
          "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""},
         {"SELECT * FROM ITEM", "/* Clausula WHERE */", "WHERE CODIGO > 0",
          "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
        {"an ORDER BY marker without a WHERE marker gets none",
         {"SELECT * FROM ITEM", "/* Clausula ORDER BY */", "ORDER BY 1"},
         {"SELECT * FROM ITEM", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
        {"a marker on the first line is not found",
         {"/* Clausula ORDER BY */ SELECT * FROM ITEM"},
         {"/* Clausula ORDER BY */ SELECT * FROM ITEM", "/* Clausula WHERE */",
          "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Whole line lists are compared, so an extra, lost or reordered line fails as surely as a
        // wrong ordering.
        EXPECT_EQ(orderByTitleLines(each.lines, "NOME", "", rule), each.expected);
    }
}

// Runs the window modally against the demo session. showModal returns only after the window
// closes, so the checks that need it on screen are queued beforehand and the results are judged
// afterwards.
TEST(ConsultForm5, ToolBarLocalizarEscAndATitleClick) {
    testing::DemoSession session;
    StoresConsultation window;
    // The statement starts with an ORDER BY marker and no WHERE marker, so a title click should
    // replace the last line alone. It is ordered by Código at first so that ordering by Descrição
    // makes a visible change to the text.
    window.query.setSql({"SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Descrição\"",
                         "  FROM KORVA_MAT.ALMOXARIFADO", " WHERE CODIGO_EMPRESA = 1",
                         "/* Clausula ORDER BY */", "ORDER BY \"Código\""});
    window.query.open();
    EXPECT_EQ(window.objectName(), QStringLiteral("F_Consult_Form5"));
    EXPECT_EQ(window.B_Sair()->toolTip(), QStringLiteral("Fechar a janela"));
    const struct Button {
        QToolButton* button;
        const char* name;
        QString caption;
        QString hint;
        // Compared with isVisible(), which is true only while the window itself is shown. For that
        // reason the table is walked inside the modal callback and not here.
        bool shown;
    } buttons[] = {
        {window.B_Localiza(), "B_Localiza", QStringLiteral("&Localizar"),
         QStringLiteral("Localiza um registro"), true},
        {window.b_detalhe(), "b_detalhe", QStringLiteral("&Detalhes"),
         QStringLiteral("Exibir detalhes do item selecionado"), true},
        {window.b_imprime(), "b_imprime", QStringLiteral("&Imprime"),
         QStringLiteral("Imprimir os dados da consulta"), true},
        {window.b_grafico(), "b_grafico", QStringLiteral("&Gráfico"),
         QStringLiteral("Exibir o gráfico da consulta"), false},
    };
    QStringList first_descriptions;
    controls::ModalResult ended = controls::ModalResult::None;
    // Must be queued before showModal. The captures by reference are good because the locals
    // outlive the modal run.
    testing::answerNextModal([&](QWidget&) {
        for (const Button& each : buttons) {
            SCOPED_TRACE(each.name);
            EXPECT_EQ(each.button->objectName(), QString::fromLatin1(each.name));
            EXPECT_EQ(each.button->text(), each.caption);
            EXPECT_EQ(each.button->toolTip(), each.hint);
            EXPECT_EQ(each.button->isVisible(), each.shown);
        }
        testing::saveScreenshot(window, QStringLiteral("F_Consult_Form5"));
        // Gives the window a focused control first. Without this step the null check after
        // Localizar could pass on a window that never had a focus to lose.
        window.edit->setFocus();
        QTest::mouseClick(window.B_Localiza(), Qt::LeftButton);
        EXPECT_EQ(window.focusWidget(), nullptr) << "no control keeps the focus";
        // Column 1 is the second selected column, Descrição. After the click the query's current
        // row is read, and that row is expected to be the first in the new order.
        clickTitle(*window.grid, 1);
        first_descriptions << QString::fromStdString(
            window.query.fieldByName("Descrição").asString());
        clickTitle(*window.grid, 1);  // always ascending
        first_descriptions << QString::fromStdString(
            window.query.fieldByName("Descrição").asString());
        // Esc is sent to the grid, not to the window, so the key has to work from a child control.
        // It also ends the modal run, which the test relies on to get past showModal.
        QTest::keyClick(window.grid, Qt::Key_Escape);
    });
    ended = window.showModal();
    EXPECT_EQ(ended, controls::ModalResult::Cancel);
    // Five lines went in and five come out. Two clicks neither pile up orderings nor add a WHERE
    // marker.
    EXPECT_EQ(window.query.sql(),
              (SqlLines{"SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Descrição\"",
                        "  FROM KORVA_MAT.ALMOXARIFADO", " WHERE CODIGO_EMPRESA = 1",
                        "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
    // A fatal check, because the next lines index the list, which would be empty if the callback
    // had not run.
    ASSERT_EQ(first_descriptions.size(), 2);
    // A second click that turned the direction round would bring the largest description to the
    // front and break this equality, provided the stores differ in name.
    EXPECT_EQ(first_descriptions[0], first_descriptions[1]);
    dataset::Query smallest{"Data_Base"};
    // The expected first row is computed by the database, so no store name is fixed in the test.
    // The company condition must stay the same as in the window's statement, or the two would look
    // at different rows.
    smallest.setSqlText("SELECT MIN(NOME) D FROM KORVA_MAT.ALMOXARIFADO WHERE CODIGO_EMPRESA = 1");
    smallest.open();
    EXPECT_EQ(first_descriptions[0].toStdString(), smallest.fieldByName("D").asString());
}

}  // namespace
}  // namespace korva::framework
