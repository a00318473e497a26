// The run's state, its start and end, the reset and the countdown.
#include <memory>

#include "core/achievement.h"
#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/functions.h"
#include "core/game.h"
#include "core/gate.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/item.h"
#include "core/map.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/sound_source.h"
#include "core/storm.h"
#include "core/tutorial.h"
#include "core/wall_border.h"
#include "core/weapon.h"
#include "dazuz/dazuz.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/dlgs.h"

namespace core::game {

// Every value is given by load(); until then the variables are zero.
bool died = false;
// footsteps and sonarhazards are on/off flags, where 1 means on.
std::int64_t footsteps = 0;
std::int64_t sonarhazards = 0;
// doortime is the delay in ms before the next door. load() starts it at 30 s, and timed_spawns
// redraws it between 15 and 45 s.
std::int64_t doortime = 0;
Timer doortimer{Timer::unstarted};
Timer lasertimer{Timer::unstarted};
Timer hspawntimer{Timer::unstarted};
Timer ispawntimer{Timer::unstarted};
Timer bladespawntimer{Timer::unstarted};
Timer bombspawntimer{Timer::unstarted};
// Each spawntime pairs with the timer on the line above it. Its rule becomes due once that timer's
// elapsed time reaches it.
std::int64_t bombspawntime = 0;
Timer boulderspawntimer{Timer::unstarted};
std::int64_t boulderspawntime = 0;
Timer animalspawntimer{Timer::unstarted};
std::int64_t animalspawntime = 0;
Timer wallspawntimer{Timer::unstarted};
std::int64_t wallspawntime = 0;

// Sets the first draw of each spawn delay. timed_spawns never redraws bombspawntime. The horse's
// later delays are 30 to 50 s, after this first one of 10 to 30 s.
void load() {
  died = false;
  footsteps = 1;
  sonarhazards = 1;
  doortime = 30000;
  // All nine timers restart together, so every delay counts from load().
  for (Timer* t : {&doortimer, &lasertimer, &hspawntimer, &ispawntimer, &bladespawntimer, &bombspawntimer,
                   &boulderspawntimer, &animalspawntimer, &wallspawntimer}) {
    t->restart();
  }
  bombspawntime = platform::random_int(5000, 15000);
  boulderspawntime = platform::random_int(4000, 25000);
  animalspawntime = platform::random_int(10000, 30000);
  wallspawntime = platform::random_int(5000, 25000);
}

namespace {

struct stretch {
  // Each stretch covers squares minx to maxx of the track.
  std::int64_t minx, maxx;
  const char* what;  // the tile, or the ambience's sound file
};

// The fixed track, height 0 only; no floor beyond square 3000.
constexpr stretch platforms[] = {
    {0, 500, "cement"}, {501, 1000, "dirt"}, {1001, 1200, "metal"}, {1201, 1500, "water"}, {1501, 3000, "concrete14"}};
// Its ambience, heights 0 to 15; each reaches 15 squares into the next.
constexpr stretch ambience[] = {{0, 530, "birds3.ogg"},
                                {515, 1030, "birds2.ogg"},
                                {1015, 1230, "cavenight.ogg"},
                                {1215, 1530, "lake.ogg"},
                                {1515, 3030, "birds.ogg"}};

}  // namespace

// t selects the tutorial run: no countdown, tutorial_loop on each frame, and the tutorial's begin
// and end calls.
void start(bool t) {
  died = false;
  functions::debug("Resetting all variables");
  // reset() must run before the track is built, because it clears the map.
  reset();
  for (const auto& s : platforms) map::spawn_platform(s.minx, s.maxx, 0, 0, s.what);
  for (const auto& s : ambience) sound_source::spawn_source(s.minx, s.maxx, 0, 15, s.what);
  if (!t) countdown();
  // The clock restarts after the countdown, so the countdown is not counted as play time.
  player::gametimer.restart();
  tutorial::lessons.clear();
  if (t) tutorial::begin_run();
  functions::debug("Game started");
  // Each frame comes about 5 ms after the previous one ended. Escape or a death ends the run only
  // after the current frame finishes.
  while (true) {
    platform::sleep_ms(5);
    gameloop(t);
    if (dazuz::key_pressed(dazuz::K_ESCAPE) || died) break;
  }
  sound_source::destroy_all_sound_sources();
  // After a run, ing is true. A death clears the run statistics, and leaving alive unlocks the
  // achievement.
  reset(died, true);
  if (t) tutorial::end_run();
  tutorial::active = false;
}

// Puts the player at square 1, height 0, facing right, at level 1 with 25 points to the next level
// and a 430 ms step. It also empties every object list.
void reset(bool died_, bool ing) {
  player::falling = false;
  player::jumping = false;
  player::facing = globals::Right;
  player::loc.x = 1;
  map::clear_map();
  player::points = 0;
  player::currentlevelpoints = 0;
  storm::clear_storms();
  tutorial::lessons.clear();
  player::levelpoints = 25;
  gate::clear_gates();
  door::clear_doors();
  bombspawntimer.restart();
  bladespawntimer.restart();
  hspawntimer.restart();
  player::loc.y = 0;
  globals::p().destroy_all();
  player::walktimer.restart();
  player::walktime = 430;
  // oldwalktime matches walktime, so a landing before any pace rise restores 430.
  player::oldwalktime = player::walktime;
  player::level = 1;
  player::speeduptimer.restart();
  player::speeduptime = 5000;
  player::ducking = false;
  animal::clear_animals();
  boulder::clear_boulders();
  hazard_object::clear_hazards();
  wall_border::clear_walls();
  item::clear_items();
  blade::kill_all_blades();
  // Nothing of the ended run may score, count or explode in the next one.
  passpoint::clear_passpoints();
  bomb::clear_bombs();
  weapon::clear_weapons();
  // A death wipes the run statistics, which tutorial_loop also reads.
  if (died_) playerstats::gs = playerstats::game_stats{};
  // Only a call with died_ false and ing true unlocks the achievement.
  if (!died_ && ing) {
    achievement::unlock_achievement(
        "Quitter",
        "Ok, seriously. Why would you take the time to open Brisvane Dorrelay, click the start game option, and just "
        "randomly quit the game. You could of at least gotten yourself killed you know? Make the game more "
        "interesting. But no, you just had to quit the game like the rage quitter you are. Oh well...once a quitter, "
        "always a quitter",
        "Raging at the game");
  }
}

void countdown() {
  // The count sound plays through dlg_play. Then the go cue, the spoken "go!" and a 0.8 s wait
  // come before the first frame.
  tools::dlgs::dlg_play("count.ogg", false);
  globals::p().play_stationary("go.ogg", false);
  functions::speak("go!");
  platform::sleep(0.8);
}

// timed_spawns uses these setters to store the next random delay after each wall, horse or
// boulder.
void set_wallspawntime(std::int64_t time) { wallspawntime = time; }
void set_animalspawntime(std::int64_t time) { animalspawntime = time; }
void set_boulderspawntime(std::int64_t time) { boulderspawntime = time; }

}  // namespace core::game
