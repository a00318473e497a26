/*
 * Items live in one list. spawn_item gives each a free id, and itemloop, while the run is not
 * paused, runs every item's loop. The loop beeps every 100 ms unless the item loops its own sound,
 * and picks the item up within distance 3. Pick-up plays the get sound, stops the item's own loop,
 * speaks the name with underscores as spaces, applies the effect by name, then removes the item
 * from the list.
 */
#include "core/item.h"

#include <optional>
#include <vector>

#include "core/functions.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/map.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "core/prefs.h"
#include "core/rotation.h"
#include "core/storm.h"
#include "platform/random.h"
#include "tools/functions.h"

namespace core::item {

object_list<item> items;

namespace {

using platform::random_int;

constexpr std::int64_t lowest_id = 111;
constexpr std::int64_t highest_id = 9999;

// An id no live item carries: the one drawn, or when it is taken the next
// free one above it (going round); no value when every id is taken.
std::optional<std::int64_t> free_id() {
  // One flag per id in 111..9999, 9889 flags in all; live ids outside that range are ignored.
  std::vector<bool> taken(highest_id - lowest_id + 1);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::int64_t id = items[k].id;
    if (id >= lowest_id && id <= highest_id) taken[static_cast<std::size_t>(id - lowest_id)] = true;
  }
  // drawn is an offset from 0 to 9888. The search goes up from it and wraps: with offset 9888
  // taken, the next one tried is offset 0, id 111.
  const std::int64_t drawn = random_int(lowest_id, highest_id) - lowest_id;
  const auto count = static_cast<std::int64_t>(taken.size());
  for (std::int64_t n = 0; n < count; ++n) {
    const std::int64_t at = (drawn + n) % count;
    if (!taken[static_cast<std::size_t>(at)]) return lowest_id + at;
  }
  return std::nullopt;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// walktime between steps, or the pace a jump in progress lands to.
std::int64_t& pace() { return player::jumping ? player::oldwalktime : player::walktime; }

void apply(const std::string& name) {
  if (name == "coin") {
    prefs::add_coins(1);
  } else if (name == "extra_points") {
    player::points += random_int(5, 10);
  } else if (name == "slow_down") {
    // A larger pace means a longer wait between steps. The walk timer restarts along with it.
    pace() += random_int(20, 80);
    player::walktimer.restart();
  } else if (name == "warpbox" || name == "defuser") {
    // Only these two become inventory goods, one each; every other effect applies at once.
    inventory::inv.give(name, 1);
  } else if (name == "mousetrap") {
    functions::speak("trapped!");
    player::traptimer.restart();
    player::mousetrapped = true;
    globals::p().play_stationary(map::gmt() + "hardland.ogg", false);
  } else if (ends_with(name, "storm")) {
    // The storm kind is the name up to its first underscore, so "ice_storm" gives "ice". A name
    // with no underscore is passed whole.
    storm::create_storm(name.substr(0, name.find('_')));
  } else if (name == "speed_up") {
    pace() -= random_int(20, 80);
    player::walktimer.restart();
    player::speeduptimer.restart();
  }
}

}  // namespace

item::item(std::int64_t x, std::int64_t y, std::string name, std::int64_t id)
    : x(x), y(y), id(id), name(std::move(name)) {
  if (const auto stem = customsnds.find(this->name); stem != customsnds.end()) {
    // The loop's id is kept in snd so pickup can destroy it; custom also turns off the beep.
    snd = play_placed(stem->second + ".ogg", x, y, true);
    custom = true;
  }
}

void item::loop() {
  if (beeptimer.elapsed() >= 100 && !custom) {
    beeptimer.restart();
    play_placed("itemswitch.ogg", x, y);
  }
  // Pickup comes after the beep in the same frame, and it removes this item, so nothing of the
  // item is touched after it.
  if (rotation::get_2d_distance(x, y, player::loc.x, player::loc.y) <= 3) pickup();
}

void item::pickup() {
  const auto stem = customsnds.find(name);
  globals::p().play_stationary(stem != customsnds.end() ? stem->second + "get.ogg" : "itemget.ogg", false);
  if (custom) globals::p().destroy(snd);
  functions::speak(tools::string_replace(name, "_", " ", true));
  apply(name);
  // Removal comes last, after every use of name and snd.
  items.remove(*this);
}

void spawn_item(std::int64_t x, std::int64_t y, const std::string& n) {
  // With every id taken the track is full: nothing more is put down.
  if (const auto id = free_id()) items.emplace(x, y, n, *id);
}

void itemloop() {
  if (globals::paused) return;
  items.pass([](item& i) { i.loop(); });
}

void remove_item(std::int64_t id) {
  items.remove_if([id](const item& i) { return i.id == id; });
}

void clear_items() { items.clear(); }

}  // namespace core::item
