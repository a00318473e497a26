// Horses: they run along the track toward the square the player stood on
// when they appeared, and kill a player on their square who is not ducking.
#pragma once

#include <cstdint>
#include <string>

#include "core/object_list.h"
#include "dazuz/utils/timer.h"

namespace core::animal {

class animal : public listed_object {
 public:
  // Draws the id (1..999999; not kept unique), the step interval (150..300
  // ms, kept) and the first noise interval (1000..2800 ms); faces the
  // player's square of this moment (Left when it lies lower or equal).
  animal(std::int64_t x, std::int64_t y, std::string type);

  std::int64_t x;
  std::int64_t y;
  std::string type;  // the sound stem and the cause of the player's death: "horse"
  std::int64_t id;
  bool dead = false;
  int dir;  // globals::Left or globals::Right, fixed
  std::int64_t movetime;
  std::int64_t noisetime;
  dazuz::utils::timer::Timer movetimer;
  dazuz::utils::timer::Timer noisetimer;
  dazuz::utils::timer::Timer deathtimer;

  // One frame of the animal.
  void loop();
};

extern object_list<animal> animals;

void spawn_animal(std::int64_t x, std::int64_t y, const std::string& type);
// Runs every listed animal once.
void animalloop();
// Every animal with that id leaves the list, silently.
void remove_animal_by(std::int64_t id);
// The list emptied (a run's reset).
void clear_animals();

}  // namespace core::animal
