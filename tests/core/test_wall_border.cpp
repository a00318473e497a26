// Glass walls: a wall kills the player who reaches its square, whatever his
// height or stance, and stays; the sonar finds walls by their square. The
// player's deaths are seen through extra lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/wall_border.h"
#include "platform/random.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace wall = core::wall_border;
using core::playerstats::gs;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// Ten lives let each kill use up an extra life instead of ending the run, so kills can be counted
// through used_lives.
class GlassWalls : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  GlassWalls() {
    run.begin_run();
    player::lives = 10;
  }
  // Places the player and runs one wallloop. It reports a kill if used_lives went up, then stands
  // the player back up so the next call starts from standing.
  bool kills_at(std::int64_t x, std::int64_t y = 0, bool ducking = false) {
    player::loc = {x, y};
    player::ducking = ducking;
    const auto before = gs.used_lives;
    wall::wallloop();
    player::ducking = false;
    return gs.used_lives > before;
  }
};

TEST_F(GlassWalls, KillsFromItsSquareOnInTheAirOrDuckingAndStays) {
  wall::spawn_wall(40, 0);
  EXPECT_FALSE(kills_at(39));
  EXPECT_TRUE(kills_at(40));
  // The extra life moved him back from 40 to 30.
  EXPECT_EQ(player::loc.x, 30) << "the extra life took him back";
  EXPECT_TRUE(kills_at(40, 4));
  EXPECT_TRUE(kills_at(40, 0, true));
  // Square 41 kills too, so the kill is not limited to the wall's exact square.
  EXPECT_TRUE(kills_at(41));
  // Kills do not remove the wall.
  EXPECT_THAT(wall::walls, SizeIs(1));
}

TEST_F(GlassWalls, AGlassWallWithAPassPointOnItsSquare) {
  wall::spawn_wall(35, 0);
  EXPECT_EQ(wall::walls[0].type, "glass");
  ASSERT_THAT(core::passpoint::passpoints, SizeIs(1));
  EXPECT_EQ(core::passpoint::passpoints[0].x, 35);
  const auto& kind = core::passpoint::passpoints[0].type;
  EXPECT_NE(kind, "hazard");
  EXPECT_NE(kind, "blade");
  wall::clear_walls();
  EXPECT_THAT(wall::walls, IsEmpty());
  // clear_walls removes only walls. The pass point spawned with the wall stays.
  EXPECT_THAT(core::passpoint::passpoints, SizeIs(1)) << "the pass point outlives the wall";
}

// The draws of a wall, in order: its pass point's id, then its own.
TEST_F(GlassWalls, ThePassPointsIdIsDrawnFirst) {
  // Records each requested range and returns lo plus the number of draws so far. That gives
  // 100+1=101 for the first draw and 111+2=113 for the second, which shows their order.
  std::vector<std::pair<std::int64_t, std::int64_t>> asked;
  platform::set_random_source([&](std::int64_t lo, std::int64_t hi) {
    asked.emplace_back(lo, hi);
    return lo + static_cast<std::int64_t>(asked.size());
  });
  wall::spawn_wall(35, 0);
  platform::set_random_source(nullptr);
  using Range = std::pair<std::int64_t, std::int64_t>;
  EXPECT_THAT(asked, testing::ElementsAre(Range{100, 99999}, Range{111, 999999}));
  EXPECT_EQ(core::passpoint::passpoints[0].id, 101);
  EXPECT_EQ(wall::walls[0].id, 113);
}

TEST_F(GlassWalls, FoundByExactSquareAndHeight) {
  EXPECT_EQ(wall::is_on_wall(30, 0), nullptr);
  wall::spawn_wall(50, 0);
  wall::spawn_wall(30, 0);
  wall::spawn_wall(30, 0);
  const auto found = wall::is_on_wall(30, 0);
  ASSERT_NE(found, nullptr);
  // Two walls share (30, 0). The search returns walls[1], the earlier of the two.
  EXPECT_EQ(found.get(), &wall::walls[1]) << "the first in the list";
  EXPECT_EQ(wall::is_on_wall(30, 5), nullptr);
  EXPECT_EQ(wall::is_on_wall(31, 0), nullptr);
}

TEST_F(GlassWalls, RemovalByIdTakesEveryWallSharingIt) {
  // The walls at 10, 20, 30 and 40 get ids 700, 800, 800 and 900. 500 matches none of them, and
  // 800 removes both the wall at 20 and the wall at 30.
  run.random.script(111, 999999, {700, 800, 800, 900});
  for (std::int64_t x : {10, 20, 30, 40}) wall::spawn_wall(x, 0);
  wall::destroy_wall(500);
  EXPECT_THAT(wall::walls, SizeIs(4));
  wall::destroy_wall(800);
  ASSERT_THAT(wall::walls, SizeIs(2));
  EXPECT_EQ(wall::walls[0].x, 10);
  EXPECT_EQ(wall::walls[1].x, 40);
}

}  // namespace
