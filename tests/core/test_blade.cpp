// Swinging blades: each swings at its own pace, and only at the moment of a
// swing kills the player and the live horses on its square at its height.
// The player's deaths are seen through extra lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "core/animal.h"
#include "core/blade.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace blade = core::blade;
using core::playerstats::gs;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class Blades : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  Blades() {
    run.begin_run();
    player::lives = 10;
    player::loc = {38, 0};
  }
  void after(double ms) {
    run.clock.advance_ms(ms);
    blade::bladeloop();
  }
};

TEST_F(Blades, SwingsAtItsOwnPaceFromItsBuilding) {
  run.random.script(400, 900, {650});
  blade::spawn_blade(40, 0);
  EXPECT_EQ(blade::blades[0].swingtime, 650);
  EXPECT_THAT(run.names(), IsEmpty()) << "building it plays nothing";
  after(649);
  EXPECT_THAT(run.names(), IsEmpty());
  after(1);
  EXPECT_THAT(run.names(), ElementsAre("blade.ogg"));
  EXPECT_EQ(run.heard("blade.ogg")[0].sound.pan, 40);
  after(649);
  after(1);
  EXPECT_EQ(run.heard("blade.ogg").size(), 2u);
}

TEST_F(Blades, KillsOnlyAtTheSwingOnItsSquareAtItsHeight) {
  blade::spawn_blade(40, 0);  // swings every 400 ms
  player::loc = {40, 0};
  after(399);
  EXPECT_EQ(gs.used_lives, 0) << "between swings the square is safe";
  player::loc = {40, 2};
  after(1);
  EXPECT_EQ(gs.used_lives, 0) << "in the air at the swing";
  player::loc = {40, 0};
  after(400);
  EXPECT_EQ(gs.used_lives, 1);
  EXPECT_EQ(player::loc.x, 30);
  // Behind the player the blade swings on and kills him again when he comes back.
  player::loc = {40, 0};
  after(400);
  EXPECT_EQ(gs.used_lives, 2);
}

TEST_F(Blades, KillsTheLiveHorsesOnItsSquareAtTheSwing) {
  blade::spawn_blade(40, 0);
  player::loc = {100, 0};
  core::animal::spawn_animal(40, 0, "horse");
  core::animal::spawn_animal(40, 1, "horse");
  core::animal::spawn_animal(41, 0, "horse");
  after(200);
  EXPECT_THAT(run.names(), IsEmpty()) << "a horse on its square between swings is unharmed";
  run.forget();
  after(200);
  EXPECT_THAT(run.names(), ElementsAre("blade.ogg", "bladehit.ogg", "horsedeath.ogg"));
  EXPECT_TRUE(core::animal::animals[0].dead);
  EXPECT_FALSE(core::animal::animals[1].dead);
  EXPECT_FALSE(core::animal::animals[2].dead);
}

TEST_F(Blades, ItsPassPointOutlivesIt) {
  blade::spawn_blade(40, 0);
  blade::spawn_blade(60, 0);
  ASSERT_THAT(core::passpoint::passpoints, SizeIs(2));
  EXPECT_EQ(core::passpoint::passpoints[0].x, 41);
  EXPECT_EQ(core::passpoint::passpoints[0].type, "blade");
  blade::kill_all_blades();
  EXPECT_THAT(blade::blades, IsEmpty());
  blade::kill_all_blades();
  player::loc = {41, 0};
  core::passpoint::passpointloop();
  EXPECT_EQ(gs.avoided_blades, 0);
  player::loc = {42, 0};
  core::passpoint::passpointloop();
  EXPECT_EQ(gs.avoided_blades, 1);
}

}  // namespace
