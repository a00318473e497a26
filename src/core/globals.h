// The game's shared state, loaded once as the program's first step: the build
// constants, the direction values, the run's pause flag, the one game sound
// pool, a spare sound, and the opening of the sound pack. Loading starts the
// engine with its BASS back-end (unless it is already running). Everything
// here lives until the process ends; other modules read and write it
// directly.
#pragma once

#include <string>

#include "dazuz/audio/backend.h"
#include "tools/sound_pool.h"

namespace core::globals {

// The game's version.
inline const std::string version = "1.63";
// The build is a test build (cheat menu on Backspace, debug log); from the
// build's settings at load.
extern bool is_beta;
// Number of the test build, spoken in the test-build warning; from the
// build's settings at load.
extern long long beta_num;
// Whether the program runs as a packaged build: false on every system.
extern bool compiled;
// The run is paused; only the pause key changes it.
extern bool paused;

// Direction values: plain numbers compared by equality (the player's facing
// holds one of them).
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Forward = 3;
inline constexpr int Backward = 4;

// The square a mover on the track goes per step in a direction: +1 to the
// right, -1 to the left, 0 in any other.
inline constexpr int step_along(int dir) { return dir == Right ? 1 : dir == Left ? -1 : 0; }

// Loads the module once per process: the variables above take their load
// values, dazuz::initialize(BASS) runs when the engine is not running (a
// running engine and its back-end are left as they are), then the game sound
// pool and the spare sound are made. A failure to start the engine reaches
// the caller and the module stays unloaded. Later calls do nothing.
void load();

// The one game sound pool: every game sound and the dialogs' cue. Loads the
// module first when needed. Never replaced while the program runs.
tools::sound_pool& p();
// A sound of the back-end in use with nothing loaded; the sound tutorial
// loads its sounds into it. Loads the module first when needed.
dazuz::audio::AnySound& lsound();

// Opens the pack file `packname` (relative to the working folder) with the
// key `enckey` and makes it the process-wide pack in which every later sound
// load looks first. A missing file, or a pack the engine refuses, reaches
// the caller.
void set_sound_location(const std::string& packname, const std::string& enckey);

// Drops the pool and the spare sound and marks the module unloaded, leaving
// the engine as it is (tests).
void reset();

}  // namespace core::globals
