/*
 * Installs lambdas capturing this as the platform clock and sleep hooks, so sleeping moves only
 * this clock and is tallied. The destructor puts back the real clock.
 */
#include "support/manual_clock.h"

#include "platform/clock.h"

namespace testsupport {

ManualClock::ManualClock(double start_seconds) : now_(start_seconds) {
  platform::set_clock([this] { return now_.load(); });
  platform::set_sleep([this](double s) {
    if (s > 0) {
      advance(s);
      // Only positive sleeps are counted, matching the time advanced.
      slept_.store(slept_.load() + s);
    }
  });
}

ManualClock::~ManualClock() { platform::reset_clock(); }

void ManualClock::advance(double seconds) { now_.store(now_.load() + seconds); }

}  // namespace testsupport
