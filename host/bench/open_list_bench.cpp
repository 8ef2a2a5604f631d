// Opening "Manutenção de Requisições" from the host's menu, modeless, on a demo database of
// --scale 10: the module creates the list and its show handler opens it with the default
// filters (the last 60 days of the user's company, not attended). The window is closed and
// freed outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <QAbstractItemView>
#include <QApplication>

#include "korva/host/host_session.h"
#include "korva/host/main_window.h"

namespace korva::host {
namespace {

QWidget* listWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("F_Requisicao_Novo") && widget->isVisible())
            return widget;
    return nullptr;
}

void BM_OpenRequisitionList(benchmark::State& state) {
    const char* password = std::getenv("KORVA_USER_PASSWORD");
    std::unique_ptr<HostSession> session = HostSession::login(
        {QStringLiteral(KORVA_BENCH_DB), QStringLiteral("DEMO"),
         QString::fromUtf8(password != nullptr ? password : ""), Language::Portugues});
    std::unique_ptr<RequisitionModule> module = startModule(*session, RequisitionModule::locate());
    MainWindow main_window(std::move(session), std::move(module));
    int rows = 0;
    for (auto _ : state) {
        main_window.abreRequisicoes(false);
        state.PauseTiming();
        QWidget* list = listWindow();
        if (list == nullptr) {
            state.SkipWithError("the requisition list did not open");
            break;
        }
        rows = list->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"))->model()->rowCount();
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenRequisitionList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva::host

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
