// Locked doors: each bars one square until its gate, five squares before
// it, unlocks it; reaching a locked door's square is death.
#pragma once

#include <cstdint>

#include "core/object_list.h"

namespace core::door {

class door : public listed_object {
 public:
  // Draws the id (100..9999).
  door(std::int64_t x, std::int64_t y);

  std::int64_t x;
  std::int64_t y;
  std::int64_t id;
  std::int64_t snd = -1;  // the door's looping sound's id in the game pool
  bool is_locked = true;

  // One frame's kill test of the door.
  void loop();
  // Opens a locked door; nothing on an open one.
  void unlock();
};

extern object_list<door> doors;

// Nothing at all when x is 20 or less; otherwise the door, then its gate at
// (x - 5, y), then the door joins the list.
void spawn_door(std::int64_t x, std::int64_t y);
// Runs every listed door once.
void doorloop();
// Stops the looping sound of every door still locked, then empties the list.
void clear_doors();

}  // namespace core::door
