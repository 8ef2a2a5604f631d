// Time of korva-db init --demo at the scales of the performance work.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "korva/database/init.h"

namespace {

// The argument given at registration arrives here as state.range(0) and becomes the demo's scale.
void BM_InitDemo(benchmark::State& state) {
    const auto path = (std::filesystem::temp_directory_path() /
                       ("korva_init_bench_" + std::to_string(::getpid()) + ".db"))
                          .string();
    for (auto _ : state) {
        korva::database::InitOptions options;
        options.path = path;
        options.demo = true;
        options.demo_options.scale = static_cast<int>(state.range(0));
        options.role_password = "BenchmarkRolePassword";
        korva::database::initDatabase(options);
        // Every pass has to start without a file at this path. The timer stands still meanwhile,
        // so the deletions are not counted.
        state.PauseTiming();
        std::filesystem::remove(path);
        std::filesystem::remove(korva::database::configPathFor(path));
        state.ResumeTiming();
    }
}
// Iterations(1) fixes one run per scale; otherwise the library repeats a benchmark until its
// minimum time is reached.
BENCHMARK(BM_InitDemo)->Arg(1)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
