#include "core/wall_border.h"

#include "core/passpoint.h"
#include "core/player.h"
#include "platform/random.h"

namespace core::wall_border {

object_list<wall_border> walls;

// The wall's pass point, on its own square, counts no statistic: it can only
// be passed once the wall is smashed. Its id is drawn before the wall's, so a
// seeded run places the same walls.
wall_border::wall_border(std::int64_t x, std::int64_t y, std::string type) : x(x), y(y), type(std::move(type)) {
  passpoint::spawn_passpoint(x, "wall");
  id = platform::random_int(111, 999999);
}

void spawn_wall(std::int64_t x, std::int64_t y, const std::string& type) { walls.emplace(x, y, type); }

void wallloop() {
  walls.pass([](wall_border& w) {
    if (player::loc.x >= w.x) player::die(w.type);
  });
}

void destroy_wall(std::int64_t id) {
  walls.remove_if([id](const wall_border& w) { return w.id == id; });
}

void clear_walls() { walls.clear(); }

std::shared_ptr<wall_border> is_on_wall(std::int64_t x, std::int64_t y) {
  return walls.find_if([x, y](const wall_border& w) { return w.x == x && w.y == y; });
}

}  // namespace core::wall_border
