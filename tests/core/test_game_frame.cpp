// Single frames and short stretches of a run, driven frame by frame on a
// prepared state: the level-up, the pause gate, the clamps, the body's
// movements seen square by square, the sonar and the ledge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/inventory.h"
#include "core/map.h"
#include "core/player.h"
#include "core/wall_border.h"
#include "dazuz/dazuz.h"
#include "support/run_harness.h"

using namespace dazuz;  // key codes
namespace player = core::player;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Frames : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  // A run's state after its start: reset, a floor of cement to square 500.
  Frames() {
    run.begin_run();
  }
  // Frames until the next frame takes a step.
  void until_step_due() {
    while (player::walktimer.elapsed() + 5 < player::walktime) run.frame();
  }
  // Frames until the player has taken a step.
  void until_a_step() {
    const auto x = player::loc.x;
    while (player::loc.x == x) run.frame();
  }
};

TEST_F(Frames, LevelUpWorkedValues) {
  struct Case {
    std::int64_t levelpoints, lower, upper;
  };
  const Case cases[] = {{25, 22, 42}, {45, 32, 52}, {47, 34, 54}, {48, 34, 54}};
  for (const auto& c : cases) {
    for (bool high : {false, true}) {
      player::level = 1;
      player::levelpoints = player::points = c.levelpoints;
      if (high) run.random.script(c.lower, c.upper, {c.upper});
      const int asked = run.random.asked(c.lower, c.upper);
      run.frame();
      EXPECT_EQ(run.random.asked(c.lower, c.upper), asked + 1) << c.levelpoints;
      EXPECT_EQ(player::levelpoints, c.levelpoints + (high ? c.upper : c.lower)) << c.levelpoints;
      EXPECT_EQ(player::level, 2);
    }
  }
}

TEST_F(Frames, OneLevelAFrameAtARisingPitch) {
  player::points = 200;
  run.forget();
  std::vector<std::int64_t> levels;
  while (player::levelpoints <= 200) {
    run.frame();
    levels.push_back(player::level);
  }
  // The draws answer their lower bound: 25, 47, 80, 130, 205.
  EXPECT_THAT(levels, ElementsAre(2, 3, 4, 5));
  run.frame();
  EXPECT_EQ(player::level, 5);
  std::vector<double> pitches;
  for (const auto& h : run.heard("levelup.ogg")) {
    pitches.push_back(h.sound.pitch);
    EXPECT_EQ(h.sound.volume, 0);  // 100 dB asked: full volume
  }
  EXPECT_THAT(pitches, ElementsAre(104, 106, 108, 110));
  // Points that fall are followed; the level stays.
  player::points = -5;
  run.frame();
  EXPECT_EQ(player::currentlevelpoints, -5);
  EXPECT_EQ(player::level, 5);
}

TEST_F(Frames, ClampsBelowZero) {
  player::loc = {-4, -2};
  player::jumpcounter = -3;
  run.frame();
  EXPECT_EQ(player::loc.x, 0);
  EXPECT_EQ(player::loc.y, 0);
  EXPECT_EQ(player::jumpcounter, 0);
}

TEST_F(Frames, TheFrameOfThePauseStillMovesTheNextOnlyAnswersKeys) {
  until_step_due();
  run.press(run.now_ms(), K_p);
  run.frame();
  EXPECT_EQ(player::loc.x, 2);  // the frame of P stepped
  EXPECT_TRUE(core::globals::paused);
  run.press(run.now_ms(), K_t);
  run.frames_for(3000);
  EXPECT_EQ(player::loc.x, 2);
  EXPECT_THAT(run.texts(), ElementsAre("Game paused. Press P to unpause or escape to cancel the game",
                                       "You have been playing for no time at all"));
  // Everything that fell due meanwhile comes in the first frame after the
  // resume: one step.
  run.press(run.now_ms(), K_p);
  run.frame();
  EXPECT_EQ(player::loc.x, 2);  // the frame of the resume was still paused
  run.frame();
  EXPECT_EQ(player::loc.x, 3);
}

TEST_F(Frames, BackspaceOpensNothingInAReleaseBuild) {
  until_step_due();
  run.press(run.now_ms(), K_BACKSPACE);
  run.frame();
  EXPECT_EQ(player::loc.x, 2);
  core::globals::is_beta = true;
  until_step_due();
  run.press(run.now_ms(), K_BACKSPACE);
  run.press(run.now_ms() + 20, K_ESCAPE);  // leaves the cheat menu
  run.frame();
  EXPECT_EQ(run.texts().back(), "ok");
  // The frame of the cheat menu ends after it: no step this frame.
  EXPECT_EQ(player::loc.x, 2);
  run.frame();
  EXPECT_EQ(player::loc.x, 3);
}

TEST_F(Frames, AFrameAfterTheDeathDoesNothingMore) {
  core::inventory::inv.give("extra_life", 1);
  until_step_due();
  core::game::died = true;
  run.press(run.now_ms(), K_RETURN);
  run.frame();
  EXPECT_EQ(player::loc.x, 1);
  EXPECT_EQ(player::lives, 0);
  EXPECT_EQ(core::inventory::inv.has_item("extra_life"), 1);
}

TEST_F(Frames, AJumpSquareBySquare) {
  run.random.script(1, 3, {1});
  run.frames_for(200);  // the rise timer has run 110 ms since the load
  run.press(run.now_ms(), K_UP);
  run.forget();
  const double start = run.now_ms() + 5;
  std::vector<std::pair<double, std::int64_t>> heights;
  std::int64_t y = 0, x_before = player::loc.x;
  do {
    run.frame();
    if (player::loc.y != y) heights.emplace_back(run.now_ms() - start, y = player::loc.y);
  } while (player::jumping);
  // Up every 110 ms to 5, and the first step down in the frame of the peak;
  // then down every 110 ms.
  EXPECT_THAT(heights, ElementsAre(std::pair{0.0, 1}, std::pair{110.0, 2}, std::pair{220.0, 3}, std::pair{330.0, 4},
                                   std::pair{550.0, 3}, std::pair{660.0, 2}, std::pair{770.0, 1},
                                   std::pair{880.0, 0}));
  EXPECT_EQ(run.heard("jump.ogg").size(), 1u);
  EXPECT_EQ(run.heard("cementup1.ogg").size(), 1u);
  EXPECT_EQ(run.heard("cementland.ogg").at(0).at_ms - run.heard("jump.ogg").at(0).at_ms, 880);
  // A step every 150 ms in the air, then the pace of before.
  EXPECT_EQ(player::loc.x - x_before, 6);
  EXPECT_EQ(player::walktime, 430);
  EXPECT_EQ(player::fallcounter, 0);
  EXPECT_EQ(player::health, 100);
}

TEST_F(Frames, UpDoesNothingWhileFallingTrappedOrInTheAir) {
  const std::vector<std::function<void()>> states = {
      [] { player::jumping = true; }, [] { player::mousetrapped = true; player::traptimer.restart(); },
      [] { player::falling = true; }};
  for (const auto& state : states) {
    run.begin_run();
    player::rising = player::lowering = false;
    state();
    run.forget();
    run.press(run.now_ms(), K_UP);
    run.frame();
    EXPECT_THAT(run.heard("jump.ogg"), IsEmpty());
  }
}

TEST_F(Frames, LandingsSoftHardAndOnALedge) {
  struct Case {
    const char* what;
    std::int64_t y;
    bool hole;
    const char* landing;
    std::int64_t health_lost;
  };
  const Case cases[] = {
      {"a fall from 5", 5, false, "cementland.ogg", 0},
      {"a fall from 7", 7, false, "cementhardland.ogg", 14},
      {"a fall that comes within 3 of a hole ends on its ledge", 7, true, "ledgeland.ogg", 0},
  };
  for (const auto& c : cases) {
    run.begin_run();
    core::hazard_object::clear_hazards();
    // The next step, 430 ms into the fall, brings the player within 3 squares.
    if (c.hole) core::hazard_object::spawn_hazard(14, 16, -3, -3);
    player::loc = {10, c.y};
    player::health = 100;
    run.forget();
    do run.frame();
    while (player::falling || player::loc.y == c.y);
    EXPECT_EQ(run.names().front(), "fall.ogg") << c.what;
    EXPECT_THAT(run.heard(c.landing), testing::SizeIs(1)) << c.what;
    EXPECT_EQ(player::health, 100 - c.health_lost) << c.what;
    EXPECT_FALSE(player::falling) << c.what;
  }
}

TEST_F(Frames, TheTutorialRunLandsAFallToo) {
  player::loc = {10, 3};
  for (int i = 0; i < 100 && player::loc.y > 0; ++i) run.frame(true);
  run.frame(true);
  EXPECT_EQ(player::loc.y, 0);
  EXPECT_FALSE(player::falling);
  EXPECT_THAT(run.heard("cementland.ogg"), testing::SizeIs(1));
}

TEST_F(Frames, PastTheLastSurfaceTheFallNeverLands) {
  player::loc = {501, 0};
  run.frames_for(2000);
  EXPECT_TRUE(player::falling);
  EXPECT_EQ(player::loc.y, 0);
  EXPECT_GT(player::loc.x, 501);
  // Steps over no floor play nothing (no such sounds) and count nothing.
  for (const auto& h : run.heard()) EXPECT_FALSE(h.sound.name.find("step") != std::string::npos) << h.sound.name;
}

TEST_F(Frames, ReleasingDownDuringTheWaitRestartsIt) {
  run.frames_for(3000);
  run.hold(run.now_ms(), run.now_ms() + 500, K_DOWN);
  run.frames_for(600);
  // Down again 1 s after the release: the 2.5 s wait began anew at it.
  run.hold(run.now_ms() + 500, run.now_ms() + 3500, K_DOWN);
  run.frames_for(4000);
  EXPECT_EQ(run.heard("duck.ogg").size(), 2u);
  const auto ducks = run.heard("duck.ogg");
  const auto stands = run.heard("stand.ogg");
  ASSERT_EQ(stands.size(), 2u);
  EXPECT_EQ(ducks[1].at_ms - stands[0].at_ms, 2500);
}

TEST_F(Frames, TwoWallsAheadPingAtTwoPitches) {
  player::loc = {10, 0};
  core::wall_border::spawn_wall(13, 0);
  core::wall_border::spawn_wall(16, 0);
  core::wall_border::spawn_wall(19, 0);  // 8 ahead after the step: silent
  core::wall_border::spawn_wall(14, 2);  // not at the ground
  run.forget();
  until_a_step();
  std::vector<double> pitches;
  for (const auto& h : run.heard("sonar.ogg")) {
    pitches.push_back(h.sound.pitch);
    EXPECT_EQ(h.sound.volume, 0);
    EXPECT_EQ(h.sound.pan, 0);
  }
  EXPECT_THAT(pitches, ElementsAre(96, 90));
  run.forget();
  until_a_step();
  pitches.clear();
  for (const auto& h : run.heard("sonar.ogg")) pitches.push_back(h.sound.pitch);
  EXPECT_THAT(pitches, ElementsAre(98, 92, 86));
}

TEST_F(Frames, TheLedgeZoneAroundAHolesFirstSquare) {
  core::hazard_object::spawn_hazard(30, 33, -3, -3);
  core::hazard_object::spawn_hazard(32, 40, -3, -3);  // later in the list: decides where the first does not
  player::loc = {25, 0};
  std::vector<std::string> heard;
  while (player::loc.x < 35) {
    run.forget();
    until_a_step();
    std::string step;
    for (const auto& h : run.heard()) {
      step += h.sound.name == "sonarhazard.ogg" ? std::to_string(static_cast<int>(h.sound.pitch)) + " "
                                                : h.sound.name.substr(0, h.sound.name.find("step"));
    }
    heard.push_back(step);
  }
  EXPECT_THAT(heard, ElementsAre("cement", "94 ledge", "96 ledge", "98 ledge", "100 ledge", "98 ledge", "96 ledge",
                                 "94 ledge", "96 ledge", "94 ledge"));
  // The floor test near a hole gets the ledge, silently; in the air, the tile.
  run.forget();
  player::loc = {30, 0};
  EXPECT_EQ(core::game::tile_get(), "ledge");
  player::jumping = true;
  EXPECT_EQ(core::game::tile_get(true), "cement");
  EXPECT_THAT(run.heard(), IsEmpty());
}

}  // namespace
