// Pass points: invisible markers an obstacle drops on or just past its
// square; each fires once, when the player's square first lies beyond it,
// and then leaves the list.
#pragma once

#include <cstdint>
#include <string>

#include "core/object_list.h"

namespace core::passpoint {

class passpoint : public listed_object {
 public:
  // Draws the id (100..99999; not kept unique).
  passpoint(std::int64_t x, std::string type);

  std::int64_t x;
  std::string type;  // "hazard" and "blade" count a statistic; any other kind does not
  std::int64_t id;

  // One frame of the marker.
  void loop();
};

extern object_list<passpoint> passpoints;

void spawn_passpoint(std::int64_t x, const std::string& type);
// Runs every listed pass point once.
void passpointloop();
// Every pass point with that id leaves the list.
void remove_passpoint_by_id(std::int64_t id);
// The list emptied (a run's reset).
void clear_passpoints();

}  // namespace core::passpoint
