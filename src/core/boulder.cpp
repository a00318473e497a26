/*
 * Keeps the global boulder list: each boulder rolls one square per interval while unpaused, and
 * its looping sound moves with it. Removing or clearing boulders destroys those sounds in the game
 * pool.
 */
#include "core/boulder.h"

#include "core/globals.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "platform/random.h"

namespace core::boulder {

object_list<boulder> boulders;

namespace {
// A given direction is used as it stands and s stays 0; otherwise s draws 1 (Left) or 2 (Right).
int direction_of(std::optional<int> default_dir, int& s) {
  if (default_dir) return *default_dir;
  s = static_cast<int>(platform::random_int(1, 2));
  return s == 1 ? globals::Left : globals::Right;
}
}  // namespace

// Members initialise in declaration order, so s is set to 0 before dir's initialiser calls
// direction_of, which writes the draw into s.
boulder::boulder(std::int64_t x, std::int64_t y, std::optional<int> default_dir)
    : x(x), id(platform::random_int(111, 99999)), y(y), default_dir(default_dir), dir(direction_of(default_dir, s)) {
  bouldsound = play_placed("boulder_loop.ogg", x, y, true);
}

void boulder::loop() {
  if (movetimer.elapsed() >= movetime && !globals::paused) {
    movetimer.restart();
    x += globals::step_along(dir);
    globals::p().update_sound_2d(bouldsound, static_cast<double>(x), static_cast<double>(y));
  }
  // The kill test runs even while paused.
  if (x == player::loc.x) player::die("boulder");
}

void spawn_boulder(std::int64_t x, std::int64_t y, std::optional<int> defdir) { boulders.emplace(x, y, defdir); }

void boulderloop() {
  boulders.pass([](boulder& b) { b.loop(); });
}

void remove_boulder(std::int64_t id) {
  for (const auto& b : boulders.remove_if([id](const boulder& b) { return b.id == id; })) {
    globals::p().destroy(b->bouldsound);
  }
}

void clear_boulders() {
  for (const auto& b : boulders.clear()) globals::p().destroy(b->bouldsound);
}

}  // namespace core::boulder
