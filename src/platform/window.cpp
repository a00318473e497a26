#include "platform/window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/system.h"

namespace platform::window {
namespace {

std::runtime_error sdl_failure(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

// The longest prefix of `text` that fits `room` bytes without cutting a UTF-8
// sequence.
std::size_t utf8_prefix(const std::string& text, std::size_t room) {
  if (text.size() <= room) return text.size();
  std::size_t n = room;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

// While BRISVANE_KEY_LOG names a file, every key-down (repeats left out) and
// key-up handed to the engine is appended as "down <key>" or "up <key>": an
// end-to-end test presses a key again only once the program has seen it come
// up, since a release and a press in one frame count as no press.
void log_key(const SDL_Event& e) {
  const char* path = std::getenv("BRISVANE_KEY_LOG");
  if (path == nullptr || *path == '\0' || (e.type == SDL_KEYDOWN && e.key.repeat != 0)) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %s\n", e.type == SDL_KEYDOWN ? "down" : "up", SDL_GetKeyName(e.key.keysym.sym));
    std::fclose(f);
  }
}

// Window events after which the system expects the window drawn again.
bool asks_for_redraw(Uint8 window_event) {
  switch (window_event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: return true;
    default: return false;
  }
}

std::uint64_t surface_copies = 0;

class SdlAdapter final : public Adapter {
 public:
  void init() override {
    // Nothing is drawn: a plain window surface, without loading a GL driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The end signals are the program's: SDL's own handler would only queue a
    // quit for the next pump, which never comes while a box runs its own loop.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catch_end_signals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw sdl_failure("cannot start SDL");
  }

  Window* open_window(int width, int height) override {
    if (sdl_window_ == nullptr) {
      sdl_window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                     height, 0);
      if (sdl_window_ == nullptr) throw sdl_failure("cannot open the window");
    } else {
      SDL_SetWindowSize(sdl_window_, width, height);
    }
    // A surface to refresh; nothing is ever drawn into it.
    if (SDL_GetWindowSurface(sdl_window_) == nullptr) throw sdl_failure("cannot open the window");
    SDL_StartTextInput();
    redraw_due_ = true;
    window_.width = width;
    window_.height = height;
    return &window_;
  }

  void set_caption(Window& window, const std::string& caption) override {
    window.caption = caption;
    if (sdl_window_ != nullptr) SDL_SetWindowTitle(sdl_window_, caption.c_str());
  }

  // Keys that type a control character carry it on their key-down, as the
  // engine's text box expects; SDL sends no text event for them.
  // The text a control key types; empty for every other key.
  static std::string_view control_text(SDL_Keycode key) {
    switch (key) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER: return "\r";
      case SDLK_TAB: return "\t";
      case SDLK_BACKSPACE: return "\b";
      case SDLK_ESCAPE: return "\x1b";
      case SDLK_DELETE: return "\x7f";
      default: return {};
    }
  }

  std::vector<Event> fetch_events() override {
    std::vector<Event> events;
    // One look at the display a call: SDL_PollEvent would ask the X server
    // again for every event it hands out, and once more to find the queue
    // empty.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Event out;
      out.type = static_cast<int>(e.type);
      if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        out.key = e.key.keysym.sym;
        out.mod = e.key.keysym.mod;
        out.repeat = e.key.repeat != 0;
        if (e.type == SDL_KEYDOWN) out.unicode = control_text(e.key.keysym.sym);
        log_key(e);
      } else if (e.type == SDL_WINDOWEVENT) {
        if (asks_for_redraw(e.window.event)) redraw_due_ = true;
      } else if (e.type == SDL_TEXTINPUT) {
        out.unicode = e.text.text;
        // SDL reports a key's text as a text event right after its key-down:
        // the engine carries it on the key-down.
        if (!events.empty() && events.back().type == SDL_KEYDOWN && events.back().unicode.empty()) {
          events.back().unicode = out.unicode;
        }
      }
      events.push_back(std::move(out));
    }
    return events;
  }

  KeyboardSnapshot keyboard_snapshot() override {
    int n = 0;
    const Uint8* state = SDL_GetKeyboardState(&n);
    return KeyboardSnapshot(std::vector<std::uint8_t>(state, state + n));
  }

  int scancode_from_key(int key) override {
    return static_cast<int>(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key)));
  }

  int modifier_state() override { return static_cast<int>(SDL_GetModState()); }

  // Nothing is ever drawn, so the window's content changes only when the
  // system asks for it again: copying the unchanged surface to the display
  // every frame would cost a round trip to the X server for nothing.
  void refresh() override {
    if (sdl_window_ == nullptr || !redraw_due_) return;
    redraw_due_ = false;
    // Asking again renews the surface after the window manager resized it.
    if (SDL_GetWindowSurface(sdl_window_) != nullptr && SDL_UpdateWindowSurface(sdl_window_) == 0) {
      ++surface_copies;
    }
  }

  void push_event(const Event& event) override {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = static_cast<Uint32>(event.type);
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
      e.key.windowID = sdl_window_ ? SDL_GetWindowID(sdl_window_) : 0;
      e.key.state = event.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.repeat = event.repeat ? 1 : 0;
      e.key.keysym.sym = static_cast<SDL_Keycode>(event.key);
      e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(event.key));
      e.key.keysym.mod = static_cast<Uint16>(event.mod);
    }
    SDL_PushEvent(&e);
    const std::string_view own = control_text(static_cast<SDL_Keycode>(event.key));
    if (event.type == SDL_KEYDOWN && !event.unicode.empty() && event.unicode != own) {
      // The text travels as SDL's own text event, paired again on fetch.
      SDL_Event t;
      std::memset(&t, 0, sizeof t);
      t.type = SDL_TEXTINPUT;
      t.text.windowID = e.key.windowID;
      std::size_t n = utf8_prefix(event.unicode, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
      std::memcpy(t.text.text, event.unicode.data(), n);
      SDL_PushEvent(&t);
    }
  }

  void quit() override {
    if (sdl_window_ != nullptr) SDL_StopTextInput();
    SDL_Quit();
    sdl_window_ = nullptr;
  }

 private:
  SDL_Window* sdl_window_ = nullptr;
  bool redraw_due_ = false;
  Window window_;
};

std::shared_ptr<Adapter>& slot() {
  static std::shared_ptr<Adapter> current;
  return current;
}

}  // namespace

Adapter& adapter() {
  auto& current = slot();
  if (!current) current = std::make_shared<SdlAdapter>();
  return *current;
}

void set_adapter(std::shared_ptr<Adapter> adapter) { slot() = std::move(adapter); }

std::uint64_t sdl_surface_copies() { return surface_copies; }

}  // namespace platform::window
