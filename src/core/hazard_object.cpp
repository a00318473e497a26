/*
 * Each hazard, when built, starts an ambience sound over its rectangle and puts a passpoint just
 * past its end. hazardcheckloop runs every hazard's kill test once per call. The test uses only
 * the x span and ground height 0, killing animals not yet dead and the player.
 */
#include "core/hazard_object.h"

#include "core/animal.h"
#include "core/functions.h"
#include "core/map.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/sound_source.h"

namespace core::hazard_object {

object_list<hazard> hazards;

hazard::hazard(std::int64_t minx, std::int64_t maxx, std::int64_t miny, std::int64_t maxy, std::string type,
               bool has_ledge)
    : minx(minx), maxx(maxx), miny(miny), maxy(maxy), type(std::move(type)) {
  sound_source::spawn_source(minx, maxx, miny, maxy, "loop" + this->type + ".ogg");
  ledge = has_ledge;
  // The passpoint sits one square past the last: a hole from 20 to 25 puts it at 26.
  passpoint::spawn_passpoint(maxx + 1, "hazard");
}

void hazard::hloop() {
  // Only the squares strictly inside the span are deadly, and only on the ground.
  const auto deadly = [this](std::int64_t x) {
    return functions::is_in_range(static_cast<double>(x), static_cast<double>(minx), static_cast<double>(maxx));
  };
  animal::animals.pass([&](animal::animal& a) {
    if (deadly(a.x) && a.y == 0 && !a.dead) a.die(type);
  });
  // The player is tested after the animals, with no dead check of its own.
  if (deadly(player::loc.x) && player::loc.y == 0) player::die(type, true);
}

void spawn_ground_hazard(std::int64_t minx, std::int64_t maxx, std::int64_t y) {
  // The kind is read from the tile at (minx, 0), not at height y. A tile with no hazard kind
  // spawns nothing, and y serves as both heights of the ambience rectangle.
  if (const auto kind = functions::get_hazard_at(map::get_tile_at(minx, 0))) spawn_hazard(minx, maxx, y, y, *kind);
}

void spawn_hazard(std::int64_t minx, std::int64_t maxx, std::int64_t miny, std::int64_t maxy,
                  const std::string& type, bool has_ledge) {
  hazards.emplace(minx, maxx, miny, maxy, type, has_ledge);
}

void hazardcheckloop() {
  hazards.pass([](hazard& h) { h.hloop(); });
}

void clear_hazards() { hazards.clear(); }

}  // namespace core::hazard_object
