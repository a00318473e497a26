// The tutorial's state: whether a tutorial run has begun its lessons, which
// lessons have run, the exercise counts, and what a hit during the tutorial
// says and where it puts the player back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace core::tutorial {

// True from the first lesson of a tutorial run until that run ends: the
// random hazard holes and the timed items stay off, and a hit that no extra
// life absorbs is answered by the tutorial.
extern bool active;
// Lessons that have run in this run and must not run again.
extern std::map<std::string, int> lessons;
// Exercise counts; "walls": the walls to smash before the closing lesson
// (300, the idle value, until the walls lesson sets it).
extern std::map<std::string, std::int64_t> ex;
// The dialog lines shown when the player is hit during the tutorial.
extern std::vector<std::string> diestrings;
// The square and height the player is put back to after such a hit: past
// the hazard lesson's square, before its hole, on the ground.
extern std::int64_t return_x;
extern std::int64_t return_y;

// Every variable to its load value.
void load();

}  // namespace core::tutorial
