// Boulders: each rolls a square every 120 ms in its direction with its
// rolling sound, never stops, and kills the player on its square at any
// height. The player's deaths are seen through extra lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "core/boulder.h"
#include "core/globals.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace boulder = core::boulder;
using core::globals::Left;
using core::globals::Right;
using core::playerstats::gs;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class Boulders : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  Boulders() {
    run.begin_run();
    player::lives = 10;
    player::loc = {50, 0};
  }
  boulder::boulder& first() { return boulder::boulders[0]; }
  void after(double ms) {
    run.clock.advance_ms(ms);
    boulder::boulderloop();
  }
  tools::sound_pool_item* rolling(const boulder::boulder& b) { return core::globals::p().get_item(b.bouldsound); }
};

TEST_F(Boulders, RollOneSquareEvery120MsInTheirDirection) {
  struct Case {
    std::optional<int> given;
    std::int64_t drawn;  // the draw of s, when none is given
    int dir;
    std::int64_t step;
  };
  const Case cases[] = {{Left, 0, Left, -1}, {Right, 0, Right, 1}, {std::nullopt, 1, Left, -1},
                        {std::nullopt, 2, Right, 1}, {7, 0, 7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    boulder::clear_boulders();
    if (c.drawn) run.random.script(1, 2, {c.drawn});
    run.forget();
    boulder::spawn_boulder(80, 0, c.given);
    EXPECT_EQ(first().dir, c.dir);
    EXPECT_EQ(first().s, c.drawn);
    const auto loop = run.heard("boulder_loop.ogg");
    ASSERT_THAT(loop, SizeIs(1));
    EXPECT_TRUE(loop[0].sound.looped);
    EXPECT_EQ(loop[0].sound.pan, 100);
    after(119);
    EXPECT_EQ(first().x, 80);
    after(1);
    EXPECT_EQ(first().x, 80 + c.step);
    EXPECT_EQ(rolling(first())->minx, 80 + c.step) << "the sound rolls with it";
    after(120);
    EXPECT_EQ(first().x, 80 + 2 * c.step);
  }
}

TEST_F(Boulders, StandStillWhilePausedTheirSoundPlaying) {
  boulder::spawn_boulder(80, 0, Left);
  core::globals::paused = true;
  after(1000);
  EXPECT_EQ(first().x, 80);
  EXPECT_TRUE(rolling(first())->is_playing());
  core::globals::paused = false;
  after(1);
  EXPECT_EQ(first().x, 79) << "one square, at once";
  after(5);
  EXPECT_EQ(first().x, 79);
}

TEST_F(Boulders, KillOnThePlayersSquareAtAnyHeight) {
  boulder::spawn_boulder(51, 0, Left);
  player::loc = {51, 4};  // in the air above it, and it has not rolled
  after(10);
  EXPECT_EQ(gs.used_lives, 1);
  // It rolls on; brought back, the player meets it again.
  player::loc = {45, 0};
  for (int i = 0; i < 6; ++i) after(120);
  EXPECT_EQ(first().x, 45);
  EXPECT_EQ(gs.used_lives, 2);
  // A boulder that stands (no direction) still kills.
  boulder::clear_boulders();
  boulder::spawn_boulder(60, 0, 5);
  player::loc = {60, 0};
  after(1);
  EXPECT_EQ(gs.used_lives, 3);
}

TEST_F(Boulders, APlayerWhoTradesSquaresBetweenTwoRollsLives) {
  boulder::spawn_boulder(51, 0, Left);
  after(119);
  player::loc = {51, 0};  // he steps onto its square; it rolls onto his former one
  after(1);
  EXPECT_EQ(first().x, 50);
  EXPECT_EQ(gs.used_lives, 0);
}

TEST_F(Boulders, RemovedByIdWithTheirSounds) {
  run.random.script(111, 99999, {900, 900, 901});
  for (std::int64_t x : {70, 80, 90}) boulder::spawn_boulder(x, 0, Left);
  const auto a = boulder::boulders[0].bouldsound, b = boulder::boulders[1].bouldsound;
  boulder::remove_boulder(5);
  EXPECT_THAT(boulder::boulders, SizeIs(3));
  boulder::remove_boulder(900);
  ASSERT_THAT(boulder::boulders, SizeIs(1));
  EXPECT_EQ(first().x, 90);
  EXPECT_EQ(core::globals::p().get_item(a), nullptr);
  EXPECT_EQ(core::globals::p().get_item(b), nullptr);
  EXPECT_NE(rolling(first()), nullptr);
  boulder::clear_boulders();
  EXPECT_THAT(boulder::boulders, IsEmpty());
}

}  // namespace
