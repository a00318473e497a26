// Opens the engine's window and runs the text-entry prompt once, printing
// what it returned; with the argument "repeat", held keys repeat. Gives up
// after a minute (status 3) so a broken test cannot hang.
#include <cstdio>
#include <cstring>
#include <string>

#include "dazuz/dazuz.h"
#include "dazuz/ui/ui.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
  dazuz::initialize();
  dazuz::show_window("ui prompt");
  std::printf("ready\n");
  std::fflush(stdout);
  const double deadline = platform::now() + 60;
  bool timed_out = false;
  dazuz::ui::VirtualInput input({.repeat_keys = argc > 1 && std::strcmp(argv[1], "repeat") == 0});
  const std::string text = input.run("Type a word", [&](dazuz::ui::VirtualInput& v) {
    if (platform::now() > deadline) v.should_break = timed_out = true;
  });
  if (timed_out) {
    std::printf("timeout\n");
    return 3;
  }
  std::printf("result %s\n", text.c_str());
  return 0;
}
