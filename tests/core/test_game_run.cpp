// Whole runs on the harness, from the countdown to Escape, read from what
// the player hears and is told, with the time of each. Frames are exactly
// 5 ms here (the pump does not move the clock), so timers fall due on the
// millisecond.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bomb.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/sound_source.h"
#include "core/tutorial.h"
#include "core/wall_border.h"
#include "core/weapon.h"
#include "dazuz/dazuz.h"
#include "support/run_harness.h"

using namespace dazuz;  // key codes
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class RunCourse : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  // When the sounds whose names begin with `prefix` started (not the loops).
  std::vector<double> times_of(const std::string& prefix) {
    std::vector<double> out;
    for (const auto& h : run.heard()) {
      if (h.sound.name.starts_with(prefix) && !h.sound.looped) out.push_back(h.at_ms);
    }
    return out;
  }
  // When the first footstep of the run was heard: the countdown is over.
  double first_step() { return times_of("cementstep").at(0); }
};

TEST_F(RunCourse, CountdownThenStepsAtARisingPace) {
  run.random.script(4, 15, {15, 15, 15});  // the pace rises by 15 ms at a time
  run.press(20000, K_ESCAPE);
  run.play();
  std::vector<std::string> cues;
  for (const auto& h : run.heard()) {
    if (!h.sound.looped && !h.sound.name.starts_with("cementstep")) cues.push_back(h.sound.name);
  }
  EXPECT_THAT(cues, ElementsAre("count.ogg", "go.ogg"));
  EXPECT_THAT(run.texts(), ElementsAre("go!"));
  EXPECT_EQ(run.said()[0].at_ms, times_of("go.ogg")[0]);
  // The step timer ran through the countdown: the first step comes with the
  // first frame, 0.8 s after "go!".
  EXPECT_EQ(first_step() - run.said()[0].at_ms, 800 + 5);

  const auto steps = times_of("cementstep");
  std::vector<double> gaps;
  for (std::size_t i = 1; i < steps.size(); ++i) gaps.push_back(steps[i] - steps[i - 1]);
  // 430 ms, then 15 ms less every 5 s (frames are 5 ms apart).
  std::vector<double> paces;
  for (double gap : gaps) {
    if (paces.empty() || paces.back() != gap) paces.push_back(gap);
  }
  EXPECT_THAT(paces, ElementsAre(430, 415, 400, 385));
  EXPECT_GE(std::count(gaps.begin(), gaps.end(), 430), 9);
  for (const auto& h : run.heard()) {
    if (h.sound.name.starts_with("cementstep")) {
      EXPECT_EQ(h.sound.volume, -5);
    }
  }
}

TEST_F(RunCourse, TheLevelAndItsAmbience) {
  run.press(2000, K_ESCAPE);
  run.play();
  std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> areas;
  for (const auto& s : core::sound_source::sources) areas.emplace_back(s->lx, s->rx, s->soundfile);
  EXPECT_THAT(areas, ElementsAre(std::tuple{0, 530, "birds3.ogg"}, std::tuple{515, 1030, "birds2.ogg"},
                                 std::tuple{1015, 1230, "cavenight.ogg"}, std::tuple{1215, 1530, "lake.ogg"},
                                 std::tuple{1515, 3030, "birds.ogg"}));
  for (const auto& s : core::sound_source::sources) EXPECT_EQ(s->maxy - s->miny, 15);
  // Only the area the player stands in plays; at the end every area is silent.
  const auto birds3 = run.heard("birds3.ogg");
  ASSERT_EQ(birds3.size(), 1u);
  EXPECT_TRUE(birds3[0].sound.looped);
  EXPECT_THAT(run.heard("birds2.ogg"), IsEmpty());
  for (const auto& s : core::sound_source::sources) {
    if (s->source_sound) {
      EXPECT_FALSE(s->source_sound->handle.is_active());
    }
  }
}

TEST_F(RunCourse, AJumpRisesLandsAndGivesThePaceBack) {
  run.random.script(1, 3, {2});
  run.press(3000, K_UP);
  run.press(6000, K_ESCAPE);
  run.play();
  const double jump = times_of("jump.ogg").at(0);
  EXPECT_EQ(times_of("cementup2.ogg"), std::vector<double>{jump});
  // About 880 ms later, the soft landing of the surface.
  EXPECT_THAT(times_of("cementland.ogg"), ElementsAre(jump + 880));
  EXPECT_EQ(core::playerstats::gs.jumps, 1);
  // No footstep while in the air; then the walking pace of before the jump.
  const auto steps = times_of("cementstep");
  std::vector<double> after;
  for (double t : steps) {
    EXPECT_FALSE(t > jump && t < jump + 880) << t;
    if (t > jump + 880) after.push_back(t);
  }
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[1] - after[0], 430);
}

TEST_F(RunCourse, ADuckHoldsTheStepsAndEndsAfterTenSeconds) {
  run.hold(5000, 18000, K_DOWN);
  run.press(19000, K_ESCAPE);
  run.play();
  // Down goes down in the first frame at or after 5000 ms.
  const double down = times_of("duck.ogg").at(0);
  EXPECT_GE(down, 5000);
  EXPECT_LT(down, 5005);
  EXPECT_THAT(times_of("duck.ogg"), ElementsAre(down, down + 12500));
  const double up = down + 13000;
  EXPECT_THAT(times_of("stand.ogg"), ElementsAre(down + 10000, up));
  for (double t : times_of("cementstep")) {
    EXPECT_FALSE((t >= down && t < down + 10000) || (t >= down + 12500 && t < up)) << t;
  }
}

TEST_F(RunCourse, AMousetrapHoldsTheStepsForFiveSeconds) {
  // Caught at the very start: the trap outlasts a run's reset.
  core::player::mousetrapped = true;
  core::player::traptimer.restart();
  run.press(7000, K_ESCAPE);
  run.play();
  const auto released = times_of("untrapped.ogg");
  ASSERT_EQ(released.size(), 1u);
  EXPECT_GE(released[0], 5000);
  EXPECT_LT(released[0], 5005);
  // The step timer ran on: the first step comes in the frame of the release.
  EXPECT_EQ(first_step(), released[0]);
  EXPECT_FALSE(core::player::mousetrapped);
}

// What a run's end keeps and what it clears, when the player leaves with
// Escape.
TEST_F(RunCourse, EscapeKeepsTheCarryOversAndClearsTheRest) {
  core::player::lives = 2;
  core::player::health = 70;
  core::inventory::inv.give("defuser", 1);
  core::tutorial::active = true;
  run.press(1500, K_p);
  run.press(3000, K_ESCAPE);
  run.play();
  // A bomb, a pass point and a shot of the ended run.
  core::bomb::spawn_bomb(4, 0);
  core::passpoint::spawn_passpoint(3, "hazard");
  core::weapon::spawn_weapon(4, 0, "laser", 2, "loop.ogg");
  core::wall_border::spawn_wall(9, 0);
  const auto steps = core::playerstats::gs.steps;
  EXPECT_GT(steps, 0);

  run.press(run.now_ms() + 1000, K_ESCAPE);
  run.play();
  EXPECT_EQ(core::player::lives, 2);
  EXPECT_EQ(core::player::health, 70);
  EXPECT_EQ(core::inventory::inv.has_item("defuser"), 1);
  EXPECT_TRUE(core::globals::paused);  // left paused: the next run begins paused
  EXPECT_EQ(core::playerstats::gs.steps, steps);  // paused all along: no step
  EXPECT_TRUE(core::bomb::bombs.empty());
  EXPECT_TRUE(core::passpoint::passpoints.empty());
  EXPECT_TRUE(core::weapon::weapons.empty());
  EXPECT_TRUE(core::wall_border::walls.empty());
  EXPECT_FALSE(core::tutorial::active);
  EXPECT_EQ(core::player::loc.x, 1);
  EXPECT_EQ(core::player::levelpoints, 25);
  EXPECT_EQ(core::player::walktime, 430);
}

TEST_F(RunCourse, TheStatisticsGoOnAfterEscapeAndStartAfreshAfterADeath) {
  run.press(3000, K_ESCAPE);
  run.play();
  const auto after_first = core::playerstats::gs.steps;
  ASSERT_GT(after_first, 0);
  run.press(run.now_ms() + 3000, K_ESCAPE);
  run.play();
  EXPECT_GT(core::playerstats::gs.steps, after_first);
  // The end of a run that ended in a death.
  core::game::reset(true, true);
  EXPECT_EQ(core::playerstats::gs.steps, 0);
}

TEST_F(RunCourse, ATutorialRunHasNoCountdown) {
  run.press(1000, K_ESCAPE);
  run.play(true);
  EXPECT_THAT(times_of("count.ogg"), IsEmpty());
  EXPECT_THAT(run.texts(), IsEmpty());
  EXPECT_EQ(first_step(), 430);
}

}  // namespace
