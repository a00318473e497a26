#include "tools/boxes.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "platform/system.h"
#include "tools/toolkit/toolkit_module.h"

namespace tools {
namespace {

enum class Toolkit { not_started, running, unavailable };
Toolkit toolkit = Toolkit::not_started;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The toolkit module: beside the program when it is there, else where the
// build put it.
std::string default_module_path() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto beside = program.parent_path() / BD_TOOLKIT_MODULE_NAME;
    if (std::filesystem::exists(beside, error)) return beside.string();
  }
  return BD_TOOLKIT_MODULE_PATH;
}

std::string& module_path() {
  static std::string path = default_module_path();
  return path;
}

// Loaded once, at the first box, and kept: GTK cannot be unloaded.
const bd_toolkit* module = nullptr;
std::string module_failure;

const bd_toolkit* load_module() {
  if (module || !module_failure.empty()) return module;
  void* handle = ::dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    module_failure = why ? why : module_path();
    return nullptr;
  }
  using Entry = const bd_toolkit* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, BD_TOOLKIT_ENTRY));
  module = entry ? entry() : nullptr;
  if (module == nullptr) module_failure = module_path() + " has no " BD_TOOLKIT_ENTRY;
  return module;
}

int asked_to_end() { return platform::end_requested() ? 1 : 0; }

bool start_toolkit() {
  if (toolkit != Toolkit::not_started) return toolkit == Toolkit::running;
  const bd_toolkit* t = load_module();
  toolkit = t && t->start(asked_to_end) ? Toolkit::running : Toolkit::unavailable;
  return toolkit == Toolkit::running;
}

// Whether the Wayland compositor named answers on its socket.
bool wayland_answers(const std::string& name) {
  std::string path = name;
  if (path.front() != '/') {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + name;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

// Whether a display the toolkit could use answers, found without starting
// the toolkit: starting it costs tens of MB that a player who never meets a
// box should not pay.
bool display_answers() {
  const std::string wayland = environment("WAYLAND_DISPLAY");
  if (!wayland.empty() && wayland_answers(wayland)) return true;
  if (environment("DISPLAY").empty()) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

// What the toolkit needs and lacked, named for a one-line report.
std::string start_failure() {
  if (!module_failure.empty()) return "the dialog toolkit could not be loaded: " + module_failure;
  if (::access(module_path().c_str(), R_OK) != 0) return "the dialog toolkit is missing: " + module_path();
  const std::string x11 = environment("DISPLAY");
  const std::string wayland = environment("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) return "no display is set (DISPLAY is empty)";
  const std::string name = x11.empty() ? wayland : x11;
  if (toolkit == Toolkit::unavailable) return "the dialog toolkit could not start on the display " + name;
  return "the display " + name + " cannot be opened";
}

// Before and after every box: a toolkit that cannot start ends the program
// (a box nobody saw must not pass for one the player cancelled, and the
// answer would be saved as such); a request to end the program, which may
// have closed the box, is carried out.
void end_if_asked() {
  if (platform::end_requested()) platform::end_process(0);
}

void before_box() {
  if (!start_toolkit()) {
    std::cerr << no_boxes_line(start_failure()) << std::endl;
    platform::end_process(1);
  }
  end_if_asked();
}

class ToolkitBoxes final : public Boxes {
 public:
  std::optional<std::string> input(const std::string& title, const std::string& text) override {
    before_box();
    char* typed = nullptr;
    std::optional<std::string> answer;
    if (module->input(title.c_str(), text.c_str(), &typed) != 0) {
      answer = typed;
      std::free(typed);
    }
    end_if_asked();
    return answer;
  }

  void message(const std::string& title, const std::string& text) override {
    before_box();
    module->message(title.c_str(), text.c_str());
    end_if_asked();
  }

  // Cheap: the module is only looked for, and the toolkit starts with the
  // first box.
  std::optional<std::string> unavailable() override {
    if (toolkit == Toolkit::running) return std::nullopt;
    if (toolkit == Toolkit::not_started && ::access(module_path().c_str(), R_OK) == 0 && display_answers()) {
      return std::nullopt;
    }
    return start_failure();
  }
};

std::shared_ptr<Boxes>& boxes_slot() {
  static std::shared_ptr<Boxes> slot;
  return slot;
}

}  // namespace

std::string no_boxes_line(const std::string& cause) {
  return "brisvane-dorrelay: the message and input boxes cannot be shown: " + cause;
}

Boxes& boxes() {
  auto& slot = boxes_slot();
  if (!slot) slot = std::make_shared<ToolkitBoxes>();
  return *slot;
}

void set_boxes(std::shared_ptr<Boxes> b) { boxes_slot() = std::move(b); }

bool toolkit_available(std::string* cause) {
  const auto why = boxes().unavailable();
  if (why && cause) *cause = *why;
  return !why;
}

bool toolkit_started() { return toolkit == Toolkit::running; }

void toolkit_shutdown() {
  if (toolkit == Toolkit::running) module->shutdown();
  toolkit = Toolkit::not_started;
}

void set_toolkit_module(const std::string& path) {
  toolkit_shutdown();
  module_path() = path.empty() ? default_module_path() : path;
  // A module already loaded stays in memory, unused.
  module = nullptr;
  module_failure.clear();
}

}  // namespace tools
