// Glass walls: each stands across the track on one square; a player who
// reaches that square dies. Only the laser removes one; the sonar finds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_list.h"

namespace core::wall_border {

class wall_border : public listed_object {
 public:
  // Puts its pass point on its square, then draws the id (111..999999; not
  // kept unique).
  wall_border(std::int64_t x, std::int64_t y, std::string type = "glass");

  std::int64_t x;
  std::int64_t y;
  std::int64_t id = 0;
  std::string type;  // the cause of the player's death and the laser's smash-sound stem
};

extern object_list<wall_border> walls;

void spawn_wall(std::int64_t x, std::int64_t y, const std::string& type = "glass");
// One frame's kill test of every listed wall.
void wallloop();
// Every wall with that id leaves the list.
void destroy_wall(std::int64_t id);
void clear_walls();
// The first wall standing exactly on (x, y), or nullptr. Valid as a value,
// not as a sign that the wall is still listed later.
std::shared_ptr<wall_border> is_on_wall(std::int64_t x, std::int64_t y);

}  // namespace core::wall_border
