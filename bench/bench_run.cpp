// A ten-minute run on the manual clock with a scripted player (jumps, ducks,
// shots, the inventory, the information keys and a pause), headless: the run
// loop's own 5 ms sleeps advance the clock. Reports how many times faster
// than real time the run goes (at least 200 in a release build).
#include <benchmark/benchmark.h>

#include <chrono>

#include "dazuz/dazuz.h"
#include "support/run_harness.h"

namespace {

constexpr double minutes = 10;
constexpr double run_ms = minutes * 60'000;

// The player's keys over the run, in ms of manual time.
void script_player(testsupport::RunHarness& run) {
  using namespace dazuz;
  for (double t = 1000; t < run_ms; t += 1000) {
    const auto second = static_cast<long long>(t / 1000);
    if (second % 2 == 0) run.press(t, K_UP);
    if (second % 3 == 0) run.press(t + 300, K_f);
    if (second % 7 == 0) run.press(t + 500, K_TAB);
    if (second % 11 == 0) run.press(t + 600, K_s);
    if (second % 13 == 0) run.hold(t + 700, t + 1600, K_DOWN);
    if (second % 17 == 0) run.press(t + 800, K_t);
  }
  run.press(run_ms / 2, K_p);
  run.press(run_ms / 2 + 5000, K_p);
  run.press(run_ms, K_ESCAPE);
}

void BM_TenMinuteRun(benchmark::State& state) {
  double simulated_s = 0, wall_s = 0;
  for (auto _ : state) {
    testsupport::RunHarness run{{.log_sounds = false}};
    script_player(run);
    const double start_ms = run.now_ms();
    const auto wall_start = std::chrono::steady_clock::now();
    run.play();
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    simulated_s += (run.now_ms() - start_ms) / 1000;
  }
  state.counters["simulated_s"] = simulated_s / static_cast<double>(state.iterations());
  state.counters["times_real_time"] = simulated_s / wall_s;
  state.counters["floor"] = 200;
}
BENCHMARK(BM_TenMinuteRun)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
