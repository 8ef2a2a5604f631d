// Benchmark of the approval window on a demo database of scale 10, offscreen: opening it on a
// requisition of 50 items (ten of them under consumption quotas) and approving them all with
// "Ap&rovar Todos". Each iteration gets a fresh requisition, made outside the timing.
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include "korva/controls/scripted_dialog_service.h"
#include "korva/database/init.h"
#include "korva/dataset/data_source.h"
#include "korva/dataset/query.h"
#include "korva/engine.h"
#include "korva/library/U_Datamodule_Library.h"
#include "korva/requisitions/U_Aprovar_Requisicao_Novo.h"

namespace {

using korva::engine::Value;

// Times the approval window from construction through approve-all to its destruction, against one
// demo database shared by all iterations. ScaledDemo builds that database on first use, attaches
// it to the data module and then hands out a new requisition per iteration; exec and codes are its
// SQL helpers. The benchmark pauses the clock while it makes the requisition and while it checks
// the outcome. Message dialogs go to a scripted service, whose list of shown dialogs tells whether
// each approval concluded.
constexpr int kItems = 50;
constexpr int kQuotaItems = 10;
// The constructor inserts this cost object; the quotas and the quota items both name it, which is
// how they match.
constexpr double kCostObject = 9800001;

struct HandleCloser {
    void operator()(korva_db* handle) const { korva_db_close(handle); }
};

// Bind names are given without the colon: "n" fills :n.
void exec(const std::string& sql, const std::vector<std::pair<std::string, Value>>& binds = {}) {
    korva::dataset::Query query("Data_Base");
    query.setSqlText(sql);
    for (const auto& [name, value] : binds) query.paramByName(name).setValue(value);
    query.execSQL();
}

// Returns the first column of every row, in the order of the query; no rows give an empty vector.
std::vector<double> codes(const std::string& sql) {
    korva::dataset::Query query("Data_Base");
    query.setSqlText(sql);
    query.open();
    std::vector<double> values;
    for (query.first(); !query.eof(); query.next()) values.push_back(query.field(0).asFloat());
    return values;
}

// The scale-10 demo in a temporary folder, the module's data module attached to a DEMO handle,
// and the materials the requisitions are made of. Made once: creating it takes far longer than
// what is measured.
class ScaledDemo {
  public:
    // The first call comes before the timed loop, so the whole setup stays out of the measurement.
    // If the constructor throws, the next call tries again.
    static ScaledDemo& instance() {
        static ScaledDemo demo;
        return demo;
    }

    // A new open requisition of DEMO's dated today with the 50 items, none approved.
    double newRequisition() {
        // A number is used once only, which matters because the benchmark's header query filters
        // by number without the year.
        const double number = next_number_++;
        exec(
            "INSERT INTO korva_mat.requisicao (ano_requisicao, numero_requisicao, data, "
            "solicitante, codigo_tipo_movimentacao, codigo_empresa, tipo_requisicao) "
            "VALUES (TO_NUMBER(TO_CHAR(SYSDATE, 'YYYY')), :n, TRUNC(SYSDATE), 'DEMO', 1, 1, 'A')",
            {{"n", Value::real(number)}});
        for (std::size_t index = 0; index < materials_.size(); ++index) {
            // Relies on the order of materials_: indexes 0 to 9 get the cost object, 10 to 49 a
            // null one.
            const bool quota = index < static_cast<std::size_t>(kQuotaItems);
            // MIN without GROUP BY yields exactly one row, so each material gives one item, in the
            // lowest warehouse code of company 1, with 1 requested and 0 approved.
            exec(
                "INSERT INTO korva_mat.item_requisicao (ano_requisicao, numero_requisicao, "
                "codigo_material, codigo_almoxarifado, quantidade_digitada, "
                "quantidade_requisitada, quantidade_aprovada, codigo_objeto_custo) "
                "SELECT TO_NUMBER(TO_CHAR(SYSDATE, 'YYYY')), :n, :m, MIN(codigo_almoxarifado), "
                "1, 1, 0, :o FROM korva_mat.almoxarifado WHERE codigo_empresa = 1",
                {{"n", Value::real(number)},
                 {"m", Value::real(materials_[index])},
                 {"o", quota ? Value::real(kCostObject) : Value()}});
        }
        return number;
    }

  private:
    ScaledDemo() {
        if (!folder_.isValid())
            throw std::runtime_error("no temporary folder");
        const std::string path = folder_.filePath(QStringLiteral("scale10.db")).toStdString();
        korva::database::InitOptions options;
        options.path = path;
        options.demo = true;
        options.demo_options.scale = 10;
        // Has to finish before korva_db_open below, which opens the file made here.
        korva::database::initDatabase(options);
        const std::string params =
            "DRIVER=SQLITE\nSERVER NAME=" + path + "\nUSER NAME=DEMO\nPASSWORD=demo\n";
        char error[512] = {};
        handle_.reset(korva_db_open(nullptr, params.c_str(), error, sizeof error));
        if (!handle_)
            throw std::runtime_error(error);
        korva::library::DataModule_Library = &data_module_;
        // Must precede the codes and exec calls below, which run their queries on this database.
        data_module_.Database1().attach(handle_.get());

        // ten materials of the quota families with a large quota, forty of families without
        const auto quota = codes(
            "SELECT m.codigo_material FROM korva_mat.material m, korva_mat.familia f "
            "WHERE m.codigo_familia = f.codigo_familia AND f.controla_cota_consumo = 1 "
            "AND m.tipo_material = 'M' ORDER BY m.codigo_material");
        // NVL counts a family with a null quota flag as one without quota.
        const auto plain = codes(
            "SELECT m.codigo_material FROM korva_mat.material m, korva_mat.familia f "
            "WHERE m.codigo_familia = f.codigo_familia AND NVL(f.controla_cota_consumo, 0) = 0 "
            "AND m.tipo_material = 'M' ORDER BY m.codigo_material");
        // Quota materials go first, then the plain ones: 10 + 40 = 50. newRequisition tells them
        // apart by position alone.
        materials_.assign(quota.begin(), quota.begin() + kQuotaItems);
        materials_.insert(materials_.end(), plain.begin(), plain.begin() + (kItems - kQuotaItems));
        exec(
            "INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) "
            "VALUES (:o, 'Centro do benchmark', 1)",
            {{"o", Value::real(kCostObject)}});
        // Each iteration approves 1 unit per quota material, so a run of 20 uses 20 of the 1000000
        // and the quota never refuses.
        for (int index = 0; index < kQuotaItems; ++index) {
            exec(
                "INSERT INTO korva_mat.cota_consumo (codigo_empresa, ano, codigo_objeto_custo, "
                "codigo_material, tipo_cota, quantidade) VALUES (1, "
                "TO_NUMBER(TO_CHAR(SYSDATE, 'YYYY')), :o, :m, 'A', 1000000)",
                {{"o", Value::real(kCostObject)},
                 {"m", Value::real(materials_[static_cast<std::size_t>(index)])}});
        }
    }

    // Members are destroyed in reverse order: the data module goes first, then handle_ closes the
    // database, and the folder with its file is removed last.
    QTemporaryDir folder_;
    std::unique_ptr<korva_db, HandleCloser> handle_;
    korva::library::TDataModule_Library data_module_;
    std::vector<double> materials_;
    double next_number_ = 98000001;
};

void BM_OpenAndApproveAll(benchmark::State& state) {
    ScaledDemo& demo = ScaledDemo::instance();
    korva::controls::ScriptedDialogService dialogs;
    const korva::controls::ScopedDialogService scripted(dialogs);
    // Declared outside the loop, as each window keeps a reference to the data source over this
    // query.
    korva::dataset::Query header("Data_Base");
    header.setSqlText(
        "SELECT R.ANO_REQUISICAO || ' / ' || TO_CHAR(R.NUMERO_REQUISICAO,'000000000') "
        "\"Requisição\", R.ANO_REQUISICAO, R.NUMERO_REQUISICAO, R.DATA, R.SOLICITANTE, "
        "R.CODIGO_EMPRESA FROM KORVA_MAT.REQUISICAO R WHERE R.NUMERO_REQUISICAO = :NUMERO");
    korva::dataset::DataSource source(&header);
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Closed and reopened so that the query runs again with the new number.
        header.close();
        header.paramByName("NUMERO").setAsFloat(demo.newRequisition());
        header.open();
        state.ResumeTiming();

        korva::requisitions::TF_Aprovar_Requisicao_Novo approval(source);
        approval.nome_usuario = QStringLiteral("DEMO");
        approval.show();
        // Handles the events that show() left pending, so that their cost is part of the
        // measurement.
        QApplication::processEvents();
        if (approval.Q_Item_Requisicao().recordCount() != kItems)
            state.SkipWithError("the window does not list the 50 items");
        // No events are processed between this click and the check below, so the approval has to
        // be complete when click() returns.
        approval.b_aprovar_todas()->click();
        approval.close();

        state.PauseTiming();
        // Exactly one new dialog is expected per iteration: in the third, shown is 2 and the list
        // must hold 3. An extra message fails the run even if the last text is right.
        if (dialogs.shown().size() != shown + 1 ||
            dialogs.shown().back().text != QStringLiteral("Aprovação concluída !"))
            state.SkipWithError("approve-all did not conclude");
        shown = dialogs.shown().size();
        // The window is a local of the loop body and is destroyed after this line, so its
        // destruction is timed too.
        state.ResumeTiming();
    }
    state.counters["items"] = kItems;
}
// The fixed count also fixes the data: 20 iterations make requisitions 98000001 to 98000020.
BENCHMARK(BM_OpenAndApproveAll)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, as that is when Qt picks its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
