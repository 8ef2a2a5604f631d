// The pending purchase requests panel on the demo database: a hand-made set of requests of one
// material read with and without the write-off switch, for one store and for every company,
// the demo's own requests against sums made here from their rows, and the empty panel.
#include "korva/requisitions/U_SolicitacoesPendentes.h"

#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include <QToolButton>

#include "demo_session.h"
#include "demo_statements.h"
#include "korva/controls/dataset_table_model.h"
#include "korva/controls/grid_view.h"
#include "korva/dataset/query.h"
#include "korva/library/global_routines.h"
#include "window_driver.h"

namespace korva::requisitions {
namespace {

using demo::run;
using demo::select;

using engine::Value;

// Every request inserted here takes this year, so its key (1990, number) cannot clash with a
// request the demo already holds.
constexpr int kAno = 1990;  // no demo request is of this year

// The statement has no WHERE, so it sets the switch on every row of the table. The value outlives
// the call, so a test that turns it off relies on the fixture's destructor to turn it on again.
void useWriteOffs(bool on) {
    run(std::string("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_BAIXA_SOLICIT_COMPRA = ") +
        (on ? "1" : "0"));
}

// The footer's sum as a number: " 1.234,50" is 1234.5.
double footerTotal(const TF_SolicitacoesPendentes& panel) {
    const controls::DatasetTableModel& view = *panel.cxGrid1DBTableView1();
    QString text = view.footerText(view.columnOfField(QStringLiteral("QUANTIDADE")));
    // The thousands dots must go before the comma becomes the decimal point: "1.234,50" turns into
    // "1234,50" and then "1234.50". In the other order the decimal point would be removed too,
    // giving 123450.
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('.')).replace(QLatin1Char(','), '.');
    bool ok = false;
    const double total = text.toDouble(&ok);
    if (!ok)
        throw std::runtime_error("footer text " + text.toStdString());
    return total;
}

// (year, number) -> quantity of every listed row, in the listed order.
std::vector<std::pair<double, double>> listed(TF_SolicitacoesPendentes& panel) {
    dataset::Query& query = panel.Q_SolicitacoesPendentes();
    std::vector<std::pair<double, double>> rows;
    for (int row = 0; row < query.recordCount(); ++row) {
        const auto at = [&](const char* field) {
            return query.valueAt(static_cast<std::size_t>(row), query.fieldByName(field))
                .toDouble();
        };
        // The pair holds the request number first and the quantity second, the same order as the
        // expected rows. The quantities of the hand-made requests are whole numbers, so comparing
        // the doubles exactly is sound.
        rows.emplace_back(at("NUMERO_SOLICITACAO"), at("QUANTIDADE"));
    }
    return rows;
}

class PendingRequests : public ::testing::Test {
  protected:
    // Flooring the server's date and time leaves midnight of the current day, so adding whole
    // numbers moves by days and adding a fraction sets a time within the day. The server's clock
    // is used rather than that of the machine running the test.
    PendingRequests() : today(std::floor(library::DataServidor())) {}
    // A destructor's body runs before the members are destroyed, so session still exists while the
    // switch is put back. This also runs after a failed ASSERT, which keeps one test's setting
    // from reaching the next.
    ~PendingRequests() override { useWriteOffs(true); }  // as the demo has it

    // A material nobody asked to buy.
    static double materialWithoutRequests() {
        // MIN without GROUP BY gives exactly one row, so [0][0] can be read without a check. The
        // answer depends on the requests stored at that moment: once a request for the material is
        // inserted, another call picks a different one.
        return select(
                   "SELECT MIN(CODIGO_MATERIAL) FROM KORVA_MAT.MATERIAL M WHERE NOT EXISTS"
                   " (SELECT 1 FROM KORVA_MAT.SOLICITACAO_COMPRA S"
                   "   WHERE S.CODIGO_MATERIAL = M.CODIGO_MATERIAL)")[0][0]
            .toDouble();
    }

    // Members are initialised in the order they are declared, so session must stay above today,
    // whose initialiser asks the server for the date.
    framework::testing::DemoSession session;
    double today;
};

// One request of the fixture: number, company, store, days from today, quantity, approval, the
// process (an existing order or one without), the write-off (days from today) and a purchase
// item.
struct Request {
    int numero, empresa, almoxarifado, dia;
    double quantidade;
    const char* aprovado;
    enum { NoProcess, OrderedProcess, ProcessWithoutOrder } processo;
    // Empty means DATA_BAIXA is stored as null, that is, not written off. Zero would mean written
    // off today.
    std::optional<int> baixa;
    bool item_compra;
};

// No two quantities are equal, so one row too many or too few changes the total, and a row that is
// wrongly listed can be told by its quantity as well as its number.
const Request kRequests[] = {
    {1, 1, 101, -10, 5, "S", Request::NoProcess, {}, false},  // the one being edited
    {2, 1, 101, -10, 7, "P", Request::NoProcess, -5, false},  // written off before today
    {3, 1, 101, -10, 11, "S", Request::NoProcess, 3, false},  // written off after today
    {4, 2, 201, -3, 13, "S", Request::NoProcess, {}, false},  // another company
    {5, 1, 101, -4, 17, "N", Request::NoProcess, {}, false},  // refused
    {6, 1, 101, -4, 19, "S", Request::NoProcess, {}, true},   // a purchase item
    {7, 1, 101, -4, 23, "S", Request::OrderedProcess, {}, false},
    {8, 1, 101, -4, 29, "S", Request::ProcessWithoutOrder, {}, false},
    {9, 1, 101, 2, 31, "S", Request::NoProcess, {}, false},      // after today
    {10, 1, 102, -2, 37, "P", Request::NoProcess, {}, false},    // another store
    {11, 1, 101, -10, 41, "S", Request::NoProcess, -10, false},  // written off on its own day
};

TEST_F(PendingRequests, WithAndWithoutWriteOffsForOneStoreAndForAll) {
    // Fetched once, before the inserts, and kept: the demo has no request for this material, so
    // the panel can list only the rows made below.
    const double material = materialWithoutRequests();
    // The first purchase order by year and number lends its key to request 7, so that request's
    // process matches an order that exists.
    const auto order = select(
        "SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM"
        " KORVA_MAT.ORDEM_COMPRA ORDER BY 1, 2")[0];
    const double item =
        select("SELECT MIN(ID_ITEM_COMPRA) FROM KORVA_MAT.ITEM_ORDEM_COMPRA")[0][0].toDouble();
    for (const Request& request : kRequests) {
        dataset::Query insert("Data_Base");
        insert.setSqlText(
            "INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, DATA,"
            " CODIGO_EMPRESA, CODIGO_MATERIAL, QUANTIDADE, CODIGO_ALMOXARIFADO, APROVADO,"
            " ANO_PROCESSO, NUMERO_PROCESSO, DATA_BAIXA, ID_ITEM_COMPRA) VALUES (:ANO, :NUMERO,"
            " :DATA, :EMPRESA, :MATERIAL, :QUANTIDADE, :ALMOXARIFADO, :APROVADO, :ANO_PROCESSO,"
            " :NUMERO_PROCESSO, :BAIXA, :ITEM)");
        // These parameters may be sent as null, which carries no type of its own, so the type is
        // declared before any value is set or cleared.
        for (const char* nullable : {"ANO_PROCESSO", "NUMERO_PROCESSO", "ITEM"})
            insert.paramByName(nullable).setDataType(dataset::ParamType::Float);
        insert.paramByName("BAIXA").setDataType(dataset::ParamType::DateTime);
        insert.paramByName("ANO").setAsFloat(kAno);
        insert.paramByName("NUMERO").setAsFloat(request.numero);
        // in the afternoon: the day, not the time, is compared
        insert.paramByName("DATA").setAsDateTime(today + request.dia + 0.6);
        insert.paramByName("EMPRESA").setAsFloat(request.empresa);
        insert.paramByName("MATERIAL").setAsFloat(material);
        insert.paramByName("QUANTIDADE").setAsFloat(request.quantidade);
        insert.paramByName("ALMOXARIFADO").setAsFloat(request.almoxarifado);
        insert.paramByName("APROVADO").setAsString(request.aprovado);
        if (request.processo == Request::OrderedProcess) {
            insert.paramByName("ANO_PROCESSO").setAsFloat(order[0].toDouble());
            insert.paramByName("NUMERO_PROCESSO").setAsFloat(order[1].toDouble());
        } else if (request.processo == Request::ProcessWithoutOrder) {
            insert.paramByName("ANO_PROCESSO").setAsFloat(kAno);
            // Together with the year 1990 this key stands for a process that has no purchase
            // order. Request 8 has to stay listed with the switch off, unlike request 7, whose
            // process does match an order.
            insert.paramByName("NUMERO_PROCESSO").setAsFloat(999999);
        } else {
            insert.paramByName("ANO_PROCESSO").clear();
            insert.paramByName("NUMERO_PROCESSO").clear();
        }
        if (request.baixa)
            insert.paramByName("BAIXA").setAsDateTime(today + *request.baixa + 0.9);
        else
            insert.paramByName("BAIXA").clear();
        if (request.item_compra)
            insert.paramByName("ITEM").setAsFloat(item);
        else
            insert.paramByName("ITEM").clear();
        insert.execSQL();
    }

    using Rows = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        bool write_offs;
        int empresa, almoxarifado;
        Rows expected;  // (number, outstanding quantity) by company, date, number
    };
    // With write-offs, requests 2 and 11 come to nothing (7 - 7 and 41 - 41), while 1 and 7 stay.
    // Without them, 2 and 11 are listed in full, and 1 drops out as the request being edited and 7
    // as already ordered. Requests 5, 6 and 9 appear in no case. Zero for company or store means
    // any.
    const Case cases[] = {
        {"write-offs, company 1, store 101", true, 1, 101, {{1, 5}, {3, 11}, {7, 23}, {8, 29}}},
        {"write-offs, any company and store",
         true,
         0,
         0,
         {{1, 5}, {3, 11}, {7, 23}, {8, 29}, {10, 37}, {4, 13}}},
        {"no write-offs, company 1, store 101",
         false,
         1,
         101,
         {{2, 7}, {3, 11}, {11, 41}, {8, 29}}},
        {"no write-offs, any company and store",
         false,
         0,
         0,
         {{2, 7}, {3, 11}, {11, 41}, {8, 29}, {10, 37}, {4, 13}}},
    };
    // One panel serves all four cases, so each refresh must replace the rows and the footer total
    // of the one before.
    TF_SolicitacoesPendentes panel;
    for (const Case& row : cases) {
        useWriteOffs(row.write_offs);
        // The date is passed with a time of noon, since the panel has to go by the day. The last
        // two arguments are the key of the request being edited, here request 1.
        panel.atualiza_Grid(material, row.empresa, row.almoxarifado, today + 0.5, kAno, 1);
        EXPECT_EQ(listed(panel), row.expected) << row.name;
        double total = 0;
        // The totals come to 68, 118, 88 and 138 in the order of the cases.
        for (const auto& [numero, quantidade] : row.expected) total += quantidade;
        EXPECT_DOUBLE_EQ(footerTotal(panel), total) << row.name;
    }

    // what the grid shows, and the window a person sees
    useWriteOffs(true);
    // The last case left the switch off, so it was turned on again first. The first row is then
    // request 1 with 5, and the total is 5 + 11 + 23 + 29 + 37 + 13 = 118.
    panel.atualiza_Grid(material, 0, 0, today, kAno, 1);
    const controls::DatasetTableModel& view = *panel.cxGrid1DBTableView1();
    EXPECT_EQ(view.data(view.index(0, view.columnOfField(QStringLiteral("QUANTIDADE")))),
              QStringLiteral("5,00"));
    EXPECT_EQ(view.footerText(view.columnOfField(QStringLiteral("QUANTIDADE"))).trimmed(),
              QStringLiteral("118,00"));
    // A widget in a window that is not shown reports itself as not visible, so the checks for
    // hidden buttons mean something only once the window is up. That is why a failure here ends
    // the test.
    ASSERT_TRUE(framework::testing::activate(panel));
    EXPECT_TRUE(panel.B_Sair()->isVisible());
    for (QToolButton* hidden : {panel.B_Localiza(), panel.b_detalhe(), panel.b_imprime()})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    framework::testing::saveScreenshot(panel, QStringLiteral("solicitacoes_pendentes"));
}

TEST_F(PendingRequests, TheDemosRequestsAddUpAsTheirRowsSay) {
    // the material of company 1 with the most requests approved or awaiting approval
    const auto busiest = select(
        "SELECT CODIGO_MATERIAL FROM KORVA_MAT.SOLICITACAO_COMPRA WHERE CODIGO_EMPRESA = 1"
        " AND APROVADO IN ('S', 'P') AND ID_ITEM_COMPRA IS NULL GROUP BY CODIGO_MATERIAL"
        " ORDER BY COUNT(*) DESC, CODIGO_MATERIAL");
    // An empty result would make the [0][0] below read past the end, so the test has to stop here.
    ASSERT_FALSE(busiest.empty());
    const double material = busiest[0][0].toDouble();
    // The (year, number) keys of all purchase orders, against which each request's process is
    // looked up below.
    std::set<std::pair<double, double>> orders;
    for (const auto& row :
         select("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA"))
        orders.emplace(row[0].toDouble(), row[1].toDouble());
    const auto requests = select(
        "SELECT ANO_SOLICITACAO, NUMERO_SOLICITACAO, DATA, QUANTIDADE, APROVADO, ID_ITEM_COMPRA,"
        " ANO_PROCESSO, NUMERO_PROCESSO, DATA_BAIXA FROM KORVA_MAT.SOLICITACAO_COMPRA"
        " WHERE CODIGO_EMPRESA = 1 AND CODIGO_MATERIAL = " +
        std::to_string(static_cast<long long>(material)));
    // The first row returned plays the request being edited. There is at least one, because the
    // material was chosen from company 1's own requests.
    const std::pair<double, double> edited(requests[0][0].toDouble(), requests[0][1].toDouble());

    double with_write_offs = 0, without = 0;
    int listed_with = 0, listed_without = 0;
    for (const auto& row : requests) {
        const std::string approval = row[4].toText();
        // Refused requests and those tied to a purchase item count in neither sum, whatever the
        // switch says.
        if ((approval != "S" && approval != "P") || !row[5].isNull())
            continue;
        const double quantity = row[3].toDouble();
        const bool asked = std::floor(row[2].toDouble()) <= today;
        const bool written_off = !row[8].isNull() && std::floor(row[8].toDouble()) <= today;
        // A request for 10 made by today gives 10, or 10 - 10 = 0 once written off. One written
        // off but dated after today gives -10, and the test below drops that as well as zero.
        const double outstanding = (asked ? quantity : 0) - (written_off ? quantity : 0);
        if (outstanding > 0) {
            with_write_offs += outstanding;
            ++listed_with;
        }
        const bool ordered = orders.count({row[6].toDouble(), row[7].toDouble()}) > 0;
        const std::pair<double, double> key(row[0].toDouble(), row[1].toDouble());
        // The write-off date plays no part in this sum: what removes a request here is a future
        // date, an existing order for its process, or being the one edited.
        if (asked && !ordered && key != edited) {
            without += quantity;
            ++listed_without;
        }
    }

    // With a single row, a footer that showed just one quantity instead of adding them up would
    // still pass.
    ASSERT_GT(listed_with, 1) << "a material with several pending requests";
    ASSERT_GT(listed_without, 1);

    TF_SolicitacoesPendentes panel;
    // This first reading relies on the switch being on, as the demo has it. Store 0 takes in every
    // store, matching the rows above, which were selected by company and material alone.
    panel.atualiza_Grid(material, 1, 0, today, edited.first, edited.second);
    EXPECT_EQ(panel.Q_SolicitacoesPendentes().recordCount(), listed_with);
    // The footer is read back from text with two decimals, so rounding may put it up to half a
    // hundredth away from the sum.
    EXPECT_NEAR(footerTotal(panel), with_write_offs, 0.005);

    useWriteOffs(false);
    panel.atualiza_Grid(material, 1, 0, today, edited.first, edited.second);
    EXPECT_EQ(panel.Q_SolicitacoesPendentes().recordCount(), listed_without);
    EXPECT_NEAR(footerTotal(panel), without, 0.005);
}

TEST_F(PendingRequests, NoPendingRequestGivesAnEmptyGridAndATotalOfZero) {
    TF_SolicitacoesPendentes panel;
    for (const bool write_offs : {true, false}) {
        useWriteOffs(write_offs);
        // With no request for the material there is none being edited either, so the year and
        // number are passed as zero.
        panel.atualiza_Grid(materialWithoutRequests(), 1, 0, today, 0, 0);
        EXPECT_TRUE(panel.Q_SolicitacoesPendentes().isEmpty());
        // The footer must show a readable zero: blank text would make footerTotal throw instead of
        // returning 0.
        EXPECT_EQ(footerTotal(panel), 0) << "write-offs " << write_offs;
    }
}

}  // namespace
}  // namespace korva::requisitions
