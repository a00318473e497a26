/*
 * Storms share one list that stormloop steps once a frame. A new storm announces its type and
 * plays a warning. It then spawns one obstacle of its type near the player each time actiontime ms
 * pass: the first after 1000 ms, later ones after a fresh 700..5000 ms. Once powertime ms have
 * passed it marks itself removing and leaves at the next pass.
 */
#include "core/storm.h"

#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/functions.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/player.h"
#include "core/wall_border.h"
#include "platform/random.h"

namespace core::storm {

object_list<storm> storms;

namespace {

using platform::random_int;

// One obstacle of the storm's kind around the player's square px; any other
// kind spawns nothing.
void spawn_one(const std::string& type) {
  const std::int64_t px = player::loc.x;
  if (type == "boulder") {
    // A coin toss puts the boulder 15 to 45 squares left or right; px 100, x 70 gives px > x, so
    // it rolls Right, toward the player.
    const std::int64_t x = random_int(1, 2) == 1 ? random_int(px - 45, px - 15) : random_int(px + 15, px + 45);
    boulder::spawn_boulder(x, 0, px > x ? globals::Right : globals::Left);
  } else if (type == "bomb") {
    bomb::spawn_bomb(random_int(px - 15, px - 5), 0);
  } else if (type == "wall") {
    wall_border::spawn_wall(random_int(px + 15, px + 30), 0);
  } else if (type == "door") {
    door::spawn_door(px + random_int(30, 60), 0);
  } else if (type == "hazard") {
    const std::int64_t rx = random_int(px + 20, px + 50);
    // The hole spans 2 to 4 squares from its start.
    hazard_object::spawn_ground_hazard(rx, rx + random_int(2, 4), 0);
  }
}

}  // namespace

storm::storm(std::string type) : type(std::move(type)), powertime(random_int(15000, 30000)) {
  functions::speak(this->type + " storm!");
  globals::p().play_stationary("warning.ogg", false);
}

void storm::loop() {
  if (actiontimer.elapsed() >= actiontime) {
    // Restarting before the next gap is drawn makes each gap count from this spawn.
    actiontimer.restart();
    actiontime = random_int(700, 5000);
    spawn_one(type);
  }
  if (powertimer.elapsed() >= powertime) removing = true;
}

void create_storm(const std::string& type) { storms.emplace(type); }

void stormloop() {
  storms.pass([](storm& s) {
    if (s.removing) storms.remove(s);
    s.loop();
  });
}

void clear_storms() { storms.clear(); }

}  // namespace core::storm
