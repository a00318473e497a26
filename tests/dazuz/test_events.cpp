// The event pump and the keyboard queries, driven by scripted frames.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dazuz/dazuz.h"
#include "platform/system.h"
#include "support/headless_engine.h"
#include "support/manual_clock.h"

using testsupport::ScriptedWindow;
using Frame = ScriptedWindow::Frame;
using namespace dazuz;

namespace {

platform::window::Event down(int key, std::string text = "") { return ScriptedWindow::key_down(key, std::move(text)); }
platform::window::Event up(int key) { return ScriptedWindow::key_up(key); }
platform::window::Event rep(int key) { return ScriptedWindow::repeat(key); }
// Most scripts start with this frame because the first handled frame never counts a press, so a
// key-down is only measured from the frame after it.
const Frame focus = {ScriptedWindow::other(WINDOWEVENT)};  // any event other than a quit
// Marks no key in After, so expect_frame expects key_pressed and key_released to answer false for
// every checked key.
constexpr int none = -1;

// What the queries answer after one frame.
struct After {
  // At most one key is a frame's press and one its release. expect_frame checks both against every
  // key in its list, so every other key must answer false.
  int pressed = none;
  int released = none;
  std::vector<int> down = {};  // key_down true
  std::vector<int> up = {};    // key_up true
};

struct Script {
  const char* name;
  std::vector<Frame> frames;
  std::vector<After> after;  // one per frame
  // Key codes taken out of the scripted window with remove_key before its frames are loaded.
  std::vector<int> absent = {};
};

// Pressed and released are checked both ways for every key in all_keys, while down and up are only
// checked true for the keys the frame lists. Each message names the query and the key that failed.
void expect_frame(const After& want, const std::vector<int>& all_keys) {
  for (int key : all_keys) {
    EXPECT_EQ(key_pressed(key), key == want.pressed) << "pressed " << key;
    EXPECT_EQ(key_released(key), key == want.released) << "released " << key;
  }
  for (int key : want.down) EXPECT_TRUE(key_down(key)) << "down " << key;
  for (int key : want.up) EXPECT_TRUE(key_up(key)) << "up " << key;
}

}  // namespace

TEST(EventPump, FrameScripts) {
  const int a = K_a, b = K_b, x = K_x;
  // In the auto-repeat script, a is pressed only in frame 2 and released only in frame 6. The
  // repeats in frames 3 and 5 and the empty frame 4 keep it held without a new press, and frame 7
  // leaves it up with no release.
  const Script scripts[] = {
      {"the first handled frame counts no press; the next does",
       {{down(a)}, {up(a)}, {down(a)}},
       {{.down = {a}}, {.released = a, .up = {a}}, {.pressed = a, .down = {a}}}},
      {"a key-down one frame after the first handled frame counts",
       {focus, {down(a)}},
       {{.up = {a}}, {.pressed = a, .down = {a}}}},
      {"a held key with auto-repeat: one press, one release",
       {focus, {down(a)}, {rep(a), rep(a)}, {}, {rep(a)}, {up(a)}, {}},
       {{}, {.pressed = a, .down = {a}}, {.down = {a}}, {.down = {a}}, {.down = {a}},
        {.released = a, .up = {a}}, {.up = {a}}}},
      {"two key-downs in one frame: only the later counts",
       {focus, {down(a), down(b)}},
       {{}, {.pressed = b, .down = {a, b}}}},
      {"down and up in one frame: pressed and released, not held",
       {focus, {down(a), up(a)}},
       {{}, {.pressed = a, .released = a, .up = {a}}}},
      {"a held key released and pressed again in one frame: released, then pressed",
       {focus, {down(a)}, {up(a), down(a)}},
       {{}, {.pressed = a, .down = {a}}, {.pressed = a, .released = a, .down = {a}}}},
      {"a held key released and pressed again with another key down between: the later key counts",
       {focus, {down(a)}, {up(a), down(a), down(b)}},
       {{}, {.pressed = a, .down = {a}}, {.pressed = b, .released = a, .down = {a, b}}}},
      {"a key-up then an auto-repeat of the same key in one frame is no press",
       {focus, {down(a)}, {up(a), rep(a)}},
       {{}, {.pressed = a, .down = {a}}, {.released = a, .down = {a}}}},
      {"a key-up then a key-down of another held key in one frame is no press of it",
       {focus, {down(a), down(b)}, {up(a), down(b)}},
       {{}, {.pressed = b, .down = {a, b}}, {.released = a, .down = {b}}}},
      {"up and down again on the first handled frame counts no press",
       {{up(a), down(a)}, {}},
       {{.released = a, .down = {a}}, {.down = {a}}}},
      {"the last key-up of a frame is its release",
       {focus, {down(a), down(b)}, {up(a), up(b)}},
       {{}, {.pressed = b}, {.released = b, .up = {a, b}}}},
      {"an empty frame clears press and release and keeps what is held",
       {focus, {down(a)}, {}},
       {{}, {.pressed = a, .down = {a}}, {.down = {a}}}},
      {"a key code that stands for no key is never held",
       {focus, {down(x)}},
       {{}, {.pressed = x, .up = {x}}},
       {x}},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.name);
    // A fresh engine per script, so no held key or press carries over from the script before.
    testsupport::HeadlessEngine engine;
    for (int key : script.absent) engine.window().remove_key(key);
    engine.window().script(script.frames);
    for (std::size_t i = 0; i < script.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      auto events = process_events();
      // The pump hands back every event of the frame it handled, so the counts match frame by
      // frame.
      EXPECT_EQ(events.size(), script.frames[i].size());
      expect_frame(script.after[i], {a, b, x});
    }
  }
}

TEST(EventPump, KeyDownCarriesItsTypedTextAndPostedEventsComeBack) {
  testsupport::HeadlessEngine engine;
  // The first pump handles the focus frame, so the second returns the key frame's two events in
  // their scripted order.
  engine.window().script({focus, {down(K_h, "h"), up(K_h)}});
  process_events();
  auto events = process_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, KEYDOWN);
  EXPECT_EQ(events[0].unicode, "h");

  // A posted event comes back from the next pump with its text and feeds the key queries like a
  // scripted one.
  post_event(down(K_RETURN, "\r"));
  events = process_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].unicode, "\r");
  EXPECT_TRUE(key_pressed(K_RETURN));
}

TEST(EventPump, QueriesBeforeTheFirstSnapshotAndSequenceVariants) {
  testsupport::HeadlessEngine engine;
  // Nothing counts as held before the first snapshot.
  EXPECT_FALSE(key_down(K_a));
  EXPECT_TRUE(key_up(K_a));
  EXPECT_FALSE(key_pressed(K_a));

  engine.window().script({focus, {down(K_a)}});
  process_events();
  process_events();
  // The list forms answer whether any listed key matches, so one matching key makes the list true
  // and an empty list is false.
  EXPECT_TRUE(keys_pressed({K_b, K_a}));
  EXPECT_FALSE(keys_pressed({K_b, K_c}));
  EXPECT_FALSE(keys_pressed({}));
  EXPECT_FALSE(keys_released({K_a}));
  EXPECT_TRUE(keys_down({K_b, K_a}));
  EXPECT_FALSE(keys_down({}));
  // b is up though a is held, so the any-of answer is true; a alone is held, so the next line is
  // false.
  EXPECT_TRUE(keys_up({K_a, K_b}));  // any of them up
  EXPECT_FALSE(keys_up({K_a}));
  EXPECT_FALSE(keys_up({}));
}

TEST(EventPump, ModifiersAreReadLive) {
  testsupport::HeadlessEngine engine;
  engine.window().script({focus, {down(K_LSHIFT)}, {up(K_LSHIFT), down(K_RSHIFT)}, {up(K_RSHIFT)}});
  process_events();
  EXPECT_EQ(get_key_mods(KMOD_LSHIFT), 0);
  process_events();
  EXPECT_NE(get_key_mods(KMOD_LSHIFT), 0);
  // With the left Shift held, a mask that also names the right Shift still answers nonzero.
  EXPECT_NE(get_key_mods(KMOD_LSHIFT | KMOD_RSHIFT), 0);
  EXPECT_EQ(get_key_mods(KMOD_CTRL), 0);
  process_events();
  // The left Shift is released and the right pressed in the same frame, so the left bit is clear
  // while KMOD_SHIFT still answers nonzero.
  EXPECT_EQ(get_key_mods(KMOD_LSHIFT), 0);
  EXPECT_NE(get_key_mods(KMOD_SHIFT), 0);
  process_events();
  EXPECT_EQ(get_key_mods(KMOD_SHIFT), 0);
}

namespace {

// A back-end that writes what the engine asks of it into a shared log.
class LoggingBackend final : public audio::AudioBackend {
 public:
  // The log is held by reference, so it must outlive every call made through this back-end.
  explicit LoggingBackend(std::vector<std::string>& log) : log_(log) {}
  void initialize() override { log_.push_back("backend initialize"); }
  void update_audio_system() override { log_.push_back("backend update"); }
  void quit() override { log_.push_back("backend quit"); }
  bool is_hrtf_compatible() override { return false; }
  void enable_hrtf(bool) override {}

 private:
  std::vector<std::string>& log_;
};

// Runs one frame; returns the exit status if the frame ended the process.
// The engine's end goes into `log`: the back-end's and the window's quit,
// then the exit with its status (thrown as ProcessEnded).
void log_the_end(testsupport::HeadlessEngine& engine, std::vector<std::string>& log) {
  audio_backend_class = std::make_unique<LoggingBackend>(log);
  engine.window().on_quit = [&log] { log.push_back("window quit"); };
  // Throwing rather than returning makes the pump's exit call unwind back into pump_frame, so the
  // test process keeps running after the engine ends.
  platform::set_exit_hook([&log](int status) {
    log.push_back("exit " + std::to_string(status));
    throw platform::ProcessEnded{status};
  });
}

std::optional<int> pump_frame() {
  try {
    process_events();
    return std::nullopt;
  } catch (const platform::ProcessEnded& e) {
    return e.status;
  }
}

}  // namespace

TEST(EventPump, EachFrameRefreshesTheWindowThenServesTheBackend) {
  testsupport::HeadlessEngine engine;
  std::vector<std::string> log;
  audio_backend_class = std::make_unique<LoggingBackend>(log);
  // Each pump moves the clock on by 0.005, so two pumps take it from 10.0 to 10.01. Each pump also
  // refreshes the window once and updates the back-end once.
  testsupport::ManualClock clock(10.0);
  engine.window().advance_on_pump(&clock, 0.005);
  process_events();
  process_events();
  EXPECT_EQ(engine.window().refreshes, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"backend update", "backend update"}));
  EXPECT_DOUBLE_EQ(clock.now(), 10.01);
}

TEST(EventPump, WindowCloseEndsTheProcessAfterShuttingTheEngineDown) {
  testsupport::HeadlessEngine engine;
  std::vector<std::string> log;
  log_the_end(engine, log);
  engine.window().script({focus, {down(K_a), ScriptedWindow::quit_event(), down(K_b), up(K_a)}});
  process_events();
  // Cleared after the focus frame so that only what the quitting frame logs is compared.
  log.clear();
  EXPECT_EQ(pump_frame(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"backend quit", "window quit", "exit 0"}));
  EXPECT_FALSE(running);
  // Handled up to the quit request, nothing after it.
  EXPECT_TRUE(key_pressed(K_a));
  EXPECT_FALSE(key_released(K_a));
  EXPECT_EQ(engine.window().refreshes, 1);
}

// The end signals are caught and noted; the next pump ends the program as a
// window close does, before it hands out another key.
TEST(EventPump, AnEndSignalEndsTheProcessAtTheNextPumpAsAWindowCloseDoes) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    testsupport::HeadlessEngine engine;
    std::vector<std::string> log;
    log_the_end(engine, log);
    platform::catch_end_signals();
    engine.window().script({focus, {down(K_a)}});
    process_events();
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_TRUE(platform::end_requested());
    log.clear();
    EXPECT_EQ(pump_frame(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"backend quit", "window quit", "exit 0"}));
    // The key frame is still waiting when the pump ends the process, so its key-down is never
    // handed out.
    EXPECT_FALSE(key_pressed(K_a));
    platform::forget_end_request();
  }
}

TEST(EventPump, ASecondEndSignalEndsTheProcessAtOnce) {
  // Runs in a child process. The second SIGTERM must kill it by that signal; reaching _Exit(0)
  // would end it with status 0 instead and fail the expectation.
  EXPECT_EXIT(
      {
        platform::catch_end_signals();
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}

TEST(EventPump, AltF4EndsTheProcessOnWindowsOnly) {
  struct Case {
    const char* name;
    const char* platform;
    std::vector<Frame> frames;
    bool unseen_alt_release;
    bool ends;  // in the last frame
  };
  const Case cases[] = {
      {"Alt held, F4 in a later frame", "Windows", {focus, {down(K_LALT)}, {down(K_F4)}}, false, true},
      {"right Alt as well", "Windows", {focus, {down(K_RALT), down(K_F4)}}, false, true},
      {"not on Linux", "Linux", {focus, {down(K_LALT)}, {down(K_F4)}}, false, false},
      {"releasing either Alt clears the flag", "Windows",
       {focus, {down(K_LALT), down(K_RALT)}, {up(K_RALT)}, {down(K_F4)}}, false, false},
      {"Alt let go while the window lacked the keyboard", "Windows",
       {focus, {down(K_LALT)}, {down(K_F4)}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::HeadlessEngine engine;
    // Each case sets the platform name, since the same Alt+F4 frames end the process under Windows
    // and not under Linux.
    platform::set_platform_name(c.platform);
    if (c.unseen_alt_release) {
      // The Alt key-down is seen, its release is not.
      engine.window().script({c.frames[0], c.frames[1]});
      process_events();
      process_events();
      engine.window().release_unseen(K_LALT);
      engine.window().add_frame(c.frames[2]);
      EXPECT_EQ(pump_frame(), std::nullopt);
      continue;
    }
    engine.window().script(c.frames);
    // Every frame but the last must pass without ending the process. The refresh count is taken
    // just before the last frame.
    for (std::size_t i = 0; i + 1 < c.frames.size(); ++i) ASSERT_EQ(pump_frame(), std::nullopt);
    int refreshes = engine.window().refreshes;
    auto status = pump_frame();
    if (c.ends) {
      EXPECT_EQ(status, 0);
      EXPECT_FALSE(running);
      EXPECT_EQ(engine.window().quits, 1);
      EXPECT_EQ(engine.window().refreshes, refreshes);  // ended before refreshing
    } else {
      EXPECT_EQ(status, std::nullopt);
      EXPECT_TRUE(running);
    }
  }
}

TEST(EventPump, NeedsAnEngineAndAWindow) {
  // Built with false, the engine makes the pump throw RuntimeError until initialize and then
  // show_window have both run.
  testsupport::HeadlessEngine engine(false);
  EXPECT_THROW(process_events(), RuntimeError);
  initialize();
  EXPECT_THROW(process_events(), RuntimeError);
  show_window();
  EXPECT_NO_THROW(process_events());
}
