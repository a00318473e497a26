// The game's shared state, loaded once as the program's first step: loading
// starts the engine with its BASS back-end (unless it is already running)
// and makes the one game sound pool. Everything here lives until the process
// ends. (The build constants, the direction values, the pause flag, the
// spare sound and the sound pack's set-up join this module with the game.)
#pragma once

#include "tools/sound_pool.h"

namespace core::globals {

// Loads the module once per process: dazuz::initialize(BASS) when the engine
// is not running (a running engine and its back-end are left as they are),
// then the game sound pool. A failure to start the engine reaches the caller
// and the module stays unloaded. Later calls do nothing.
void load();

// The one game sound pool: every game sound and the dialogs' cue. Loads the
// module first when needed. Never replaced while the program runs.
tools::sound_pool& p();

// Drops the pool and marks the module unloaded, leaving the engine as it is
// (tests).
void reset();

}  // namespace core::globals
