// Laser shots: each flies one square every 65 ms for six moves and smashes
// every glass wall and boulder that comes within 3 squares of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/object_list.h"
#include "dazuz/utils/timer.h"

namespace core::weapon {

class weapon : public listed_object {
 public:
  // Draws the id (111..99999; not kept unique) and starts the move timer.
  weapon(std::int64_t x, std::int64_t y, std::string type, int direction,
         std::optional<std::string> loopsound = std::nullopt);

  std::int64_t x;
  std::int64_t y;
  std::int64_t c = 0;  // moves made
  std::int64_t id;
  std::string type;  // "laser"
  std::int64_t maxdist = 5;
  std::optional<std::string> loopsound;  // the ending of the loop sound's name
  int direction;                         // globals::Left or globals::Right
  dazuz::utils::timer::Timer movetimer;
  std::int64_t movetime = 65;
  std::int64_t loop = -1;  // the loop sound's id in the game pool

  // One frame of the shot.
  void wloop();
};

extern object_list<weapon> weapons;

void spawn_weapon(std::int64_t x, std::int64_t y, const std::string& type, int dir,
                  const std::optional<std::string>& has_loop = std::nullopt);
// Runs every listed shot once.
void weaponloop();
// Every shot with that id: its loop sound stopped, out of the list.
void remove_weapon_by(std::int64_t id);
// Every shot removed with its loop sound (a run's reset).
void clear_weapons();

}  // namespace core::weapon
