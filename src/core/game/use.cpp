// Enter: the use of the selected good, and the defuser's work.
#include "core/bomb.h"
#include "core/functions.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/player.h"
#include "core/rotation.h"

namespace core::game {

// Only item names the switch knows are used up: each known branch falls through to the shared
// give(name, -1) at the end. That call drops the entry once its count reaches 0. An empty name
// (cursor outside the list) or any other name returns with the inventory untouched.
void use_item() {
  auto& inv = inventory::inv;
  if (inv.items.empty()) {
    functions::speak("no items");
    return;
  }
  const std::string name = inv.get_item_at_position();
  auto& loc = player::loc;
  if (name == "bomb") {
    bomb::spawn_bomb(loc.x, loc.y);
  } else if (name == "neutralizer") {
    // A second neutralizer while one is active is refused before anything changes, so the item is
    // not spent.
    if (player::neutralizer) {
      functions::speak("There is a neutralizer already active!");
      return;
    }
    player::ntimer.restart();
    player::neutralizer = true;
    const auto x = static_cast<double>(loc.x), y = static_cast<double>(loc.y);
    globals::p().play_2d("neutralizeuse.ogg", x, y, x, y, false);
  } else if (name == "extra_life") {
    globals::p().play_stationary("extralife.ogg", false);
    player::lives += 1;
  } else if (name == "warpbox") {
    // The warp moves the player 10 squares toward lower x, for example from x 57 to 47.
    loc.x -= 10;
    globals::p().play_stationary("warp.ogg", false);
  } else if (name == "defuser") {
    defuse(loc.x, loc.y);
  } else {
    return;
  }
  inv.give(name, -1);
}

// Every listed bomb within distance 8 of (x, y) goes in one pass. The defuse sound plays even when
// no bomb is in reach.
void defuse(std::int64_t x, std::int64_t y) {
  globals::p().play_stationary("defuse.ogg", false);
  bomb::bombs.remove_if([x, y](const bomb::bomb& b) { return rotation::get_2d_distance(x, y, b.x, b.y) <= 8; });
}

}  // namespace core::game
