/*
 * Keeps the global animal list and runs each animal once per frame: it steps on its own interval,
 * makes noise on another, and kills a non-ducking player on its square; after die it waits 2 s,
 * plays a landing sound and leaves the list.
 */
#include "core/animal.h"

#include "core/globals.h"
#include "core/map.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "platform/random.h"

namespace core::animal {

object_list<animal> animals;

animal::animal(std::int64_t x, std::int64_t y, std::string type)
    : x(x),
      y(y),
      type(std::move(type)),
      id(platform::random_int(1, 999999)),
      dir(player::loc.x > x ? globals::Right : globals::Left),
      movetime(platform::random_int(150, 300)),
      noisetime(platform::random_int(1000, 2800)) {}

void animal::loop() {
  // Only die sets dead, and it restarts deathtimer, so this fires 2000 ms after the death.
  if (deathtimer.elapsed() >= 2000 && dead) {
    deathtimer.restart();
    play_placed(map::get_tile_at(x, y) + "hardland.ogg", x, y);
    // This animal only, not every one that drew the same id.
    animals.remove(*this);
  }
  if (dead || globals::paused) return;
  if (noisetimer.elapsed() >= noisetime) {
    noisetimer.restart();
    // Only a horse draws a new noise interval; any other type keeps its first draw.
    if (type == "horse") noisetime = platform::random_int(1000, 2800);
    play_placed(numbered(type + "noise", 1, 3), x, y);
  }
  if (movetimer.elapsed() >= movetime) {
    movetimer.restart();
    x += globals::step_along(dir);
    play_placed(numbered(type + "step", 1, 3), x, y);
  }
  // This test comes after the step, so moving onto the player's square kills in that same frame.
  if (player::loc.x == x && !player::ducking) player::die(type);
}

void animal::die(const std::string& by) {
  play_placed(by + "hit.ogg", x, y);
  play_placed(type + "death.ogg", x, y);
  deathtimer.restart();
  dead = true;
}

void spawn_animal(std::int64_t x, std::int64_t y, const std::string& type) { animals.emplace(x, y, type); }

void animalloop() {
  animals.pass([](animal& a) { a.loop(); });
}

void remove_animal_by(std::int64_t id) {
  animals.remove_if([id](const animal& a) { return a.id == id; });
}

void clear_animals() { animals.clear(); }

}  // namespace core::animal
