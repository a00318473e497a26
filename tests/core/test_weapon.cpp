// Laser shots: a shot flies a square every 65 ms for six moves, smashing
// every glass wall and boulder within 3 of it on the way, and is gone after
// the hit tests of its sixth move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/boulder.h"
#include "core/globals.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/wall_border.h"
#include "core/weapon.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace weapon = core::weapon;
using core::globals::Left;
using core::globals::Right;
using core::playerstats::gs;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class LaserShots : public ::testing::Test {
 protected:
  // The pump step is 0 ms. Time passes only through the harness clock that the tests move
  // themselves.
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  LaserShots() {
    run.begin_run();
    player::loc = {50, 0};
  }
  // Moves the clock, then runs one weaponloop, so any move that has come due is made and its hits
  // are tested.
  void after(double ms) {
    run.clock.advance_ms(ms);
    weapon::weaponloop();
  }
  // Fires a laser from the player's square. nullopt fires it without a loop sound.
  void fire(int dir = Right, std::optional<std::string> loop = "loop.ogg") {
    weapon::spawn_weapon(50, 0, "laser", dir, loop);
  }
};

TEST_F(LaserShots, FliesSixMovesAndGoesAfterTheLast) {
  // Clears the recorded sounds, so only those started by fire() are listed.
  run.forget();
  fire();
  EXPECT_THAT(run.names(), ElementsAre("laserfire.ogg", "laser_loop.ogg"));
  // The loop's handle is kept so the test can later check that the item is gone.
  const auto loop = weapon::weapons[0].loop;
  EXPECT_TRUE(run.heard("laser_loop.ogg")[0].sound.looped);
  std::vector<std::int64_t> squares;
  // At 64 ms into each move the shot is still there. At 65 ms it moves, reaching squares 51 to 55,
  // and the sixth move at 390 ms removes it.
  for (int move = 1; move <= 6; ++move) {
    after(64);
    ASSERT_THAT(weapon::weapons, SizeIs(1)) << move;
    after(1);
    if (!weapon::weapons.empty()) {
      squares.push_back(weapon::weapons[0].x);
      EXPECT_EQ(core::globals::p().get_item(loop)->minx, weapon::weapons[0].x) << "the loop follows the shot";
    }
  }
  EXPECT_THAT(squares, ElementsAre(51, 52, 53, 54, 55)) << "the sixth move removes it";
  EXPECT_THAT(weapon::weapons, IsEmpty());
  EXPECT_EQ(core::globals::p().get_item(loop), nullptr);
}

TEST_F(LaserShots, SmashesWallsAndBouldersWithin3OfIt) {
  struct Case {
    std::int64_t x, y;
    bool smashed_at_once;
  };
  // (53,0) and (47,0) are 3 away and are hit. (54,0) is 4 away and is missed. A row offset also
  // costs reach: (52,1) is hit but (52,2) is not.
  const Case cases[] = {{53, 0, true}, {54, 0, false}, {47, 0, true}, {52, 1, true}, {52, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // A fresh run, no shots and reloaded stats, so points and counters start at 0 in every row.
    run.begin_run();
    weapon::clear_weapons();
    core::playerstats::load();
    core::wall_border::spawn_wall(c.x, c.y);
    core::boulder::spawn_boulder(c.x, c.y, 5);  // it stays where it is
    fire();
    // No clock advance, so this step tests hits from the firing square before any move.
    weapon::weaponloop();  // the first step, before any move
    EXPECT_EQ(core::wall_border::walls.empty(), c.smashed_at_once);
    EXPECT_EQ(core::boulder::boulders.empty(), c.smashed_at_once);
    // 25 points for one wall and one boulder together.
    EXPECT_EQ(player::points, c.smashed_at_once ? 25 : 0);
    EXPECT_EQ(gs.walls_smashed, c.smashed_at_once ? 1 : 0);
    EXPECT_EQ(gs.boulders_smashed, c.smashed_at_once ? 1 : 0);
  }
}

TEST_F(LaserShots, TheWallFirstAndEachOneCounts) {
  // Draws 2 and then 3 from 1..3. The two walls' smash sounds are therefore glasssmash2 and
  // glasssmash3.
  run.random.script(1, 3, {2, 3});
  // Ids of their own (walls draw from a wider range): each is smashed on its own.
  run.random.count_up(111, 99999);
  // Ids count up, so no two objects share an id, and removing one smashed object cannot take
  // another with it.
  run.random.count_up(111, 999999);
  core::boulder::spawn_boulder(51, 0, 5);
  core::wall_border::spawn_wall(52, 0);
  core::wall_border::spawn_wall(53, 0);
  core::boulder::spawn_boulder(49, 0, 5);
  run.forget();
  // Fired Left from 50, yet the walls at 52 and 53 and the boulders at 49 and 51 all fall in this
  // step, because reach covers both sides.
  fire(Left, std::nullopt);
  weapon::weaponloop();
  EXPECT_THAT(run.names(), ElementsAre("laserfire.ogg", "glasssmash2.ogg", "glasssmash3.ogg", "boulder_die.ogg",
                                       "boulder_die.ogg"));
  // The smash is heard at the wall, the boulder's end at the shot.
  EXPECT_EQ(run.heard("glasssmash3.ogg")[0].sound.pan, 60);
  EXPECT_EQ(run.heard("boulder_die.ogg")[0].sound.pan, 0);
  // Two walls and two boulders give 50, twice the 25 of one pair.
  EXPECT_EQ(player::points, 50);
  EXPECT_EQ(gs.walls_smashed, 2);
  EXPECT_EQ(gs.boulders_smashed, 2);
}

TEST_F(LaserShots, TheLastMoveStillSmashesFromItsSquare) {
  // After five moves the shot is at 55, 4 from the wall, so the wall survives. The sixth move's
  // square, 56, is within 3.
  core::wall_border::spawn_wall(59, 0);  // 3 from the sixth square, 56
  fire();
  for (int move = 1; move <= 5; ++move) after(65);
  EXPECT_THAT(core::wall_border::walls, SizeIs(1));
  after(65);
  EXPECT_THAT(core::wall_border::walls, IsEmpty());
  EXPECT_THAT(weapon::weapons, IsEmpty());
}

TEST_F(LaserShots, WithNoWayToGoItStaysAndKeepsSmashing) {
  // Direction 9 is neither Left nor Right. The shot never moves and is never removed.
  weapon::spawn_weapon(50, 0, "laser", 9);
  after(5000);
  ASSERT_THAT(weapon::weapons, SizeIs(1));
  EXPECT_EQ(weapon::weapons[0].x, 50);
  EXPECT_EQ(weapon::weapons[0].c, 0);
  // The shot that never moved still smashes walls within reach on later steps.
  core::wall_border::spawn_wall(52, 0);
  after(5);
  EXPECT_THAT(core::wall_border::walls, IsEmpty());
}

TEST_F(LaserShots, RemovalByIdSilencesTheirLoops) {
  // The first two shots get id 400 and the third gets 401. Removing 400 takes both earlier shots
  // and frees their loop items.
  run.random.script(111, 99999, {400, 400, 401});
  fire();
  fire(Left);
  weapon::spawn_weapon(50, 0, "laser", Right);
  const auto loop = weapon::weapons[0].loop;
  weapon::remove_weapon_by(400);
  ASSERT_THAT(weapon::weapons, SizeIs(1));
  EXPECT_EQ(weapon::weapons[0].id, 401);
  EXPECT_EQ(core::globals::p().get_item(loop), nullptr);
}

}  // namespace
