/*
 * Keeps the global blade list; each blade holds its square and a swing interval drawn once, and
 * its frame step does nothing.
 */
#include "core/blade.h"

#include "platform/random.h"

namespace core::blade {

object_list<blade> blades;

blade::blade(std::int64_t x, std::int64_t y) : x(x), y(y), swingtime(platform::random_int(400, 900)) {}

void blade::loop() {}

void spawn_blade(std::int64_t x, std::int64_t y) { blades.emplace(x, y); }

void bladeloop() {
  blades.pass([](blade& b) { b.loop(); });
}

void kill_all_blades() { blades.clear(); }

}  // namespace core::blade
