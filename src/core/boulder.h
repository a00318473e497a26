// Boulders: each rolls one square every 120 ms in a fixed direction, heard
// through a looping sound that moves with it, and kills the player whenever
// it stands on the player's square.
#pragma once

#include <cstdint>
#include <optional>

#include "core/object_list.h"
#include "dazuz/utils/timer.h"

namespace core::boulder {

class boulder : public listed_object {
 public:
  // Draws the id (111..99999; not kept unique); with no direction given,
  // draws s (1 Left, 2 Right) for it.
  boulder(std::int64_t x, std::int64_t y, std::optional<int> default_dir = std::nullopt);

  std::int64_t x;
  std::int64_t id;
  std::int64_t y;
  dazuz::utils::timer::Timer movetimer;
  std::int64_t movetime = 120;
  std::optional<int> default_dir;
  int s = 0;  // the draw that chose dir, when none was given
  int dir;    // globals::Left or globals::Right, fixed
  std::int64_t bouldsound = -1;  // the rolling sound's id in the game pool

  // One frame of the boulder.
  void loop();
};

extern object_list<boulder> boulders;

void spawn_boulder(std::int64_t x, std::int64_t y, std::optional<int> defdir = std::nullopt);
// Runs every listed boulder once.
void boulderloop();
// Every boulder with that id: its rolling sound stopped, out of the list.
void remove_boulder(std::int64_t id);
// Every boulder removed with its rolling sound (a run's reset).
void clear_boulders();

}  // namespace core::boulder
