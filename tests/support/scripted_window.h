// A scripted windowing adapter for tests. Each pump hands out the next
// scripted frame of events (an empty frame once the script has run out), and
// the keyboard state follows the events it has handed out, as SDL's does.
// It can advance a manual clock on every pump, so loops that pump without
// sleeping still move time.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/window.h"

namespace testsupport {

class ManualClock;

class ScriptedWindow final : public platform::window::Adapter {
 public:
  using Event = platform::window::Event;
  using Frame = std::vector<Event>;

  // Event makers.
  static Event key_down(int key, std::string text = "");
  static Event key_up(int key);
  static Event repeat(int key, std::string text = "");  // an auto-repeat key-down
  static Event quit_event();
  static Event other(int type);

  // Appends frames to the script.
  void script(std::vector<Frame> frames);
  void add_frame(Frame frame);
  // Frames not yet handed out.
  std::size_t frames_left() const { return frames_.size(); }
  // A frame handed out by the first pump at or after the clock time `seconds`
  // (platform::now()). Timed frames come in time order (equal times in the
  // order given), one per pump, ahead of the untimed script.
  void at(double seconds, Frame frame);
  std::size_t timed_left() const { return timed_.size(); }
  void clear_timed() { timed_.clear(); }

  // Marks a key code as standing for no key on this keyboard.
  void remove_key(int key) { absent_.insert(key); }
  // The key is let go while the window does not get the keyboard: it is no
  // longer held, and no event says so.
  void release_unseen(int key) { held_keys_.erase(key); }
  // Every pump advances the clock by `seconds` first (nullptr: no clock).
  void advance_on_pump(ManualClock* clock, double seconds);

  // What the engine did to the adapter.
  int inits = 0;
  int refreshes = 0;
  int quits = 0;
  int pumps = 0;
  std::vector<std::pair<int, int>> opened;  // sizes of open_window calls
  std::vector<Event> pushed;
  // Called inside quit(), before it counts.
  std::function<void()> on_quit;
  // Called on every pump once the clock has moved, before the events are
  // handed out.
  std::function<void()> on_pump;

  // platform::window::Adapter
  void init() override { ++inits; }
  platform::window::Window* open_window(int width, int height) override;
  void set_caption(platform::window::Window& window, const std::string& caption) override;
  std::vector<Event> fetch_events() override;
  platform::window::KeyboardSnapshot keyboard_snapshot() override;
  int scancode_from_key(int key) override;
  int modifier_state() override;
  void refresh() override { ++refreshes; }
  void push_event(const Event& event) override;
  void quit() override;

  const platform::window::Window& window() const { return window_; }

 private:
  std::deque<Frame> frames_;
  std::multimap<double, Frame> timed_;
  std::set<int> held_keys_;
  std::set<int> absent_;
  std::vector<int> scancodes_;  // key code of each assigned scancode (index - 1)
  platform::window::Window window_;
  ManualClock* clock_ = nullptr;
  double step_ = 0.0;
};

// Installs a fresh ScriptedWindow as the windowing adapter for its lifetime,
// then puts the SDL adapter back.
class ScriptedWindowScope {
 public:
  ScriptedWindowScope();
  ~ScriptedWindowScope();
  ScriptedWindowScope(const ScriptedWindowScope&) = delete;
  ScriptedWindowScope& operator=(const ScriptedWindowScope&) = delete;
  ScriptedWindow& operator*() { return *window_; }
  ScriptedWindow* operator->() { return window_.get(); }

 private:
  std::shared_ptr<ScriptedWindow> window_;
};

}  // namespace testsupport
