// The keys of a run: what each says and plays, the pause and its timers, the
// laser's pace, the macOS speech rate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bomb.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/map.h"
#include "core/player.h"
#include "core/prefs.h"
#include "core/weapon.h"
#include "dazuz/dazuz.h"
#include "speech/auto_.h"
#include "speech/fake_voices.h"
#include "speech/voice_common.h"
#include "support/run_harness.h"

using namespace dazuz;  // key codes
namespace player = core::player;
namespace game = core::game;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class RunKeys : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  RunKeys() {
    run.begin_run();
  }
  // The key pressed in one frame and let go in the next; what was said.
  std::vector<std::string> press(int key) {
    run.forget();
    run.press(run.now_ms(), key);
    run.frame();
    run.frame();
    return run.texts();
  }
};

TEST_F(RunKeys, TimePlayedWithoutThePauses) {
  player::gametimer.restart();
  EXPECT_THAT(press(K_t), ElementsAre("You have been playing for no time at all"));
  run.frames_for(60000);
  press(K_p);
  run.frames_for(30000);
  press(K_p);
  run.frames_for(65000);
  EXPECT_THAT(press(K_t), ElementsAre("You have been playing for 2 minutes and 5 seconds"));
  EXPECT_TRUE(run.said().front().interrupt);
}

TEST_F(RunKeys, PauseAndResume) {
  core::bomb::spawn_bomb(1, 0);
  run.frames_for(1000);
  const auto bomb_fall = [] { return core::bomb::bombs[0].falltimer.elapsed(); };
  const auto bladespawn = game::bladespawntimer.elapsed(), bombspawn = game::bombspawntimer.elapsed();
  const auto fall = bomb_fall();
  EXPECT_THAT(press(K_p), ElementsAre("Game paused. Press P to unpause or escape to cancel the game"));
  EXPECT_TRUE(core::globals::paused);
  EXPECT_THAT(run.names(), ElementsAre("pause.ogg"));
  EXPECT_TRUE(run.said().front().interrupt);
  run.frames_for(20000);
  EXPECT_THAT(press(K_p), ElementsAre("Resumed"));
  // The step that fell due during the pause comes in the frame after.
  EXPECT_THAT(run.names(), ElementsAre("unpause.ogg", "cementstep1.ogg"));
  EXPECT_FALSE(run.said().front().interrupt);
  // Frozen through the pause (it took effect in the frame of the first P; the
  // frame after the second ran on); the item timer starts again from zero,
  // the hole timer ran on.
  EXPECT_EQ(game::bladespawntimer.elapsed(), bladespawn + 10);
  EXPECT_EQ(game::bombspawntimer.elapsed(), bombspawn + 10);
  EXPECT_EQ(bomb_fall(), fall + 10);
  EXPECT_EQ(game::ispawntimer.elapsed(), 5);
  EXPECT_GE(game::hspawntimer.elapsed(), 21000);
}

TEST_F(RunKeys, CoinsFootstepsStatus) {
  core::prefs::coins = 1;
  EXPECT_THAT(press(K_c), ElementsAre("1 coins"));
  core::prefs::coins = 250;
  EXPECT_THAT(press(K_c), ElementsAre("250 coins"));

  EXPECT_THAT(press(K_F1), ElementsAre("steps off"));
  EXPECT_EQ(game::footsteps, 0);
  run.forget();
  run.frames_for(1000);
  EXPECT_THAT(run.names(), IsEmpty());
  EXPECT_THAT(press(K_F1), ElementsAre("steps on"));

  player::points = 12;
  const std::pair<std::int64_t, std::string> lives[] = {
      {0, ""}, {1, " 1 life"}, {2, " 2 lives"}};
  for (const auto& [n, tail] : lives) {
    player::lives = n;
    EXPECT_THAT(press(K_s), ElementsAre("Current score: 12 points and are level 1. You need 13 more points to reach "
                                        "level 2." + tail));
  }
}

TEST_F(RunKeys, TurnsFlipsAndTheInventory) {
  run.random.script(1, 3, {3});
  press(K_RIGHT);
  EXPECT_THAT(run.names(), IsEmpty());  // already facing right
  press(K_LEFT);
  EXPECT_THAT(run.names(), ElementsAre("turn.ogg"));
  EXPECT_EQ(player::facing, core::globals::Left);
  press(K_LEFT);
  EXPECT_THAT(run.names(), IsEmpty());
  press(K_SPACE);
  EXPECT_THAT(run.names(), ElementsAre("flip3.ogg"));

  EXPECT_THAT(press(K_TAB), ElementsAre("Empty."));
  core::inventory::inv.give("warpbox", 1);
  core::inventory::inv.give("defuser", 1);
  EXPECT_THAT(press(K_TAB), ElementsAre("defuser: 1"));
  EXPECT_THAT(press(K_TAB), ElementsAre("warpbox: 1"));
}

TEST_F(RunKeys, ALaserAtMostEvery300Ms) {
  run.frames_for(500);
  // Held in place by a trap, so every shot starts from the same square.
  player::mousetrapped = true;
  player::traptimer.restart();
  player::facing = core::globals::Left;
  for (double at : {0.0, 150.0, 300.0, 450.0}) run.press(run.now_ms() + at, K_f);
  run.frames_for(600);
  ASSERT_EQ(core::weapon::weapons.size(), 2u);
  const auto& shot = core::weapon::weapons[0];
  EXPECT_EQ(shot.x, player::loc.x);
  EXPECT_EQ(shot.y, 0);
  EXPECT_EQ(shot.type, "laser");
  EXPECT_EQ(shot.direction, core::globals::Left);
  EXPECT_EQ(shot.loopsound, "loop.ogg");
}

TEST_F(RunKeys, SpeechRateOnMacOnly) {
  const auto rate = [] { return speech::as_number(speech::auto_::v().get_rate()); };
  EXPECT_THAT(press(K_F2), IsEmpty());
  EXPECT_EQ(core::prefs::mcrate, 250);

  fakes::NsssScope mac;  // "Darwin", where speech goes to the system voice
  speech::auto_::reset_voice();
  press(K_F2);
  EXPECT_EQ(core::prefs::mcrate, 250);
  for (int i = 0; i < 10; ++i) press(K_F3);
  EXPECT_EQ(core::prefs::mcrate, 600);
  press(K_F3);
  EXPECT_EQ(core::prefs::mcrate, 600);
  EXPECT_EQ(rate(), 600);
  press(K_F2);
  EXPECT_EQ(core::prefs::mcrate, 565);
  std::vector<std::string> said;
  for (const auto& line : mac.log()) {
    if (line.starts_with("start(")) said.push_back(line);
  }
  ASSERT_EQ(said.size(), 13u);
  EXPECT_EQ(said[0], "start(Speech rate set to 250 percent)");
  EXPECT_EQ(said[1], "start(Speech rate set to 285 percent)");
  EXPECT_EQ(said[11], "start(Speech rate set to 600 percent)");
  EXPECT_EQ(said[12], "start(Speech rate set to 565 percent)");
  speech::auto_::reset_voice();
}

}  // namespace
