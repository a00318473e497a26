// The run's spawn schedule, one frame at a time: which rules a level allows,
// where each puts its obstacle, the item names a level offers. The random
// source answers the low bound of every range unless scripted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/item.h"
#include "core/player.h"
#include "core/tutorial.h"
#include "core/wall_border.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace game = core::game;
using core::globals::Left;
using core::globals::Right;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// Each test starts from a fresh run with every rule due at once. Because the random source answers
// each range's low bound, the place every obstacle lands is a fixed square.
class Spawns : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  // Tests that loop over cases call start again for each case, so every case sees empty obstacle
  // lists and due timers of its own.
  Spawns() { start(); }
  // A fresh run with the player standing on 100 and every spawn timer long due.
  void start() {
    run.begin_run();
    player::loc = {100, 0};
    player::walktime = 1'000'000'000;
    // 60000 ms is above every interval the rules draw here (the largest, animalspawntime, is 30000
    // at its low bound), so a single frame fires each rule the level allows.
    run.clock.advance_ms(60000);
  }
  // What the frame's rules have put on the track, by kind.
  static std::vector<std::string> kinds() {
    std::vector<std::string> out;
    if (!core::hazard_object::hazards.empty()) out.push_back("hole");
    if (!core::blade::blades.empty()) out.push_back("blade");
    if (!core::door::doors.empty()) out.push_back("door");
    if (!core::animal::animals.empty()) out.push_back("horse");
    if (!core::boulder::boulders.empty()) out.push_back("boulder");
    if (!core::bomb::bombs.empty()) out.push_back("bomb");
    if (!core::item::items.empty()) out.push_back("item");
    if (!core::wall_border::walls.empty()) out.push_back("wall");
    return out;
  }
};

TEST_F(Spawns, WhatEachLevelAllows) {
  using K = std::vector<std::string>;
  // Each level adds to the one before: 2 adds the door, 3 the boulder and wall, 4 the horse, 5 the
  // blade.
  const std::pair<std::int64_t, K> cases[] = {
      {1, {"hole", "bomb", "item"}},
      {2, {"hole", "door", "bomb", "item"}},
      {3, {"hole", "door", "boulder", "bomb", "item", "wall"}},
      {4, {"hole", "door", "horse", "boulder", "bomb", "item", "wall"}},
      {5, {"hole", "blade", "door", "horse", "boulder", "bomb", "item", "wall"}},
  };
  for (const auto& [level, expected] : cases) {
    SCOPED_TRACE(level);
    // Without a fresh start, obstacles left from the previous level would show up in this case's
    // kinds.
    start();
    player::level = level;
    run.frame();
    EXPECT_EQ(kinds(), expected);
  }
}

TEST_F(Spawns, WhereEachRulePutsItsObstacle) {
  // Level 5 allows every rule. Each square below is the player's 100 plus an offset: the door
  // lands 30 ahead at 130, and the bomb 6 behind at 94.
  player::level = 5;
  run.frame();
  ASSERT_THAT(core::hazard_object::hazards, SizeIs(1));
  const auto& hole = core::hazard_object::hazards[0];
  EXPECT_EQ(std::vector<std::int64_t>({hole.minx, hole.maxx, hole.miny, hole.maxy}),
            std::vector<std::int64_t>({110, 112, -3, -3}));
  EXPECT_EQ(hole.type, "electric");
  EXPECT_EQ(core::blade::blades[0].x, 110);
  EXPECT_EQ(core::door::doors[0].x, 130);
  EXPECT_EQ(core::bomb::bombs[0].x, 94);
  EXPECT_EQ(core::item::items[0].x, 110);
  // slow_down is index 0 of the item list, which is what the low bound picks.
  EXPECT_EQ(core::item::items[0].name, "slow_down");
  EXPECT_EQ(core::wall_border::walls[0].x, 110);
  // The intervals drawn again, each from its own range.
  EXPECT_EQ(game::doortime, 15000);
  EXPECT_EQ(game::animalspawntime, 30000);
  EXPECT_EQ(game::boulderspawntime, 4000);
  EXPECT_EQ(game::wallspawntime, 5000);
}

// The side is drawn from 5..10. Side 5 puts horse and boulder 20 ahead at 120, with the boulder
// rolling Left toward the player. Any other side puts them 40 behind at 60, rolling Right.
TEST_F(Spawns, HorsesAndBouldersComeFromBehindUnlessSide5) {
  struct Case {
    std::int64_t side;
    std::int64_t x;
    int boulder_dir;
  };
  for (const Case& c : {Case{5, 120, Left}, Case{6, 60, Right}, Case{10, 60, Right}}) {
    SCOPED_TRACE(c.side);
    start();
    player::level = 4;
    // The horse and the boulder each draw a side, so the script holds c.side twice.
    run.random.script(5, 10, {c.side, c.side});
    // The counts before the frame let the checks below show that each range is asked twice, once
    // per obstacle, even though only one of the two squares is used.
    const int behind = run.random.asked(60, 80), ahead = run.random.asked(120, 130);
    run.frame();
    ASSERT_THAT(core::animal::animals, SizeIs(1));
    EXPECT_EQ(core::animal::animals[0].x, c.x);
    ASSERT_THAT(core::boulder::boulders, SizeIs(1));
    EXPECT_EQ(core::boulder::boulders[0].x, c.x);
    EXPECT_EQ(core::boulder::boulders[0].default_dir, c.boulder_dir);
    // Both squares are drawn whichever side is taken.
    EXPECT_EQ(run.random.asked(60, 80), behind + 2);
    EXPECT_EQ(run.random.asked(120, 130), ahead + 2);
  }
}

// At level 3 the horse rule is due but not allowed, so nothing appears. The first frame at level 4
// places the horse with no extra wait.
TEST_F(Spawns, ADueRuleWaitsForItsLevelAndComesInItsFirstFrame) {
  player::level = 3;
  run.frame();
  EXPECT_THAT(core::animal::animals, IsEmpty());
  run.frames_for(100);
  EXPECT_THAT(core::animal::animals, IsEmpty());
  player::level = 4;
  run.frame();
  EXPECT_THAT(core::animal::animals, SizeIs(1));
}

// Forcing the draw 0..last to last picks the final name of the level's list, which shows its
// length. Levels 1 and 2 end at mousetrap (10 names) and level 8 ends at hazard_storm (15).
TEST_F(Spawns, TheItemNamesALevelOffers) {
  struct Case {
    std::int64_t level;
    std::int64_t last;  // the index drawn is the list's last
    const char* name;
  };
  const Case cases[] = {{1, 9, "mousetrap"},     {2, 9, "mousetrap"},  {3, 10, "boulder_storm"},
                        {4, 11, "bomb_storm"},  {5, 12, "wall_storm"}, {7, 12, "wall_storm"},
                        {8, 14, "hazard_storm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    start();
    player::level = c.level;
    run.random.script(0, c.last, {c.last});
    run.frame();
    ASSERT_THAT(core::item::items, SizeIs(1));
    EXPECT_EQ(core::item::items[0].name, c.name);
  }
  // The whole list at level 8, in its order.
  std::vector<std::string> names;
  // Each index gets a fresh run with the draw forced to it. coin takes three of the fifteen
  // indexes and extra_points two.
  for (std::int64_t i = 0; i <= 14; ++i) {
    start();
    player::level = 8;
    run.random.script(0, 14, {i});
    run.frame();
    // A missing item shows up as "" in the failure message, so the vector keeps its 15 places.
    names.push_back(core::item::items.empty() ? "" : core::item::items[0].name);
  }
  EXPECT_THAT(names, ElementsAre("slow_down", "speed_up", "warpbox", "coin", "coin", "coin", "extra_points",
                                 "extra_points", "defuser", "mousetrap", "boulder_storm", "bomb_storm", "wall_storm",
                                 "door_storm", "hazard_storm"));
}

// In beta mode a debug line goes to Documents/bd_debug.log under home, so that folder is made
// first. The line names the player's 120, while the wall stands 10 ahead at 130.
TEST_F(Spawns, TheWallsDebugLineHoldsThePlayersSquare) {
  std::filesystem::create_directory(run.home / "Documents");
  core::globals::is_beta = true;
  player::loc = {120, 0};
  player::level = 3;
  run.frame();
  ASSERT_THAT(core::wall_border::walls, SizeIs(1));
  EXPECT_EQ(core::wall_border::walls[0].x, 130);
  EXPECT_THAT(run.home.read("Documents/bd_debug.log"), testing::HasSubstr("A wall just spawned at 120, 0, Ha!.\n"));
  // is_beta is a global, so it is reset here to keep later tests out of beta mode.
  core::globals::is_beta = false;
}

// A level-5 frame with the tutorial active places every kind except the hole and the item.
TEST_F(Spawns, ALessonHoldsBackTheHoleAndTheItem) {
  player::level = 5;
  core::tutorial::active = true;
  run.frame();
  EXPECT_THAT(kinds(), ElementsAre("blade", "door", "horse", "boulder", "bomb", "wall"));
}

}  // namespace
