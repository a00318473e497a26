// Shows the real toolkit boxes one after another and prints what came back,
// for tools_boxes.sh to drive with xdotool.
#include <cstdio>
#include <string>

#include "tools/boxes.h"
#include "tools/functions.h"

namespace {

void report(const char* label, const std::optional<std::string>& answer) {
  std::printf("%s:%s\n", label, answer ? ("[" + *answer + "]").c_str() : "none");
  std::fflush(stdout);
}

}  // namespace

int main() {
  if (!tools::toolkit_available()) {
    std::puts("unavailable");
    return 2;
  }
  report("typed", tools::InputBox("Name please", "Enter your name"));
  report("escaped", tools::InputBox("Second box", "Press Escape"));
  tools::MessageBox("error", "Something went wrong");
  std::puts("message closed");
  tools::clipboard_copy_text("clip ë");
  std::printf("clipboard:[%s]\n", tools::clipboard_read_text().c_str());
  std::fflush(stdout);
  tools::toolkit_shutdown();
  return 0;
}
