// Items on the track: coins and extra points loop their own sound, the rest
// beep; within reach 3 an item is picked up with its sound and spoken name,
// takes effect and leaves the track.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game/steps.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/item.h"
#include "core/player.h"
#include "core/prefs.h"
#include "core/storm.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace item = core::item;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// Each test starts a run with the player on square 40 at ground level.
class Items : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  Items() {
    run.begin_run();
    player::loc = {40, 0};
  }
  // Moves the fake clock forward by ms, then runs one item pass, so timed beeps can be checked to
  // the millisecond.
  void after(double ms) {
    run.clock.advance_ms(ms);
    item::itemloop();
  }
  // One item picked up on the spot: what was heard and said.
  void pick(const std::string& name) {
    // The item is put on the player's own square, so the single itemloop pass picks it up.
    // Forgetting after the spawn keeps the spawn's own sounds out of what is checked.
    item::spawn_item(40, 0, name);
    run.forget();
    item::itemloop();
  }
  // Gives 0 for a good not in the inventory, where has_item would give -1.
  std::int64_t held(const std::string& name) {
    for (const auto& i : core::inventory::inv.items) {
      if (i.name == name) return i.amount;
    }
    return 0;
  }
};

TEST_F(Items, PickedUpWithinReach3) {
  struct Case {
    std::int64_t x, y;
    bool picked;
  };
  // The item lies on (50, 0).
  const Case cases[] = {{46, 0, false}, {47, 0, true}, {53, 0, true}, {54, 0, false},
                        {49, 2, true},  {48, 2, false}, {50, 4, false}, {50, 3, true}};
  // Reach is horizontal distance plus height, at most 3. (49, 2) is 1 + 2 = 3 and is picked up;
  // (48, 2) is 2 + 2 = 4 and is not.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // Each case starts from an empty item list, so only the one warpbox can be picked up.
    item::clear_items();
    item::spawn_item(50, 0, "warpbox");
    player::loc = {c.x, c.y};
    item::itemloop();
    EXPECT_EQ(item::items.empty(), c.picked);
  }
}

TEST_F(Items, APickUpSoundsSaysItsNameAndTakesEffect) {
  struct Case {
    const char* name;
    std::vector<std::string> heard;
    const char* said;
    std::function<void()> check;
  };
  // The pace before any change, against which slow down (+20) and speed up (-20) are checked.
  const std::int64_t pace = player::walktime;
  const Case cases[] = {
      {"coin", {"coinget.ogg"}, "coin", [] { EXPECT_EQ(core::prefs::coins, 1); }},
      {"extra_points", {"pointget.ogg"}, "extra points", [] { EXPECT_EQ(player::points, 5); }},
      {"slow_down", {"itemget.ogg"}, "slow down", [&] { EXPECT_EQ(player::walktime, pace + 20); }},
      {"speed_up", {"itemget.ogg"}, "speed up", [&] { EXPECT_EQ(player::walktime, pace - 20); }},
      {"warpbox", {"itemget.ogg"}, "warpbox", [this] { EXPECT_EQ(held("warpbox"), 1); }},
      {"defuser", {"itemget.ogg"}, "defuser", [this] { EXPECT_EQ(held("defuser"), 1); }},
      {"mousetrap", {"itemget.ogg", "cementhardland.ogg"}, "mousetrap",
       [this] {
         EXPECT_TRUE(player::mousetrapped);
         EXPECT_THAT(run.texts(), ElementsAre("mousetrap", "trapped!"));
       }},
      {"bomb_storm", {"itemget.ogg", "warning.ogg"}, "bomb storm",
       [] {
         ASSERT_THAT(core::storm::storms, SizeIs(1));
         EXPECT_EQ(core::storm::storms[0].type, "bomb");
       }},
      {"hazard_storm", {"itemget.ogg", "warning.ogg"}, "hazard storm",
       [] { EXPECT_EQ(core::storm::storms[0].type, "hazard"); }},
      {"feather", {"itemget.ogg"}, "feather", [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restoring and beginning a new run for each case keeps one pick-up's effects (coins, points,
    // storms, the trap) from reaching the next case.
    run.restore();
    run.begin_run();
    player::loc = {40, 0};
    pick(c.name);
    EXPECT_THAT(item::items, IsEmpty());
    EXPECT_EQ(run.names(), c.heard);
    ASSERT_FALSE(run.said().empty());
    EXPECT_EQ(run.said()[0].text, c.said);
    // The name is spoken interrupting whatever was being said.
    EXPECT_TRUE(run.said()[0].interrupt);
    c.check();
  }
}

TEST_F(Items, PaceChangesDuringAJumpWaitForTheLanding) {
  // During a jump the current pace stays at 300 and the change goes to oldwalktime. The scripted
  // draws 80 and 30 give 400 + 80 = 480 for slow down, then 480 - 30 = 450 for speed up.
  player::jumping = true;
  player::walktime = 300;
  player::oldwalktime = 400;
  run.random.script(20, 80, {80, 30});
  pick("slow_down");
  EXPECT_EQ(player::walktime, 300);
  EXPECT_EQ(player::oldwalktime, 480);
  pick("speed_up");
  EXPECT_EQ(player::oldwalktime, 450);
}

TEST_F(Items, ASecondMousetrapStartsTheFiveSecondsAgain) {
  pick("mousetrap");
  // After 4 of the 5 seconds, a second trap restarts the timer at 0 instead of leaving 1 second.
  run.clock.advance_ms(4000);
  pick("mousetrap");
  EXPECT_EQ(player::traptimer.elapsed(), 0);
}

TEST_F(Items, CoinsAndPointsLoopTheirOwnSoundTheRestBeep) {
  player::loc = {0, 0};
  item::spawn_item(20, 0, "coin");
  item::spawn_item(25, 0, "extra_points");
  item::spawn_item(30, 0, "defuser");
  EXPECT_THAT(run.names(), ElementsAre("coin.ogg", "point.ogg"));
  EXPECT_TRUE(run.heard("coin.ogg")[0].sound.looped);
  run.forget();
  // The defuser beeps every 100 ms: nothing at 99 ms, one beep at 100, a second at 200. Its pan of
  // 100 comes with the item lying 30 squares to the right of the player on 0.
  after(99);
  EXPECT_THAT(run.names(), IsEmpty());
  after(1);
  EXPECT_THAT(run.names(), ElementsAre("itemswitch.ogg"));
  EXPECT_EQ(run.heard("itemswitch.ogg")[0].sound.pan, 100);
  after(100);
  EXPECT_THAT(run.heard("itemswitch.ogg"), SizeIs(2));
  // A picked-up coin stops its loop.
  const auto loop = item::items[0].snd;
  // The loop's handle was taken before the pick-up removes the item from the list, so the pool can
  // be asked about it afterwards.
  player::loc = {20, 0};
  item::itemloop();
  EXPECT_EQ(core::globals::p().get_item(loop), nullptr);
}

TEST_F(Items, TwoWithinReachBothGoInListOrder) {
  // Squares 41 and 39 are each one square from the player on 40, so both are picked in one pass,
  // in spawn order. The coin on 70 stays.
  item::spawn_item(41, 0, "warpbox");
  item::spawn_item(39, 0, "defuser");
  item::spawn_item(70, 0, "coin");
  run.forget();
  item::itemloop();
  EXPECT_THAT(run.texts(), ElementsAre("warpbox", "defuser"));
  ASSERT_THAT(item::items, SizeIs(1));
  EXPECT_EQ(item::items[0].name, "coin");
}

// Ids are kept apart among live items: a taken id gives the next free one
// above it, and a picked-up item takes only itself away.
TEST_F(Items, IdsOfTheirOwn) {
  // Both id draws give 500, so the second coin finds 500 taken and gets 501. The pass then picks
  // up the coin on 40, and remove_item(501) takes the one on 90.
  run.random.script(111, 9999, {500, 500});
  item::spawn_item(40, 0, "coin");
  item::spawn_item(90, 0, "coin");
  EXPECT_EQ(item::items[0].id, 500);
  EXPECT_EQ(item::items[1].id, 501);
  item::itemloop();
  ASSERT_THAT(item::items, SizeIs(1));
  EXPECT_EQ(item::items[0].x, 90);
  item::remove_item(501);
  EXPECT_THAT(item::items, IsEmpty());
}

// With every id held (the ids go round past the highest), no item is put
// down, by a direct call or by the frame's item spawn, whose timer restarts
// as usual.
TEST_F(Items, EveryIdHeldPutsNothingDown) {
  // Every id draw gives 9999, so ids fill from 9999 and then wrap to 111. The loop below fills all
  // 9889 ids from 111 to 9999.
  run.random.script(111, 9999, {9999, 9999});
  item::spawn_item(100, 0, "defuser");
  item::spawn_item(100, 0, "defuser");
  EXPECT_EQ(item::items[0].id, 9999);
  EXPECT_EQ(item::items[1].id, 111) << "past the highest id the next free one is the lowest";
  while (item::items.size() < 9999 - 111 + 1) item::spawn_item(100, 0, "defuser");
  std::set<std::int64_t> ids;
  for (std::size_t k = 0; k < item::items.size(); ++k) ids.insert(item::items[k].id);
  ASSERT_EQ(ids.size(), item::items.size());

  item::spawn_item(100, 0, "coin");
  EXPECT_EQ(item::items.size(), ids.size());
  // The item timer is put past its wait and the bomb timer restarted, so the item spawn is due
  // while the bomb spawn is not.
  core::game::ispawntimer.elapsed(15000);
  core::game::bombspawntimer.restart();
  core::game::steps::timed_spawns();
  EXPECT_EQ(item::items.size(), ids.size());
  EXPECT_LT(core::game::ispawntimer.elapsed(), 15000) << "the item timer restarted";
}

TEST_F(Items, NothingWhilePaused) {
  item::spawn_item(40, 0, "defuser");
  // While paused, itemloop neither beeps nor picks up the item under the player. The flag is set
  // back afterwards so later code sees an unpaused game.
  core::globals::paused = true;
  run.forget();
  after(500);
  EXPECT_THAT(run.names(), IsEmpty());
  EXPECT_THAT(item::items, SizeIs(1));
  core::globals::paused = false;
}

}  // namespace
