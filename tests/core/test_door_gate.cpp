// Locked doors and their gates: a door bars its square until its gate, five
// squares before it, is switched with Space; the gate counts every switch,
// the door opens once and leaves a coin. The player's deaths are seen through
// extra lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/door.h"
#include "core/gate.h"
#include "core/globals.h"
#include "core/item.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "dazuz/dazuz.h"
#include "support/run_harness.h"

using namespace dazuz;  // key codes
namespace player = core::player;
namespace door = core::door;
namespace gate = core::gate;
using core::playerstats::gs;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class DoorsAndGates : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  DoorsAndGates() {
    run.begin_run();
    player::lives = 10;
    player::loc = {10, 0};
    player::walktime = 1'000'000'000;  // the player stands where the test puts him
  }
  // Space pressed in one frame and let go in the next.
  void space() {
    run.press(run.now_ms(), K_SPACE);
    run.frame();
    run.frame();
  }
  bool sounding(std::int64_t id) { return core::globals::p().get_item(id) != nullptr; }
};

TEST_F(DoorsAndGates, ADoorComesWithItsGateAndPassPointFromSquare21On) {
  door::spawn_door(20, 0);
  EXPECT_THAT(door::doors, IsEmpty());
  EXPECT_THAT(gate::gates, IsEmpty());
  EXPECT_THAT(core::passpoint::passpoints, IsEmpty());
  EXPECT_THAT(run.names(), IsEmpty());

  run.random.script(1, 2, {2, 1});
  player::loc = {13, 0};
  door::spawn_door(21, 0);
  ASSERT_THAT(door::doors, SizeIs(1));
  ASSERT_THAT(gate::gates, SizeIs(1));
  EXPECT_TRUE(door::doors[0].is_locked);
  EXPECT_EQ(gate::gates[0].x, 16);
  EXPECT_EQ(gate::gates[0].door.get(), &door::doors[0]);
  ASSERT_THAT(core::passpoint::passpoints, SizeIs(1));
  EXPECT_EQ(core::passpoint::passpoints[0].x, 21);
  EXPECT_EQ(core::passpoint::passpoints[0].type, "door");
  // The door's loop first, then its gate's, each looping at its square.
  EXPECT_THAT(run.names(), ElementsAre("door2.ogg", "gate1.ogg"));
  EXPECT_TRUE(run.heard("door2.ogg")[0].sound.looped);
  EXPECT_EQ(run.heard("gate1.ogg")[0].sound.pan, 60);  // 3 squares to the right
}

TEST_F(DoorsAndGates, ALockedDoorKillsOnItsSquareEvenInTheAir) {
  door::spawn_door(50, 0);
  struct Case {
    std::int64_t x, y;
    bool dies;
  };
  for (const Case& c : {Case{49, 0, false}, Case{50, 0, true}, Case{50, 3, true}, Case{60, 0, true}}) {
    player::loc = {c.x, c.y};
    const auto before = gs.used_lives;
    door::doorloop();
    EXPECT_EQ(gs.used_lives - before, c.dies ? 1 : 0) << c.x << ", " << c.y;
  }
  EXPECT_THAT(door::doors, SizeIs(1)) << "a kill leaves the door where it is";
}

TEST_F(DoorsAndGates, SpaceSwitchesEveryGateWithin4AndNoneAt5) {
  run.random.count_up(100, 9999);
  struct Case {
    std::int64_t gx, gy;
    bool reached;
  };
  // The player stands on (30, 0), every door ahead of him; a door at gx + 5
  // puts its gate on gx.
  const Case cases[] = {{26, 0, true}, {34, 0, true}, {32, 2, true}, {27, 2, false}, {35, 0, false}, {33, 2, false}};
  for (const auto& c : cases) door::spawn_door(c.gx + 5, c.gy);
  player::loc = {30, 0};
  run.forget();
  space();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(!door::doors[i].is_locked, cases[i].reached) << cases[i].gx << ", " << cases[i].gy;
  }
  EXPECT_EQ(gs.unlocked_gates, 3);
  EXPECT_THAT(run.heard("doorcheck.ogg"), SizeIs(3));
  EXPECT_THAT(run.heard("success.ogg"), SizeIs(3));
}

TEST_F(DoorsAndGates, TheChainFromSpaceToTheCoin) {
  run.random.script(1, 3, {1, 3});
  door::spawn_door(50, 0);
  const auto door_loop = door::doors[0].snd, gate_loop = gate::gates[0].snd;
  player::loc = {47, 0};
  run.forget();
  space();
  // The flip, then the gate's check at the gate, the door's opening at the
  // door and the success cue.
  EXPECT_THAT(run.names(),
              ElementsAre("flip1.ogg", "doorcheck.ogg", "gateopen3.ogg", "success.ogg", "coin.ogg"));
  EXPECT_EQ(run.heard("doorcheck.ogg")[0].sound.pan, -40);
  EXPECT_EQ(run.heard("gateopen3.ogg")[0].sound.pan, 60);
  EXPECT_FALSE(sounding(door_loop));
  EXPECT_FALSE(sounding(gate_loop));
  EXPECT_EQ(gs.unlocked_gates, 1);
  ASSERT_THAT(core::item::items, SizeIs(1));
  EXPECT_EQ(core::item::items[0].name, "coin");
  EXPECT_EQ(core::item::items[0].x, 55);
  EXPECT_EQ(core::item::items[0].y, 0);

  // Again: the gate checks and counts once more, the open door does nothing.
  run.forget();
  space();
  EXPECT_THAT(run.names(), ElementsAre(testing::StartsWith("flip"), "doorcheck.ogg"));
  EXPECT_EQ(gs.unlocked_gates, 2);
  EXPECT_THAT(core::item::items, SizeIs(1));

  // The open door lets the player through and stays listed.
  player::loc = {51, 0};
  const auto before = gs.used_lives;
  door::doorloop();
  EXPECT_EQ(gs.used_lives, before);
  EXPECT_THAT(door::doors, SizeIs(1));
}

TEST_F(DoorsAndGates, AGateStillOpensItsDoorAfterTheDoorsAreCleared) {
  door::spawn_door(50, 0);
  const auto kept = door::doors.items()[0];
  door::clear_doors();
  ASSERT_THAT(gate::gates, SizeIs(1));
  gate::gates[0].activate();
  EXPECT_FALSE(kept->is_locked);
  EXPECT_EQ(gs.unlocked_gates, 1);
  EXPECT_THAT(core::item::items, SizeIs(1));
}

TEST_F(DoorsAndGates, ClearingStopsTheLockedDoorsSoundsOnly) {
  run.random.count_up(100, 9999);
  for (std::int64_t x : {30, 40, 50}) door::spawn_door(x, 0);
  door::doors[1].unlock();
  std::vector<std::int64_t> loops;
  for (const auto& d : door::doors.items()) loops.push_back(d->snd);
  door::clear_doors();
  EXPECT_THAT(door::doors, IsEmpty());
  for (auto id : loops) EXPECT_FALSE(sounding(id));
  EXPECT_THAT(gate::gates, SizeIs(3)) << "gates go with the run's reset, not with the doors";
}

TEST_F(DoorsAndGates, RemoveGateTakesEveryGateOnThatSquare) {
  door::spawn_door(50, 0);
  door::spawn_door(50, 0);
  door::spawn_door(60, 0);
  gate::remove_gate(44, 0);
  EXPECT_THAT(gate::gates, SizeIs(3));
  gate::remove_gate(45, 0);
  ASSERT_THAT(gate::gates, SizeIs(1));
  EXPECT_EQ(gate::gates[0].x, 55);
  EXPECT_THAT(door::doors, SizeIs(3));
}

}  // namespace
