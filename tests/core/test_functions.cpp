// The game's small helpers: time spans and lists in words, range tests,
// random texts, hazard kinds by surface, the debug log, and the numeric ones.
#include "core/functions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/clock.h"
#include "support/env_scope.h"
#include "support/recording_speech.h"
#include "support/run_harness.h"
#include "support/scripted_random.h"
#include "support/temp_folder.h"

namespace fn = core::functions;
using testing::ElementsAre;

namespace {

// Durations in milliseconds, the unit format_time takes; one day is 86,400,000.
constexpr std::int64_t second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;

TEST(FormatTime, PrettyAndPlain) {
  struct Case {
    std::int64_t ms;
    const char* pretty;
    const char* plain;
  };
  // Anything under one second, negatives included, reads as no time at all, and parts are cut down
  // rather than rounded, so 1999 gives 1 second. 10,000,000 ms splits as 7,200,000 for 2 hours,
  // 2,760,000 for 46 minutes and 40,000 for 40 seconds.
  const Case cases[] = {
      {0, "no time at all", "no time at all"},
      {999, "no time at all", "no time at all"},
      {-5000, "no time at all", "no time at all"},
      {1000, "1 second", "1 second"},
      {1999, "1 second", "1 second"},
      {61 * second, "1 minute and 1 second", "1 minute 1 second"},
      {hour, "1 hour", "1 hour"},
      {10000000, "2 hours, 46 minutes and 40 seconds", "2 hours 46 minutes 40 seconds"},
      {day + hour + minute + second, "1 day, 1 hour, 1 minute and 1 second", "1 day 1 hour 1 minute 1 second"},
      {7 * day, "1 week", "1 week"},
      {8 * day + hour + minute + second, "1 week, 1 day, 1 hour, 1 minute and 1 second",
       "1 week 1 day 1 hour 1 minute 1 second"},
      {125 * second, "2 minutes and 5 seconds", "2 minutes 5 seconds"},
      {3 * 7 * day + 2 * day, "3 weeks and 2 days", "3 weeks 2 days"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fn::format_time(c.ms), c.pretty) << c.ms;
    // With false, the parts are joined by single spaces instead of commas and a final "and".
    EXPECT_EQ(fn::format_time(c.ms, false), c.plain) << c.ms;
  }
}

// With two items the conjunction stands alone, with no comma; with no conjunction, or an empty
// one, every item is separated by a comma.
TEST(PrettySequence, Conjunctions) {
  using V = std::vector<std::string>;
  EXPECT_EQ(fn::pretty_sequence({}), "");
  EXPECT_EQ(fn::pretty_sequence({"only"}, "and"), "only");
  EXPECT_EQ(fn::pretty_sequence(V{"a", "b"}, "and"), "a and b");
  EXPECT_EQ(fn::pretty_sequence(V{"a", "b", "c"}, "and"), "a, b and c");
  EXPECT_EQ(fn::pretty_sequence(V{"a", "b", "c"}, "or"), "a, b or c");
  EXPECT_EQ(fn::pretty_sequence(V{"a", "b", "c"}), "a, b, c");
  EXPECT_EQ(fn::pretty_sequence(V{"a", "b"}, ""), "a, b");
}

// Both ends are excluded by default and included with true; with std::nullopt even 7, inside 5 to
// 10, is out.
TEST(IsInRange, EndsAndFlag) {
  EXPECT_FALSE(fn::is_in_range(5, 5, 10));
  EXPECT_TRUE(fn::is_in_range(5, 5, 10, true));
  EXPECT_TRUE(fn::is_in_range(10, 5, 10, true));
  EXPECT_FALSE(fn::is_in_range(10, 5, 10));
  EXPECT_TRUE(fn::is_in_range(7, 5, 10));
  EXPECT_FALSE(fn::is_in_range(7, 5, 10, std::nullopt));
  // A hole from 30 to 33 holds only 31 and 32.
  std::vector<int> inside;
  for (int x = 29; x <= 34; ++x) {
    if (fn::is_in_range(x, 30, 33)) inside.push_back(x);
  }
  EXPECT_THAT(inside, ElementsAre(31, 32));
}

// The seed makes the long draws repeatable; script fixes the answers of later draws over one exact
// range.
TEST(RandomStr, LengthAndAlphabet) {
  testsupport::ScriptedRandom random;
  random.seed(7);
  EXPECT_EQ(fn::random_str(0), "");
  EXPECT_EQ(fn::random_str(-3), "");
  const std::string letters_digits = "abcdefghijklmnopqrstuvwxyz1234567890";
  const std::string with_punctuation = letters_digits + "!@#$%^&*()_+?<>:\"";
  const std::string plain = fn::random_str(2000, false);
  EXPECT_EQ(plain.size(), 2000u);
  // 2000 draws must reach each of the 36 letters and digits and nothing else.
  EXPECT_EQ(std::set<char>(plain.begin(), plain.end()), std::set<char>(letters_digits.begin(), letters_digits.end()));
  const std::string full = fn::random_str(4000);
  EXPECT_EQ(std::set<char>(full.begin(), full.end()),
            std::set<char>(with_punctuation.begin(), with_punctuation.end()));
  // Each character is one draw over the whole alphabet, in order.
  random.script(0, 52, {0, 52, 36});
  EXPECT_EQ(fn::random_str(3), "a\"!");
  // Without punctuation the range is 0 to 35: 35 is "0", the last digit, and 26 is "1".
  random.script(0, 35, {35, 26});
  EXPECT_EQ(fn::random_str(2, false), "01");
}

TEST(GetHazardAt, SurfaceTable) {
  testsupport::ScriptedRandom random;
  // Dirt draws 1 to 3 for its fire kind and metal draws 1 to 2 for its chasm; one scripted value
  // each.
  random.script(1, 3, {3});
  random.script(1, 2, {2});
  EXPECT_EQ(fn::get_hazard_at("dirt"), "fire3");
  EXPECT_EQ(fn::get_hazard_at("metal"), "chasm2");
  // The single scripted 2 is used up, so this draw gives chasm1.
  EXPECT_EQ(fn::get_hazard_at("metal"), "chasm1");
  EXPECT_EQ(fn::get_hazard_at("cement"), "electric");
  // Names starting with "concrete" match too, but matching is case-sensitive, so "Dirt" and
  // "Cement" get no hazard.
  EXPECT_EQ(fn::get_hazard_at("concrete14"), "electric");
  EXPECT_EQ(fn::get_hazard_at("concrete"), "electric");
  EXPECT_EQ(fn::get_hazard_at("water"), "lava");
  for (const char* none : {"Dirt", "", "ledge", "grass", "Cement"}) EXPECT_EQ(fn::get_hazard_at(none), std::nullopt) << none;

  random.seed(3);
  std::set<std::string> fires;
  // 300 seeded draws are enough to see all three fire kinds.
  for (int i = 0; i < 300; ++i) fires.insert(*fn::get_hazard_at("dirt"));
  EXPECT_EQ(fires, (std::set<std::string>{"fire1", "fire2", "fire3"}));
}

TEST(SmallHelpers, TogglePluralPercentPan) {
  EXPECT_EQ(fn::toggle(0), 1);
  EXPECT_EQ(fn::toggle(1), 0);
  EXPECT_EQ(fn::toggle(2), std::nullopt);
  EXPECT_EQ(fn::plural(1, "coin", "coins"), "coin");
  EXPECT_EQ(fn::plural(0, "coin", "coins"), "coins");
  EXPECT_EQ(fn::plural(2, "coin", "coins"), "coins");
  EXPECT_DOUBLE_EQ(fn::getpercent(1, 4), 25);
  // A zero total throws rather than dividing.
  EXPECT_THROW(fn::getpercent(1, 0), std::invalid_argument);
  EXPECT_DOUBLE_EQ(fn::c2pan(5, 2, -100, 100), 0);
  EXPECT_DOUBLE_EQ(fn::c2pan(5, 4, -100, 100), 100);
  EXPECT_DOUBLE_EQ(fn::c2pan(5, 0, -100, 100), -100);
  EXPECT_DOUBLE_EQ(fn::c2pan(1, 0, -100, 100), -100);
  // The result is not held to the given bounds: 6 gives 200, past the 100 limit.
  EXPECT_DOUBLE_EQ(fn::c2pan(5, 6, -100, 100), 200);
}

TEST(Speak, InterruptsUnlessAsked) {
  testsupport::RecordingSpeechScope speech;
  fn::speak("one");
  // Speech interrupts by default; false queues it behind what is playing.
  fn::speak("two", false);
  using S = testsupport::RecordingSpeech::Spoken;
  EXPECT_THAT(speech->spoken, ElementsAre(S{"one", true}, S{"two", false}));
}

// HOME points at a temporary folder so the log lands there; the destructor resets is_beta because
// that global outlives each test.
class DebugLog : public ::testing::Test {
 protected:
  testsupport::TempFolder home;
  testsupport::EnvScope home_env{"HOME", home.path()};
  ~DebugLog() override { core::globals::is_beta = false; }
};

TEST_F(DebugLog, TestBuildsAppendReleaseBuildsWriteNothing) {
  std::filesystem::create_directory(home / "Documents");
  core::globals::is_beta = false;
  fn::debug("quiet");
  EXPECT_FALSE(std::filesystem::exists(home / "Documents/bd_debug.log"));
  core::globals::is_beta = true;
  fn::debug("Resetting all variables");
  fn::debug("Game started");
  // Beta builds append every message as its own line, adding a full stop.
  EXPECT_EQ(home.read("Documents/bd_debug.log"), "Resetting all variables.\nGame started.\n");
}

TEST_F(DebugLog, AMissingFolderDropsTheLine) {
  core::globals::is_beta = true;
  // Without a Documents folder the line is dropped quietly and no folder is created.
  EXPECT_NO_THROW(fn::debug("nowhere to go"));
  EXPECT_FALSE(std::filesystem::exists(home / "Documents"));
}

// The replays follow after 100 ms, 50 ms, then at once; the sound is read
// on a clock that moves 1 ms at every reading, as a busy wait sees it.
TEST(TimedSound, ReplaysCountTimesOnShrinkingGaps) {
  testsupport::RunHarness run;
  dazuz::audio::bass::Sound sound;
  sound.load("go.ogg");
  // A count of 0 plays the sound once with no replays.
  EXPECT_TRUE(fn::play_sound_timed(sound, 0));
  EXPECT_EQ(run.heard("go.ogg").size(), 1u);
  // The waits read the clock in a loop, so each reading moving it 1 ms lets them finish.
  platform::set_clock([&] {
    run.clock.advance_ms(1);
    return run.clock.now();
  });
  const double before = run.clock.now();
  EXPECT_TRUE(fn::play_sound_timed(sound, 3));
  // The clock counts seconds; times 1000 gives milliseconds.
  const double took_ms = (run.clock.now() - before) * 1000;
  platform::set_clock([&] { return run.clock.now(); });
  EXPECT_EQ(run.heard("go.ogg").size(), 5u);  // one more play, then three replays
  // The wait time adds up to at least the gaps, 100 plus 50 plus 0.
  EXPECT_GE(took_ms, 150);  // 100 + 50 + 0
}

}  // namespace
