// Work that can take seconds (a request to a slow server) on a thread of its
// own, while the thread that asked for it keeps turning: the game thread goes
// on pumping its window instead of freezing until the work is done.
#pragma once

#include <atomic>
#include <functional>

namespace platform::background {

// How often the waiting thread turns, at the least.
inline constexpr double turn_seconds = 0.005;
// How long a waiter that is leaving (the program ends) gives the work to
// notice that it was abandoned and finish, before it leaves all the same.
inline constexpr double abandon_grace_seconds = 1.0;

// Runs work on a new thread and calls turn() at once and then again whenever
// turn_seconds pass without the work finishing; returns when the work has
// finished, rethrowing whatever the work threw. A throw from turn() (the
// program being ended) sets the flag handed to the work, waits up to
// abandon_grace_seconds for the work to finish, and goes on; the thread then
// ends by itself and touches nothing of the caller's. The work must own
// everything it uses (capture by value). The waits between turns are on the
// work, not the clock hook: a manual clock is not moved by them.
void run(std::function<void(const std::atomic<bool>& abandoned)> work, const std::function<void()>& turn);

}  // namespace platform::background
