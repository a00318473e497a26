// The warnings ahead: the wall sonar and the ledge before a hole.
#include "core/game.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/map.h"
#include "core/player.h"
#include "core/rotation.h"
#include "core/wall_border.h"

namespace core::game {

namespace {
// A cue at 100 - 2 per square of distance, full volume, centred.
void ping(const std::string& name, std::int64_t distance) {
  globals::p().play_stationary_extended(name, false, 0, 0, 100, static_cast<double>(100 - 2 * distance));
}
}  // namespace

void sonarcheck(std::int64_t sonarrange) {
  const std::int64_t x = player::loc.x;
  for (std::int64_t square = x + 1; square <= x + sonarrange; ++square) {
    if (const auto wall = wall_border::is_on_wall(square, 0)) ping("sonar.ogg", rotation::get_2d_distance(x, 0, wall->x, wall->y));
  }
}

std::string tile_get(bool stepping) {
  const std::string tile = map::get_tile_at(player::loc.x, player::loc.y);
  if (player::jumping) return tile;
  const auto hole = hazard_object::hazards.find_if([](const hazard_object::hazard& h) {
    return rotation::get_1d_distance(player::loc.x, h.minx) <= 3 && h.ledge;
  });
  if (!hole) return tile;
  if (sonarhazards == 1 && stepping) ping("sonarhazard.ogg", rotation::get_1d_distance(player::loc.x, hole->minx));
  return "ledge";
}

}  // namespace core::game
