/*
 * Starts pool sounds at a square relative to the player's square at that moment, and builds random
 * variant file names.
 */
#include "core/placed_sound.h"

#include "core/globals.h"
#include "core/player.h"
#include "platform/random.h"

namespace core {

std::int64_t play_placed(const std::string& name, std::int64_t x, std::int64_t y, bool looping) {
  // The listener is the player's x and y at the call; z is not passed.
  return globals::p().play_2d(name, static_cast<double>(player::loc.x), static_cast<double>(player::loc.y),
                              static_cast<double>(x), static_cast<double>(y), looping);
}

std::string numbered(const std::string& stem, std::int64_t lo, std::int64_t hi) {
  // "gate" with 1..2 yields "gate1.ogg" or "gate2.ogg".
  return stem + std::to_string(platform::random_int(lo, hi)) + ".ogg";
}

}  // namespace core
