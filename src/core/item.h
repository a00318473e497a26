// Items on the track: pick-ups on single squares, picked up when the player
// comes within reach. Coins and extra points loop a sound of their own;
// every other item beeps.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/object_list.h"
#include "dazuz/utils/timer.h"

namespace core::item {

// Item names with a looping sound of their own, and its stem.
inline const std::map<std::string, std::string> customsnds = {{"coin", "coin"}, {"extra_points", "point"}};

class item : public listed_object {
 public:
  // With its id (one no live item carries, from spawn_item); starts the
  // beep timer and, for a custom sound, its loop.
  item(std::int64_t x, std::int64_t y, std::string name, std::int64_t id);

  std::int64_t x;
  std::int64_t y;
  std::int64_t id;
  bool custom = false;  // plays a looping sound of its own
  std::int64_t snd = -1;  // that sound's id in the game pool
  dazuz::utils::timer::Timer beeptimer;
  std::string name;

  // One frame of the item: its beep, and the pick-up within reach 3.
  void loop();
  // Its sound and spoken name, its effect, and it leaves the track.
  void pickup();
};

extern object_list<item> items;

// Puts an item down with an id no live item carries (111..9999: the one
// drawn, or the next free one above it); with every id taken, puts nothing.
void spawn_item(std::int64_t x, std::int64_t y, const std::string& n);
// Every listed item once, only while the run is not paused.
void itemloop();
// Every item with that id leaves the track; no sound is stopped.
void remove_item(std::int64_t id);
// Every item removed (a run's reset).
void clear_items();

}  // namespace core::item
