#include "tools/boxes.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <cstdlib>
#include <iostream>
#include <utility>

namespace tools {
namespace {

enum class Toolkit { not_started, running, unavailable };
Toolkit toolkit = Toolkit::not_started;

// The toolkit's application object, made on first use. Its own event loop is
// never run: each box runs its own modal loop. Without a display the start
// fails and the boxes report themselves unavailable.
bool start_toolkit() {
  if (toolkit != Toolkit::not_started) return toolkit == Toolkit::running;
  static char name[] = "brisvane-dorrelay";
  static char* argv[] = {name, nullptr};
  int argc = 1;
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

// What the toolkit needs and lacked, named for a one-line report.
std::string start_failure() {
  const auto set = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  const std::string x11 = set("DISPLAY");
  const std::string wayland = set("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty()) return "no display is set (DISPLAY is empty)";
  return "the dialog toolkit could not start on the display " + (x11.empty() ? wayland : x11);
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

  std::optional<std::string> unavailable() override {
    if (start_toolkit()) return std::nullopt;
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

void toolkit_shutdown() {
  if (toolkit == Toolkit::running) wxEntryCleanup();
  toolkit = Toolkit::not_started;
}

}  // namespace tools
