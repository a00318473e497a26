// The track: which surface lies at a point, and the footstep for the surface
// under the player.
#include "core/map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/game.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "support/run_harness.h"

namespace map = core::map;
namespace player = core::player;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The level a run lays.
void lay_level() {
  // The five surfaces lie end to end from 0 to 3000, and both x bounds are inclusive, so each pair
  // such as 500 and 501 falls on different surfaces. All of them span only y 0.
  map::spawn_platform(0, 500, 0, 0, "cement");
  map::spawn_platform(501, 1000, 0, 0, "dirt");
  map::spawn_platform(1001, 1200, 0, 0, "metal");
  map::spawn_platform(1201, 1500, 0, 0, "water");
  map::spawn_platform(1501, 3000, 0, 0, "concrete14");
}

// Calls map::load when each test ends, so platforms laid by one test are not seen by the next.
class Track : public ::testing::Test {
 protected:
  ~Track() override { map::load(); }
};

TEST_F(Track, TileAtEachSurfacesEnds) {
  EXPECT_EQ(map::get_tile_at(0, 0), "");  // an empty track has no floor
  lay_level();
  // Each platform is stored as one colon-joined string, "minx:maxx:miny:maxy:tile".
  EXPECT_EQ(map::map.front(), "0:500:0:0:cement");
  // Each case is (x, y, expected tile). -1 and 3001 lie just outside the laid range. y 1 and y -1
  // miss every platform, because each one spans only y 0.
  const std::tuple<int, int, const char*> cases[] = {
      {-1, 0, ""},          {0, 0, "cement"},       {500, 0, "cement"},       {501, 0, "dirt"},
      {1000, 0, "dirt"},    {1001, 0, "metal"},     {1200, 0, "metal"},       {1201, 0, "water"},
      {1500, 0, "water"},   {1501, 0, "concrete14"}, {3000, 0, "concrete14"}, {3001, 0, ""},
      {10, 1, ""},          {10, -1, ""}};
  // Streaming x and y into the failure message names the case that failed.
  for (const auto& [x, y, tile] : cases) EXPECT_EQ(map::get_tile_at(x, y), tile) << x << "," << y;
}

TEST_F(Track, PlatformsLaidLaterWinAndBadOnesNeverMatch) {
  map::spawn_platform(0, 10, 0, 0, "dirt");
  // This platform is laid after dirt and covers 5..6, and x 5 reads metal while x 7 still reads
  // dirt. Where platforms overlap, the one laid later wins.
  map::spawn_platform(5, 6, 0, 0, "metal");
  // With min x above max x, no x meets both bounds, so x 17 finds nothing.
  map::spawn_platform(20, 15, 0, 0, "water");  // reversed bounds
  // The y bounds are reversed here in the same way, so x 35 at y 0 finds nothing.
  map::spawn_platform(30, 40, 2, -2, "water");
  // Because the stored form is split on colons, the tile is read back only up to its first colon:
  // at (55, 1) only "tile" comes back.
  map::spawn_platform(50, 60, -1, 1, "tile:with:colons");
  EXPECT_EQ(map::get_tile_at(5, 0), "metal");
  EXPECT_EQ(map::get_tile_at(7, 0), "dirt");
  EXPECT_EQ(map::get_tile_at(17, 0), "");
  EXPECT_EQ(map::get_tile_at(35, 0), "");
  EXPECT_EQ(map::get_tile_at(55, 1), "tile");
  // Zones go in their own list, in the same colon-joined form as platforms, and clear_map empties
  // both lists.
  map::spawn_zone(0, 1, 0, 0, "zone");
  EXPECT_THAT(map::zones, ElementsAre("0:1:0:0:zone"));
  map::clear_map();
  EXPECT_THAT(map::map, IsEmpty());
  EXPECT_THAT(map::zones, IsEmpty());
}

// Bounceback moves the player one step against the facing. From (10, 0): Right gives x 9, Left
// gives x 11, Forward gives y -1, Backward gives y 1. A facing of 7 matches none of these and
// leaves the player in place.
TEST_F(Track, BouncebackAgainstTheFacing) {
  const std::pair<int, player::location> cases[] = {
      {core::globals::Right, {9, 0}}, {core::globals::Left, {11, 0}},
      {core::globals::Forward, {10, -1}}, {core::globals::Backward, {10, 1}}, {7, {10, 0}}};
  for (const auto& [facing, to] : cases) {
    player::loc = {10, 0};
    player::facing = facing;
    map::bounceback();
    EXPECT_EQ(player::loc.x, to.x) << facing;
    EXPECT_EQ(player::loc.y, to.y) << facing;
  }
}

class Footsteps : public ::testing::Test {
 protected:
  testsupport::RunHarness run;
  // Every Footsteps test runs on the same five-surface level under a fresh RunHarness.
  Footsteps() { lay_level(); }

  // One step at x: the sound heard (or "" for none) and whether it counted.
  std::pair<testsupport::StartedSound, bool> step_at(std::int64_t x) {
    // Places the player and notes the step count before the step, so the returned flag shows
    // whether this one step counted.
    player::loc = {x, 0};
    const auto before = core::playerstats::gs.steps;
    // Forgetting earlier sounds makes heard().front() this step's sound. When nothing plays, a
    // default StartedSound with an empty name is returned.
    run.forget();
    map::playstep();
    const auto& heard = run.heard();
    return {heard.empty() ? testsupport::StartedSound{} : heard.front().sound, core::playerstats::gs.steps > before};
  }
};

TEST_F(Footsteps, NameVolumeAndCountPerSurface) {
  // The draws in 1..5 are scripted so that each surface's step number is known: cement 1, dirt 5,
  // metal 3, water 2, concrete14 4.
  run.random.script(1, 5, {1, 5, 3, 2, 4, 3, 3});
  // The file name is the surface name plus "step", the drawn number and ".ogg". Off the track, at
  // 3001 and -1, nothing plays and the step is not counted.
  const std::tuple<std::int64_t, const char*, bool> cases[] = {
      {0, "cementstep1.ogg", true},     {501, "dirtstep5.ogg", true},         {1001, "metalstep3.ogg", true},
      {1201, "waterstep2.ogg", true},   {3000, "concrete14step4.ogg", true},  {3001, "", false},
      {-1, "", false}};
  for (const auto& [x, name, counted] : cases) {
    const auto [sound, step_counted] = step_at(x);
    EXPECT_EQ(sound.name, name) << x;
    // Volume, pan and looping are checked only when a sound played.
    if (!sound.name.empty()) {
      EXPECT_EQ(sound.volume, -5) << x;
      EXPECT_EQ(sound.pan, 0) << x;
      EXPECT_FALSE(sound.looped) << x;
    }
    EXPECT_EQ(step_counted, counted) << x;
  }
}

TEST_F(Footsteps, NearAHoleTheStepIsALedgeAndWarns) {
  // The hazard spans x 30..33. A step at 27 plays the hazard warning at pitch 94, then ledgestep
  // with the drawn 2 at pitch 100, and counts one step.
  core::hazard_object::spawn_hazard(30, 33, -3, -3);
  run.random.script(1, 5, {2});
  player::loc = {27, 0};
  map::playstep();
  std::vector<std::pair<std::string, double>> heard;
  for (const auto& h : run.heard()) heard.emplace_back(h.sound.name, h.sound.pitch);
  EXPECT_THAT(heard, ElementsAre(std::pair{"sonarhazard.ogg", 94.0}, std::pair{"ledgestep2.ogg", 100.0}));
  EXPECT_EQ(core::playerstats::gs.steps, 1);
}

TEST_F(Footsteps, SwitchedOffStillCountsAndWarns) {
  // With footsteps switched off, the step at 10 plays nothing. The step at 29, next to the hazard,
  // still warns, and both steps are counted.
  core::game::footsteps = 0;
  core::hazard_object::spawn_hazard(30, 33, -3, -3);
  for (std::int64_t x : {10, 29}) {
    player::loc = {x, 0};
    map::playstep();
  }
  EXPECT_THAT(run.names(), ElementsAre("sonarhazard.ogg"));
  EXPECT_EQ(core::playerstats::gs.steps, 2);
}

TEST_F(Footsteps, EveryNumberFromOneToFive) {
  // With seed 11, 200 steps on cement must produce all five numbered files and no other name,
  // since the sets are compared whole.
  run.random.seed(11);
  for (int i = 0; i < 200; ++i) {
    player::loc = {100, 0};
    map::playstep();
  }
  const auto heard = run.names();
  EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()), (std::set<std::string>{"cementstep1.ogg", "cementstep2.ogg", "cementstep3.ogg", "cementstep4.ogg",
                                          "cementstep5.ogg"}));
}

}  // namespace
