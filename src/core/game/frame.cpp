// One frame of the run.
#include <cmath>

#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/game.h"
#include "core/game/steps.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/item.h"
#include "core/menus.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/sound_source.h"
#include "core/storm.h"
#include "core/wall_border.h"
#include "core/weapon.h"
#include "dazuz/dazuz.h"
#include "platform/random.h"

namespace core::game {

namespace {

// The object loops in their fixed order.
using object_loop = void (*)();
constexpr object_loop object_loops[] = {
    item::itemloop,        storm::stormloop,    animal::animalloop,    bomb::bombloop,
    door::doorloop,        boulder::boulderloop, wall_border::wallloop, weapon::weaponloop,
    blade::bladeloop,      hazard_object::hazardcheckloop,
    passpoint::passpointloop,
};

// One second after its use the neutralizer clears every boulder, bomb, horse
// and blade; walls, doors, holes, storms, shots and items stay.
void neutralizer_expiry() {
  if (!player::neutralizer || player::ntimer.elapsed() < 1000) return;
  player::neutralizer = false;
  globals::p().play_stationary("neutralize.ogg", false);
  for (const auto& b : boulder::boulders.snapshot()) boulder::remove_boulder(b->id);
  for (const auto& b : bomb::bombs.snapshot()) bomb::remove_bomb_by_id(b->id);
  for (const auto& a : animal::animals.snapshot()) animal::remove_animal_by(a->id);
  blade::kill_all_blades();
}

// At most one level a frame. The bounds of the draw round an exact half to
// the even neighbour.
void level_up() {
  if (player::currentlevelpoints != player::points) player::currentlevelpoints = player::points;
  if (player::currentlevelpoints < player::levelpoints) return;
  const double h = static_cast<double>(player::levelpoints) / 2;
  const auto lower = static_cast<std::int64_t>(std::nearbyint(h + 10));
  const auto upper = static_cast<std::int64_t>(std::nearbyint(h)) + 30;
  player::levelpoints += platform::random_int(lower, upper);
  player::level += 1;
  globals::p().play_stationary_extended("levelup.ogg", false, 0, 0, 100, static_cast<double>(100 + 2 * player::level));
}

void clamps() {
  if (player::loc.x < 0) player::loc.x = 0;
  if (player::loc.y < 0) player::loc.y = 0;
  if (player::jumpcounter < 0) player::jumpcounter = 0;
}

}  // namespace

void gameloop(bool t) {
  dazuz::process_events();
  const auto x = static_cast<double>(player::loc.x);
  const auto y = static_cast<double>(player::loc.y);
  sound_source::sourcepool().update_listener_2d(x, y);
  globals::p().update_listener_2d(x, y);
  if (t) tutorial_loop();
  if (dazuz::key_pressed(dazuz::K_BACKSPACE) && globals::is_beta) {
    menus::cheatmenu();
    return;
  }
  if (!globals::paused) {
    steps::random_hazard();
    for (object_loop loop : object_loops) {
      loop();
      if (died) return;
    }
    neutralizer_expiry();
    level_up();
    clamps();
    steps::fall_start();
    if (!t) steps::timed_spawns();
    // A fall lands in the tutorial too: a player left in the air could never
    // jump again there.
    steps::fall_progress();
    steps::duck_end();
    steps::pace_rise();
    steps::action_keys();
    steps::jump_progress();
    steps::mousetrap_release();
    steps::walking_step();
  }
  steps::info_keys();
}

}  // namespace core::game
