// The help menu with the manual and the sound tutorial, the scoreboard view
// against a loopback server, the count menu, and the test build's cheat menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "core/functions.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/menus.h"
#include "core/player.h"
#include "core/prefs.h"
#include "dazuz/audio/backend.h"
#include "dazuz/audio/bass/sound.h"
#include "menus_fixture.h"
#include "platform/desktop.h"
#include "platform/system.h"
#include "support/env_scope.h"
#include "support/http_fixture.h"
#include "tools/functions.h"
#include "tools/scoreboard.h"

using namespace dazuz;  // key codes
using menutest::main_intro;
using menutest::repeat;
using menutest::operator+;
using menutest::Texts;
using testing::ElementsAre;

namespace {

const std::string help_intro = "Help menu. 3 items available";
// The tutorial's opening; the first lesson's text is spoken joined to it.
const std::string lesson_intro =
    "Use your standard menu keys to browse and hear descriptions of sounds, and press return to hear the focused "
    "sound";

// Each lesson's text and the file Enter plays on it, with the drawn numbers
// scripted below (gate 2, gateopen 3, loopfire 2).
const std::vector<std::pair<std::string, std::string>> lessons = {
    {"Collectable item", "itemswitch.ogg"},
    {"swinging blade", "blade.ogg"},
    {"A bomb falls from the sky", "bombfall.ogg"},
    {"A boulder is aproaching you", "boulder_loop.ogg"},
    {"A boulder is destroyed by a rock", "boulder_die.ogg"},
    {"Locked gate", "gate2.ogg"},
    {"You open a door", "gateopen3.ogg"},
    {"You run into a door", "doorhit.ogg"},
    {"You pass a barrior", "passpoint.ogg"},
    {"You level up (its pitch is higher as you level your character)", "levelup.ogg"},
    {"Electricity hole", "loopelectric.ogg"},
    {"A firepit is near by", "loopfire2.ogg"},
    {"A lavapit is near by", "lava.ogg"},
    {"Wall indicator(its pitch is higher as you are closer to a wall)", "sonar.ogg"},
};

// Collects the lesson files the fixture must supply. levelup.ogg and sonar.ogg are skipped because
// the harness pack already has them, and gate1.ogg is added for the second gate draw in
// LessonSoundsPlayOneAtATime.
std::vector<std::pair<std::string, double>> lesson_sounds() {
  std::vector<std::pair<std::string, double>> sounds;
  for (const auto& [text, file] : lessons) {
    // The harness's pack has these two already.
    if (file != "levelup.ogg" && file != "sonar.ogg") sounds.emplace_back(file, 3);
  }
  sounds.emplace_back("gate1.ogg", 3);
  return sounds;
}

// Not a cue of the menus or the dialogs.
bool is_lesson(const std::string& sound) { return !sound.starts_with("menu_") && sound != "dlg.ogg"; }

class Help : public menutest::MenuTest {
 protected:
  // Builds the menu fixture with the lesson files added to its sounds.
  Help() : MenuTest({.sounds = lesson_sounds()}) {}

  // Casts the shared lesson sound to the erased BASS sound and reports whether its handle exists
  // and is playing. The reference dynamic_cast throws std::bad_cast if the sound is of another
  // type.
  bool lesson_playing() {
    auto& lesson = dynamic_cast<dazuz::audio::ErasedSound<dazuz::audio::bass::Sound>&>(core::globals::lsound());
    return lesson.sound.handle && lesson.sound.handle->is_playing();
  }
};

// Records the system the page was opened on, then puts this one back: the
// macOS speech the help menu would speak with next is not on this machine.
class SystemBrowser : public platform::desktop::Browser {
 public:
  // Records the current platform name with the URL, then restores the real name, so that the later
  // speech does not use another system's voice.
  bool open_url(const std::string& url) override {
    opened.push_back(platform::platform_name() + " " + url);
    platform::reset_platform_name();
    return true;
  }
  std::vector<std::string> opened;
};

// Every system opens the page through the browser call, at the server's host
// over plain http.
TEST_F(Help, TheManualOpensInTheBrowser) {
  // The base is https on port 8443 with a /base path. The expected page keeps the host and port
  // but uses plain http and drops /base.
  testsupport::EnvScope url("BRISVANE_SERVER_URL", "https://games.example.org:8443/base");
  auto browser = std::make_shared<SystemBrowser>();
  platform::desktop::set_browser(browser);
  const std::string page = "http://games.example.org:8443/bdmanual.php";
  for (const char* system : {"Linux", "Darwin", "Windows"}) {
    SCOPED_TRACE(system);
    browser->opened.clear();
    fresh_keys()
        .when(help_intro, {K_DOWN, K_RETURN})
        .when("A page to the online manual will be opened on your web browser", {K_RETURN})
        .when(help_intro, {K_ESCAPE})
        .when(main_intro, {K_ESCAPE});
    // The system is changed once the message has been spoken.
    auto& window = run.engine.window();
    auto previous = window.on_pump;
    // The system is switched only after the message has been spoken and before the browser call,
    // so the open runs as that system.
    window.on_pump = [&] {
      previous();
      if (browser->opened.empty() && was_said("A page to the online manual will be opened on your web browser")) {
        platform::set_platform_name(system);
      }
    };
    expect_exited(show({core::menus::helpmenu}));
    window.on_pump = previous;
    // Exactly one open per system, tagged with the system it ran under.
    EXPECT_THAT(browser->opened, ElementsAre(std::string(system) + " " + page));
    run.forget();
  }
}

// No browser could be started: the player is told, then the help menu.
TEST_F(Help, AManualThatCannotBeOpenedIsToldThenTheHelpMenu) {
  struct NoBrowser : platform::desktop::Browser {
    // Reports failure for every URL, so the failure message must follow.
    bool open_url(const std::string&) override { return false; }
  };
  platform::desktop::set_browser(std::make_shared<NoBrowser>());
  const std::string page = "A page to the online manual will be opened on your web browser";
  const std::string failed = "The online manual could not be opened";
  keys()
      .when(help_intro, {K_DOWN, K_RETURN})
      .when(page, {K_RETURN})
      .when(failed, {K_RETURN})
      .when(help_intro, {K_ESCAPE})
      .when(main_intro, {K_ESCAPE});
  expect_exited(show({core::menus::helpmenu}));
  // After the page message come the failure message, the help menu and then the main menu.
  EXPECT_EQ(said_from(page), (Texts{page, failed, help_intro, main_intro + ". start game"}));
  // Clearing the browser keeps NoBrowser out of later tests.
  platform::desktop::set_browser(nullptr);
}

TEST_F(Help, EveryLessonPlaysItsFile) {
  // Scripted draws: 2 in 1..2 gives gate2, and 3 then 2 in 1..3 give gateopen3 and loopfire2,
  // matching the file names in the table.
  run.random.script(1, 2, {2});
  run.random.script(1, 3, {3, 2});
  std::vector<int> walk = {K_RETURN};
  // The walk is Enter on the first lesson, then Down and Enter for each of the other thirteen.
  for (std::size_t i = 1; i < lessons.size(); ++i) walk = walk + std::vector<int>{K_DOWN, K_RETURN};
  keys()
      .when(help_intro, {K_DOWN, K_DOWN, K_RETURN})
      .when(lesson_intro + ". Collectable item", walk + std::vector<int>{K_ESCAPE})
      .when(help_intro, {K_ESCAPE})
      .when(main_intro, {K_ESCAPE});
  expect_exited(show({core::menus::helpmenu}));
  Texts spoken = said_from(lesson_intro);
  Texts played;
  // Menu and dialog cues are filtered out, so only lesson files are compared.
  for (const auto& h : run.heard()) {
    if (is_lesson(h.sound.name)) played.push_back(h.sound.name);
  }
  for (std::size_t i = 0; i < lessons.size(); ++i) {
    SCOPED_TRACE(lessons[i].first);
    ASSERT_GT(spoken.size(), i);
    // Only the first lesson's text is spoken joined to the intro; the rest are spoken alone.
    EXPECT_EQ(spoken[i], i == 0 ? lesson_intro + ". " + lessons[0].first : lessons[i].first);
  }
  Texts files;
  for (const auto& [text, file] : lessons) files.push_back(file);
  // Each lesson's file plays once, in table order.
  EXPECT_EQ(played, files);
}

TEST_F(Help, LessonSoundsPlayOneAtATime) {
  // This visit draws gate 2, the next one gate 1.
  run.random.script(1, 2, {2, 1});
  // First visit: Enter on the item, Down, Enter on the blade, then four Downs to the gate. Enter
  // twice plays gate2 twice, and Escape leaves. Second visit: five Downs reach the gate again, and
  // its Enter draws gate1.
  keys()
      .when(help_intro, {K_DOWN, K_DOWN, K_RETURN})
      .when(lesson_intro + ". Collectable item", {K_RETURN, K_DOWN})
      .when("swinging blade", {K_RETURN, K_DOWN, K_DOWN, K_DOWN, K_DOWN})
      .when("Locked gate", {K_RETURN, K_RETURN, K_ESCAPE})
      .when(help_intro, {K_DOWN, K_DOWN, K_RETURN})
      .when(lesson_intro, {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_RETURN, K_ESCAPE})
      .when(help_intro, {K_ESCAPE})
      .when(main_intro, {K_ESCAPE});
  bool blade_alone = false;
  auto& window = run.engine.window();
  auto previous = window.on_pump;
  window.on_pump = [&] {
    previous();
    // Enter on the blade while the item's sound still plays: one lesson sound.
    if (run.heard("blade.ogg").size() == 1 && run.heard("gate2.ogg").empty()) blade_alone = lesson_playing();
  };
  expect_exited(show({core::menus::helpmenu}));
  window.on_pump = previous;
  // The flag is true only if, on a pump after the blade started and before the gate, the lesson
  // sound was playing.
  EXPECT_TRUE(blade_alone);
  std::vector<std::string> lessons;
  for (const auto& name : run.names()) {
    if (is_lesson(name)) lessons.push_back(name);
  }
  // Five lesson plays in order: the two gate2 plays come from the first visit and gate1 from the
  // second.
  EXPECT_THAT(lessons, ElementsAre("itemswitch.ogg", "blade.ogg", "gate2.ogg", "gate2.ogg", "gate1.ogg"));
  EXPECT_FALSE(lesson_playing()) << "stopped on leaving the tutorial";
}

// The run's first lesson greets the player; it is left waiting there.
TEST_F(Help, TheTutorialItemStartsATutorialRun) {
  // Up wraps to the last help entry, the tutorial. No keys are given at "hello!", so the run is
  // left waiting there.
  keys().when(help_intro, {K_UP, K_RETURN}).when("hello!", {});
  expect_left_running(show({core::menus::helpmenu}));
  EXPECT_THAT(run.texts(), ElementsAre(help_intro, "play the tutorial", "hello!"));
  EXPECT_TRUE(run.heard("count.ogg").empty()) << "without the countdown of an ordinary run";
}

// ---------------------------------------------------------------------------
// The scoreboard

std::string entry(const std::string& name, long long points, const std::string& summary, long long posted) {
  // An entry is "name:points:base64 summary:x:posted", and entries are separated by newlines.
  return name + ":" + std::to_string(points) + ":" + tools::string_base64_encode(summary) + ":x:" +
         std::to_string(posted);
}

class Scoreboard : public menutest::MenuTest {
 protected:
  // Each test uses the list timeouts {1, 1, 2}, and the destructor restores the defaults.
  Scoreboard() { tools::list_timeouts = {1, 1, 2}; }
  ~Scoreboard() override { tools::reset_scoreboard_timeouts(); }

  testsupport::HttpFixture server;
  // Points the server URL at the loopback server for the fixture's lifetime.
  testsupport::EnvScope url{"BRISVANE_SERVER_URL", server.base_url()};
  // Whole seconds of the harness's clock.
  long long now_s() { return static_cast<long long>(run.clock.now()); }
};

TEST_F(Scoreboard, EntriesAreListedAndCopied) {
  core::prefs::numberofscores = 10;
  // Posted so that 90 s remain before the clear time. The second entry, an hour older, has 90 −
  // 3600 s left. format_time takes ms: 90000 and 90000 − 3600000 = −3510000.
  const long long left_90 = now_s() - tools::score_cleartime + 90;
  const std::string board = entry("ann", 50, "level 3", left_90) + "\n" + entry("ann", 20, "level 1", left_90 - 3600);
  // Two replies: one for the first fetch and one for the fetch again after the copy.
  server.reply(200, board);
  server.reply(200, board);
  const std::string first = "In position 1: ann scored 50 points. level 3. This score will expire in " +
                            core::functions::format_time(90000);
  const std::string second = "In position 2: ann scored 20 points. level 1. This score will expire in " +
                             core::functions::format_time(90000 - 3600000);
  // Two Downs reach the second entry, and Enter copies its own text, then "copied" is dismissed.
  keys()
      .when("Viewing the top 2 scores", {K_DOWN, K_DOWN, K_RETURN})
      .when("copied", {K_RETURN})
      .when("Viewing the top 2 scores", {K_ESCAPE})
      .when(main_intro, {K_ESCAPE});
  expect_exited(show({core::menus::viewscores}));
  const Texts said = run.texts();
  EXPECT_THAT(Texts(said.begin(), said.begin() + 4), ElementsAre("Viewing the top 2 scores", first, second, "copied"));
  EXPECT_EQ(desktop.clipboard->text, second) << "the chosen entry's own text";
  ASSERT_EQ(server.requests().size(), 2u) << "fetched again after the copy";
  // The first request's path and query name the board.
  EXPECT_EQ(server.requests()[0].target, "/stridex/scoreboard.php?action=viewscores&board=brisvane");
}

TEST_F(Scoreboard, ExpiriesBeyondRangeAreSpoken) {
  // A posted time of LLONG_MAX is spoken as format_time(INT64_MAX), and LLONG_MIN as "no time at
  // all".
  server.reply(200, entry("a", 2, "s", LLONG_MAX) + "\n" + entry("b", 1, "s", LLONG_MIN));
  keys().when("Viewing the top 2 scores", {K_DOWN, K_DOWN, K_ESCAPE}).when(main_intro, {K_ESCAPE});
  expect_exited(show({core::menus::viewscores}));
  const Texts said = run.texts();
  ASSERT_GE(said.size(), 3u);
  EXPECT_TRUE(said[1].ends_with("expire in " + core::functions::format_time(INT64_MAX))) << said[1];
  EXPECT_TRUE(said[2].ends_with("expire in no time at all")) << said[2];
}

TEST_F(Scoreboard, ABoardThatCannotBeHadIsToldThenTheMainMenu) {
  struct Case {
    const char* what;
    testsupport::HttpReply reply;
    std::string told;  // the start of it
  };
  // The server's error body is spoken as given, while a stalled server gives a fixed message.
  // Either way, the main menu follows.
  const Case cases[] = {
      {"the server's own error", {.body = "error: no scores available"}, "error: no scores available"},
      {"a stalled server", {.stall = true}, "error retrieving scores."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run.forget();
    server.push_reply(c.reply);
    fresh_keys().when(c.told, {K_RETURN}).when(main_intro, {K_ESCAPE});
    expect_exited(show({core::menus::viewscores}));
    const Texts said = run.texts();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_TRUE(said[0].starts_with(c.told)) << said[0];
    EXPECT_TRUE(said[1].starts_with(main_intro));
  }
}

TEST_F(Scoreboard, TheCountMenu) {
  struct Case {
    std::vector<int> keys;
    int chosen;
  };
  // One Down chooses 10, three Downs choose 30, Up wraps to 100, and Escape returns -1.
  for (const Case& c : {Case{{K_DOWN, K_RETURN}, 10}, Case{{K_DOWN, K_DOWN, K_DOWN, K_RETURN}, 30},
                        Case{{K_UP, K_RETURN}, 100}, Case{{K_ESCAPE}, -1}}) {
    fresh_keys().when("Select the number of scores to view", c.keys);
    EXPECT_EQ(core::menus::scorecountmenu(), c.chosen);
  }
}

// ---------------------------------------------------------------------------
// The cheat menu

class Cheats : public menutest::MenuTest {};

TEST_F(Cheats, AnswersTable) {
  // Thirty nines lie beyond the range of a 64-bit integer.
  const std::string thirty(30, '9');
  using Answers = std::vector<std::optional<std::string>>;
  struct Case {
    int item;  // 1 move, 2 level, 3 pace, 4 item, 5 cancel, 0 Escape
    Answers answers;
    std::string message;  // "title|text" of the message box, "" for none
    std::string spoken;   // after the menu, "" for nothing
    std::int64_t walktime, x, y, level, bombs;
  };
  const std::string range = "error|The running speed can not be less than 40 ms and can not go above 500 ms";
  const std::string far = "error|The coordinates can not go above 1000000";
  const std::string high = "Error|The game level can not go above 1000000";
  // Each case starts from walktime 430, position (5, 0), level 1 and no items. Pace accepts
  // 40..500, leading zeros included, and anything outside gives the range error. Move allows up to
  // 1000000 on each axis. An unparsable y gives "Invalid input" even when x is far out, so both
  // answers are parsed before the range check. Level accepts 0 but not "7 ". A cancelled box
  // changes nothing.
  const Case cases[] = {
      {3, {"40"}, "", "", 40, 5, 0, 1, 0},
      {3, {"500"}, "", "", 500, 5, 0, 1, 0},
      {3, {"0040"}, "", "", 40, 5, 0, 1, 0},
      {3, {"39"}, range, "", 430, 5, 0, 1, 0},
      {3, {"501"}, range, "", 430, 5, 0, 1, 0},
      {3, {thirty}, range, "", 430, 5, 0, 1, 0},
      {3, {"-5"}, "error|invalid input", "", 430, 5, 0, 1, 0},
      {3, {""}, "error|invalid input", "", 430, 5, 0, 1, 0},
      {3, {std::nullopt}, "", "", 430, 5, 0, 1, 0},
      {1, {"12", "3"}, "", "", 430, 12, 3, 1, 0},
      {1, {"12", "x"}, "error|Invalid input", "", 430, 5, 0, 1, 0},
      {1, {"1000000", "1000000"}, "", "", 430, 1000000, 1000000, 1, 0},
      {1, {"1000001", "3"}, far, "", 430, 5, 0, 1, 0},
      {1, {"12", "1000001"}, far, "", 430, 5, 0, 1, 0},
      {1, {"9223372036854775800", "0"}, far, "", 430, 5, 0, 1, 0},
      {1, {thirty, "3"}, far, "", 430, 5, 0, 1, 0},
      {1, {thirty, "x"}, "error|Invalid input", "", 430, 5, 0, 1, 0},
      {1, {"12", std::nullopt}, "", "", 430, 5, 0, 1, 0},
      {2, {"0"}, "", "Done", 430, 5, 0, 0, 0},
      {2, {"7 "}, "Error|Invalid input", "", 430, 5, 0, 1, 0},
      {2, {"1000000"}, "", "Done", 430, 5, 0, 1000000, 0},
      {2, {"1000001"}, high, "", 430, 5, 0, 1, 0},
      {2, {"9223372036854775807"}, high, "", 430, 5, 0, 1, 0},
      {2, {thirty}, high, "", 430, 5, 0, 1, 0},
      {2, {std::nullopt}, "", "", 430, 5, 0, 1, 0},
      {4, {"bomb", "3"}, "", "done!", 430, 5, 0, 1, 3},
      {4, {"bomb", "three"}, "error|Invalid input", "", 430, 5, 0, 1, 0},
      {4, {"bomb", thirty}, "error|Invalid input", "", 430, 5, 0, 1, 0},
      {4, {std::nullopt}, "", "", 430, 5, 0, 1, 0},
      {5, {}, "", "ok", 430, 5, 0, 1, 0},
      {0, {}, "", "ok", 430, 5, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + (c.answers.empty() ? "" : c.answers[0].value_or("(cancelled)")) +
                 " " + (c.answers.size() > 1 ? c.answers[1].value_or("(cancelled)") : ""));
    core::player::walktime = 430;
    core::player::loc.x = 5;
    core::player::loc.y = 0;
    core::player::level = 1;
    core::inventory::inv.clear_inventory();
    desktop.boxes->shown.clear();
    for (const auto& a : c.answers) desktop.boxes->answer(a);
    run.forget();
    // Item 0 means Escape. Any other item is reached with that many Downs, then Enter.
    fresh_keys().when("cheat menu", c.item == 0 ? std::vector<int>{K_ESCAPE}
                                                : repeat(K_DOWN, c.item) +
                                                      std::vector<int>{K_RETURN});
    core::menus::cheatmenu();
    // Every scripted key step must have been used.
    EXPECT_EQ(keys().steps_left(), 0u);
    EXPECT_EQ(core::player::walktime, c.walktime);
    EXPECT_EQ(core::player::loc.x, c.x);
    EXPECT_EQ(core::player::loc.y, c.y);
    EXPECT_EQ(core::player::level, c.level);
    const auto& items = core::inventory::inv.items;
    EXPECT_EQ(items.empty() ? 0 : items[0].amount, c.bombs);
    std::string message;
    std::size_t inputs = 0;
    for (const auto& shown : desktop.boxes->shown) {
      if (shown.kind == "message") message = shown.title + "|" + shown.text;
      if (shown.kind == "input") ++inputs;
    }
    EXPECT_EQ(message, c.message);
    // The count of input boxes shown must equal the answers queued, because a cancelled box stops
    // further questions.
    EXPECT_EQ(inputs, c.answers.size()) << "a cancelled box asks nothing more";
    const Texts said = run.texts();
    // When no text is expected, the equality holds trivially, and the next check only rules out
    // "ok".
    EXPECT_EQ(said.back(), c.spoken.empty() ? said.back() : c.spoken);
    if (c.spoken.empty()) {
      EXPECT_NE(said.back(), "ok");
    }
  }
}

// At the largest square, height and level the menu gives, the run's frames
// go on (under the sanitizers: no arithmetic overflows), a level-up included.
TEST_F(Cheats, TheLargestValuesKeepFramesWhole) {
  run.begin_run();
  // Three answers of 1000000: x and y for the move, then the level.
  for (const auto& a : {"1000000", "1000000", "1000000"}) desktop.boxes->answer(a);
  for (const int item : {1, 2}) {
    testsupport::SpokenKeys choose(run);
    choose.when("cheat menu", repeat(K_DOWN, item) + std::vector<int>{K_RETURN});
    core::menus::cheatmenu();
  }
  ASSERT_EQ(core::player::loc.x, 1000000);
  ASSERT_EQ(core::player::level, 1000000);
  // With these points, lives and 60 s of frames, the level rises once to 1000001. x stays no lower
  // than 1000000 minus ten times the lives.
  core::player::points = 25;
  core::player::lives = 1000;
  run.frames_for(60000);
  EXPECT_EQ(core::player::level, 1000001);
  EXPECT_GE(core::player::loc.x, 1000000 - 10 * core::player::lives);
}

TEST_F(Cheats, TheBoxesTitlesAndTexts) {
  const std::vector<std::pair<int, std::vector<std::string>>> prompts = {
      {1, {"x coordinate|Enter new X-new-value", "Y coordinate|Enter y-new-value"}},
      {2, {"Level|Enter level to go to"}},
      {3, {"speed|Enter running speed (in milliseconds) can not be less than 40 ms and no more than 500 ms"}},
      {4, {"item|Give yourself what?", "amount of warpbox?|Enter how many warpboxs you want to give yourself"}},
  };
  for (const auto& [item, expected] : prompts) {
    desktop.boxes->shown.clear();
    // Two answers are queued, but items 2 and 3 ask only once. The leftovers are cleared at the
    // end of each pass.
    desktop.boxes->answer("warpbox");
    desktop.boxes->answer("1");
    fresh_keys().when("cheat menu", repeat(K_DOWN, item) + std::vector<int>{K_RETURN});
    core::menus::cheatmenu();
    std::vector<std::string> asked;
    for (const auto& shown : desktop.boxes->shown) {
      if (shown.kind == "input") asked.push_back(shown.title + "|" + shown.text);
    }
    EXPECT_EQ(asked, expected) << item;
    desktop.boxes->answers.clear();
  }
}

// Backspace opens it in a run of a test build; the Enter that closes it is
// not the run's Enter (which would use the bomb carried).
TEST_F(Cheats, OpenedInARunOfATestBuild) {
  // In a test build, a run carries one bomb. Backspace, 20 ms in, opens the cheat menu, and Up
  // then Enter on "cancel" closes it. The bomb count staying at 1 shows that Enter was not passed
  // to the run.
  core::globals::is_beta = true;
  core::inventory::inv.give("bomb", 1);
  run.begin_run();
  keys().when("cheat menu", {K_UP, K_RETURN});
  run.press(run.now_ms() + 20, K_BACKSPACE);
  run.frames_for(300);
  ASSERT_EQ(core::inventory::inv.items.size(), 1u);
  EXPECT_EQ(core::inventory::inv.items[0].amount, 1) << "the bomb is still carried";
  EXPECT_EQ(run.texts(), Texts({"cheat menu", "cancel", "ok"}));
}

}  // namespace
