// The text-entry prompt's loop and the typed prompts, on the scripted window
// (one scripted frame per pass), a recording speech output and the manual
// clock (each pass sleeps 2 ms of it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dazuz/dazuz.h"
#include "dazuz/ui/ui.h"
#include "platform/clock.h"
#include "support/headless_engine.h"
#include "support/manual_clock.h"
#include "support/recording_speech.h"

using dazuz::ui::VirtualInput;
using Options = dazuz::ui::virtualinput::Options;
using testsupport::ScriptedWindow;
using Frame = ScriptedWindow::Frame;
using Spoken = testsupport::RecordingSpeech::Spoken;
using namespace dazuz;  // key codes

namespace {

// A key pressed and let go within one pass.
Frame key(int code, std::string text = "") { return {ScriptedWindow::key_down(code, text), ScriptedWindow::key_up(code)}; }
const Frame enter = key(K_RETURN, "\r");
const Frame escape = key(K_ESCAPE, "\x1b");

// One pass per character of `text` (letters, digits, "-", "."), whose key
// codes are the characters themselves.
std::vector<Frame> typed(const std::string& text, const std::vector<Frame>& after = {}) {
  std::vector<Frame> frames;
  for (char c : text) frames.push_back(key(c, std::string(1, c)));
  frames.insert(frames.end(), after.begin(), after.end());
  return frames;
}

Spoken said(std::string text) { return {std::move(text), false}; }

class Prompt : public ::testing::Test {
 protected:
  testsupport::ManualClock clock;
  testsupport::HeadlessEngine engine;
  testsupport::RecordingSpeechScope speech;

  ScriptedWindow& window() { return engine.window(); }

  // Runs the prompt on the script; a prompt still running long after the
  // script has run out fails the test instead of hanging it.
  std::string run(VirtualInput& input, const std::vector<Frame>& frames, const std::string& message = "Type",
                  VirtualInput::Callback callback = nullptr) {
    window().script(frames);
    int idle = 0;
    return input.run(message, [&, callback](VirtualInput& v) {
      if (callback) callback(v);
      if (window().frames_left() == 0 && ++idle > 2000) throw std::runtime_error("the prompt did not end");
    });
  }
};

}  // namespace

TEST_F(Prompt, CharacterLimitEndsWithoutEnter) {
  VirtualInput input({.msg_length = 3});
  EXPECT_EQ(run(input, typed("abcd"), "Name"), "abc");
  EXPECT_EQ(window().frames_left(), 1u) << "the fourth key is never read";
  EXPECT_EQ(speech->spoken, (std::vector<Spoken>{{"Name", true}, said("a"), said("b"), said("c")}));

  // Two characters in the pass that reaches the limit are both kept.
  window().fetch_events();  // drop the left-over key
  EXPECT_EQ(run(input, {key('a', "a"), key('b', "b"),
                        {ScriptedWindow::key_down('c', "c"), ScriptedWindow::key_down('d', "d")}}),
            "abcd");
}

TEST_F(Prompt, KeyTable) {
  using Setup = std::function<void(VirtualInput&)>;
  struct Case {
    const char* name;
    Options options;
    Setup setup;
    std::vector<Frame> frames;
    std::string result;
    std::vector<Spoken> spoken;  // after the message
  };
  const Setup none = [](VirtualInput&) {};
  const Case cases[] = {
      {"Enter returns the text", {}, none, typed("ab", {enter}), "ab", {said("a"), said("b")}},
      {"Escape returns nothing, whatever was typed", {}, none, typed("ab", {escape}), "", {said("a"), said("b")}},
      {"without escape, Escape is not special", {.escape = false}, none, typed("a", {escape, key('b', "b"), enter}),
       "ab", {said("a"), said("b")}},
      {"without escape, a whitelisted escape character is typed", {.escape = false},
       [](VirtualInput& v) { v.toggle_input_to_custom("a\x1b"); }, typed("a", {escape, enter}), "a\x1b",
       {said("a"), said("\x1b")}},
      {"without enter, Enter types a carriage return", {.enter = false, .msg_length = 2}, none, typed("a", {enter}),
       "a\r", {said("a"), said("\r")}},
      {"without enter and with all printable but CR/LF, Enter does nothing", {.enter = false, .msg_length = 2},
       [](VirtualInput& v) { v.toggle_input_to_all(); }, typed("a", {enter, key('b', "b")}), "ab",
       {said("a"), said("b")}},
      {"the keypad's Enter is any other key", {.msg_length = 2}, none, typed("a", {key(K_KP_ENTER, "\r")}), "a\r",
       {said("a"), said("\r")}},
      {"text that is not whitelisted is ignored", {}, [](VirtualInput& v) { v.toggle_input_to_letters(); },
       typed("a1b", {key(K_LSHIFT), enter}), "ab", {said("a"), said("b")}},
      {"Backspace erases", {}, none, typed("ab", {key(K_BACKSPACE, "\b"), key('c', "c"), enter}), "ac",
       {said("a"), said("b"), said("b"), said("c")}},
      {"Tab on an empty text speaks it, cutting speech off", {}, none, {key(K_TAB, "\t"), enter}, "", {{"", true}}},
      {"Tab on a hidden text speaks the password message", {.password = true}, none,
       typed("ab", {key(K_TAB, "\t"), enter}), "ab", {said("*"), said("*"), {"*", true}}},
      {"Tab speaks the whole text", {}, none, typed("ab", {key(K_TAB, "\t"), enter}), "ab",
       {said("a"), said("b"), {"ab", true}}},
      {"Left at the start speaks the first character again", {}, none,
       typed("ab", {key(K_HOME), key(K_LEFT), enter}), "ab", {said("a"), said("b"), said("a"), said("a")}},
      {"Right at the end speaks nothing there", {}, none, typed("ab", {key(K_RIGHT), enter}), "ab",
       {said("a"), said("b"), said("")}},
      {"Right at the end of a hidden text", {.password = true}, none, typed("a", {key(K_RIGHT), enter}), "a",
       {said("*"), said("*")}},
      {"Left, then typing inserts before the cursor", {}, none,
       typed("ac", {key(K_LEFT), key('b', "b"), enter}), "abc", {said("a"), said("c"), said("c"), said("b")}},
      {"Home and End", {}, none, typed("ab", {key(K_HOME), key(K_END), enter}), "ab",
       {said("a"), said("b"), said("a"), said("")}},
      {"F2 switches character repeat", {}, none,
       {key(K_F2), key('a', "a"), key(K_F2), key('b', "b"), enter}, "ab",
       {said("Character repeat off"), said("Character repeat on"), said("b")}},
      {"events other than key presses and releases are ignored", {}, none,
       {{ScriptedWindow::other(TEXTINPUT)}, {ScriptedWindow::other(WINDOWEVENT)}, key('a', "a"), enter}, "a",
       {said("a")}},
      {"the system's own key repetition is not used", {.repeat_keys = true}, none,
       {{ScriptedWindow::key_down('a', "a")}, {ScriptedWindow::repeat('a', "a")}, {ScriptedWindow::key_up('a')},
        enter},
       "a", {said("a")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    speech->spoken.clear();
    VirtualInput input(c.options);
    c.setup(input);
    EXPECT_EQ(run(input, c.frames, "Go"), c.result);
    std::vector<Spoken> want = {{"Go", true}};
    want.insert(want.end(), c.spoken.begin(), c.spoken.end());
    EXPECT_EQ(speech->spoken, want);
    EXPECT_EQ(window().frames_left(), 0u);
  }
}

TEST_F(Prompt, ShouldBreakEndsThePromptAfterThePass) {
  VirtualInput input;
  int passes = 0;
  auto stop_in_second_pass = [&](VirtualInput& v) {
    if (++passes == 2) v.should_break = true;
  };
  EXPECT_EQ(run(input, typed("abc"), "Type", stop_in_second_pass), "ab");
  EXPECT_EQ(window().frames_left(), 1u);

  // Later prompts end at once, until the caller sets it back.
  const int pumps = window().pumps;
  speech->spoken.clear();
  EXPECT_EQ(input.run("Again"), "");
  EXPECT_EQ(window().pumps, pumps);
  EXPECT_EQ(speech->texts(), std::vector<std::string>{"Again"});
  input.should_break = false;
  EXPECT_EQ(run(input, {enter}), "c");
}

namespace {

// A speech output that notes when each text was spoken.
class TimedSpeech final : public platform::speech::Output {
 public:
  std::string name() const override { return "timed"; }
  bool is_active() override { return true; }
  bool speak(const std::string& text, bool) override {
    spoken.emplace_back(text, platform::now());
    return true;
  }
  void silence() override {}
  std::vector<std::pair<std::string, double>> spoken;
};

}  // namespace

TEST_F(Prompt, AHeldKeyRepeatsAfter500MsThenEvery50Ms) {
  auto timed = std::make_shared<TimedSpeech>();
  platform::speech::outputs() = {timed};

  // One pass every 2 ms: frame f is pumped 2f ms after the prompt began.
  std::vector<Frame> frames(341);
  frames[0] = {ScriptedWindow::key_down('a', "a")};
  frames[330] = {ScriptedWindow::key_up('a')};
  frames[340] = enter;

  VirtualInput input({.repeat_keys = true});
  EXPECT_EQ(run(input, frames), "aaaaa");
  std::vector<long long> at_ms;
  double pressed = 0;
  for (const auto& [text, when] : timed->spoken) {
    if (text != "a") continue;
    if (at_ms.empty()) pressed = when;
    at_ms.push_back(std::llround((when - pressed) * 1000));
  }
  // A repeat falls due at 500, 550, 600, 650 ms and is handled in the next pass.
  EXPECT_EQ(at_ms, (std::vector<long long>{0, 502, 552, 602, 652}));
  // The release ended the repeats; Return, whose release the prompt never
  // saw, stays listed until the next prompt clears the list.
  ASSERT_EQ(input._key_times.size(), 1u);
  EXPECT_EQ(input._key_times.front().first, K_RETURN);

  // Without key repeat the same script types one letter.
  VirtualInput once;
  EXPECT_EQ(run(once, frames), "a");

  // Passes slower than the increment: one repeat per pass.
  window().advance_on_pump(&clock, 0.2);
  std::vector<Frame> slow(11);
  slow[0] = {ScriptedWindow::key_down('a', "a")};
  slow[10] = enter;
  VirtualInput held({.repeat_keys = true});
  // Pressed at 200 ms, first repeat due at 700, posted in the pass at 806 and
  // each pass after; the posts of passes 4 to 9 are typed in passes 5 to 10.
  EXPECT_EQ(run(held, slow), "aaaaaaa");
  platform::speech::reset_outputs();
}

TEST_F(Prompt, IntegerInput) {
  struct Case {
    std::vector<Frame> frames;
    bool negative;
    bool decimal;
    std::optional<long long> value;
  };
  const Case cases[] = {
      {typed("42", {enter}), false, false, 42},
      {typed("-7", {enter}), true, false, -7},
      {typed("-7", {enter}), false, false, 7},  // "-" is not on the list
      {typed("007", {enter}), false, false, 7},
      {typed("-0", {enter}), true, false, 0},
      {typed("4a2", {enter}), false, false, 42},
      {typed("12", {escape}), false, false, std::nullopt},
      {{enter}, false, false, std::nullopt},
      {typed("-", {enter}), true, false, std::nullopt},
      {typed("4-2", {enter}), true, false, std::nullopt},
      {typed("1.5", {enter}), false, true, std::nullopt},
      {typed("9223372036854775807", {enter}), false, false, 9223372036854775807LL},
      {typed("-9223372036854775808", {enter}), true, false, std::numeric_limits<long long>::min()},
      {typed("9223372036854775808", {enter}), false, false, std::nullopt},
      {typed("99999999999999999999999", {enter}), false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    VirtualInput input;
    input.toggle_input_to_letters();
    window().script(c.frames);
    EXPECT_EQ(input.get_integer_input("How many?", nullptr, c.negative, c.decimal), c.value)
        << "case " << (&c - cases);
    EXPECT_EQ(input.whitelisted_characters.size(), 52u) << "the caller's whitelist is back";
  }

  // Also when the prompt fails.
  VirtualInput input;
  input.toggle_input_to_custom("xyz");
  window().script({{}});
  EXPECT_THROW(input.get_integer_input("How many?", [](VirtualInput&) { throw std::runtime_error("callback"); }),
               std::runtime_error);
  EXPECT_EQ(input.whitelisted_characters, (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(Prompt, IntegerListStopsAtTheFirstAnswerThatIsNoNumber) {
  VirtualInput input;
  window().script(typed("12", {enter, escape, key('7', "7"), enter}));
  EXPECT_EQ(input.get_integer_list_input({"first", "second", "third"}), std::vector<long long>{12});
  const auto texts = speech->texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "second"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "third"), texts.end()) << "the third message is never spoken";
  EXPECT_EQ(input.whitelisted_characters.size(), 100u);
  EXPECT_EQ(window().frames_left(), 2u);
  window().fetch_events();
  window().fetch_events();

  window().script(typed("-3", {enter}));
  EXPECT_EQ(input.get_integer_list_input({"only"}, {}, true), std::vector<long long>{-3});
}

TEST_F(Prompt, ListInputRunsEveryPromptWithItsCallback) {
  VirtualInput input;
  // The prompt running now: the last message, the one text said with interrupt.
  auto prompt = [&] {
    for (auto it = speech->spoken.rbegin(); it != speech->spoken.rend(); ++it) {
      if (it->interrupt) return it->text;
    }
    return std::string();
  };
  std::vector<std::string> calls;
  auto noting = [&](std::string name) {
    return [&, name](VirtualInput&) { calls.push_back(name + " during " + prompt()); };
  };
  window().script(typed("a", {enter, key('x', "x"), escape, key('c', "c"), enter}));
  const auto results = input.get_list_input({"first", "second", "third"}, {noting("one"), noting("two")});
  EXPECT_EQ(results, (std::vector<std::string>{"a", "", "c"}));
  std::vector<std::string> distinct = calls;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_EQ(distinct, (std::vector<std::string>{"one during first", "two during second"}));
}
