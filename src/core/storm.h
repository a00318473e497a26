// Storms: timed bursts of one obstacle kind around the player, started by a
// storm item; each lasts 15 to 30 s and spawns one obstacle at a time.
#pragma once

#include <cstdint>
#include <string>

#include "core/object_list.h"
#include "dazuz/utils/timer.h"

namespace core::storm {

class storm : public listed_object {
 public:
  // Starts both timers and draws the duration (15000..30000 ms).
  explicit storm(std::string type);

  std::string type;  // "boulder", "bomb", "wall", "door" or "hazard"
  dazuz::utils::timer::Timer actiontimer;
  dazuz::utils::timer::Timer powertimer;
  std::int64_t powertime;
  bool removing = false;  // its time is up: it leaves at the next stormloop
  std::int64_t actiontime = 1000;

  // One step of the storm.
  void loop();
};

extern object_list<storm> storms;

void create_storm(const std::string& type);
// Every listed storm once: one whose time is up leaves the list, and still
// takes this last step.
void stormloop();
// Every storm ended at once, without a step (a run's reset).
void clear_storms();

}  // namespace core::storm
