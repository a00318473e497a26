// Hazard holes: stretches of the track (fire, electricity, a chasm, lava)
// that kill whatever stands strictly inside them at ground level. The frame
// reads each hole's first square and ledge for the ledge warning.
#pragma once

#include <cstdint>
#include <string>

#include "core/object_list.h"

namespace core::hazard_object {

class hazard : public listed_object {
 public:
  hazard(std::int64_t minx, std::int64_t maxx, std::int64_t miny, std::int64_t maxy, std::string type,
         bool has_ledge);

  std::int64_t minx;  // first square
  std::int64_t maxx;  // last square
  std::int64_t miny;  // the ambience rectangle's heights
  std::int64_t maxy;
  std::string type;  // fire1..fire3, electric, chasm1, chasm2, lava
  bool ledge;        // the ground near minx sounds as a ledge

  // One frame's kill test of the hole.
  void hloop();
};

extern object_list<hazard> hazards;

void spawn_hazard(std::int64_t minx, std::int64_t maxx, std::int64_t miny, std::int64_t maxy,
                  const std::string& type = "electric", bool has_ledge = true);
// A hole of the kind the ground holds at minx, from minx to maxx at height y;
// past the last surface the ground holds no kind, and nothing is spawned.
void spawn_ground_hazard(std::int64_t minx, std::int64_t maxx, std::int64_t y);
// Runs every listed hole once.
void hazardcheckloop();
// Every hole removed (a run's reset).
void clear_hazards();

}  // namespace core::hazard_object
