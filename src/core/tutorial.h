// The tutorial's state: whether a tutorial run has begun its lessons, which
// lessons have run, the exercise counts, and what a hit during the tutorial
// says and where it puts the player back; and the two cues that open and
// close every lesson.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/playerstats.h"

namespace core::tutorial {

// True from the first lesson of a tutorial run until that run ends: the
// random hazard holes and the timed items stay off, and a hit that no extra
// life absorbs is answered by the tutorial.
extern bool active;
// Lessons that have run in this run and must not run again.
extern std::map<std::string, int> lessons;
// Exercise counts; "walls": the walls to smash before the closing lesson
// (idle_walls, far more than a run meets, until the walls lesson sets it).
inline constexpr std::int64_t idle_walls = 300;
extern std::map<std::string, std::int64_t> ex;
// The dialog lines shown when the player is hit during the tutorial.
extern std::vector<std::string> diestrings;
// The square and height the player is put back to after such a hit: past
// the hazard lesson's square, before its hole, on the ground.
extern std::int64_t return_x;
extern std::int64_t return_y;
// The square of the last lesson given by position, until the player has
// left it: a player held there (paused, ducking) is not taught it twice.
extern std::optional<std::int64_t> lesson_square;
// The statistics as they stood when the tutorial run began: the run's own
// counts are practice and are not told or posted at a later game over.
extern playerstats::game_stats stats_before;

// Every variable to its load value.
void load();

// A tutorial run begins: fresh statistics and exercise counts, so that no
// lesson fires from the counts of an earlier run.
void begin_run();
// A tutorial run has ended: the statistics are given back as they were
// before it began, and the tutorial is no longer active.
void end_run();

// Opens a lesson: the tutorial is active from here; every ambience area is
// brought down to -40 dB (an area already quieter stays as it is), then
// "tutorial_start.ogg" plays.
void start();
// Closes a lesson: "tutorial_end.ogg" plays, then every area lowered by
// start goes back to the volume its position gave it, which is what the next
// frame's positioning gives it too.
// Both cues move the areas 1 dB a turn; each turn pumps the events and then
// sleeps 5 ms. A key pressed during those turns stays the pressed key of the
// frame, so the rest of the frame acts on it.
void end();

}  // namespace core::tutorial
