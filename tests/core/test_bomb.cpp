// Bombs: each falls from 20 above the height it was given, one unit every
// 100 ms with its whistle following it down, and explodes on the ground:
// horses within 6 die, a player within 10 loses health and points (never his
// life), a player further away earns points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/animal.h"
#include "core/bomb.h"
#include "core/globals.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace bomb = core::bomb;
using core::playerstats::gs;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// Each test starts a run with the player at 50 on the ground, so a bomb at 70 is 20 squares to his
// right, which the tests hear as pan 100.
class Bombs : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  Bombs() {
    run.begin_run();
    player::loc = {50, 0};
  }
  // The clock moves first and a single pass follows, so that pass sees the whole span at once.
  void after(double ms) {
    run.clock.advance_ms(ms);
    bomb::bombloop();
  }
  // Passes every 5 ms until the bomb list is empty; the time it took.
  double until_exploded() {
    // Counts in 5 ms steps, so its result is a multiple of 5. It returns only once the list is
    // empty, so every listed bomb must reach the ground.
    double ms = 0;
    while (!bomb::bombs.empty()) {
      after(5);
      ms += 5;
    }
    return ms;
  }
  // The whistle is looked up in the shared sound pool by the handle the bomb keeps. A null result
  // is what the tests read as the pool no longer holding it.
  tools::sound_pool_item* whistle(const bomb::bomb& b) { return core::globals::p().get_item(b.bsound); }
};

TEST_F(Bombs, FallOneUnitEvery100MsAndExplodeOnTheGround) {
  for (std::int64_t height : {0, 3}) {
    SCOPED_TRACE(height);
    bomb::spawn_bomb(70, height);
    const auto& b = bomb::bombs[0];
    EXPECT_EQ(b.y, height + 20);
    const auto started = run.heard("bombfall.ogg");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().sound.pan, 100);
    // For height 3 the expected volume is -2 × (20 + 3 + 20) = -86.
    EXPECT_EQ(started.back().sound.volume, -2 * (20 + height + 20));
    after(99);
    EXPECT_EQ(b.y, height + 20);
    after(1);
    EXPECT_EQ(b.y, height + 19);
    EXPECT_EQ(whistle(b)->miny, height + 19) << "the whistle follows the bomb down";
    run.forget();
    const double ms = until_exploded();
    // For height 3 the bomb is at 22 after the first step, and 22 more steps of 100 ms bring it to
    // the ground: 2200 ms. Since passes come only 5 ms apart, a pass that moved it two units would
    // shorten this total.
    EXPECT_EQ(ms, 100 * (height + 19)) << "one unit a step, never two";
    EXPECT_THAT(run.names(), ElementsAre("bombexplode.ogg"));
  }
}

TEST_F(Bombs, ThePlayerWithin10IsHurtFurtherAwayHeEarnsPoints) {
  struct Case {
    std::int64_t bomb_x;
    std::int64_t player_y;
    bool hit;
  };
  // With the player at 50, bombs at 60 and 40 are 10 away and hit, while 61 is 11 away and misses.
  // With him 4 up, 56 hits and 57 misses, which fits the horizontal and vertical distances added
  // together (6 + 4 against 7 + 4).
  const Case cases[] = {{60, 0, true}, {61, 0, false}, {40, 0, true}, {56, 4, true}, {57, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bomb_x << " with the player " << c.player_y << " up");
    // The globals are set again in each case, because the fixture is built once for the whole
    // table.
    player::points = 2;
    player::health = 100;
    player::lasthit = "";
    gs = {};
    player::loc = {50, c.player_y};
    bomb::spawn_bomb(c.bomb_x, 0);
    run.forget();
    until_exploded();
    if (c.hit) {
      EXPECT_THAT(run.names(), ElementsAre("bombexplode.ogg", "body1.ogg"));
      EXPECT_EQ(run.heard("body1.ogg")[0].sound.pan, 0);
      EXPECT_EQ(player::health, 90);
      EXPECT_EQ(player::lasthit, "bomb");
      // From 2 points, a hit leaves -3 and an avoided bomb leaves 7: five points either way.
      EXPECT_EQ(player::points, -3);
      EXPECT_EQ(gs.bombs_hit, 1);
      EXPECT_EQ(gs.avoided_bombs, 0);
    } else {
      EXPECT_THAT(run.names(), ElementsAre("bombexplode.ogg"));
      EXPECT_EQ(player::health, 100);
      EXPECT_EQ(player::points, 7);
      EXPECT_EQ(gs.avoided_bombs, 1);
      EXPECT_EQ(gs.bombs_hit, 0);
    }
  }
}

TEST_F(Bombs, HurtsWithoutEverKilling) {
  // Three draws of 40 from the 10–40 range take health from 50 to -70. With no lives left, the
  // used-lives count still stays 0, so the bomb hurts without ending the run.
  run.random.script(10, 40, {40, 40, 40});
  run.random.script(1, 3, {2, 3, 1});
  player::health = 50;
  player::lives = 0;
  for (int i = 0; i < 3; ++i) {
    bomb::spawn_bomb(50, 0);
    until_exploded();
  }
  EXPECT_EQ(player::health, -70);
  EXPECT_EQ(player::points, -15);
  EXPECT_EQ(gs.bombs_hit, 3);
  EXPECT_EQ(gs.used_lives, 0);
  EXPECT_EQ(run.heard("body2.ogg").size() + run.heard("body3.ogg").size() + run.heard("body1.ogg").size(), 3u);
}

TEST_F(Bombs, KillsLiveHorsesWithin6) {
  player::loc = {100, 0};
  // Horses 6 away (44 and 56) die and the one 7 away (43) lives. The one on the bomb's own square
  // is already lying from a blade.
  for (std::int64_t x : {44, 43, 56, 50}) core::animal::spawn_animal(x, 0, "horse");
  core::animal::animals[3].die("blade");
  bomb::spawn_bomb(50, 0);
  run.forget();
  until_exploded();
  std::vector<bool> dead;
  for (const auto& a : core::animal::animals.items()) dead.push_back(a->dead);
  EXPECT_THAT(dead, ElementsAre(true, false, true, true));
  EXPECT_EQ(run.heard("bombhit.ogg").size(), 2u) << "the lying horse is not killed again";
  EXPECT_EQ(run.heard("horsedeath.ogg").size(), 2u);
}

TEST_F(Bombs, SeveralExplodingInOneFrameEachExplodeWhole) {
  // Ids are not kept unique: a bomb that explodes takes only itself away.
  run.random.script(111, 999, {300, 300, 301});
  for (std::int64_t x : {10, 90, 55}) bomb::spawn_bomb(x, 0);
  run.forget();
  after(2000);  // one fall step each
  after(10000);
  // Twelve seconds spread over two passes moved each bomb only two units, so none has landed yet.
  EXPECT_THAT(bomb::bombs, SizeIs(3));
  while (!bomb::bombs.empty()) after(100);
  EXPECT_EQ(run.heard("bombexplode.ogg").size(), 3u);
  EXPECT_EQ(gs.avoided_bombs, 2);
  EXPECT_EQ(gs.bombs_hit, 1);
  // The bombs at 10 and 90 are 40 away and earn 5 each, and the one at 55 is 5 away and costs 5: 0
  // + 5 + 5 − 5 = 5.
  EXPECT_EQ(player::points, 5);
}

TEST_F(Bombs, AnExplosionStopsItsWhistleARemovalDoesNot) {
  run.random.script(111, 999, {300, 301});
  bomb::spawn_bomb(10, 0);
  bomb::spawn_bomb(90, 0);
  const auto first = bomb::bombs[0].bsound, second = bomb::bombs[1].bsound;
  // Only the second bomb bears id 301, so this removal leaves the first one in the list.
  bomb::remove_bomb_by_id(301);
  ASSERT_THAT(bomb::bombs, SizeIs(1));
  until_exploded();
  EXPECT_EQ(core::globals::p().get_item(first), nullptr);
  ASSERT_NE(core::globals::p().get_item(second), nullptr) << "a removed bomb's whistle plays to its end";
  EXPECT_TRUE(core::globals::p().get_item(second)->is_playing());
  EXPECT_EQ(gs.avoided_bombs, 1) << "only the listed bomb exploded";
}

TEST_F(Bombs, PauseKeepsWhatIsLeftOfTheCurrentStep) {
  bomb::spawn_bomb(60, 0);
  const auto& b = bomb::bombs[0];
  after(100);
  after(60);
  ASSERT_EQ(b.y, 19);
  bomb::pause_bombs(true);
  EXPECT_TRUE(whistle(b)->paused);
  after(10000);
  EXPECT_EQ(b.y, 19);
  bomb::pause_bombs(false);
  EXPECT_FALSE(whistle(b)->paused);
  EXPECT_TRUE(whistle(b)->is_playing());
  // Of the step begun at 100 ms, 60 ms had passed before the pause. The move therefore comes on
  // the 40th ms after resuming: not at once, and not a full 100 ms later.
  after(39);
  EXPECT_EQ(b.y, 19);
  after(1);
  EXPECT_EQ(b.y, 18);
}

}  // namespace
