/*
 * Defines the player's state as namespace variables that stay zero, empty or unstarted until load.
 * load gives each its starting value and restarts every timer together.
 */
#include "core/player.h"

#include "core/globals.h"

namespace core::player {

// Every value is given by load(); until then the variables are zero.
location loc;
int facing = 0;
std::int64_t points = 0;
std::int64_t currentlevelpoints = 0;
std::int64_t levelpoints = 0;
std::int64_t level = 0;
std::int64_t lives = 0;
std::int64_t health = 0;
std::string lasthit;
std::int64_t walktime = 0;
std::int64_t oldwalktime = 0;
std::int64_t speeduptime = 0;
std::int64_t airtime = 0;
bool jumping = false;
bool rising = false;
bool lowering = false;
bool falling = false;
std::int64_t jumpcounter = 0;
std::int64_t fallcounter = 0;
std::int64_t jumptime = 0;
std::int64_t falltime = 0;
std::int64_t jumphight = 0;
bool ducking = false;
bool mousetrapped = false;
bool neutralizer = false;
// Constant-initialised: a static initialiser must not read the clock.
Timer gametimer{Timer::unstarted};
Timer walktimer{Timer::unstarted};
Timer speeduptimer{Timer::unstarted};
Timer jumptimer{Timer::unstarted};
Timer falltimer{Timer::unstarted};
Timer ducktimer{Timer::unstarted};
Timer canducktimer{Timer::unstarted};
Timer traptimer{Timer::unstarted};
Timer ntimer{Timer::unstarted};

void load() {
  // The first square is x 1, on the ground at y 0.
  loc = {1, 0, 0};
  facing = globals::Right;
  points = 0;
  // Equals points, 0 at load.
  currentlevelpoints = points;
  // The first level-up comes at 75 points.
  levelpoints = 75;
  level = 1;
  lives = 0;
  health = 100;
  lasthit = "";
  // A 400 ms pace, with oldwalktime kept equal to it.
  walktime = 400;
  oldwalktime = 400;
  speeduptime = 5000;
  airtime = 150;
  jumping = rising = lowering = falling = false;
  jumpcounter = fallcounter = 0;
  jumptime = 110;
  // Falling takes the same 110 as a jump step.
  falltime = jumptime;
  jumphight = 5;
  ducking = mousetrapped = neutralizer = false;
  // All nine timers restart in one pass, so each counts from the same moment.
  for (Timer* t : {&gametimer, &walktimer, &speeduptimer, &jumptimer, &falltimer, &ducktimer, &canducktimer,
                   &traptimer, &ntimer}) {
    t->restart();
  }
}

}  // namespace core::player
