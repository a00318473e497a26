// Loading the game's modules as one chain: what the program entry runs once
// before the start-up sequence, and what tests run after installing their
// clock and random source. Unloading puts every module back as before its
// load (pools and sounds dropped, lists emptied), so the chain can run again.
#pragma once

namespace core {

// The shared state first (it starts the engine when it is not running), then
// every game module: its variables at their load values, its timers started
// now, its draws made.
void load_modules();

// Every game module unloaded; the engine is left as it is. Call it before the
// engine stops.
void unload_modules();

// The game modules unloaded, then the shared dialogs, menu pool, key holds,
// voice and sound pack let go, in that order: sounds and voices go before
// the engine that plays them. The engine is left as it is.
void release_game();

}  // namespace core
