// The stock query and its distribution chart on the demo database: the stores of the session's
// company with their stock, the summary figures against sums made here from the raw ledger, the
// coverage, the material typed, looked up with F3 or unknown, and the pie matching the grid.
#include "korva/requisitions/U_Consulta_Estoque.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "demo_session.h"
#include "demo_statements.h"
#include "korva/chart/data_pie_chart.h"
#include "korva/controls/data_label.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_view.h"
#include "korva/controls/scripted_dialog_service.h"
#include "korva/dataset/query.h"
#include "korva/framework/C_PesquisaGlobal2.h"
#include "korva/framework/NumEdit.h"
#include "korva/library/global_routines.h"
#include "korva/requisitions/U_Grafico_Distribuicao_Estoque.h"
#include "korva/requisitions/U_Requisicao_Novo.h"
#include "korva/requisitions/U_Requisicao_Novo_Detalhe.h"
#include "korva/testing/pdf_reader.h"
#include "requisition_windows.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using demo::run;
using demo::select;

using framework::testing::answerNextModal;

using engine::Value;
using Rows = std::vector<std::vector<Value>>;

// Sets the company of the database session. The tests call it before they build the window they
// examine, so the window works under that company from the start.
void setCompany(int company) {
    run("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(" + std::to_string(company) + "); END;");
}

// What the window should show for one material in one company, worked out from the stock rows
// and the ledger rows themselves.
struct Expected {
    std::map<double, std::string> stores;  // listed stores: code -> name
    std::map<double, double> balance;      // per listed store
    // Sum of the balances of the listed stores, so stock held by another company is left out.
    double saldo = 0;
    // Issues of the last twelve weeks divided by 12, taken over all stores, unlike the balance.
    double consumo_semanal = 0;
    // Average entry price weighted by quantity: 10 at 2.00 and 30 at 4.00 give 140 / 40 = 3.50.
    double custo_medio = 0;
};

// Reads the stores and stock rows first, then passes once over the material's ledger. The three
// figures have different scopes: the balance takes the listed stores, the consumption all stores,
// and the cost the stores of the company even where the material has no stock row.
Expected expectedFor(double material, int company) {
    Expected expected;
    std::map<double, std::string> company_stores;
    for (const auto& row : select("SELECT CODIGO_ALMOXARIFADO, NOME FROM KORVA_MAT.ALMOXARIFADO"
                                  " WHERE CODIGO_EMPRESA = :E",
                                  {{"E", company}}))
        company_stores[row[0].toDouble()] = row[1].toText();
    for (const auto& row : select("SELECT CODIGO_ALMOXARIFADO FROM KORVA_MAT.ESTOQUE"
                                  " WHERE CODIGO_MATERIAL = :M",
                                  {{"M", material}})) {
        const double store = row[0].toDouble();
        // A store is listed when it has a stock row for the material and also belongs to the
        // company.
        if (company_stores.count(store))
            expected.stores[store] = company_stores[store];
    }
    // the figures are "now": everything up to the end of today
    const double end_of_today = std::floor(library::DataServidor()) + 1;
    double entered_value = 0, entered_quantity = 0, issued_recently = 0;
    for (const auto& row : select("SELECT CODIGO_ALMOXARIFADO, DATA_SALDO, OPERACAO, QUANTIDADE,"
                                  " VALOR_UNITARIO FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE"
                                  " WHERE CODIGO_MATERIAL = :M",
                                  {{"M", material}})) {
        const double store = row[0].toDouble(), day = row[1].toDouble();
        // Any operation other than "E" is treated as an issue and lowers the balance.
        const bool entry = row[2].toText() == "E";
        const double quantity = row[3].toDouble();
        // Dates are day numbers with the time as the fraction. If the server says 45000.6, the
        // bound is 45001, so a row from later today still counts and one dated tomorrow does not.
        if (day >= end_of_today)
            continue;
        if (expected.stores.count(store))
            expected.balance[store] += entry ? quantity : -quantity;
        // The window is 84 days including today: with a bound of 45001 it starts at day 44917.
        if (!entry && day >= end_of_today - 7 * 12)
            issued_recently += quantity;  // every store, every company
        // An entry without a price is left out of both the value and the quantity. Counting its
        // quantity alone would pull the average down.
        if (entry && quantity > 0 && !row[4].isNull() && company_stores.count(store)) {
            entered_value += quantity * row[4].toDouble();
            entered_quantity += quantity;
        }
    }
    // Indexing the map also creates a zero balance for a listed store without ledger rows. The
    // tests rely on this when they read the balance with at(), which throws on a missing key.
    for (const auto& [store, name] : expected.stores) expected.saldo += expected.balance[store];
    // The divisor stays 12 however few weeks had issues: 48 issued in a single week still give 4 a
    // week.
    expected.consumo_semanal = issued_recently / 12;
    expected.custo_medio = entered_quantity > 0 ? entered_value / entered_quantity : 0;
    return expected;
}

// A material kept in exactly three stores of company 1 and in some store of another company,
// with some recent consumption.
double materialInThreeStores() {
    // The DECODE sums count stock rows inside and outside company 1. The row in another company
    // shows that foreign stores are filtered out, and the positive consumption gives the coverage
    // a divisor. Ordering by code makes the choice repeatable: the lowest matching code is used.
    const Rows rows = select(
        "SELECT E.CODIGO_MATERIAL FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ALMOXARIFADO A"
        " WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO"
        " GROUP BY E.CODIGO_MATERIAL"
        " HAVING SUM(DECODE(A.CODIGO_EMPRESA, 1, 1, 0)) = 3"
        "    AND SUM(DECODE(A.CODIGO_EMPRESA, 1, 0, 1)) > 0"
        "    AND KORVA_MAT.CONSUMO_MEDIO(E.CODIGO_MATERIAL, SYSDATE) > 0"
        " ORDER BY E.CODIGO_MATERIAL");
    // Stops with a readable reason, since front() on an empty result would be undefined behaviour.
    if (rows.empty())
        throw std::runtime_error("the demo has no material in three stores of company 1");
    return rows.front()[0].toDouble();
}

// Returns the text the user sees, not the field's value. The label is found by its object name,
// "DBText_" followed by the field name, so renaming a label in the window makes this throw.
QString shown(const TF_Consulta_Estoque& window, const char* field) {
    auto* label = window.findChild<controls::DataLabel*>(QStringLiteral("DBText_") + field);
    if (!label)
        throw std::runtime_error(std::string("no label for ") + field);
    return label->text();
}

// Returns name and stock in the order of the query, which lets the chart test compare the pie
// slices position by position.
std::vector<std::pair<std::string, double>> gridRows(TF_Consulta_Estoque& window) {
    dataset::Query& query = window.Q_Almoxarifado();
    std::vector<std::pair<std::string, double>> rows;
    for (int row = 0; row < query.recordCount(); ++row)
        rows.emplace_back(
            query.valueAt(static_cast<std::size_t>(row), query.fieldByName("NOME")).toText(),
            query.valueAt(static_cast<std::size_t>(row), query.fieldByName("Estoque")).toDouble());
    return rows;
}

// Enters a code as a user would, through real key events, so the field's own handlers do the
// lookup. The window must be active beforehand, or setting the focus has no effect on where the
// user would be typing.
void typeCode(TF_Consulta_Estoque& window, const QString& keys) {
    framework::TNumEdit& edit = *window.NumEdit1();
    edit.setFocus();
    QApplication::processEvents();
    // Selecting the old text makes the new keys replace it. Without this, a second code typed in
    // the same test would be joined to the first.
    edit.selectAll();
    QTest::keyClicks(&edit, keys);
    QTest::keyClick(&edit, Qt::Key_Return);  // Enter moves on: the exit handler runs
    QApplication::processEvents();
}

// Members are built from top to bottom before the constructor body runs, so the session exists
// when the company is set. The destructor body runs before the members are destroyed, so the
// global lookup pointer is cleared while the lookup is still alive.
class StockQuery : public ::testing::Test {
  protected:
    StockQuery() {
        framework::F_PesquisaGlobal2 = &lookup;
        setCompany(1);
    }
    ~StockQuery() override { framework::F_PesquisaGlobal2 = nullptr; }

    framework::testing::DemoSession session;
    controls::ScriptedDialogService dialogs;
    // Must stay below dialogs, which it refers to: it is then built after the service and
    // destroyed before it.
    controls::ScopedDialogService scoped{dialogs};
    framework::TF_PesquisaGlobal2 lookup;
};

TEST_F(StockQuery, ListsTheCompanysStoresWithFiguresMatchingTheLedger) {
    const double material = materialInThreeStores();
    const Expected expected = expectedFor(material, 1);
    ASSERT_EQ(expected.stores.size(), 3u);

    TF_Consulta_Estoque window;
    ASSERT_TRUE(framework::testing::activate(window));
    // The 'f' format with no decimals writes plain digits. The default format would turn a code
    // such as 1234567 into 1.23457e+06.
    typeCode(window, QString::number(material, 'f', 0));

    // The column order matters, as later checks use positions: 0 name, 1 XYZ, 2 period of use, 3
    // family, 4 group, 5 identification.
    const Rows name = select(
        "SELECT NOME, XYZ, PERIODO_UTILIZACAO, CODIGO_FAMILIA, CODIGO_GRUPO,"
        " CODIGO_IDENTIFICACAO FROM KORVA_MAT.MATERIAL"
        " WHERE CODIGO_MATERIAL = :M",
        {{"M", material}});
    EXPECT_EQ(window.Label15()->text().toStdString(), name[0][0].toText());

    // the stores of company 1 only, each with its own balance
    dataset::Query& stores = window.Q_Almoxarifado();
    ASSERT_EQ(stores.recordCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const double store =
            stores.valueAt(row, stores.fieldByName("CODIGO_ALMOXARIFADO")).toDouble();
        // Asserted before the at() calls below, which would throw for a store that is not
        // expected. Rows are matched by store code, so their order does not matter.
        ASSERT_TRUE(expected.stores.count(store)) << "store " << store << " of another company";
        EXPECT_EQ(stores.valueAt(row, stores.fieldByName("NOME")).toText(),
                  expected.stores.at(store));
        // Compared with a tolerance because two floating-point sums of the same rows may differ in
        // their last digits.
        EXPECT_NEAR(stores.valueAt(row, stores.fieldByName("Estoque")).toDouble(),
                    expected.balance.at(store), 1e-6);
        EXPECT_FALSE(stores.valueAt(row, stores.fieldByName("DESCRICAO")).isNull())
            << "every demo stock row has a storage address";
    }
    EXPECT_TRUE(window.SpeedButton2()->isEnabled());

    // one summary row, its figures as worked out from the ledger
    dataset::Query& summary = window.Q_Informacoes();
    ASSERT_EQ(summary.recordCount(), 1);
    EXPECT_NEAR(summary.fieldByName("Estoque_Atual").asFloat(), expected.saldo, 1e-6);
    EXPECT_NEAR(summary.fieldByName("Consumo_Medio").asFloat(), expected.consumo_semanal, 1e-9);
    EXPECT_NEAR(summary.fieldByName("Custo_Medio").asFloat(), expected.custo_medio, 1e-9);
    // The next check divides by this figure, so a zero has to stop the test here.
    ASSERT_GT(expected.consumo_semanal, 0);
    EXPECT_NEAR(summary.fieldByName("cobertura").asFloat(),
                expected.saldo / expected.consumo_semanal, 1e-9);
    EXPECT_EQ(summary.fieldByName("XYZ").asString(), name[0][1].toText());
    EXPECT_EQ(summary.fieldByName("PERIODO_UTILIZACAO").asString(), name[0][2].toText());
    // A group is looked up by family and group code together. The labels must show these names and
    // not the codes.
    const Rows names = select(
        "SELECT F.NOME, G.NOME, I.DESCRICAO FROM KORVA_MAT.FAMILIA F, KORVA_MAT.GRUPO G,"
        " KORVA_MAT.IDENTIFICACAO I WHERE F.CODIGO_FAMILIA = :F AND G.CODIGO_FAMILIA = :F"
        " AND G.CODIGO_GRUPO = :G AND I.CODIGO_IDENTIFICACAO = :I",
        {{"F", name[0][3].toDouble()}, {"G", name[0][4].toDouble()}, {"I", name[0][5].toDouble()}});
    EXPECT_EQ(shown(window, "FAMILIA").toStdString(), names[0][0].toText());
    EXPECT_EQ(shown(window, "GRUPO").toStdString(), names[0][1].toText());
    EXPECT_EQ(shown(window, "IDENTIFICACAO").toStdString(), names[0][2].toText());
    // the average cost with six decimals, the balance with two
    EXPECT_TRUE(shown(window, "Custo_Medio").contains(QRegularExpression(",\\d{6}$")))
        << shown(window, "Custo_Medio").toStdString();
    EXPECT_TRUE(shown(window, "Estoque_Atual").contains(QRegularExpression(",\\d{2}$")))
        << shown(window, "Estoque_Atual").toStdString();
    framework::testing::saveScreenshot(window, QStringLiteral("consulta_estoque"));
}

// Coverage is in weeks: 30 in stock at 4 a week gives 7.5, shown as "7,5". Zero consumption gives
// 0 instead of a division by zero, and a negative balance keeps its sign, so -6 at 4 a week shows
// "-1,5".
TEST_F(StockQuery, CoverageIsTheBalanceOverTheWeeklyConsumption) {
    struct Case {
        const char* name;
        double saldo, consumo;
        const char* cobertura;
    };
    const Case cases[] = {{"30 at 4 a week", 30, 4, "7,5"},
                          {"no consumption", 30, 0, "0"},
                          {"nothing at all", 0, 0, "0"},
                          {"a negative balance", -6, 4, "-1,5"}};
    TF_Consulta_Estoque window;
    // The window's own query is given a statement that returns one invented row. That row has no
    // cobertura column, so the figure shown has to come from the window's calculation. The window
    // need not be visible for its labels to be read.
    dataset::Query& summary = window.Q_Informacoes();
    for (const Case& row : cases) {
        // the window's own fields over one row of chosen figures
        summary.setSqlText(
            "SELECT 0 ESTOQUE_MINIMO, 0 ESTOQUE_MAXIMO, 'X' XYZ, 1 CODIGO_IDENTIFICACAO,"
            " :SALDO Estoque_Atual, :CONSUMO Consumo_Medio, '1' PERIODO_UTILIZACAO,"
            " 1 CODIGO_FAMILIA, 1 CODIGO_GRUPO, 1 CODIGO_MATERIAL, 1 Custo_Medio,"
            " 'F' FAMILIA, 'G' GRUPO, 'I' IDENTIFICACAO FROM DUAL");
        // The parameters belong to the statement just set, so they are filled after it and before
        // the query opens.
        summary.paramByName("SALDO").setAsFloat(row.saldo);
        summary.paramByName("CONSUMO").setAsFloat(row.consumo);
        summary.open();
        EXPECT_EQ(shown(window, "cobertura"), QString::fromLatin1(row.cobertura)) << row.name;
        // Closed so that the next case can replace the parameters and open the query on new
        // figures.
        summary.close();
    }
}

TEST_F(StockQuery, WithoutStockRowsInTheCompanyNothingIsListedAndTheChartIsOff) {
    // company 2 keeps only some materials; the first one it lacks
    setCompany(2);
    // MIN without GROUP BY returns one row even when nothing matches, so the indexing below holds.
    // The check on expectedFor then confirms that the material found has no store in company 2.
    const Rows missing = select(
        "SELECT MIN(M.CODIGO_MATERIAL) FROM KORVA_MAT.MATERIAL M WHERE NOT EXISTS"
        " (SELECT 1 FROM KORVA_MAT.ESTOQUE E, KORVA_MAT.ALMOXARIFADO A"
        "   WHERE E.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
        "     AND A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 2)");
    const double material = missing[0][0].toDouble();
    ASSERT_TRUE(expectedFor(material, 2).stores.empty());

    TF_Consulta_Estoque window;
    ASSERT_TRUE(framework::testing::activate(window));
    typeCode(window, QString::number(material, 'f', 0));
    EXPECT_FALSE(window.Label15()->text().isEmpty()) << "the material exists";
    // Active but empty means that the query ran and found nothing, which differs from a query that
    // was never opened.
    EXPECT_TRUE(window.Q_Almoxarifado().active());
    EXPECT_TRUE(window.Q_Almoxarifado().isEmpty());
    EXPECT_TRUE(window.Q_Informacoes().isEmpty());
    EXPECT_EQ(shown(window, "Estoque_Atual"), QString());
    EXPECT_FALSE(window.SpeedButton2()->isEnabled());

    // an unknown code: no name, nothing listed
    typeCode(window, QStringLiteral("999999"));
    // An unknown positive code still refreshes the lists, leaving them empty. Zero and negative
    // codes behave differently, as the next test shows.
    EXPECT_EQ(window.Label15()->text(), QString());
    EXPECT_TRUE(window.Q_Almoxarifado().isEmpty());
    EXPECT_FALSE(window.SpeedButton2()->isEnabled());
    // The scripted service records the messages that would have been shown, so an empty record
    // proves the window stayed silent.
    EXPECT_TRUE(dialogs.shown().empty()) << "no message of its own";
}

// A code of zero or less empties the name but runs no new search: the stores, the summary and the
// chart button stay as the last valid material left them.
TEST_F(StockQuery, ZeroOrANegativeCodeClearsTheNameOnly) {
    const double material = materialInThreeStores();
    TF_Consulta_Estoque window;
    ASSERT_TRUE(framework::testing::activate(window));
    typeCode(window, QString::number(material, 'f', 0));
    // Establishes the three rows that must survive the codes typed below.
    ASSERT_EQ(window.Q_Almoxarifado().recordCount(), 3);

    for (const QString& keys : {QStringLiteral("0"), QStringLiteral("-5")}) {
        typeCode(window, keys);
        EXPECT_LE(window.NumEdit1()->Value(), 0) << keys.toStdString();
        EXPECT_EQ(window.Label15()->text(), QString()) << keys.toStdString();
        EXPECT_EQ(window.Q_Almoxarifado().recordCount(), 3) << keys.toStdString();
        // The summary still belongs to the material typed first, so the old figures were kept and
        // not merely replaced by others of the same count.
        EXPECT_EQ(window.Q_Informacoes().fieldByName("CODIGO_MATERIAL").asFloat(), material);
        EXPECT_TRUE(window.SpeedButton2()->isEnabled()) << keys.toStdString();
    }
}

TEST_F(StockQuery, F3LooksTheMaterialUpByNameAndACancelChangesNothing) {
    const double material = materialInThreeStores();
    const std::string name =
        select("SELECT NOME FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M",
               {{"M", material}})[0][0]
            .toText();
    TF_Consulta_Estoque window;
    ASSERT_TRUE(framework::testing::activate(window));
    window.NumEdit1()->setFocus();

    // The answer is prepared before the key is pressed, because the lookup runs its own event loop
    // and the key press returns only after it has closed.
    framework::testing::answerNextModal([&](QWidget& modal) {
        // Compares addresses: the window has to use the shared lookup set by the fixture, not one
        // of its own.
        ASSERT_EQ(&modal, &lookup);
        // searching the name column, "Contendo"
        EXPECT_EQ(lookup.ComboBox1()->currentText(), QStringLiteral("Material"));
        EXPECT_EQ(lookup.ComboBox2()->currentText(), QStringLiteral("Contendo"));
        EXPECT_TRUE(lookup.Panel1()->isVisible());
        // Moves the lookup to the wanted row, as the OK button takes the current one.
        ASSERT_TRUE(lookup.Query().locate("Código", Value::real(material)));
        lookup.B_OK()->click();
    });
    QTest::keyClick(window.NumEdit1(), Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(window.NumEdit1()->Value(), material);
    EXPECT_EQ(window.Label15()->text().toStdString(), name);
    EXPECT_EQ(window.Q_Almoxarifado().recordCount(), 3);
    // Qt reports no focus widget while none of the application's windows is active, so the window
    // is activated again before the focus is checked.
    ASSERT_TRUE(framework::testing::activate(window));
    EXPECT_EQ(QApplication::focusWidget(), window.NumEdit1()) << "the lookup leaves it there";

    // The second lookup is opened with the button instead of F3. After Cancel, both the code and
    // the name must be what they were.
    framework::testing::answerNextModal([&](QWidget&) { lookup.B_Cancela()->click(); });
    window.SpeedButton1()->click();
    QApplication::processEvents();
    EXPECT_EQ(window.NumEdit1()->Value(), material);
    EXPECT_EQ(window.Label15()->text().toStdString(), name);

    // Esc closes the window from the code field
    QTest::keyClick(window.NumEdit1(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

// The windows are gone by the time the final checks run, so the handlers copy the title and the
// slices into local variables, and the printed page is read back from a PDF file.
TEST_F(StockQuery, TheChartHasOneSlicePerListedStoreAndPrintsInLandscape) {
    const double material = materialInThreeStores();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    std::vector<std::pair<std::string, double>> slices;
    QString title;

    const auto answerChart = [&](QWidget& modal) {
        // The cast to a reference throws if some other window opens, so the checks cannot run on
        // the wrong one.
        auto& chart_window = dynamic_cast<TF_Grafico_Distribuicao_Estoque&>(modal);
        chart::DataPieChart& chart = *chart_window.DBChart1();
        title = chart.title();
        for (QPieSlice* slice : chart.series().slices())
            slices.emplace_back(slice->label().toStdString(), slice->value());
        framework::testing::saveScreenshot(modal, QStringLiteral("grafico_distribuicao_estoque"));
        // The output has to be redirected before ToolButton3 is clicked, since that click prints.
        // Otherwise the job would go to whatever printer is set and the PDF read below would be
        // missing.
        chart_window.printer().setOutputFormat(QPrinter::PdfFormat);
        chart_window.printer().setOutputFileName(pdf);
        chart_window.ToolButton3()->click();
        chart_window.Toolbutton1()->click();
    };
    // the requisition editor's way in, with the chart opened from the window
    framework::testing::answerNextModal([&](QWidget& modal) {
        auto& window = dynamic_cast<TF_Consulta_Estoque&>(modal);
        EXPECT_EQ(window.NumEdit1()->Value(), material);
        EXPECT_FALSE(window.Label15()->text().isEmpty());
        auto rows = gridRows(window);
        ASSERT_EQ(rows.size(), 3u);
        // Stock below zero is expected as a slice of zero, not as a missing slice: -3 becomes 0
        // and the store keeps its place.
        for (auto& [store, stock] : rows) stock = std::max(stock, 0.0);  // a pie has no negatives
        // Prepared inside the first handler because the chart opens on top of the query window,
        // one modal loop within another.
        framework::testing::answerNextModal(answerChart);
        window.SpeedButton2()->click();
        // Equality covers the names, the values and the order, so the pie has to follow the grid
        // row by row.
        EXPECT_EQ(slices, rows);
        window.B_Sair()->click();
    });
    // Returns only after both handlers have closed their windows, so the captured values and the
    // PDF are complete from here on.
    ConsultaEstoque(Value::real(material));

    EXPECT_EQ(title, QStringLiteral("Estoque"));
    // Asserted first because the page size and the text below need a page to read.
    ASSERT_EQ(korva::testing::pdfPages(pdf), 1);
    const QSizeF page = korva::testing::pdfPageSize(pdf);
    EXPECT_GT(page.width(), page.height()) << "landscape";
    const QString text = korva::testing::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Estoque")));
    // Each store name must appear in the printed text, so the labels reach the paper as well as
    // the screen.
    for (const auto& [store, stock] : slices)
        EXPECT_TRUE(text.contains(QString::fromStdString(store))) << store;
}

// The requisition editor opens the query on its current item, from "Es&toque" and from a double
// click on the item grid.
class EditorStockQuery : public testing::RequisitionWindows {};

TEST_F(EditorStockQuery, StockButtonAndDoubleClickOpenTheCurrentItemsMaterial) {
    setCompany(1);
    // Picks the highest-numbered recent requisition of DEMO with at least two items, since the
    // test opens the query once from the last item and once from the first.
    const std::string numero = value(
        "select max(r.numero_requisicao) from korva_mat.requisicao r where r.solicitante = 'DEMO'"
        " and r.codigo_empresa = 1 and r.data >= sysdate - 30 and (select count(*) from"
        " korva_mat.item_requisicao i where i.ano_requisicao = r.ano_requisicao and"
        " i.numero_requisicao = r.numero_requisicao) >= 2");
    TF_Requisicao_Novo list;
    list.show();
    QApplication::processEvents();
    // Makes this requisition the current row, which is the one that B_Altera opens further down.
    ASSERT_TRUE(
        list.Q_Requisicao.locate("NUMERO_REQUISICAO", engine::Value::real(std::stod(numero))));

    // Materials the query window opened with, in order of opening. They are compared at the end
    // with those that were current in the editor.
    std::vector<double> opened;
    const auto answerStockQuery = [&](QWidget& modal) {
        auto& window = dynamic_cast<TF_Consulta_Estoque&>(modal);
        opened.push_back(static_cast<double>(window.NumEdit1()->Value()));
        EXPECT_FALSE(window.Label15()->text().isEmpty());
        EXPECT_GT(window.Q_Almoxarifado().recordCount(), 0) << "every material is kept in 101";
        window.B_Sair()->click();
    };
    std::vector<double> items;
    // Handlers are nested like the windows: this one drives the editor, and each opening of the
    // stock query gets its own answer just before the action that opens it.
    answerNextModal([&](QWidget& modal) {
        auto& editor = dynamic_cast<TF_Requisicao_Novo_Detalhe&>(modal);
        dataset::Query& item = editor.Q_Item_Requisicao;
        ASSERT_GE(item.recordCount(), 2);
        // Going to the last item first catches a button that would use the first row whatever the
        // current one is.
        item.last();
        items.push_back(item.fieldByName("CODIGO_MATERIAL").asFloat());
        answerNextModal(answerStockQuery);
        editor.b_estoque->click();

        item.first();
        items.push_back(item.fieldByName("CODIGO_MATERIAL").asFloat());
        controls::DataGrid& grid = *editor.DBGrid1;
        // visualRect gives viewport coordinates, which is why the mouse events below are sent to
        // the viewport and not to the grid.
        const QRect cell = grid.visualRect(grid.model()->index(0, 0));
        answerNextModal(answerStockQuery);
        // what a real double click delivers: the second press arrives as the double click
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell.center());
        editor.B_Sair()->click();
    });
    // Blocks until the editor is closed, so both lists are filled when they are compared.
    list.B_Altera()->click();
    EXPECT_EQ(opened, items);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reported.empty()) << reported.front();
}

}  // namespace
}  // namespace korva::requisitions
