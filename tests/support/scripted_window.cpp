/*
 * Implements the scripted adapter. Each pump counts itself, advances the manual clock, calls
 * on_pump, then hands out one due timed frame, else the next untimed frame, else nothing. Key
 * events handed out update the held-key set, from which keyboard snapshots, modifier state and
 * event modifiers are built. Scancodes are assigned to key codes on first use, starting at 1.
 */
#include "support/scripted_window.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/keycodes.h"
#include "support/manual_clock.h"

namespace testsupport {

namespace keys = platform::keys;
using platform::window::Event;

Event ScriptedWindow::key_down(int key, std::string text) {
  Event e;
  e.type = keys::KEYDOWN;
  e.key = key;
  e.unicode = std::move(text);
  return e;
}

Event ScriptedWindow::key_up(int key) {
  Event e;
  e.type = keys::KEYUP;
  e.key = key;
  return e;
}

Event ScriptedWindow::repeat(int key, std::string text) {
  Event e = key_down(key, std::move(text));
  e.repeat = true;
  return e;
}

Event ScriptedWindow::quit_event() { return other(keys::QUIT); }

Event ScriptedWindow::other(int type) {
  Event e;
  e.type = type;
  return e;
}

void ScriptedWindow::script(std::vector<Frame> frames) {
  for (auto& f : frames) frames_.push_back(std::move(f));
}

void ScriptedWindow::add_frame(Frame frame) { frames_.push_back(std::move(frame)); }

void ScriptedWindow::at(double seconds, Frame frame) { timed_.emplace(seconds, std::move(frame)); }

void ScriptedWindow::advance_on_pump(ManualClock* clock, double seconds) {
  clock_ = clock;
  step_ = seconds;
}

platform::window::Window* ScriptedWindow::open_window(int width, int height) {
  opened.emplace_back(width, height);
  window_.width = width;
  window_.height = height;
  return &window_;
}

void ScriptedWindow::set_caption(platform::window::Window& window, const std::string& caption) {
  window.caption = caption;
}

std::vector<Event> ScriptedWindow::fetch_events() {
  ++pumps;
  // The clock moves before on_pump runs and before timed frames are checked, so a frame timed at
  // exactly the new time is due in this same pump.
  if (clock_ != nullptr) clock_->advance(step_);
  if (on_pump) on_pump();
  Frame frame;
  // Only the earliest timed frame is checked, so at most one timed frame goes out per pump, and a
  // due one wins over the untimed script.
  if (!timed_.empty() && timed_.begin()->first <= platform::now()) {
    frame = std::move(timed_.begin()->second);
    timed_.erase(timed_.begin());
  } else if (!frames_.empty()) {
    frame = std::move(frames_.front());
    frames_.pop_front();
  } else {
    return {};
  }
  for (auto& e : frame) {
    if (e.type == keys::KEYDOWN) held_keys_.insert(e.key);
    if (e.type == keys::KEYUP) held_keys_.erase(e.key);
    // As SDL does, a key event carries the modifiers as they are after it.
    if ((e.type == keys::KEYDOWN || e.type == keys::KEYUP) && e.mod == 0) e.mod = modifier_state();
  }
  return frame;
}

int ScriptedWindow::scancode_from_key(int key) {
  // Negative codes and removed keys map to 0, which keyboard_snapshot treats as no key.
  if (key < 0 || absent_.count(key) != 0) return 0;
  auto it = std::find(scancodes_.begin(), scancodes_.end(), key);
  // Position plus one: the first key ever asked gets scancode 1, the next new one 2.
  if (it != scancodes_.end()) return static_cast<int>(it - scancodes_.begin()) + 1;
  scancodes_.push_back(key);
  return static_cast<int>(scancodes_.size());
}

platform::window::KeyboardSnapshot ScriptedWindow::keyboard_snapshot() {
  std::vector<std::uint8_t> state(512, 0);
  for (int key : held_keys_) {
    int sc = scancode_from_key(key);
    if (sc > 0) {
      // The array grows only once a scancode reaches 512, that is, after 512 distinct keys have
      // been assigned.
      if (static_cast<std::size_t>(sc) >= state.size()) state.resize(sc + 1, 0);
      state[sc] = 1;
    }
  }
  return platform::window::KeyboardSnapshot(std::move(state));
}

int ScriptedWindow::modifier_state() {
  static const std::pair<int, int> mod_keys[] = {
      {keys::K_LSHIFT, keys::KMOD_LSHIFT}, {keys::K_RSHIFT, keys::KMOD_RSHIFT},
      {keys::K_LCTRL, keys::KMOD_LCTRL},   {keys::K_RCTRL, keys::KMOD_RCTRL},
      {keys::K_LALT, keys::KMOD_LALT},     {keys::K_RALT, keys::KMOD_RALT},
      {keys::K_LGUI, keys::KMOD_LGUI},     {keys::K_RGUI, keys::KMOD_RGUI},
  };
  int mods = 0;
  // Left and right count separately, so holding both shift keys sets both flags.
  for (auto [key, mod] : mod_keys) {
    if (held_keys_.count(key) != 0) mods |= mod;
  }
  return mods;
}

void ScriptedWindow::push_event(const Event& event) {
  pushed.push_back(event);
  // A posted event joins the next frame the pump hands out, after its
  // scripted events.
  if (frames_.empty()) frames_.emplace_back();
  frames_.front().push_back(event);
}

void ScriptedWindow::quit() {
  if (on_quit) on_quit();
  ++quits;
}

ScriptedWindowScope::ScriptedWindowScope() : window_(std::make_shared<ScriptedWindow>()) {
  platform::window::set_adapter(window_);
}

ScriptedWindowScope::~ScriptedWindowScope() { platform::window::set_adapter(nullptr); }

}  // namespace testsupport
