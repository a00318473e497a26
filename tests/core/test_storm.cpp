// Storms: announced at once, then one obstacle of their kind at a time around
// the player, the first after a second, until their time is up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/gate.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/player.h"
#include "core/storm.h"
#include "core/wall_border.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace storm = core::storm;
using core::globals::Left;
using core::globals::Right;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// after advances the clock and then runs one storm pass. Spawns happen only inside stormloop, so
// these tests step storms without running frames.
class Storms : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  Storms() {
    run.begin_run();
    player::loc = {100, 0};
  }
  // One call is one pass, so a long step such as 15000 yields a single spawn rather than one per
  // elapsed interval.
  void after(double ms) {
    run.clock.advance_ms(ms);
    storm::stormloop();
  }
  // How many obstacles the storms have put down so far.
  static std::size_t obstacles() {
    // Gates are not counted here, even though a door storm also places one.
    return core::boulder::boulders.size() + core::bomb::bombs.size() + core::wall_border::walls.size() +
           core::door::doors.size() + core::hazard_object::hazards.size();
  }
};

// The first spawn comes at exactly 1000 ms: one pass at 999 places nothing, and the next, at 1000,
// places one bomb.
TEST_F(Storms, AnnouncedAtOnceFirstSpawnAfterASecond) {
  run.forget();
  storm::create_storm("bomb");
  EXPECT_THAT(run.texts(), ElementsAre("bomb storm!"));
  EXPECT_TRUE(run.said()[0].interrupt);
  EXPECT_THAT(run.names(), ElementsAre("warning.ogg"));
  after(999);
  EXPECT_THAT(core::bomb::bombs, IsEmpty());
  after(1);
  EXPECT_THAT(core::bomb::bombs, SizeIs(1));
}

TEST_F(Storms, WhereEachKindPutsItsObstacle) {
  struct Case {
    const char* kind;
    std::vector<std::int64_t> side;  // scripted for the draw 1..2
    std::int64_t lo, hi;             // the range of the drawn square
    std::function<void()> check;     // what lies on the track after the spawn
  };
  // With the player on 100 and the low bound drawn, side 1 puts a boulder 45 behind rolling Right
  // and side 2 puts one 15 ahead rolling Left. The door's 30 is an offset, putting it at 130 with
  // its gate 5 before it at 125.
  const Case cases[] = {
      {"boulder", {1}, 55, 85,
       [] {
         ASSERT_THAT(core::boulder::boulders, SizeIs(1));
         EXPECT_EQ(core::boulder::boulders[0].x, 55);
         EXPECT_EQ(core::boulder::boulders[0].default_dir, Right);
       }},
      {"boulder", {2}, 115, 145,
       [] {
         ASSERT_THAT(core::boulder::boulders, SizeIs(1));
         EXPECT_EQ(core::boulder::boulders[0].x, 115);
         EXPECT_EQ(core::boulder::boulders[0].default_dir, Left);
       }},
      {"bomb", {}, 85, 95,
       [] {
         ASSERT_THAT(core::bomb::bombs, SizeIs(1));
         EXPECT_EQ(core::bomb::bombs[0].x, 85);
       }},
      {"wall", {}, 115, 130,
       [] {
         ASSERT_THAT(core::wall_border::walls, SizeIs(1));
         EXPECT_EQ(core::wall_border::walls[0].x, 115);
         EXPECT_EQ(core::wall_border::walls[0].type, "glass");
       }},
      {"door", {}, 30, 60,
       [] {
         ASSERT_THAT(core::door::doors, SizeIs(1));
         EXPECT_EQ(core::door::doors[0].x, 130);
         ASSERT_THAT(core::gate::gates, SizeIs(1));
         EXPECT_EQ(core::gate::gates[0].x, 125);
       }},
      {"hazard", {}, 120, 150,
       [] {
         ASSERT_THAT(core::hazard_object::hazards, SizeIs(1));
         const auto& hole = core::hazard_object::hazards[0];
         EXPECT_EQ(std::vector<std::int64_t>({hole.minx, hole.maxx, hole.miny, hole.maxy}),
                   std::vector<std::int64_t>({120, 122, 0, 0}));
         EXPECT_EQ(hole.type, "electric");  // the cement's hazard
         EXPECT_TRUE(hole.ledge);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // begin_run clears the previous case's storm and obstacles, so the player's square must be set
    // again.
    run.begin_run();
    player::loc = {100, 0};
    // Only the boulder storm draws a side from 1..2.
    if (!c.side.empty()) run.random.script(1, 2, c.side);
    const int asked = run.random.asked(c.lo, c.hi);
    storm::create_storm(c.kind);
    after(1000);
    // Each spawn draws from the square's range exactly once.
    EXPECT_EQ(run.random.asked(c.lo, c.hi), asked + 1);
    c.check();
  }
  // Across all cases this range is asked once, only by the hazard storm. Its low bound 2 gives
  // maxx = minx + 2, that is 120..122.
  EXPECT_EQ(run.random.asked(2, 4), 1) << "the hole's extent";
}

// At the low bound the drawn square is 490 + 120 = 610, past the floor, so nothing spawns. The
// storm still lives and redraws its interval as though it had spawned.
TEST_F(Storms, AHazardStormPastTheLastSurfaceSpawnsNothing) {
  player::loc = {490, 0};  // the floor ends at 500: every square drawn lies past it
  storm::create_storm("hazard");
  after(1000);
  EXPECT_THAT(core::hazard_object::hazards, IsEmpty());
  ASSERT_THAT(storm::storms, SizeIs(1));
  EXPECT_EQ(storm::storms[0].actiontime, 700) << "drawn again as after a spawn";
  player::loc = {100, 0};
  after(700);
  EXPECT_THAT(core::hazard_object::hazards, SizeIs(1));
}

// The powertime is not scripted, so it takes its low bound of 15000. Spawns fall at 1000 and 6000,
// then every 700 from 6700 to 14400 (12 more), for 14 in all.
TEST_F(Storms, NextSpawnsAtTheDrawnIntervalUntilItsTimeIsUp) {
  run.random.script(700, 5000, {5000});
  storm::create_storm("wall");
  EXPECT_EQ(storm::storms[0].powertime, 15000);
  after(1000);
  after(4999);
  EXPECT_EQ(obstacles(), 1u);
  after(1);
  EXPECT_EQ(obstacles(), 2u);
  // Then every 700 ms (the low bound), in 5 ms frames: 6700 .. 14400.
  for (int t = 6005; t <= 14995; t += 5) after(5);
  EXPECT_EQ(obstacles(), 14u);
  // At 14999 the storm is not yet removing. At 15000 it is flagged but still kept in the list
  // until the next pass.
  after(4);
  EXPECT_FALSE(storm::storms[0].removing);
  after(1);  // 15000 since it began
  ASSERT_THAT(storm::storms, SizeIs(1));
  EXPECT_TRUE(storm::storms[0].removing);
  // Dropped in the next pass; its last step is not due, so nothing more.
  after(1);
  EXPECT_THAT(storm::storms, IsEmpty());
  EXPECT_EQ(obstacles(), 14u);
}

// The pass at 15000 spawns the bomb due since 1000 and flags the storm. The pass 700 later drops
// it, and its next step is due by then, so one more bomb is placed.
TEST_F(Storms, TheLastStepOfADroppedStormSpawnsWhenDue) {
  storm::create_storm("bomb");
  after(15000);  // spawns and ends in one step
  EXPECT_THAT(core::bomb::bombs, SizeIs(1));
  after(700);
  EXPECT_THAT(storm::storms, IsEmpty());
  EXPECT_THAT(core::bomb::bombs, SizeIs(2));
}

// An unknown kind is announced the same way but never spawns. It is gone by 20000 ms, past its
// 15000 powertime.
TEST_F(Storms, AnUnknownKindIsAnnouncedSpawnsNothingAndEnds) {
  run.forget();
  storm::create_storm("rain");
  EXPECT_THAT(run.texts(), ElementsAre("rain storm!"));
  for (int i = 0; i < 20; ++i) after(1000);
  EXPECT_EQ(obstacles(), 0u);
  EXPECT_THAT(storm::storms, IsEmpty());
}

// The wall storm draws 15000 and the bomb storm 30000. In the pass that drops the wall storm, the
// bomb storm still spawns a bomb.
TEST_F(Storms, TwoAtOnceAndTheSecondStepsWhenTheFirstIsDropped) {
  run.random.script(15000, 30000, {15000, 30000});
  storm::create_storm("wall");
  storm::create_storm("bomb");
  after(15000);
  ASSERT_TRUE(storm::storms[0].removing);
  const auto bombs = core::bomb::bombs.size();
  after(700);
  ASSERT_THAT(storm::storms, SizeIs(1));
  EXPECT_EQ(storm::storms[0].type, "bomb");
  EXPECT_EQ(core::bomb::bombs.size(), bombs + 1);
}

}  // namespace
