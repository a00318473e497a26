// Runs a benchmark program's benchmarks and then prints ratios between their
// CPU times, measured in the same run on the same machine: a comparison that
// holds however busy the machine was, where figures from two runs do not.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A ratio to print: label, then the benchmark whose CPU time per iteration
// is divided by that of the other one (names as the benchmark prints them).
struct Ratio {
  std::string label;
  std::string numerator;
  std::string denominator;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : benchmark::ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      cpu_seconds_[r.benchmark_name()] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
    }
  }

  void print(const std::vector<Ratio>& ratios) const {
    std::printf("\nIn this run (CPU time per iteration):\n");
    for (const Ratio& q : ratios) {
      const auto n = cpu_seconds_.find(q.numerator);
      const auto d = cpu_seconds_.find(q.denominator);
      if (n == cpu_seconds_.end() || d == cpu_seconds_.end() || d->second <= 0) continue;  // filtered out
      std::printf("  %-60s %8.3f  (%s / %s)\n", q.label.c_str(), n->second / d->second, q.numerator.c_str(),
                  q.denominator.c_str());
    }
  }

 private:
  std::map<std::string, double> cpu_seconds_;
};

// The program's main: the usual benchmark flags, then the ratios.
inline int run_and_print_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print(ratios);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
