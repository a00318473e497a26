// Where the run places obstacles and items around the player on its timers.
// Each rule draws in a fixed order; a rule whose timer is due while its level
// is too low waits, its timer still running, for the first frame the level holds.
#include <string>
#include <vector>

#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/functions.h"
#include "core/game.h"
#include "core/game/steps.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/item.h"
#include "core/player.h"
#include "core/tutorial.h"
#include "core/wall_border.h"
#include "platform/random.h"

namespace core::game {

namespace {

using platform::random_int;
using player::level;

// The names the item rule draws from at a level, in their order.
std::vector<std::string> item_names(std::int64_t lvl) {
  std::vector<std::string> names = {"slow_down", "speed_up",     "warpbox",      "coin",    "coin",
                                    "coin",      "extra_points", "extra_points", "defuser", "mousetrap"};
  if (lvl >= 3) names.push_back("boulder_storm");
  if (lvl >= 4) names.push_back("bomb_storm");
  if (lvl >= 5) names.push_back("wall_storm");
  if (lvl >= 8) {
    names.push_back("door_storm");
    names.push_back("hazard_storm");
  }
  return names;
}

// Horses and boulders come from behind five times in six: side 5 is ahead.
struct side_draw {
  std::int64_t behind, ahead;
  bool is_ahead;
};
side_draw draw_side(std::int64_t x) {
  const std::int64_t behind = random_int(x - 40, x - 20);
  const std::int64_t ahead = random_int(x + 20, x + 30);
  return {behind, ahead, random_int(5, 10) == 5};
}

}  // namespace

namespace steps {

void random_hazard() {
  const std::int64_t threshold = random_int(15000, 30000);
  if (hspawntimer.elapsed() < threshold || tutorial::active) return;
  hspawntimer.restart();
  const std::int64_t minx = player::loc.x + random_int(10, 40);
  hazard_object::spawn_ground_hazard(minx, minx + random_int(2, 4), -3);
}

void timed_spawns() {
  const std::int64_t x = player::loc.x;
  if (bladespawntimer.elapsed() >= 5000 && level >= 5) {
    bladespawntimer.restart();
    blade::spawn_blade(x + random_int(10, 25), 0);
  }
  if (doortimer.elapsed() >= doortime && level >= 2) {
    doortimer.restart();
    doortime = random_int(15000, 45000);
    door::spawn_door(x + random_int(30, 60), 0);
  }
  if (animalspawntimer.elapsed() >= animalspawntime && level > 3) {
    set_animalspawntime(random_int(30000, 50000));
    animalspawntimer.restart();
    const side_draw side = draw_side(x);
    animal::spawn_animal(side.is_ahead ? side.ahead : side.behind, 0, "horse");
  }
  if (boulderspawntimer.elapsed() >= boulderspawntime && level > 2) {
    boulderspawntimer.restart();
    set_boulderspawntime(random_int(4000, 25000));
    const side_draw side = draw_side(x);
    if (side.is_ahead) {
      boulder::spawn_boulder(side.ahead, 0, globals::Left);
    } else {
      boulder::spawn_boulder(side.behind, 0, globals::Right);
    }
  }
  if (bombspawntimer.elapsed() >= bombspawntime) {
    bombspawntimer.restart();
    bomb::spawn_bomb(random_int(x - 6, x), 0);
  }
  if (ispawntimer.elapsed() >= 15000 && !tutorial::active) {
    ispawntimer.restart();
    const std::vector<std::string> names = item_names(level);
    const std::int64_t at = x + random_int(10, 45);
    const auto index = static_cast<std::size_t>(random_int(0, static_cast<std::int64_t>(names.size()) - 1));
    item::spawn_item(at, 0, names[index]);
  }
  if (wallspawntimer.elapsed() >= wallspawntime && level >= 3) {
    wallspawntimer.restart();
    set_wallspawntime(random_int(5000, 25000));
    functions::debug("A wall just spawned at " + std::to_string(player::loc.x) + ", " +
                     std::to_string(player::loc.y) + ", Ha!");
    wall_border::spawn_wall(x + random_int(10, 45), 0);
  }
}

}  // namespace steps

}  // namespace core::game
