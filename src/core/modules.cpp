/*
 * Loads every game module in a fixed order and unloads them in a matching order, so the chain can
 * run again. Globals load first, which starts the engine; the player, map, inventory, sound
 * sources and tutorial follow. clear_objects then empties every object list, and the game module
 * loads last. Unloading clears the objects before sound sources and shared state, and release_game
 * then lets go of the shared tool-level pools.
 */
#include "core/modules.h"

#include "dazuz/packfile.h"
#include "speech/auto_.h"
#include "tools/dlgs.h"
#include "tools/key_hold.h"
#include "tools/menu.h"

#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/dl_file.h"
#include "core/door.h"
#include "core/game.h"
#include "core/gate.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/inventory.h"
#include "core/item.h"
#include "core/map.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/prefs.h"
#include "core/sound_source.h"
#include "core/storm.h"
#include "core/tutorial.h"
#include "core/update_checker.h"
#include "core/wall_border.h"
#include "core/weapon.h"

namespace core {

namespace {

// Every live object of every kind gone.
void clear_objects() {
  item::clear_items();
  storm::clear_storms();
  animal::clear_animals();
  bomb::bombs.clear();
  gate::clear_gates();
  door::doors.clear();
  boulder::boulders.clear();
  wall_border::clear_walls();
  weapon::weapons.clear();
  blade::kill_all_blades();
  hazard_object::clear_hazards();
  passpoint::clear_passpoints();
}

}  // namespace

void load_modules() {
  globals::load();
  playerstats::load();
  player::load();
  map::load();
  inventory::load();
  sound_source::load();
  tutorial::load();
  // Lists are emptied on load too, so a second load after an unload, or a test, starts with no
  // objects.
  clear_objects();
  game::load();
}

void unload_modules() {
  // Objects go before the sound sources and the globals that hold the sound pool.
  clear_objects();
  sound_source::unload();
  update_checker::reset();
  dl_file::reset();
  globals::reset();
  prefs::reset();
}

void release_game() {
  unload_modules();
  tools::dlgs::reset();
  tools::menu::reset_menu_pool();
  tools::key_hold::reset_key_holds();
  speech::auto_::reset_voice();
  dazuz::reset_global_resource_file();
}

}  // namespace core
