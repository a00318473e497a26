// Shows the real toolkit boxes one after another and prints what came back,
// for tools_boxes.sh to drive with xdotool.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/boxes.h"
#include "tools/functions.h"

namespace {

void report(const char* label, const std::optional<std::string>& answer) {
  std::printf("%s:%s\n", label, answer ? ("[" + *answer + "]").c_str() : "none");
  std::fflush(stdout);
}

// The libraries mapped into the process whose file names `wanted`, or "none".
template <class Wanted>
std::string mapped(Wanted wanted) {
  std::ifstream maps("/proc/self/maps");
  std::string line, found;
  while (std::getline(maps, line)) {
    const auto slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    if (wanted(name) && found.find(name) == std::string::npos) found += (found.empty() ? "" : " ") + name;
  }
  return found.empty() ? "none" : found;
}

// OpenGL: GL dispatch, a DRI driver, LLVM.
bool gl(const std::string& name) {
  return name.rfind("libGL", 0) == 0 || name.rfind("libEGL", 0) == 0 ||
         name.find("_dri.so") != std::string::npos || name.find("LLVM") != std::string::npos;
}

// The toolkit and GTK under it.
bool toolkit(const std::string& name) {
  return name.rfind("libwx_", 0) == 0 || name.rfind("libgtk-", 0) == 0;
}

}  // namespace

int main() {
  if (!tools::toolkit_available()) {
    std::puts("unavailable");
    return 2;
  }
  // The check is cheap: the toolkit starts with the first box.
  std::printf("started before the first box:%s\n", tools::toolkit_started() ? "yes" : "no");
  std::printf("loaded before the first box:%s\n", mapped(toolkit).c_str());
  report("typed", tools::InputBox("Name please", "Enter your name"));
  report("escaped", tools::InputBox("Second box", "Press Escape"));
  tools::MessageBox("error", "Something went wrong");
  std::puts("message closed");
  std::printf("gl:%s\n", mapped(gl).c_str());
  tools::clipboard_copy_text("clip ë");
  std::printf("clipboard:[%s]\n", tools::clipboard_read_text().c_str());
  std::fflush(stdout);
  tools::toolkit_shutdown();
  return 0;
}
