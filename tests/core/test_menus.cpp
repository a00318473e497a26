// The main menu, the speaker test and the options, driven through the real
// menu loop by keys that answer what is said, on the run harness.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/menus.h"
#include "core/prefs.h"
#include "core/shop.h"
#include "core/update_checker.h"
#include "menus_fixture.h"
#include "support/env_scope.h"
#include "support/http_fixture.h"
#include "support/recording_backend.h"

using namespace dazuz;  // key codes
using menutest::main_intro;
using menutest::repeat;
using menutest::operator+;
using menutest::Texts;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

class MainMenu : public menutest::MenuTest {};

// Down past every entry lists them after the intro; Escape and "exit game"
// both save what is in memory and end the program.
TEST_F(MainMenu, EntriesAndBothWaysOut) {
  // The showruns value, whether to leave by Escape rather than Enter, and the entries expected
  // after the first line.
  struct Case {
    long long showruns;
    bool escape;
    Texts entries;
  };
  const Texts shown = {"Enter the shop", "view scoreboard", "Test your speakers", "options", "Get help",
                       "redownload message of the day"};
  // Only showruns 1 adds the run-count line. The cases with 0 and 7 both expect the list without
  // it.
  Texts with_runs = shown;
  with_runs.push_back("Brisvane Dorrelay has been ran a total of 0 times on this platform!");
  with_runs.push_back("exit game");
  Texts without_runs = shown;
  without_runs.push_back("exit game");
  for (const Case& c : {Case{0, true, without_runs}, Case{0, false, without_runs}, Case{1, true, with_runs},
                        Case{1, false, with_runs}, Case{7, false, without_runs}}) {
    SCOPED_TRACE("showruns " + std::to_string(c.showruns) + (c.escape ? ", Escape" : ", exit game"));
    // Removing the save file first means the reload below can only find what the exit wrote.
    std::filesystem::remove(save_file());
    run.forget();
    core::prefs::showruns = c.showruns;
    // The 77 coins held in memory are the value the reload must find, which proves the exit saved.
    core::prefs::coins = 77;
    // Down beyond the last entry stops there; Enter chooses "exit game".
    auto& steps = fresh_keys();
    // Ten Downs go past the last entry, so focus rests on "exit game". Then either Escape or Enter
    // ends the program.
    steps.when(main_intro, repeat(K_DOWN, 10)).when("exit game", {c.escape ? K_ESCAPE : K_RETURN});
    expect_exited(show({core::menus::mainmenu}));
    Texts said = run.texts();
    ASSERT_FALSE(said.empty());
    // The intro and the first entry, "start game", are spoken as one text.
    EXPECT_EQ(said[0], main_intro + ". start game");
    EXPECT_EQ(Texts(said.begin() + 1, said.end()), c.entries);
    // Reset, then reload from disk, so the coins come only from the file the exit wrote.
    core::prefs::reset();
    core::prefs::load_prefs();
    EXPECT_EQ(core::prefs::coins, 77) << "saved on the way out";
  }
}

TEST_F(MainMenu, TheRunCountLineCannotBeChosen) {
  core::prefs::showruns = 1;
  core::update_checker::runs = 12;
  // Seven Downs reach the run-count line. Enter there speaks nothing and does not leave, so the
  // following Down and Enter reach and choose "exit game".
  keys().when(main_intro, repeat(K_DOWN, 7) + std::vector<int>{K_RETURN, K_DOWN, K_RETURN});
  expect_exited(show({core::menus::mainmenu}));
  EXPECT_THAT(said_from("Brisvane Dorrelay"),
              ElementsAre("Brisvane Dorrelay has been ran a total of 12 times on this platform!", "exit game"));
}

TEST_F(MainMenu, ARunLeadsBackToTheMainMenu) {
  // Enter starts a run, which says "go!". Escape leaves the run back to the main menu, and a
  // second Escape ends the program.
  keys().when(main_intro, {K_RETURN}).when("go!", {K_ESCAPE}).when(main_intro, {K_ESCAPE});
  expect_exited(show({core::menus::mainmenu}));
  EXPECT_THAT(run.texts(), ElementsAre(main_intro + ". start game", "go!", main_intro + ". start game"));
  EXPECT_EQ(run.heard("count.ogg").size(), 1u) << "an ordinary run, with its countdown";
}

// The test's sound is a new one of the running back-end, closed at the end.
TEST_F(MainMenu, SpeakerTestUsesASoundOfTheRunningBackEnd) {
  // Three Downs reach "Test your speakers". Each ear's message is dismissed with Enter.
  keys().when(main_intro, repeat(K_DOWN, 3) + std::vector<int>{K_RETURN})
      .when("You will here these sounds in your left ear", {K_RETURN})
      .when("Now you will hear these sounds in your right ear", {K_RETURN})
      .when(main_intro, {K_ESCAPE});
  testsupport::RecordingBackendScope backend;
  expect_exited(show({core::menus::mainmenu}));
  // The expected back-end calls are: make and load one sound, pan it left, play and wait four
  // times, pan it right, play four more, then close it.
  const std::vector<std::string> four(4, "play_wait");
  std::vector<std::string> expected = {"make", "load sonarhazard.ogg", "pan -100"};
  expected.insert(expected.end(), four.begin(), four.end());
  expected.push_back("pan 100");
  expected.insert(expected.end(), four.begin(), four.end());
  expected.push_back("close");
  EXPECT_EQ(backend.calls(), expected);
}

TEST_F(MainMenu, SpeakerTestPlaysFourLeftThenFourRight) {
  keys().when(main_intro, repeat(K_DOWN, 3) + std::vector<int>{K_RETURN})
      .when("You will here these sounds in your left ear", {K_RETURN})
      .when("Now you will hear these sounds in your right ear", {K_RETURN})
      .when(main_intro, {K_ESCAPE});
  expect_exited(show({core::menus::mainmenu}));
  const auto plays = run.heard("sonarhazard.ogg");
  // Eight plays in all: the first four panned to -100, the last four to 100.
  ASSERT_EQ(plays.size(), 8u);
  for (std::size_t i = 0; i < plays.size(); ++i) EXPECT_EQ(plays[i].sound.pan, i < 4 ? -100 : 100) << i;
  // Each play waits for the one before to end. A start is seen at the pump
  // before it, which a wait for a sound's end runs every 6 ms (1 ms of
  // pumping, 5 of rest).
  constexpr double turn_ms = 6;
  // Within one side, starts are at least the 20 ms sound length apart, less one 6 ms pump turn.
  // The gap at i 4, across the two sides, is checked below.
  for (std::size_t i = 1; i < plays.size(); ++i) {
    if (i != 4) {
      EXPECT_GE(plays[i].at_ms - plays[i - 1].at_ms, 20 - turn_ms);
    }
  }
  // The fourth play (20 ms) ends, then 800 ms pass before the next message
  // (dismissed at once) and its plays; the same before the main menu, left
  // at once.
  const double end = run.now_ms();
  // 20 ms of the last left play plus the 800 ms pause gives the 820 ms floor. The 900 ms ceiling
  // leaves room for pumping.
  EXPECT_GE(plays[4].at_ms - plays[3].at_ms, 820);
  EXPECT_LT(plays[4].at_ms - plays[3].at_ms, 900);
  // The same 820 to 900 ms window applies between the last right play and the return to the main
  // menu.
  EXPECT_GE(end - plays[7].at_ms, 820);
  EXPECT_LT(end - plays[7].at_ms, 900);
}

TEST_F(MainMenu, NewMotdShowsTheSameMessageAgain) {
  testsupport::HttpFixture server;
  testsupport::EnvScope url("BRISVANE_SERVER_URL", server.base_url());
  // The spoken message is the part after the second "||". The stored motdhash already equals it,
  // yet choosing the entry, six Downs down, speaks it again.
  server.reply(200, "12||1.63||Servers move on Friday.");
  core::prefs::motdhash = "Servers move on Friday.";
  keys().when(main_intro, repeat(K_DOWN, 6) + std::vector<int>{K_RETURN})
      .when("Servers move on Friday.", {K_RETURN})
      .when(main_intro, {K_ESCAPE});
  expect_exited(show({core::menus::mainmenu}));
  // One request for the one choice, and motdhash keeps the same message.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(core::prefs::motdhash, "Servers move on Friday.");
}

// main, options, back, shop, back, ... : the chain never grows the stack.
TEST_F(MainMenu, TenThousandTransitionsKeepTheStackFlat) {
  core::shop::open();
  // Each cycle has four transitions. Four Downs open options, and Up then Enter on its last entry
  // goes back. Down then Enter opens the shop, and Up then Enter leaves it.
  const int cycles = 2500;  // four transitions each
  for (int i = 0; i < cycles; ++i) {
    keys().when(main_intro, repeat(K_DOWN, 4) + std::vector<int>{K_RETURN})
        .when("Options menu.", {K_UP, K_RETURN})
        .when(main_intro, {K_DOWN, K_RETURN})
        .when("Select an item to purchase.", {K_UP, K_RETURN});
  }
  keys().when(main_intro, {K_ESCAPE});
  int deepest = 0;
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  auto& window = run.engine.window();
  // Chaining the previous hook keeps the harness's own pumping while the depth and stack samples
  // are added.
  auto previous = window.on_pump;
  window.on_pump = [&] {
    previous();
    // A deepest value of 1 means only one screen was ever in progress at a pump, never a nested
    // chain.
    deepest = std::max(deepest, core::menus::screens_under_way());
    // This samples the frame address of the hook at every pump. A spread under 64 KiB over 10000
    // transitions shows the stack did not deepen with each menu shown.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    low = std::min(low, here);
    high = std::max(high, here);
  };
  expect_exited(show({core::menus::mainmenu}));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(core::menus::screens_under_way(), 0);
  EXPECT_LT(high - low, 64u * 1024) << "the stack grew with the menus shown";
  // Putting the previous hook back keeps these samples out of later tests.
  window.on_pump = previous;
}

class Options : public menutest::MenuTest {
 protected:
  Options() : MenuTest({}, 300) {}
  // The options menu's spoken opening, which the texts spoken later are matched against.
  const std::string intro = "Options menu. Use the standard keys to navigate this menu";
};

TEST_F(Options, TheSliderStaysWithinItsBounds) {
  struct Case {
    long long from;
    std::vector<int> moves;
    long long stored;
  };
  // Two Downs reach the scores slider, which moves in tens between 10 and 100. From 10, three
  // Rights give 40. Right at 100 stays 100, Left at 10 stays 10, and from 50 two Lefts give 30.
  for (const Case& c : {Case{10, repeat(K_RIGHT, 3), 40}, Case{100, {K_RIGHT}, 100}, Case{10, {K_LEFT}, 10},
                        Case{50, {K_LEFT, K_LEFT}, 30}}) {
    SCOPED_TRACE(c.from);
    core::prefs::numberofscores = c.from;
    run.forget();
    auto& steps = fresh_keys();
    // Enter rebuilds the menu, and its intro is spoken again. Two more Downs then make the
    // slider's line with the new count the last text spoken.
    steps.when(intro, std::vector<int>{K_DOWN, K_DOWN} + c.moves + std::vector<int>{K_RETURN})
        .when(intro, {K_DOWN, K_DOWN});
    expect_left_running(show({core::menus::optionsmenu}));
    EXPECT_EQ(core::prefs::numberofscores, c.stored);
    EXPECT_TRUE(run.texts().back().starts_with("Select number of scores to view on the scoreboard. Currently set to " +
                                               std::to_string(c.stored) + ". "))
        << "the menu is built again with the new count: " << run.texts().back();
  }
}

// A flipped checkbox counts only with Enter on it, which saves at once.
TEST_F(Options, CheckboxesCountOnlyWithEnter) {
  struct Case {
    const char* what;
    int down;  // to reach the checkbox
    long long* pref;
    std::vector<int> keys;
    long long stored;
    bool saved;
    std::string next;
  };
  // Four Downs reach show runs and three reach the logo, and Space flips a box. Escape leaves the
  // flip unkept and goes to the main menu. Enter on the flipped box keeps and saves the flip.
  // Enter alone saves the unchanged 1. Moving off a flipped box and choosing another entry keeps 1
  // and saves nothing.
  const Case cases[] = {
      {"show runs, flipped then Escape", 4, &core::prefs::showruns, {K_SPACE, K_ESCAPE}, 1, false, main_intro},
      {"show runs, flipped then Enter", 4, &core::prefs::showruns, {K_SPACE, K_RETURN}, 0, true, intro},
      {"logo, Enter without flipping", 3, &core::prefs::playlogo, {K_RETURN}, 1, true, intro},
      {"logo, flipped then another entry", 3, &core::prefs::playlogo, {K_SPACE, K_UP, K_RETURN}, 1, false,
       intro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the save file first lets saved() report only this case's saving.
    std::filesystem::remove(save_file());
    core::prefs::showruns = 1;
    core::prefs::playlogo = 1;
    run.forget();
    auto& steps = fresh_keys();
    steps.when(intro, repeat(K_DOWN, c.down) + c.keys);
    expect_left_running(show({core::menus::optionsmenu}));
    EXPECT_EQ(*c.pref, c.stored);
    EXPECT_EQ(saved(), c.saved);
    const Texts said = run.texts();
    EXPECT_TRUE(said.back().starts_with(c.next)) << said.back();
    // Reloading from disk proves the file holds the stored value, not just memory.
    if (c.saved) {
      core::prefs::reset();
      core::prefs::load_prefs();
      EXPECT_EQ(*c.pref, c.stored);
    }
  }
}

TEST_F(Options, TheDisplayName) {
  struct Case {
    std::optional<std::string> answer;
    std::optional<std::string> stored;
    bool kept;
  };
  for (const Case& c :
       {Case{"  Ann Lee ", "  Ann Lee ", false}, Case{"", "Bo", true}, Case{std::nullopt, "Bo", true}}) {
    SCOPED_TRACE(c.answer.value_or("(cancelled)"));
    core::prefs::name = "Bo";
    run.forget();
    desktop.boxes->shown.clear();
    // One answer is queued for the single Name input box that the entry opens.
    desktop.boxes->answer(c.answer);
    auto& steps = fresh_keys();
    steps.when(intro, {K_DOWN, K_RETURN});
    if (c.kept) steps.when("Leaving current name", {K_RETURN});
    expect_left_running(show({core::menus::optionsmenu}));
    EXPECT_EQ(core::prefs::name, c.stored);
    ASSERT_EQ(desktop.boxes->shown.size(), 1u);
    EXPECT_EQ(desktop.boxes->shown[0].title, "Name");
    EXPECT_EQ(desktop.boxes->shown[0].text,
              "Enter the display name you want to use for score posting. Leave this empty if you wish to use the "
              "current display name");
    EXPECT_TRUE(run.texts().back().starts_with(intro)) << "the options again";
  }
}

TEST_F(Options, ClearingTheData) {
  const std::string warning =
      "Warning! Are you absolutely sure you wish to clear your data? This will reset all of your data, including "
      "your display name and your scores. Continue?";
  struct Case {
    const char* what;
    std::vector<int> answer;
    bool file_there;
    bool blocked;  // the save file's place is taken by a folder
    std::string told;
    bool ends;
  };
  // Yes clears the data and ends the program, whether or not a file existed. No and Escape go back
  // to the options. When a folder occupies the save file's place, the player is told the data
  // could not be cleared and the options come back.
  const Case cases[] = {
      {"yes", {K_DOWN, K_RETURN}, true, false, "All your data was cleared. Exiting program now", true},
      {"yes without a save file", {K_DOWN, K_RETURN}, false, false, "All your data was cleared. Exiting program now",
       true},
      {"no", {K_UP, K_RETURN}, true, false, "", false},
      {"Escape", {K_ESCAPE}, true, false, "", false},
      {"yes, but it cannot be removed", {K_DOWN, K_RETURN}, false, true, "Your data could not be cleared", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all is used because the blocked case leaves a directory at the save file's place.
    std::filesystem::remove_all(save_file());
    core::prefs::coins = 5;
    // The file holds 5 coins while memory holds 9. A reload reading 5 therefore shows that nothing
    // was written when going back.
    if (c.file_there) core::prefs::save_prefs();
    if (c.blocked) std::filesystem::create_directory(save_file());
    core::prefs::coins = 9;
    run.forget();
    auto& steps = fresh_keys();
    // From the first entry, two Ups wrap round to the clear-data entry, second from the end.
    steps.when(intro, {K_UP, K_UP, K_RETURN}).when(warning, c.answer);
    if (!c.told.empty()) steps.when(c.told, {K_RETURN});
    const auto status = show({core::menus::optionsmenu});
    if (c.ends) {
      expect_exited(status);
    } else {
      expect_left_running(status);
    }
    if (!c.ends) {
      EXPECT_TRUE(run.texts().back().starts_with(intro)) << "the options again";
    }
    if (c.ends) {
      // Even with 9 coins in memory, ending after the clear writes no save file.
      EXPECT_FALSE(std::filesystem::exists(save_file())) << "nothing saved on the way out";
    } else if (!c.blocked) {
      core::prefs::reset();
      core::prefs::load_prefs();
      EXPECT_EQ(core::prefs::coins, 5) << "the save file is as it was";
    }
  }
}

}  // namespace
