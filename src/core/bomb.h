// Bombs: each starts 20 above the height it is given, falls one unit every
// 100 ms and explodes on the ground, hurting (never killing) a player within
// reach.
#pragma once

#include <cstdint>

#include "core/object_list.h"
#include "dazuz/utils/timer.h"

namespace core::bomb {

class bomb : public listed_object {
 public:
  // Draws the id (111..999; not kept unique) and starts the fall timer.
  bomb(std::int64_t x, std::int64_t y);

  std::int64_t x;
  std::int64_t y;  // the given height + 20; 0 is the ground
  bool exploded = false;
  std::int64_t id;
  dazuz::utils::timer::Timer falltimer;
  std::int64_t falltime = 100;
  std::int64_t bsound = -1;  // the falling sound's id in the game pool

  // One frame of the bomb.
  void loop();
};

extern object_list<bomb> bombs;

void spawn_bomb(std::int64_t x, std::int64_t y);
// Runs every listed bomb once.
void bombloop();
// Every bomb with that id leaves the list; its falling sound plays on.
void remove_bomb_by_id(std::int64_t id);
// true: every bomb's fall timer and falling sound pause; anything else
// resumes both.
void pause_bombs(bool state);
// Every bomb removed and its falling sound stopped (a run's reset: a bomb of
// an earlier run never lands in the next).
void clear_bombs();

}  // namespace core::bomb
