// Benchmarks of the grid over a 100,000-row query, offscreen: opening and showing it, then
// reaching the last row by one drag of the scroll bar to the bottom and by moving the query
// there. Each reports the rows the model told the view of, the display texts the view asked for
// (only the rows in sight should have theirs made) and the process's resident memory before
// and after.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include "korva/controls/grid_view.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/database.h"
#include "korva/dataset/query.h"
#include "korva/engine/admin.h"
#include "korva/engine/database.h"

using korva::controls::DataGrid;
using korva::controls::DatasetTableModel;
using korva::engine::Value;

namespace {

constexpr int kRows = 100'000;
const char* kGridSql =
    "SELECT CODIGO, NOME, UNIDADE, QUANTIDADE, PRECO, DATA_CADASTRO FROM PECA ORDER BY CODIGO";

// One database file for the whole run: filling it is slower than what is measured.
class PartsDatabase {
  public:
    static PartsDatabase& instance() {
        static PartsDatabase database;
        return database;
    }

  private:
    PartsDatabase() : database_("Data_Base") {
        const std::string path = folder_.filePath(QStringLiteral("grid.db")).toStdString();
        korva::engine::createDatabaseFile(path, "Admin", "segredo");
        database_.setParams(korva::engine::ConnectParams::parse(
            "DRIVER=SQLITE\nSERVER NAME=" + path + "\nUSER NAME=ADMIN\nPASSWORD=segredo"));
        database_.open();
        fill(database_.engine());
    }

    static void fill(korva::engine::Database& db) {
        db.execute(
            "CREATE TABLE PECA (CODIGO NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(60), "
            "UNIDADE VARCHAR2(3), QUANTIDADE NUMBER(10), PRECO NUMBER(12,2), DATA_CADASTRO DATE)");
        db.startTransaction();
        const auto insert =
            db.prepare("INSERT INTO PECA VALUES (:CODIGO, :NOME, :UNIDADE, :QTD, :PRECO, :DATA)");
        for (int code = 1; code <= kRows; ++code) {
            insert->bind("CODIGO", Value::integer(code));
            insert->bind("NOME", Value::text("Peça de reposição " + std::to_string(code)));
            insert->bind("UNIDADE", Value::text(code % 3 == 0 ? "KG" : "UN"));
            insert->bind("QTD", Value::integer(code % 250));
            insert->bind("PRECO", code % 7 == 0 ? Value() : Value::real((code % 5000) / 4.0));
            insert->bind("DATA", Value::dateTime(45000.0 + code % 900));
            insert->execute();
        }
        db.commit();
    }

    QTemporaryDir folder_;  // removed with everything in it at exit
    korva::dataset::Database database_;
};

// The model, counting the display texts the view asks it for.
class CountingModel : public DatasetTableModel {
  public:
    using DatasetTableModel::DatasetTableModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            ++texts;
        return DatasetTableModel::data(index, role);
    }

    mutable double texts = 0;
};

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// A shown grid over the open query, as a window has it.
struct ShownGrid {
    ShownGrid() {
        query.setSqlText(kGridSql);
        query.open();
        opened_megabytes = residentMegabytes();
        query.fieldByName("PRECO").setDisplayFormat("#,##0.00");
        grid.setDatasetModel(&model);
        grid.resize(900, 600);
        grid.show();
        QApplication::processEvents();
    }

    korva::dataset::Query query;
    korva::dataset::DataSource source{&query};
    CountingModel model{source};
    DataGrid grid;
    double opened_megabytes = 0;  // the query's rows read, the grid not shown yet
};

void report(benchmark::State& state, const ShownGrid& shown, double before) {
    state.counters["rows_reported"] = shown.model.rowCount();
    state.counters["display_texts"] = shown.model.texts;
    state.counters["rss_before_MB"] = before;
    state.counters["rss_opened_MB"] = shown.opened_megabytes;
    state.counters["rss_after_MB"] = residentMegabytes();
}

void BM_Grid_OpenAndShow(benchmark::State& state) {
    PartsDatabase::instance();
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto shown = std::make_unique<ShownGrid>();
        state.PauseTiming();
        if (shown->model.texts >= kRows)
            state.SkipWithError("showing made the texts of rows out of sight");
        report(state, *shown, before);
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Grid_OpenAndShow)->Unit(benchmark::kMillisecond);

// From a shown grid to its last row by `reach`; the showing is left out of the time.
template <typename Reach>
void reachTheEnd(benchmark::State& state, Reach reach) {
    PartsDatabase::instance();
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentMegabytes();
        auto shown = std::make_unique<ShownGrid>();
        state.ResumeTiming();

        reach(*shown);
        QApplication::processEvents();

        state.PauseTiming();
        const QModelIndex last = shown->model.index(kRows - 1, 0);
        if (!shown->grid.viewport()->rect().intersects(shown->grid.visualRect(last)))
            state.SkipWithError("the end was not reached");
        report(state, *shown, before);
        shown.reset();
        state.ResumeTiming();
    }
}

// The user drags the scroll bar to the bottom once.
void BM_Grid_ScrollBarToTheEnd(benchmark::State& state) {
    reachTheEnd(state, [](ShownGrid& shown) {
        QScrollBar* bar = shown.grid.verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}
BENCHMARK(BM_Grid_ScrollBarToTheEnd)->Unit(benchmark::kMillisecond);

// The window moves the query to its last row; the grid follows and shows it.
void BM_Grid_QueryToTheLastRow(benchmark::State& state) {
    reachTheEnd(state, [](ShownGrid& shown) { shown.query.last(); });
}
BENCHMARK(BM_Grid_QueryToTheLastRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller chose a platform: the benchmark needs no display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
