/*
 * Keeps the global door list. A door beyond square 20 is made as a shared object, so its gate,
 * five squares before it, is handed that same door.
 */
#include "core/door.h"

#include <memory>

#include "core/gate.h"
#include "core/globals.h"
#include "platform/random.h"

namespace core::door {

object_list<door> doors;

door::door(std::int64_t x, std::int64_t y) : x(x), y(y), id(platform::random_int(100, 9999)) {}

void door::loop() {}

void door::unlock() {}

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
