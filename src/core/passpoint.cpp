#include "core/passpoint.h"

#include "core/globals.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "platform/random.h"

namespace core::passpoint {

object_list<passpoint> passpoints;

passpoint::passpoint(std::int64_t x, std::string type)
    : x(x), type(std::move(type)), id(platform::random_int(100, 99999)) {}

void passpoint::loop() {
  if (player::loc.x <= x) return;
  globals::p().play_stationary("passpoint.ogg", false);
  if (type == "hazard") {
    playerstats::gs.avoided_hazards += 1;
  } else if (type == "blade") {
    playerstats::gs.avoided_blades += 1;
  }
  player::points += 1;
  // This marker only: another one drawn with the same id still waits for the
  // player.
  passpoints.remove(*this);
}

void spawn_passpoint(std::int64_t x, const std::string& type) { passpoints.emplace(x, type); }

void passpointloop() {
  passpoints.pass([](passpoint& p) { p.loop(); });
}

void remove_passpoint_by_id(std::int64_t id) {
  passpoints.remove_if([id](const passpoint& p) { return p.id == id; });
}

void clear_passpoints() { passpoints.clear(); }

}  // namespace core::passpoint
