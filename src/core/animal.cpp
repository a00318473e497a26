#include "core/animal.h"

#include "core/globals.h"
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

void animal::loop() {}

void spawn_animal(std::int64_t x, std::int64_t y, const std::string& type) { animals.emplace(x, y, type); }

void animalloop() {
  animals.pass([](animal& a) { a.loop(); });
}

void remove_animal_by(std::int64_t id) {
  animals.remove_if([id](const animal& a) { return a.id == id; });
}

void clear_animals() { animals.clear(); }

}  // namespace core::animal
