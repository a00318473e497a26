#include "tools/boxes.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <utility>

namespace tools {
namespace {

enum class Toolkit { not_started, running, unavailable };
Toolkit toolkit = Toolkit::not_started;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Sets an environment variable for its life, then puts the old value back.
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~EnvironmentScope() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The toolkit's application object, made when the first box is shown. Its
// own event loop is never run: each box runs its own modal loop. Without a
// display the start fails and the boxes report themselves unavailable.
bool start_toolkit() {
  if (toolkit != Toolkit::not_started) return toolkit == Toolkit::running;
  static char name[] = "brisvane-dorrelay";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  // A box never draws with OpenGL, yet GTK would probe it as it starts,
  // mapping a software GL driver and its compiler (tens of MB). GDK reads the
  // switch once, at its start; programs started later (the browser) get the
  // environment as it was.
  EnvironmentScope no_gl("GDK_GL", "disable");
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) {
    toolkit = Toolkit::unavailable;
    return false;
  }
  if (!wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    toolkit = Toolkit::unavailable;
    return false;
  }
  toolkit = Toolkit::running;
  return true;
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
  const std::string x11 = environment("DISPLAY");
  const std::string wayland = environment("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) return "no display is set (DISPLAY is empty)";
  const std::string name = x11.empty() ? wayland : x11;
  if (toolkit == Toolkit::unavailable) return "the dialog toolkit could not start on the display " + name;
  return "the display " + name + " cannot be opened";
}

class ToolkitBoxes final : public Boxes {
 public:
  std::optional<std::string> input(const std::string& title, const std::string& text) override {
    if (!start_toolkit()) return std::nullopt;
    // On the stack: released when this returns, whatever the answer.
    wxTextEntryDialog dialog(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(title), wxEmptyString);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return std::string(dialog.GetValue().utf8_str());
  }

  void message(const std::string& title, const std::string& text) override {
    if (!start_toolkit()) {
      std::cerr << title << ": " << text << std::endl;
      return;
    }
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK | wxCENTRE, nullptr);
  }

  // Cheap: the toolkit itself starts with the first box.
  std::optional<std::string> unavailable() override {
    if (toolkit == Toolkit::running) return std::nullopt;
    if (toolkit == Toolkit::not_started && display_answers()) return std::nullopt;
    return start_failure();
  }
};

std::shared_ptr<Boxes>& boxes_slot() {
  static std::shared_ptr<Boxes> slot;
  return slot;
}

}  // namespace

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
  if (toolkit == Toolkit::running) wxEntryCleanup();
  toolkit = Toolkit::not_started;
}

}  // namespace tools
