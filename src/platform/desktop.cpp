#include "platform/desktop.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace platform::desktop {
namespace {

// SDL's clipboard needs its video subsystem; SDL counts the inits, so this
// does not disturb the engine's window. It stays up for the process's life:
// on X11 the copied text lives only as long as its owner.
bool sdl_video_ready() {
  static const bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return ready;
}

class SdlClipboard final : public Clipboard {
 public:
  bool set_text(const std::string& text) override {
    return sdl_video_ready() && SDL_SetClipboardText(text.c_str()) == 0;
  }
  std::string get_text() override {
    if (!sdl_video_ready() || !SDL_HasClipboardText()) return "";
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
  }
};

class SdlBrowser final : public Browser {
 public:
  bool open_url(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
};

std::shared_ptr<Clipboard>& clipboard_slot() {
  static std::shared_ptr<Clipboard> slot;
  return slot;
}
std::shared_ptr<Browser>& browser_slot() {
  static std::shared_ptr<Browser> slot;
  return slot;
}

}  // namespace

Clipboard& clipboard() {
  auto& slot = clipboard_slot();
  if (!slot) slot = std::make_shared<SdlClipboard>();
  return *slot;
}
void set_clipboard(std::shared_ptr<Clipboard> c) { clipboard_slot() = std::move(c); }

Browser& browser() {
  auto& slot = browser_slot();
  if (!slot) slot = std::make_shared<SdlBrowser>();
  return *slot;
}
void set_browser(std::shared_ptr<Browser> b) { browser_slot() = std::move(b); }

void reset_desktop() {
  clipboard_slot() = nullptr;
  browser_slot() = nullptr;
}

std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "~";
}

}  // namespace platform::desktop
