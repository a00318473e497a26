// Gates: the switches of the locked doors, each five squares before its
// door. Space activates every gate within reach; gates have no frame step.
#pragma once

#include <cstdint>
#include <memory>

#include "core/door.h"
#include "core/object_list.h"

namespace core::gate {

class gate : public listed_object {
 public:
  gate(std::int64_t x, std::int64_t y, std::shared_ptr<core::door::door> door);

  std::int64_t x;
  std::int64_t y;
  // The door it unlocks; shared, so it stays valid after the doors are cleared.
  std::shared_ptr<core::door::door> door;
  std::int64_t snd = -1;  // the gate's looping sound's id in the game pool

  // Switches the gate and unlocks its door.
  void activate();
};

extern object_list<gate> gates;

void spawn(std::int64_t x, std::int64_t y, std::shared_ptr<core::door::door> d);
// Every gate on (x, y) leaves the list.
void remove_gate(std::int64_t x, std::int64_t y);
void clear_gates();

}  // namespace core::gate
