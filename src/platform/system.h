// What the platform reports about itself, and the one way the program ends.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The platform's name as the game's "on Windows" / "on Darwin" branches read
// it: "Linux" here. Tests set it to walk the other branches.
const std::string& platform_name();
void set_platform_name(std::string name);
// Back to what the system reports.
void reset_platform_name();

// Every "end the program" path calls end_process. By default it flushes the
// standard streams and exits with the status; tests install a hook (typically
// one that throws ProcessEnded) to see the end without dying.
struct ProcessEnded {
  int status;
};
using exit_fn = std::function<void(int status)>;
[[noreturn]] void end_process(int status);
void set_exit_hook(exit_fn fn);

// SIGINT and SIGTERM ask the program to end. Once caught, a signal is only
// noted: the event pump acts on it as on a window close, and a box that waits
// closes itself first, so the program ends wherever it waits. A second signal
// before that ends the process at once, as if nothing caught it.
void catch_end_signals();
bool end_requested();
// Forgets a request (tests).
void forget_end_request();

}  // namespace platform
