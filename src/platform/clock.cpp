/*
 * Supplies time readings and waits through replaceable functions kept in function-local statics;
 * when a hook is empty, now() reads the system clock in seconds and sleep() blocks the thread.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace platform {
namespace {

double wall_now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void real_sleep(double seconds) {
  // Zero or negative waits return at once.
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

clock_fn& clock_hook() {
  static clock_fn fn;
  return fn;
}

sleep_fn& sleep_hook() {
  static sleep_fn fn;
  return fn;
}

}  // namespace

double now() {
  auto& fn = clock_hook();
  return fn ? fn() : wall_now();
}

void sleep(double seconds) {
  auto& fn = sleep_hook();
  if (fn) fn(seconds);
  else real_sleep(seconds);
}

// 1500 ms becomes 1.5 s, so a sleep hook always sees seconds.
void sleep_ms(long long milliseconds) { sleep(static_cast<double>(milliseconds) / 1000.0); }

void set_clock(clock_fn fn) { clock_hook() = std::move(fn); }
void set_sleep(sleep_fn fn) { sleep_hook() = std::move(fn); }

void reset_clock() {
  clock_hook() = nullptr;
  sleep_hook() = nullptr;
}

}  // namespace platform
