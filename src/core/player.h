// The player: not an object but this module's state, read and written in
// place by every part of the run (the walking step adds 1 to loc.x, a pass
// point adds 1 to points). Made when the module loads; a run's reset gives
// part of it fixed values and leaves the rest (lives, health, the trap and
// the neutralizer, the jump counters, most timers) to carry over. Never saved.
#pragma once

#include <cstdint>
#include <string>

#include "dazuz/utils/timer.h"

namespace core::player {

using dazuz::utils::timer::Timer;

// A place on the track: x the square (growing to the right, the way the
// player walks), y the height above the ground (0). Whole numbers.
struct location {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t z = 0;
};

// Position and facing. loc is changed in place, never replaced.
extern location loc;
extern int facing;  // globals::Left or globals::Right

// Points and level.
extern std::int64_t points;  // may fall below 0
extern std::int64_t currentlevelpoints;
extern std::int64_t levelpoints;  // the points at which the next level begins
extern std::int64_t level;

// Extra lives and hits.
extern std::int64_t lives;
extern std::int64_t health;  // lowered by bombs and hard landings; nothing tests it
extern std::string lasthit;

// Walking pace, ms. Both shrink without bound as the run goes on.
extern std::int64_t walktime;
extern std::int64_t oldwalktime;
extern std::int64_t speeduptime;
extern std::int64_t airtime;

// Jump and fall.
extern bool jumping;
extern bool rising;
extern bool lowering;
extern bool falling;
extern std::int64_t jumpcounter;
extern std::int64_t fallcounter;
extern std::int64_t jumptime;
extern std::int64_t falltime;
extern std::int64_t jumphight;

// Duck, mousetrap and neutralizer.
extern bool ducking;
extern bool mousetrapped;
extern bool neutralizer;

// Timers, all running from the module's load.
extern Timer gametimer;
extern Timer walktimer;
extern Timer speeduptimer;
extern Timer jumptimer;
extern Timer falltimer;
extern Timer ducktimer;
extern Timer canducktimer;
extern Timer traptimer;
extern Timer ntimer;

// Every variable to its load value; the timers start now.
void load();

}  // namespace core::player
