// Enter over each good, the defuser's reach, and the end of a neutralizer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/game.h"
#include "core/gate.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/map.h"
#include "core/player.h"
#include "core/wall_border.h"
#include "dazuz/dazuz.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace game = core::game;
using core::inventory::inv;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Each test starts a run with the player on square 40 at ground level, so every effect below is
// measured from there.
class UseItems : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  UseItems() {
    run.begin_run();
    player::loc = {40, 0};
  }
  // Uses the only good of the inventory; what was heard and said.
  std::pair<std::vector<std::string>, std::vector<std::string>> use(const std::string& good) {
    // Clearing the inventory and setting the cursor to 0 makes the given good the selected one.
    // Giving two lets a later has_item of 1 show that exactly one unit was used. Forgetting first
    // leaves only use_item's own sounds and speech in the result.
    inv.clear_inventory();
    inv.index = 0;
    inv.give(good, 2);
    run.forget();
    game::use_item();
    return {run.names(), run.texts()};
  }
};

TEST_F(UseItems, EachGood) {
  using V = std::vector<std::string>;
  // A dropped bomb is silent and lands on the player's square with a stored height of 20.
  // spawn_bomb stores its second argument plus 20, so spawn_bomb(30, -12) below gives height 8.
  EXPECT_EQ(use("bomb"), (std::pair{V{}, V{}}));
  ASSERT_EQ(core::bomb::bombs.size(), 1u);
  EXPECT_EQ(core::bomb::bombs[0].x, 40);
  EXPECT_EQ(core::bomb::bombs[0].y, 20);
  EXPECT_EQ(inv.has_item("bomb"), 1);

  EXPECT_EQ(use("extra_life"), (std::pair{V{"extralife.ogg"}, V{}}));
  EXPECT_EQ(player::lives, 1);
  EXPECT_EQ(inv.has_item("extra_life"), 1);

  // The warp box moves the player 10 squares back, from 40 to 30.
  EXPECT_EQ(use("warpbox"), (std::pair{V{"warp.ogg"}, V{}}));
  EXPECT_EQ(player::loc.x, 30);
  EXPECT_EQ(inv.has_item("warpbox"), 1);

  core::bomb::spawn_bomb(30, -12);  // 8 up
  // Reach is the horizontal distance plus the height, at most 8. The bomb on 30 at height 8 is 0 +
  // 8 = 8 from the player on 30, so it is defused.
  EXPECT_EQ(use("defuser"), (std::pair{V{"defuse.ogg"}, V{}}));
  EXPECT_EQ(core::bomb::bombs.size(), 1u);  // the one dropped at 40 is 30 away
  EXPECT_EQ(inv.has_item("defuser"), 1);

  // The neutralizer's timer starts from zero at the moment of use.
  EXPECT_EQ(use("neutralizer"), (std::pair{V{"neutralizeuse.ogg"}, V{}}));
  EXPECT_TRUE(player::neutralizer);
  EXPECT_EQ(player::ntimer.elapsed(), 0);
  EXPECT_EQ(inv.has_item("neutralizer"), 1);
  // The second is refused while the first works: nothing used up.
  run.clock.advance_ms(400);
  run.forget();
  game::use_item();
  EXPECT_THAT(run.texts(), ElementsAre("There is a neutralizer already active!"));
  EXPECT_THAT(run.names(), IsEmpty());
  EXPECT_EQ(player::ntimer.elapsed(), 400);
  EXPECT_EQ(inv.has_item("neutralizer"), 1);

  // A coin has no use: nothing is heard or said and both units stay.
  EXPECT_EQ(use("coin"), (std::pair{V{}, V{}}));
  EXPECT_EQ(inv.has_item("coin"), 2);
}

TEST_F(UseItems, NothingToUse) {
  game::use_item();
  EXPECT_THAT(run.texts(), ElementsAre("no items"));
  // The cursor past the last entry: nothing done, nothing said.
  inv.give("bomb", 1);
  inv.give("warpbox", 1);
  // Index 1 selects the warpbox. Using its only unit removes the entry and leaves the cursor at 1,
  // past the end, so the second use_item finds nothing.
  inv.index = 1;
  game::use_item();
  run.forget();
  game::use_item();
  EXPECT_THAT(run.texts(), IsEmpty());
  EXPECT_THAT(run.names(), IsEmpty());
  EXPECT_EQ(inv.has_item("bomb"), 1);
}

// Each pair is a square and a height. Passing height minus 20 makes the stored y equal the height.
// Reach is horizontal distance plus height at most 8: (37, 5) is 3 + 5 = 8 and goes, (37, 6) is 9
// and stays.
TEST_F(UseItems, DefuseReachesEightSquaresHeightIncluded) {
  const std::pair<std::int64_t, std::int64_t> bombs[] = {
      {48, 0}, {49, 0}, {40, 8}, {40, 9}, {37, 5}, {37, 6}, {32, 0}, {31, 0}};
  for (const auto& [x, height] : bombs) core::bomb::spawn_bomb(x, height - 20);
  game::defuse(40, 0);
  std::vector<std::pair<std::int64_t, std::int64_t>> left;
  for (const auto& b : core::bomb::bombs.items()) left.emplace_back(b->x, b->y);
  EXPECT_THAT(left, ElementsAre(std::pair{49, 0}, std::pair{40, 9}, std::pair{37, 6}, std::pair{31, 0}));
}

// Return uses the selected warpbox in the first frame, moving the player from 5 to -5. The next
// frame brings the position back to 0.
TEST_F(UseItems, AWarpBoxNearTheStartIsClampedInTheNextFrame) {
  player::loc = {5, 0};
  inv.give("warpbox", 1);
  run.press(run.now_ms(), dazuz::K_RETURN);
  run.frame();
  EXPECT_EQ(player::loc.x, -5);
  run.frame();
  EXPECT_EQ(player::loc.x, 0);
}

// When the neutralizer runs out, boulders, bombs, horses and the blade are cleared, while the wall
// and door stay and exactly one gate is found.
TEST_F(UseItems, TheNeutralizersEnd) {
  for (int i = 0; i < 3; ++i) core::boulder::spawn_boulder(60 + i, 0, 1);
  run.random.script(111, 999, {500, 500});  // two bombs sharing an id
  for (int i = 0; i < 2; ++i) core::bomb::spawn_bomb(70 + i, 0);
  for (int i = 0; i < 4; ++i) core::animal::spawn_animal(80 + i, 0, "horse");
  core::blade::spawn_blade(90, 0);
  core::wall_border::spawn_wall(95, 0);
  core::door::spawn_door(100, 0);
  inv.give("neutralizer", 1);
  game::use_item();
  // After 995 ms the neutralizer is still on and the boulders remain; the single next frame ends
  // it.
  run.frames_for(995);
  EXPECT_EQ(core::boulder::boulders.size(), 3u);
  run.forget();
  run.frame();
  EXPECT_FALSE(player::neutralizer);
  EXPECT_EQ(run.heard("neutralize.ogg").size(), 1u);
  EXPECT_TRUE(core::boulder::boulders.empty());
  EXPECT_TRUE(core::bomb::bombs.empty());
  EXPECT_TRUE(core::animal::animals.empty());
  EXPECT_TRUE(core::blade::blades.empty());
  EXPECT_EQ(core::wall_border::walls.size(), 1u);
  EXPECT_EQ(core::door::doors.size(), 1u);
  EXPECT_EQ(core::gate::gates.size(), 1u);
  // The end sound plays once only and is not repeated in later frames.
  run.frames_for(2000);
  EXPECT_EQ(run.heard("neutralize.ogg").size(), 1u);
}

}  // namespace
