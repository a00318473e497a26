#include "core/door.h"

#include <memory>

#include "core/gate.h"
#include "core/globals.h"
#include "core/item.h"
#include "core/passpoint.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "platform/random.h"

namespace core::door {

object_list<door> doors;

door::door(std::int64_t x, std::int64_t y) : x(x), y(y), id(platform::random_int(100, 9999)) {
  snd = play_placed(numbered("door", 1, 2), x, y, true);
  is_locked = true;
  passpoint::spawn_passpoint(x, "door");
}

void door::loop() {
  if (player::loc.x >= x && is_locked) player::die("door");
}

void door::unlock() {
  if (!is_locked) return;
  is_locked = false;
  globals::p().destroy(snd);
  play_placed(numbered("gateopen", 1, 3), x, y);
  globals::p().play_stationary("success.ogg", false);
  item::spawn_item(x + 5, y, "coin");
}

void spawn_door(std::int64_t x, std::int64_t y) {
  if (x <= 20) return;
  auto d = std::make_shared<door>(x, y);
  gate::spawn(x - 5, y, d);
  doors.add(d);
}

void doorloop() {
  doors.pass([](door& d) { d.loop(); });
}

void clear_doors() {
  for (const auto& d : doors.clear()) {
    if (d->is_locked) globals::p().destroy(d->snd);
  }
}

}  // namespace core::door
