// The obstacles' and items' sounds: placed at an object's square and heard
// from where the player stands now (the frame moves the listener with the
// player from then on), through the game sound pool.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Starts the sound at (x, y), once or looping; the pool's id of it.
std::int64_t play_placed(const std::string& name, std::int64_t x, std::int64_t y, bool looping = false);

// stem + a number drawn from lo..hi + ".ogg" ("horsestep" 1..3: "horsestep2.ogg").
std::string numbered(const std::string& stem, std::int64_t lo, std::int64_t hi);

}  // namespace core
