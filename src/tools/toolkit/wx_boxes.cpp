// The boxes on wxWidgets. The application object is made when the first box
// is shown; its own event loop is never run: each box runs its own modal
// loop. Without a display the start fails and the boxes report themselves
// unavailable.
#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#ifdef __WXGTK__
#include <glib-object.h>
#endif

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "tools/toolkit/toolkit_module.h"

namespace {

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

int (*interrupted)(void) = nullptr;

// While a box is shown its own loop runs, not the program's: this asks the
// program a few times a second whether it was told to end meanwhile, and
// then closes the box as if cancelled so that the program can end.
class Watch final : public wxTimer {
 public:
  explicit Watch(wxDialog& box) : box_(box) { Start(100); }
  void Notify() override {
    if (interrupted == nullptr || interrupted() == 0) return;
    Stop();
#ifdef __WXGTK__
    // GTK's own message dialog runs GTK's loop, which wx's EndModal cannot
    // end; closing the dialog ends it as the Escape key would.
    if (dynamic_cast<wxMessageDialog*>(&box_) != nullptr) {
      g_signal_emit_by_name(box_.GetHandle(), "close");
      return;
    }
#endif
    box_.EndModal(wxID_CANCEL);
  }

 private:
  wxDialog& box_;
};

int start(int (*asked_to_end)(void)) {
  interrupted = asked_to_end;
  static char name[] = "brisvane-dorrelay";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  // A box never draws with OpenGL, yet GTK would probe it as it starts,
  // mapping a software GL driver and its compiler (tens of MB). GDK reads the
  // switch once, at its start; programs started later (the browser) get the
  // environment as it was.
  EnvironmentScope no_gl("GDK_GL", "disable");
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) return 0;
  if (!wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return 0;
  }
  return 1;
}

int input(const char* title, const char* text, char** answer) {
  // On the stack: released when this returns, whatever the answer.
  wxTextEntryDialog dialog(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(title), wxEmptyString);
  Watch watch(dialog);
  if (dialog.ShowModal() != wxID_OK) return 0;
  // The buffer belongs to the string: both live to the copy.
  const wxString value = dialog.GetValue();
  const wxScopedCharBuffer typed = value.utf8_str();
  *answer = static_cast<char*>(std::malloc(typed.length() + 1));
  if (*answer == nullptr) return 0;
  std::memcpy(*answer, typed.data(), typed.length() + 1);
  return 1;
}

void message(const char* title, const char* text) {
  wxMessageDialog dialog(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK | wxCENTRE);
  Watch watch(dialog);
  dialog.ShowModal();
}

void shutdown() { wxEntryCleanup(); }

const bd_toolkit table{start, input, message, shutdown};

}  // namespace

extern "C" __attribute__((visibility("default"))) const bd_toolkit* bd_toolkit_entry(void) { return &table; }
