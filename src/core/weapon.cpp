/*
 * Laser shots share one list that weaponloop steps once a frame. A shot plays its fire sound, and
 * an optional loop, when made. It moves one step along its direction every movetime ms and counts
 * moves in c. Once c exceeds maxdist (the sixth move) it leaves with its loop silenced. Every
 * frame it also smashes each wall and boulder within 3 squares, adding points and statistics.
 */
#include "core/weapon.h"

#include "core/boulder.h"
#include "core/globals.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/rotation.h"
#include "core/wall_border.h"
#include "platform/random.h"

namespace core::weapon {

object_list<weapon> weapons;

namespace {
void silence(const weapon& w) {
  // Only a shot made with a loop sound has a loop id; otherwise loop stays -1 and nothing is
  // destroyed.
  if (w.loopsound) globals::p().destroy(w.loop);
}
}  // namespace

weapon::weapon(std::int64_t x, std::int64_t y, std::string type, int direction, std::optional<std::string> loopsound)
    : x(x),
      y(y),
      id(platform::random_int(111, 99999)),
      type(std::move(type)),
      loopsound(std::move(loopsound)),
      direction(direction) {
  play_placed(this->type + "fire.ogg", x, y);
  if (this->loopsound) loop = play_placed(this->type + "_" + *this->loopsound, x, y, true);
}

void weapon::wloop() {
  if (movetimer.elapsed() >= movetime) {
    movetimer.restart();
    // A shot with no way to go stands still and never runs out of range.
    if (const int step = globals::step_along(direction)) {
      c += 1;
      x += step;
    }
  }
  // The loop is moved to the shot's square every frame, not only on a move.
  if (loopsound) globals::p().update_sound_2d(loop, static_cast<double>(x), static_cast<double>(y));
  // Past its range the shot leaves, but still smashes from this last square.
  if (c > maxdist) {
    silence(*this);
    weapons.remove(*this);
  }
  wall_border::walls.pass([this](wall_border::wall_border& w) {
    if (rotation::get_2d_distance(w.x, w.y, x, y) > 3) return;
    play_placed(numbered(w.type + "smash", 1, 3), w.x, w.y);
    // A wall is worth 15 points, a boulder 10.
    player::points += 15;
    wall_border::destroy_wall(w.id);
    playerstats::gs.walls_smashed += 1;
  });
  boulder::boulders.pass([this](boulder::boulder& b) {
    if (rotation::get_2d_distance(b.x, b.y, x, y) > 3) return;
    // The boulder's sound plays at the shot's square, the wall's at the wall's square.
    play_placed("boulder_die.ogg", x, y);
    playerstats::gs.boulders_smashed += 1;
    player::points += 10;
    boulder::remove_boulder(b.id);
  });
}

void spawn_weapon(std::int64_t x, std::int64_t y, const std::string& type, int dir,
                  const std::optional<std::string>& has_loop) {
  weapons.emplace(x, y, type, dir, has_loop);
}

void weaponloop() {
  weapons.pass([](weapon& w) { w.wloop(); });
}

void remove_weapon_by(std::int64_t id) {
  // remove_if hands back the shots it removed, and each one's loop is silenced after it leaves.
  for (const auto& w : weapons.remove_if([id](const weapon& w) { return w.id == id; })) silence(*w);
}

void clear_weapons() {
  for (const auto& w : weapons.clear()) silence(*w);
}

}  // namespace core::weapon
