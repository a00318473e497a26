// The program brisvane-dorrelay: the shared state with the engine, the
// dialogs with the speech output and the boxes first; then, inside the
// catch-all, every game module and the start-up sequence, from which the
// whole game runs until the program is asked to end.
#include <malloc.h>

#include <exception>
#include <iostream>

#include "core/main.h"
#include "core/modules.h"
#include "dazuz/dazuz.h"
#include "platform/system.h"
#include "tools/boxes.h"

namespace {

// Sounds and voices go before the engine that plays them.
void shut_down() {
  core::release_game();
  tools::toolkit_shutdown();
  // A window close has already stopped the engine.
  if (dazuz::running) dazuz::quit();
}

}  // namespace

int main() {
  // Buffers of a quarter megabyte and more (speech clips, decoded sounds)
  // are given back to the system when freed: with the allocator's own
  // moving threshold they would stay in the heap after the first, and every
  // long spoken text would add to the program's size for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // Every requested end unwinds to the catch-all, which lets it through.
  platform::set_exit_hook([](int status) { throw platform::ProcessEnded{status}; });
  if (const int status = core::main::prepare(std::cerr); status != 0) return status;
  const int status = core::main::guarded([] {
    core::load_modules();
    core::main::run();
  });
  try {
    shut_down();
  } catch (...) {
    std::cerr << core::main::failure_report() << std::flush;
    return status == 0 ? 1 : status;
  }
  return status;
}
