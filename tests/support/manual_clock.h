// A manual clock for tests: installs itself as the process-wide clock and
// sleep hooks; sleeping advances it. Restores the real clock when destroyed.
#pragma once

#include <atomic>

namespace testsupport {

class ManualClock {
 public:
  // Starts at a fixed wall-clock-like time so readings look realistic.
  explicit ManualClock(double start_seconds = 1'700'000'000.0);
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  double now() const { return now_.load(); }
  void set(double seconds) { now_.store(seconds); }
  void advance(double seconds);
  void advance_ms(double milliseconds) { advance(milliseconds / 1000.0); }
  // Total seconds that code slept through the sleep hook.
  double slept() const { return slept_.load(); }

 private:
  std::atomic<double> now_;
  std::atomic<double> slept_{0.0};
};

}  // namespace testsupport
