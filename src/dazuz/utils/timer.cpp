/*
 * Stores a start point in seconds and a frozen millisecond reading; each method sets one or both
 * so that readings go on without a jump.
 */
#include "dazuz/utils/timer.h"

#include <cmath>

#include "platform/clock.h"

namespace dazuz::utils::timer {

Timer::Timer() : inittime(platform::now()), paused(0) {}

// A product of 2.5 ms gives 2 and 3.5 gives 4.
long long Timer::_ms(double t) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<long long>(std::nearbyint(t * 1000.0));
}

long long Timer::elapsed() const {
  if (paused != 0) return paused;
  return _ms(platform::now() - inittime);
}

void Timer::elapsed(long long amount) {
  // Moving the start point back by amount seconds makes the next reading equal amount.
  if (paused == 0) inittime = platform::now() - static_cast<double>(amount) / 1000.0;
  else paused = amount;
}

void Timer::restart() {
  inittime = platform::now();
  paused = 0;
}

void Timer::pause() { paused = _ms(platform::now() - inittime); }

void Timer::resume() {
  // A frozen reading of 0 puts the start point at now, so the timer counts from 0 again.
  inittime = platform::now() - static_cast<double>(paused) / 1000.0;
  paused = 0;
}

}  // namespace dazuz::utils::timer
