// The run's statistics told as sentences: as one text about "They" and as
// dialogs about "You".
#include "core/playerstats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dazuz/dazuz.h"
#include "support/run_harness.h"

using core::playerstats::game_stats;
using core::playerstats::stats_options;
using testing::ElementsAre;

namespace {

// Builds a game_stats with only the listed counters set, every other counter left at its default;
// each pair is a member pointer and the value written through it, so counted({{&game_stats::steps,
// 250}}) sets steps to 250 and nothing else.
game_stats counted(std::initializer_list<std::pair<std::int64_t game_stats::*, std::int64_t>> counts) {
  game_stats s;
  for (const auto& [counter, value] : counts) s.*counter = value;
  return s;
}

// The texts are matched exactly, double spaces included. With me false each sentence speaks of
// "They", with me true of "You". A counter at zero gives no sentence, so empty stats give an empty
// string, and bombs_hit counted alone also gives one. Sentences are joined by ". " with no stop
// after the last.
TEST(StatsText, SentencesAboutThemAndYou) {
  using g = game_stats;
  struct Case {
    game_stats stats;
    bool me;
    const char* text;
  };
  const Case cases[] = {
      {{}, false, ""},
      {counted({{&g::steps, 250}, {&g::jumps, 12}}), false, "They walked 250 steps in the game. They jumped 12 times"},
      {counted({{&g::walls_smashed, 3}}), false, "They smashed  they're way through 3 walls"},
      {counted({{&g::walls_smashed, 3}}), true, "You smashed  your way through 3 walls"},
      {counted({{&g::used_lives, 2}}), true, "you used 2 lives  in this game"},
      {counted({{&g::bombs_hit, 4}}), true, ""},
      {counted({{&g::avoided_bombs, 1}, {&g::avoided_blades, 2}, {&g::avoided_hazards, 3}, {&g::steps, 4},
                {&g::jumps, 5}, {&g::walls_smashed, 6}, {&g::boulders_smashed, 7}, {&g::unlocked_gates, 8},
                {&g::used_lives, 9}, {&g::bombs_hit, 10}}),
       false,
       "They avoided 1 bombs. They avoided 2 blades. They jumped over 3 hazards. They walked 4 steps in the game. "
       "They jumped 5 times. They smashed  they're way through 6 walls. They destroyed 7 boulders. they unlocked 8 "
       "gates. they used 9 lives  in this game"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.stats.generate_stats({.me = c.me, .return_type = "text"}), c.text);
}

class StatsDialog : public ::testing::Test {
 protected:
  testsupport::RunHarness run;
  // A held closes every dialog at once.
  StatsDialog() { run.down(0, dazuz::K_a); }
};

// Called with no options, generate_stats returns nullopt and shows each sentence as its own dialog
// in the "You" form, with one dlg.ogg per sentence between dlgstart.ogg and dlgend.ogg.
TEST_F(StatsDialog, OneDialogPerSentence) {
  const auto stats = counted({{&game_stats::steps, 250}, {&game_stats::jumps, 12}});
  EXPECT_EQ(stats.generate_stats(), std::nullopt);
  EXPECT_THAT(run.texts(), ElementsAre("You walked 250 steps in the game.", "You jumped 12 times"));
  EXPECT_THAT(run.names(), ElementsAre("dlgstart.ogg", "dlg.ogg", "dlg.ogg", "dlgend.ogg"));
}

// With every counter at zero there is no sentence to show, yet the start and end cues still play.
TEST_F(StatsDialog, NothingCountedPlaysOnlyTheCues) {
  game_stats{}.generate_stats(stats_options{});
  EXPECT_TRUE(run.texts().empty());
  EXPECT_THAT(run.names(), ElementsAre("dlgstart.ogg", "dlgend.ogg"));
}

}  // namespace
