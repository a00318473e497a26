/*
 * Keeps the global bomb list; pausing freezes each bomb's fall timer and its falling sound
 * together, and clearing destroys those sounds.
 */
#include "core/bomb.h"

#include "core/globals.h"
#include "platform/random.h"

namespace core::bomb {

object_list<bomb> bombs;

// A bomb given height 0, the ground, therefore starts 20 units up.
bomb::bomb(std::int64_t x, std::int64_t y) : x(x), y(y + 20), id(platform::random_int(111, 999)) {}

void bomb::loop() {}

void spawn_bomb(std::int64_t x, std::int64_t y) { bombs.emplace(x, y); }

void bombloop() {
  bombs.pass([](bomb& b) { b.loop(); });
}

void remove_bomb_by_id(std::int64_t id) {
  bombs.remove_if([id](const bomb& b) { return b.id == id; });
}

void pause_bombs(bool state) {
  bombs.pass([state](bomb& b) {
    if (state) {
      b.falltimer.pause();
      globals::p().pause_sound(b.bsound);
    } else {
      b.falltimer.resume();
      globals::p().resume_sound(b.bsound);
    }
  });
}

void clear_bombs() {
  for (const auto& b : bombs.clear()) globals::p().destroy(b->bsound);
}

}  // namespace core::bomb
