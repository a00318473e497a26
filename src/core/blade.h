// Swinging blades: each stands on one square and swings at its own pace,
// killing the player and any live horse on its square at its height at the
// moment of a swing.
#pragma once

#include <cstdint>

#include "core/object_list.h"
#include "dazuz/utils/timer.h"

namespace core::blade {

class blade : public listed_object {
 public:
  // Starts the swing timer and draws the swing interval (400..900 ms, kept).
  blade(std::int64_t x, std::int64_t y);

  std::int64_t x;
  std::int64_t y;  // the height it sweeps
  dazuz::utils::timer::Timer swingtimer;
  std::int64_t swingtime;

  // One frame of the blade.
  void loop();
};

extern object_list<blade> blades;

void spawn_blade(std::int64_t x, std::int64_t y);
// Runs every listed blade once.
void bladeloop();
// Every blade removed, silently.
void kill_all_blades();

}  // namespace core::blade
