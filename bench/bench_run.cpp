// Ten minutes of runs on the manual clock with every obstacle live: runs one
// after another from level 5, a scripted player (jumps, ducks, shots, gates,
// the inventory), a storm of every kind, extra lives and game overs answered
// by scripted keys; headless, the run loop's own 5 ms sleeps advance the
// clock. Reports how many times faster than real time the session goes (at
// least 200 in a release build).
#include <benchmark/benchmark.h>

#include <chrono>

#include "support/long_run.h"
#include "support/run_harness.h"

namespace {

void BM_TenMinuteRun(benchmark::State& state) {
  double simulated_s = 0, wall_s = 0;
  int runs = 0;
  for (auto _ : state) {
    testsupport::RunHarness run{{.log_sounds = false}};
    const auto wall_start = std::chrono::steady_clock::now();
    const auto session = testsupport::play_long_run(run, 10, 15);
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    simulated_s += session.simulated_ms / 1000;
    runs += session.runs;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["simulated_s"] = simulated_s / iterations;
  state.counters["runs"] = runs / iterations;
  state.counters["times_real_time"] = simulated_s / wall_s;
  state.counters["floor"] = 200;
}
BENCHMARK(BM_TenMinuteRun)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
