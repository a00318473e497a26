#include "core/blade.h"

#include "core/animal.h"
#include "core/passpoint.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "platform/random.h"

namespace core::blade {

object_list<blade> blades;

blade::blade(std::int64_t x, std::int64_t y) : x(x), y(y), swingtime(platform::random_int(400, 900)) {
  passpoint::spawn_passpoint(x + 1, "blade");
}

void blade::loop() {
  if (swingtimer.elapsed() < swingtime) return;
  swingtimer.restart();
  play_placed("blade.ogg", x, y);
  animal::animals.pass([this](animal::animal& a) {
    if (a.x == x && a.y == y && !a.dead) a.die("blade");
  });
  if (player::loc.x == x && player::loc.y == y) player::die("blade");
}

void spawn_blade(std::int64_t x, std::int64_t y) { blades.emplace(x, y); }

void bladeloop() {
  blades.pass([](blade& b) { b.loop(); });
}

void kill_all_blades() { blades.clear(); }

}  // namespace core::blade
