// Hazard holes: deadly on the squares strictly inside their span, at ground
// level, for the player and for horses; each sounds as an ambience over its
// span and drops a pass point past its far end. The player's deaths are seen
// through extra lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/animal.h"
#include "core/hazard_object.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/sound_source.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace hazard = core::hazard_object;
using core::playerstats::gs;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class HazardHoles : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  HazardHoles() {
    run.begin_run();
    player::lives = 10;
  }
  // Whether one pass over the holes with the player at (x, y) kills him.
  bool kills_at(std::int64_t x, std::int64_t y = 0) {
    player::loc = {x, y};
    const auto before = gs.used_lives;
    hazard::hazardcheckloop();
    return gs.used_lives > before;
  }
};

TEST_F(HazardHoles, DeadlyOnlyStrictlyInsideTheSpanOnTheGround) {
  struct Case {
    std::int64_t minx, maxx;
    std::vector<std::int64_t> deadly;
  };
  for (const Case& c : {Case{20, 22, {21}}, Case{20, 24, {21, 22, 23}}, Case{20, 21, {}}}) {
    hazard::clear_hazards();
    hazard::spawn_hazard(c.minx, c.maxx, -3, -3);
    std::vector<std::int64_t> deadly;
    for (std::int64_t x = 18; x <= 26; ++x) {
      if (kills_at(x)) deadly.push_back(x);
    }
    EXPECT_EQ(deadly, c.deadly) << c.minx << ".." << c.maxx;
  }
  hazard::spawn_hazard(20, 22, -3, -3);
  EXPECT_FALSE(kills_at(21, 1)) << "in the air above it";
  EXPECT_TRUE(kills_at(21, 0)) << "landed in it";
}

TEST_F(HazardHoles, AnAmbienceOverItsSpanAndAPassPointPastItsEnd) {
  hazard::spawn_hazard(20, 22, -3, -3, "fire1");
  const auto& hole = hazard::hazards[0];
  EXPECT_EQ(hole.type, "fire1");
  EXPECT_TRUE(hole.ledge);
  ASSERT_FALSE(core::sound_source::sources.empty());
  const auto& area = *core::sound_source::sources.back();
  EXPECT_EQ(area.soundfile, "loopfire1.ogg");
  EXPECT_EQ(std::vector<std::int64_t>({area.lx, area.rx, area.miny, area.maxy}),
            std::vector<std::int64_t>({20, 22, -3, -3}));
  hazard::spawn_hazard(40, 43, -3, -3, "lava", false);
  EXPECT_FALSE(hazard::hazards[1].ledge);
  EXPECT_EQ(core::sound_source::sources.back()->soundfile, "looplava.ogg");
  // The pass point stands on 23 and fires on 24; the hole stays.
  ASSERT_THAT(core::passpoint::passpoints, SizeIs(2));
  EXPECT_EQ(core::passpoint::passpoints[0].x, 23);
  EXPECT_EQ(core::passpoint::passpoints[0].type, "hazard");
  player::loc = {23, 0};
  core::passpoint::passpointloop();
  EXPECT_EQ(gs.avoided_hazards, 0);
  player::loc = {24, 0};
  core::passpoint::passpointloop();
  EXPECT_EQ(gs.avoided_hazards, 1);
  EXPECT_EQ(player::points, 1);
  EXPECT_THAT(hazard::hazards, SizeIs(2));
}

TEST_F(HazardHoles, AHoleBehindThePlayerStillKillsOneSentBack) {
  hazard::spawn_hazard(20, 24, -3, -3, "chasm2");
  EXPECT_FALSE(kills_at(30));
  EXPECT_TRUE(kills_at(22));
  EXPECT_TRUE(kills_at(22)) << "the hole stays after a kill";
}

TEST_F(HazardHoles, KillsRunningHorsesInsideNotLyingOnes) {
  hazard::spawn_hazard(20, 24, -3, -3, "fire1");
  player::loc = {100, 0};
  for (std::int64_t x : {20, 22, 23, 26}) core::animal::spawn_animal(x, 0, "horse");
  core::animal::spawn_animal(22, 1, "horse");  // above the ground
  core::animal::animals[2].die("bomb");        // the one on 23 already lies there
  run.forget();
  hazard::hazardcheckloop();
  EXPECT_THAT(run.names(), ElementsAre("fire1hit.ogg", "horsedeath.ogg"));
  std::vector<bool> dead;
  for (const auto& a : core::animal::animals.items()) dead.push_back(a->dead);
  EXPECT_THAT(dead, ElementsAre(false, true, true, false, false));
  run.forget();
  hazard::hazardcheckloop();
  EXPECT_THAT(run.names(), IsEmpty()) << "a dead horse is not killed again";
}

}  // namespace
