// One call restores every game module: each module's variables are given
// other values than their load values, the harness restores, and every
// variable is back at its load value. A module the restore leaves out fails
// its row.
#include "core/modules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/dl_file.h"
#include "core/door.h"
#include "core/game.h"
#include "core/gate.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/inventory.h"
#include "core/item.h"
#include "core/map.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/prefs.h"
#include "core/sound_source.h"
#include "core/storm.h"
#include "core/tutorial.h"
#include "core/update_checker.h"
#include "core/wall_border.h"
#include "core/weapon.h"
#include "support/run_harness.h"

namespace {

using namespace core;

// One row per game module: change moves its variables away from their load values, and
// expect_load_values checks each one after the harness restores, including variables that change
// left alone.
struct ModuleRow {
  const char* module;
  std::function<void()> change;
  std::function<void()> expect_load_values;
};

// The test advances the harness clock 1234 ms between change and restore, so a zero elapsed
// reading shows that the restore restarted the timer rather than leaving the old one running.
void expect_timers_started(std::initializer_list<const dazuz::utils::timer::Timer*> timers, const char* module) {
  int n = 0;
  for (const auto* t : timers) EXPECT_EQ(t->elapsed(), 0) << module << " timer " << n++;
}

// Rows run in this order on one shared harness, so each row's change starts from the state the
// previous restore left.
std::vector<ModuleRow> rows() {
  return {
      {"globals",
       [] {
         globals::is_beta = true;
         globals::beta_num = 9;
         globals::compiled = true;
         globals::paused = true;
         // Puts a sound into the global pool so that an empty items list afterwards shows the pool
         // itself was reset.
         globals::p().play_stationary("go.ogg", true);
       },
       [] {
         EXPECT_FALSE(globals::is_beta);
         EXPECT_EQ(globals::beta_num, 1);
         EXPECT_FALSE(globals::compiled);
         EXPECT_FALSE(globals::paused);
         EXPECT_TRUE(globals::p().items.empty());
       }},
      {"prefs",
       [] {
         prefs::coins = 77;
         prefs::mcrate = 400;
         // Clearing the optional is the hardest case: the restore must set an engaged empty
         // string, not merely leave the value alone.
         prefs::name = std::nullopt;
         prefs::achievements = "x";
       },
       [] {
         EXPECT_EQ(prefs::coins, 0);
         EXPECT_EQ(prefs::mcrate, 250);
         EXPECT_EQ(prefs::name, "");
         EXPECT_EQ(prefs::achievements, "");
       }},
      {"playerstats",
       [] {
         playerstats::gs.steps = 5;
         playerstats::gs.used_lives = 2;
         playerstats::gs.walls_smashed = 1;
       },
       [] {
         const auto& gs = playerstats::gs;
         // The brace list copies all ten counters, so the seven that change never touched must
         // also read zero.
         for (auto v : {gs.avoided_hazards, gs.avoided_blades, gs.avoided_bombs, gs.jumps, gs.steps, gs.bombs_hit,
                        gs.walls_smashed, gs.boulders_smashed, gs.unlocked_gates, gs.used_lives}) {
           EXPECT_EQ(v, 0);
         }
       }},
      {"player",
       [] {
         using namespace player;
         loc = {40, 3};
         facing = globals::Left;
         points = currentlevelpoints = 12;
         levelpoints = 25;
         level = 4;
         lives = 2;
         health = 50;
         lasthit = "bomb";
         walktime = oldwalktime = 300;
         speeduptime = 100;
         // Chained assignment sets all seven flags true; the check below reads them back in the
         // same order.
         jumping = rising = lowering = falling = ducking = mousetrapped = neutralizer = true;
         jumpcounter = fallcounter = 3;
       },
       [] {
         using namespace player;
         EXPECT_EQ(loc.x, 1);
         EXPECT_EQ(loc.y, 0);
         EXPECT_EQ(facing, globals::Right);
         EXPECT_EQ(points, 0);
         EXPECT_EQ(currentlevelpoints, 0);
         EXPECT_EQ(levelpoints, 75);
         EXPECT_EQ(level, 1);
         EXPECT_EQ(lives, 0);
         EXPECT_EQ(health, 100);
         EXPECT_EQ(lasthit, "");
         EXPECT_EQ(walktime, 400);
         EXPECT_EQ(oldwalktime, 400);
         EXPECT_EQ(speeduptime, 5000);
         // airtime, jumptime, falltime and jumphight are not changed above, yet they are still
         // checked at their load values.
         EXPECT_EQ(airtime, 150);
         for (bool flag : {jumping, rising, lowering, falling, ducking, mousetrapped, neutralizer}) EXPECT_FALSE(flag);
         EXPECT_EQ(jumpcounter, 0);
         EXPECT_EQ(fallcounter, 0);
         EXPECT_EQ(jumptime, 110);
         EXPECT_EQ(falltime, 110);
         EXPECT_EQ(jumphight, 5);
         // All nine player timers must read zero, not just the ones the player row's change could
         // have started.
         expect_timers_started({&gametimer, &walktimer, &speeduptimer, &jumptimer, &falltimer, &ducktimer,
                                &canducktimer, &traptimer, &ntimer},
                               "player");
       }},
      {"map",
       [] {
         // Spawns one platform and one zone, so the empty map and zones lists below prove that the
         // restore emptied them.
         map::spawn_platform(0, 10, 0, 0, "cement");
         map::spawn_zone(0, 10, 0, 0, "zone");
       },
       [] {
         EXPECT_TRUE(map::map.empty());
         EXPECT_TRUE(map::zones.empty());
       }},
      {"inventory",
       [] {
         inventory::inv.give("bomb", 2);
         inventory::inv.index = 3;
       },
       [] {
         EXPECT_TRUE(inventory::inv.items.empty());
         EXPECT_EQ(inventory::inv.index, 0);
       }},
      {"sound_source",
       [] {
         sound_source::spawn_source(0, 10, 0, 0, "birds.ogg");
         sound_source::sourcepool().update_listener_2d(3, 0);
       },
       [] {
         EXPECT_TRUE(sound_source::sources.empty());
         EXPECT_TRUE(sound_source::sourcepool().items.empty());
         EXPECT_EQ(sound_source::sourcepool().last_listener_x, 0);
       }},
      {"tutorial",
       [] {
         tutorial::active = true;
         tutorial::lessons["boulder_conclusion"] = 1;
         tutorial::ex["walls"] = 4;
         // The cleared list must come back with two entries, so the restore refills it rather than
         // only emptying it.
         tutorial::diestrings.clear();
         tutorial::return_x = 35;
         tutorial::return_y = 5;
       },
       [] {
         EXPECT_FALSE(tutorial::active);
         EXPECT_TRUE(tutorial::lessons.empty());
         // ex must hold exactly its one load entry at 300: the restore replaces the map, so an
         // entry changed to 4 is put back.
         EXPECT_EQ(tutorial::ex, (std::map<std::string, std::int64_t>{{"walls", 300}}));
         EXPECT_EQ(tutorial::diestrings.size(), 2u);
         EXPECT_EQ(tutorial::return_x, 16);
         EXPECT_EQ(tutorial::return_y, 0);
       }},
      {"game",
       [] {
         using namespace game;
         died = true;
         footsteps = 0;
         sonarhazards = 0;
         doortime = 1;
         // Chained assignment sets all four spawn times to 1; each has its own load value below,
         // from 4000 up to 10000.
         bombspawntime = boulderspawntime = animalspawntime = wallspawntime = 1;
       },
       [] {
         using namespace game;
         EXPECT_FALSE(died);
         EXPECT_EQ(footsteps, 1);
         EXPECT_EQ(sonarhazards, 1);
         EXPECT_EQ(doortime, 30000);
         EXPECT_EQ(bombspawntime, 5000);
         EXPECT_EQ(boulderspawntime, 4000);
         EXPECT_EQ(animalspawntime, 10000);
         EXPECT_EQ(wallspawntime, 5000);
         expect_timers_started({&doortimer, &lasertimer, &hspawntimer, &ispawntimer, &bladespawntimer, &bombspawntimer,
                                &boulderspawntimer, &animalspawntimer, &wallspawntimer},
                               "game");
       }},
      {"objects",
       [] {
         // One object goes into each game list. gate::gates is checked as well, although no gate
         // is spawned here directly.
         item::spawn_item(10, 0, "coin");
         storm::create_storm("bomb");
         animal::spawn_animal(10, 0, "horse");
         bomb::spawn_bomb(10, 0);
         door::spawn_door(30, 0);
         boulder::spawn_boulder(10, 0, 1);
         wall_border::spawn_wall(10, 0);
         weapon::spawn_weapon(10, 0, "laser", 2, "loop.ogg");
         blade::spawn_blade(10, 0);
         hazard_object::spawn_hazard(10, 12, -3, -3);
         passpoint::spawn_passpoint(10, "hazard");
       },
       [] {
         EXPECT_TRUE(item::items.empty());
         EXPECT_TRUE(storm::storms.empty());
         EXPECT_TRUE(animal::animals.empty());
         EXPECT_TRUE(bomb::bombs.empty());
         EXPECT_TRUE(door::doors.empty());
         EXPECT_TRUE(gate::gates.empty());
         EXPECT_TRUE(boulder::boulders.empty());
         EXPECT_TRUE(wall_border::walls.empty());
         EXPECT_TRUE(weapon::weapons.empty());
         EXPECT_TRUE(blade::blades.empty());
         EXPECT_TRUE(hazard_object::hazards.empty());
         EXPECT_TRUE(passpoint::passpoints.empty());
       }},
      {"update_checker",
       [] {
         update_checker::runs = 12;
         update_checker::newver = "9.9";
         // The brace list sets connect, read and total in that order; their load values are 5, 5
         // and 15.
         update_checker::check_timeouts = {0.1, 0.1, 0.1};
       },
       [] {
         EXPECT_EQ(update_checker::runs, 0);
         EXPECT_EQ(update_checker::newver, "");
         EXPECT_EQ(update_checker::check_timeouts.connect, 5);
         EXPECT_EQ(update_checker::check_timeouts.read, 5);
         EXPECT_EQ(update_checker::check_timeouts.total, 15);
       }},
      {"dl_file",
       [] { ASSERT_TRUE(dl_file::percent_sound().load("count.ogg")); },
       [] { EXPECT_EQ(dl_file::percent_sound().freq(), 44100) << "a new sound, nothing loaded"; }},
  };
}

// A single RunHarness serves every row. Each row runs change, advances the clock, restores, then
// checks, so a failing row still leaves the harness restored for the next row.
TEST(ModuleRestore, EveryModuleBackAtItsLoadValues) {
  testsupport::RunHarness run;
  for (const auto& row : rows()) {
    row.change();
    // Without this advance, a timer that was never restarted could still read zero, and
    // expect_timers_started would pass wrongly.
    run.clock.advance_ms(1234);
    run.restore();
    // The trace comes after the restore, so it labels only the load-value checks: a failure inside
    // change carries no module name.
    SCOPED_TRACE(row.module);
    row.expect_load_values();
  }
}

}  // namespace
