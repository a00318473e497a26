// A stand-in for the boxes' toolkit module, for tests that go through the
// real loading of the module. BD_STAND_IN_TOOLKIT says how it behaves:
// "fail": the toolkit cannot start (as GTK without its display);
// "signal": it starts, and each box meets an end signal while it waits, then
// waits until the program says it was asked to end, as the real boxes do.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tools/toolkit/toolkit_module.h"

namespace {

int (*interrupted)(void) = nullptr;

bool mode(const char* name) {
  const char* m = std::getenv("BD_STAND_IN_TOOLKIT");
  return m != nullptr && std::strcmp(m, name) == 0;
}

int start(int (*asked_to_end)(void)) {
  interrupted = asked_to_end;
  return mode("fail") ? 0 : 1;
}

// Closed by the request to end, or after ten seconds so that a test whose
// request never arrives fails instead of hanging.
void wait_for_the_end() {
  if (mode("signal")) std::raise(SIGTERM);
  for (int i = 0; i < 10000 && interrupted() == 0; ++i) ::usleep(1000);
}

int input(const char*, const char*, char**) {
  wait_for_the_end();
  return 0;
}

void message(const char*, const char*) { wait_for_the_end(); }

void shutdown() {}

const bd_toolkit table{start, input, message, shutdown};

}  // namespace

extern "C" __attribute__((visibility("default"))) const bd_toolkit* bd_toolkit_entry(void) { return &table; }
