// Horses: they run toward the square the player stood on when they came,
// step and neigh at their own pace, kill a player on their square who is not
// ducking, and lie two seconds after being killed before they vanish. The
// player's deaths are seen through extra lives (each spends one).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/animal.h"
#include "core/globals.h"
#include "core/map.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "support/run_harness.h"

namespace player = core::player;
namespace animal = core::animal;
using core::playerstats::gs;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class Horses : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.pump_step_ms = 0}};

  Horses() {
    run.begin_run();
    player::loc = {50, 0};
    player::lives = 10;
  }
  animal::animal& horse(std::size_t i = 0) { return animal::animals[i]; }
  // The clock moves on, then one pass over the horses.
  void after(double ms) {
    run.clock.advance_ms(ms);
    animal::animalloop();
  }
  std::int64_t deaths() const { return gs.used_lives; }
};

TEST_F(Horses, RunTowardThePlayersSquareOfTheirBirth) {
  animal::spawn_animal(70, 0, "horse");
  animal::spawn_animal(30, 0, "horse");
  EXPECT_EQ(horse(0).dir, core::globals::Left);
  EXPECT_EQ(horse(1).dir, core::globals::Right);
  player::loc = {100, 0};  // the player moves on: the horses keep their way
  run.forget();
  after(149);
  EXPECT_THAT(run.names(), IsEmpty()) << "the first step comes after movetime (150 ms)";
  after(1);
  EXPECT_EQ(horse(0).x, 69);
  EXPECT_EQ(horse(1).x, 31);
  // Each step is heard at the horse's new square, from the player.
  const auto steps = run.heard("horsestep1.ogg");
  ASSERT_THAT(steps, SizeIs(2));
  EXPECT_EQ(steps[0].sound.pan, -100);
  EXPECT_EQ(steps[0].sound.volume, -62);  // 31 squares at 2 dB each
}

TEST_F(Horses, NoisesAtIntervalsDrawnAgainEachTime) {
  run.random.script(1000, 2800, {1000, 2800});
  run.random.script(1, 3, {3});
  animal::spawn_animal(52, 0, "horse");
  horse().movetime = 1'000'000;  // it stands: only its noises
  run.forget();
  after(999);
  EXPECT_THAT(run.names(), IsEmpty());
  after(1);
  EXPECT_THAT(run.names(), ElementsAre("horsenoise3.ogg"));
  EXPECT_EQ(run.heard("horsenoise3.ogg")[0].sound.pan, 40);
  EXPECT_EQ(horse().noisetime, 2800);
  after(2799);
  EXPECT_EQ(run.names().size(), 1u);
  after(1);
  EXPECT_THAT(run.names(), ElementsAre("horsenoise3.ogg", "horsenoise1.ogg"));
}

TEST_F(Horses, OnThePlayersSquare) {
  struct Case {
    const char* what;
    bool ducking;
    std::int64_t height;
    bool dies;
  };
  const Case cases[] = {{"standing", false, 0, true},
                        {"in the air", false, 3, true},
                        {"ducking", true, 0, false},
                        {"ducking in the air", true, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    animal::clear_animals();
    player::loc = {50, c.height};
    player::ducking = c.ducking;
    const auto before = deaths();
    animal::spawn_animal(51, 0, "horse");
    after(150);  // it steps onto the player's square
    EXPECT_EQ(horse().x, 50);
    EXPECT_EQ(deaths() - before, c.dies ? 1 : 0);
    if (c.dies) {
      EXPECT_EQ(player::loc.x, 40);  // an extra life took him back
    } else {
      after(150);
      EXPECT_EQ(horse().x, 49) << "runs on and never turns";
    }
  }
  player::ducking = false;
}

TEST_F(Horses, TheHitIsTestedEveryFrameNotOnlyAtASteps) {
  animal::spawn_animal(51, 0, "horse");
  player::ducking = true;
  after(150);
  ASSERT_EQ(horse().x, 50);
  EXPECT_EQ(deaths(), 0);
  player::ducking = false;  // he stands up before the horse's next step
  after(10);
  EXPECT_EQ(horse().x, 50);
  EXPECT_EQ(deaths(), 1);
  // After the extra life took him back 10, the horse comes on and hits again.
  player::loc = {45, 0};
  for (int i = 0; i < 5; ++i) after(150);
  EXPECT_EQ(horse().x, 45);
  EXPECT_EQ(deaths(), 2);
}

TEST_F(Horses, AKilledHorseLiesTwoSecondsThenVanishesWithTheGroundsLanding) {
  struct Case {
    std::int64_t x;
    const char* landing;
  };
  core::map::spawn_platform(501, 1000, 0, 0, "dirt");
  for (const Case& c : {Case{50, "cementhardland.ogg"}, Case{600, "dirthardland.ogg"}, Case{-5, "hardland.ogg"}}) {
    SCOPED_TRACE(c.x);
    player::loc = {c.x, 0};
    animal::clear_animals();
    animal::spawn_animal(c.x + 3, 0, "horse");
    run.forget();
    horse().die("blade");
    EXPECT_THAT(run.names(), ElementsAre("bladehit.ogg", "horsedeath.ogg"));
    EXPECT_EQ(run.heard("bladehit.ogg")[0].sound.pan, 60);
    EXPECT_TRUE(horse().dead);
    // Lying on the player's square it neither steps, neigh nor kills.
    horse().x = c.x;
    run.forget();
    after(1999);
    EXPECT_THAT(run.names(), IsEmpty());
    EXPECT_EQ(deaths(), 0);
    after(1);
    EXPECT_THAT(run.names(), ElementsAre(c.landing));
    EXPECT_THAT(animal::animals, IsEmpty());
  }
}

TEST_F(Horses, KilledAgainItLiesAnotherTwoSeconds) {
  animal::spawn_animal(60, 0, "horse");
  horse().die("bomb");
  after(1500);
  run.forget();
  horse().die("fire2");
  EXPECT_THAT(run.names(), ElementsAre("fire2hit.ogg", "horsedeath.ogg"));
  after(1999);
  EXPECT_THAT(animal::animals, SizeIs(1));
  after(1);
  EXPECT_THAT(animal::animals, IsEmpty());
}

// Ids are not kept unique. A horse that vanishes takes only itself away;
// removal by id from outside takes every horse bearing it.
TEST_F(Horses, SharedIds) {
  run.random.script(1, 999999, {7, 7, 8});
  for (std::int64_t x : {60, 70, 80}) animal::spawn_animal(x, 0, "horse");
  horse(0).die("blade");
  after(2000);
  ASSERT_THAT(animal::animals, SizeIs(2));
  EXPECT_EQ(horse(0).id, 7);
  EXPECT_FALSE(horse(0).dead);
  animal::remove_animal_by(9);
  EXPECT_THAT(animal::animals, SizeIs(2));
  animal::remove_animal_by(7);
  ASSERT_THAT(animal::animals, SizeIs(1));
  EXPECT_EQ(horse(0).id, 8);
}

TEST_F(Horses, StandStillWhilePausedAndCatchUpOnceAfter) {
  animal::spawn_animal(70, 0, "horse");
  core::globals::paused = true;
  run.forget();
  after(5000);
  EXPECT_EQ(horse().x, 70);
  EXPECT_THAT(run.names(), IsEmpty());
  core::globals::paused = false;
  after(5);
  EXPECT_EQ(horse().x, 69);
  EXPECT_THAT(run.names(), ElementsAre("horsenoise1.ogg", "horsestep1.ogg"));
}

}  // namespace
