/*
 * Keeps pass points in one object list, each with a random id, and runs each one's frame through
 * the list's pass.
 */
#include "core/passpoint.h"

#include "platform/random.h"

namespace core::passpoint {

object_list<passpoint> passpoints;

passpoint::passpoint(std::int64_t x, std::string type)
    : x(x), type(std::move(type)), id(platform::random_int(100, 99999)) {}

// Does nothing, so passpointloop only walks the list.
void passpoint::loop() {}

void spawn_passpoint(std::int64_t x, const std::string& type) { passpoints.emplace(x, type); }

void passpointloop() {
  passpoints.pass([](passpoint& p) { p.loop(); });
}

void remove_passpoint_by_id(std::int64_t id) {
  // Ids drawn from 100..99999 may repeat, so every point sharing one leaves.
  passpoints.remove_if([id](const passpoint& p) { return p.id == id; });
}

void clear_passpoints() { passpoints.clear(); }

}  // namespace core::passpoint
