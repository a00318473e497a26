// The run: one game from the countdown to its end. `start` lays the track and
// its ambience, counts down and then runs `gameloop`, one frame at a time
// (a 5 ms sleep before each), until Escape is pressed or the player has
// died. The module keeps what lives across the frames of a run: the spawn
// timers and intervals, the footsteps switch and the flag that the player
// has died. Its definitions live in src/core/game/ by area.
#pragma once

#include <cstdint>
#include <string>

#include "dazuz/utils/timer.h"

namespace core::game {

using dazuz::utils::timer::Timer;

// The player died and the game over ran: the run ends after this frame.
extern bool died;
// 1: footsteps sound (F1 toggles); 0: silent.
extern std::int64_t footsteps;
// 1: the ledge warning sounds near a hole.
extern std::int64_t sonarhazards;

// Spawn timers and intervals (ms). The timers run from the module's load,
// through menus and earlier runs; a run's reset restarts only the hazard,
// blade and bomb timers.
extern std::int64_t doortime;
extern Timer doortimer;
extern Timer lasertimer;
extern Timer hspawntimer;
extern Timer ispawntimer;
extern Timer bladespawntimer;
extern Timer bombspawntimer;
extern std::int64_t bombspawntime;  // drawn once at load, kept for the program's life
extern Timer boulderspawntimer;
extern std::int64_t boulderspawntime;
extern Timer animalspawntimer;
extern std::int64_t animalspawntime;
extern Timer wallspawntimer;
extern std::int64_t wallspawntime;

// Runs one run (a tutorial run with t) and returns when it has ended: reset,
// the track of five surfaces and their five ambience areas, the countdown
// (not in the tutorial), then frames until Escape or a death; last the
// ambience is dropped, the run reset once more and the tutorial flag cleared;
// a tutorial run also gives the statistics back as they were before it.
void start(bool t = false);

// The run state back to the beginning of a run. The player's lives, health,
// trap and neutralizer, the inventory, the pause flag and the unrestarted
// timers carry over; so do the statistics unless `died` (a fresh record).
// Pass points, bombs and laser shots are cleared with the rest: nothing of an
// earlier run scores, counts or explodes in the next. `ing`: the call ends a
// run (left with Escape unless `died`).
void reset(bool died = false, bool ing = false);

// "count.ogg" as a dialog sound (Enter cuts it short), "go.ogg", "go!", then
// 0.8 s without pumping.
void countdown();

void set_wallspawntime(std::int64_t time);
void set_animalspawntime(std::int64_t time);
void set_boulderspawntime(std::int64_t time);

// One frame: pump, listeners, tutorial (t), cheat menu (test build), then
// unless paused the hazard spawn, the object loops, the neutralizer's end,
// the level-up, clamps, movement, spawns and the action keys; last, paused or
// not, the information and pause keys. A frame in which the player died, or
// in which the cheat menu ran, ends after that step: the Enter that closed
// the game over or the menu is not read again as a key of the run.
void gameloop(bool t = false);

// The timers the pause stops, and starts again (the item timer from zero).
void pause_timers();
void resume_timers();

// One frame of the tutorial's lessons (tutorial runs only).
void tutorial_loop();

// Uses the good under the inventory's cursor: "bomb", "neutralizer",
// "extra_life", "warpbox" or "defuser", then takes one away; any other name
// does nothing. An empty inventory says "no items".
void use_item();
// "defuse.ogg", then every bomb within Manhattan distance 8 of (x, y),
// height included, leaves the list unexploded.
void defuse(std::int64_t x, std::int64_t y);

// One ping "sonar.ogg" at pitch 100 - 2d for every wall on the next
// `sonarrange` squares ahead at height 0, d squares away.
void sonarcheck(std::int64_t sonarrange = 7);
// The tile under the player, or "ledge" within 3 squares of the first square
// of a hole with a ledge while not jumping (first such hole in the list);
// with `stepping` the ledge also sounds "sonarhazard.ogg" at pitch 100 - 2d.
std::string tile_get(bool stepping = false);

// Every variable to its load value: the interval draws, the timers started.
void load();

}  // namespace core::game
