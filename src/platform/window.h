// The windowing adapter: the one place the engine talks to SDL's video and
// event parts (start, window and caption, events, keyboard, modifiers,
// refresh, posting events, shut-down). The real adapter is SDL 2; tests
// install a scripted one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::window {

// One event as the engine sees it. Values are SDL 2's (platform/keycodes.h).
struct Event {
  int type = 0;
  int key = -1;         // the key code of a key event, -1 for other events
  int mod = 0;          // the modifier state a key event carries
  bool repeat = false;  // a key-down made by the system's key repetition
  std::string unicode;  // the text a key-down typed (or a text-input event's text)
};

// A copy of the keyboard state at one moment, by key position (scancode).
// Default-constructed it is empty: no snapshot was taken yet, which is not the
// same as a snapshot in which nothing is held.
class KeyboardSnapshot {
 public:
  KeyboardSnapshot() = default;
  explicit KeyboardSnapshot(std::vector<std::uint8_t> held_by_scancode)
      : held_(std::move(held_by_scancode)) {}
  bool empty() const { return held_.empty(); }
  // Scancodes outside the snapshot (0 is "no key") read as not held.
  bool held(int scancode) const {
    return scancode > 0 && static_cast<std::size_t>(scancode) < held_.size() && held_[scancode] != 0;
  }

 private:
  std::vector<std::uint8_t> held_;
};

// The window the adapter opened. Owned by the adapter; the engine keeps a
// pointer to it.
struct Window {
  int width = 0;
  int height = 0;
  std::string caption;
};

class Adapter {
 public:
  virtual ~Adapter() = default;
  // Starts display, event queue and keyboard. Throws std::runtime_error when
  // the system refuses.
  virtual void init() = 0;
  // Opens the window at the size (or resizes the one already open) and
  // returns it. Throws std::runtime_error when the system refuses.
  virtual Window* open_window(int width, int height) = 0;
  virtual void set_caption(Window& window, const std::string& caption) = 0;
  // Every waiting event, in queue order; the queue is empty afterwards.
  // Never waits.
  virtual std::vector<Event> fetch_events() = 0;
  virtual KeyboardSnapshot keyboard_snapshot() = 0;
  // The key's position on the keyboard through the current layout; 0 when
  // the key code stands for no key on this keyboard.
  virtual int scancode_from_key(int key) = 0;
  // The live modifier state (KMOD_... bits), read now.
  virtual int modifier_state() = 0;
  // Redraws the whole window (nothing is drawn into it). Content that has
  // not changed is not sent again: only a window the system asked to have
  // drawn (shown, exposed, resized, restored) is copied to the display.
  virtual void refresh() = 0;
  // Posts an event into the queue; it comes back from fetch_events.
  virtual void push_event(const Event& event) = 0;
  // Shuts the windowing library down completely.
  virtual void quit() = 0;
};

// The adapter in use: the SDL one, made on first use, unless a test set one.
Adapter& adapter();
// Installs an adapter (nullptr goes back to the SDL one).
void set_adapter(std::shared_ptr<Adapter> adapter);

// How many times the SDL adapter has copied its window to the display, for
// tests and benchmarks.
std::uint64_t sdl_surface_copies();

}  // namespace platform::window
