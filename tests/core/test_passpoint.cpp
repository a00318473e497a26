// Pass points: each fires once, the first time the player's square lies past
// its own, with its cue, its statistic and a point, and then leaves the list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace passpoint = core::passpoint;
using core::playerstats::gs;
using gs_t = core::playerstats::game_stats;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class PassPoints : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  PassPoints() { run.begin_run(); }
};

TEST_F(PassPoints, FiresOnceWhenThePlayerIsPastItsSquare) {
  struct Case {
    const char* type;
    std::int64_t gs_t::*counter;
  };
  const Case cases[] = {{"hazard", &gs_t::avoided_hazards}, {"blade", &gs_t::avoided_blades}, {"door", nullptr},
                        {"wall", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    run.begin_run();
    gs = {};
    passpoint::spawn_passpoint(40, c.type);
    run.forget();
    player::loc = {40, 0};
    passpoint::passpointloop();  // on its square: nothing
    EXPECT_THAT(passpoint::passpoints, SizeIs(1));
    player::loc = {41, 4};  // one further, in the air: it fires
    for (int frame = 0; frame < 3; ++frame) passpoint::passpointloop();
    EXPECT_THAT(run.names(), testing::ElementsAre("passpoint.ogg"));
    EXPECT_EQ(run.heard("passpoint.ogg").at(0).sound.pan, 0);
    EXPECT_EQ(player::points, 1);
    EXPECT_EQ(gs.avoided_hazards, c.counter == &gs_t::avoided_hazards ? 1 : 0);
    EXPECT_EQ(gs.avoided_blades, c.counter == &gs_t::avoided_blades ? 1 : 0);
    EXPECT_THAT(passpoint::passpoints, IsEmpty());
  }
}

TEST_F(PassPoints, SeveralBehindThePlayerAllFireInOneCall) {
  passpoint::spawn_passpoint(10, "hazard");
  passpoint::spawn_passpoint(12, "blade");
  passpoint::spawn_passpoint(30, "hazard");
  player::loc = {20, 0};
  run.forget();
  passpoint::passpointloop();
  EXPECT_EQ(run.heard("passpoint.ogg").size(), 2u);
  EXPECT_EQ(player::points, 2);
  EXPECT_EQ(gs.avoided_hazards, 1);
  EXPECT_EQ(gs.avoided_blades, 1);
  ASSERT_THAT(passpoint::passpoints, SizeIs(1));
  EXPECT_EQ(passpoint::passpoints[0].x, 30);
}

// Ids are drawn with no check against the others. A pass point that fires
// takes only itself away: one sharing its id still waits for the player.
TEST_F(PassPoints, OneSharingTheIdOfAFiredOneStillFires) {
  run.random.script(100, 99999, {500, 500});
  passpoint::spawn_passpoint(10, "hazard");
  passpoint::spawn_passpoint(20, "hazard");
  player::loc = {15, 0};
  passpoint::passpointloop();
  ASSERT_THAT(passpoint::passpoints, SizeIs(1));
  EXPECT_EQ(passpoint::passpoints[0].x, 20);
  player::loc = {21, 0};
  passpoint::passpointloop();
  EXPECT_EQ(player::points, 2);
  EXPECT_EQ(gs.avoided_hazards, 2);
}

TEST_F(PassPoints, RemovalById) {
  run.random.script(100, 99999, {500, 600, 500});
  for (std::int64_t x : {10, 20, 30}) passpoint::spawn_passpoint(x, "door");
  passpoint::remove_passpoint_by_id(700);
  EXPECT_THAT(passpoint::passpoints, SizeIs(3));
  passpoint::remove_passpoint_by_id(500);
  ASSERT_THAT(passpoint::passpoints, SizeIs(1));
  EXPECT_EQ(passpoint::passpoints[0].x, 20);
}

}  // namespace
