// The process-wide clock and sleep hooks. Every timer reading and every wait
// in the program goes through these two, so a test can install a manual clock
// whose sleep advances it.
#pragma once

#include <functional>

namespace platform {

// Seconds since the epoch on the wall clock, with a fractional part.
using clock_fn = std::function<double()>;
// Waits the given number of seconds.
using sleep_fn = std::function<void(double seconds)>;

double now();
void sleep(double seconds);
void sleep_ms(long long milliseconds);

// Replace the hooks; an empty function restores the wall clock / real sleep.
void set_clock(clock_fn fn);
void set_sleep(sleep_fn fn);
// Both hooks back to the wall clock and the real sleep.
void reset_clock();

}  // namespace platform
