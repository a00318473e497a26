#include "core/bomb.h"

#include "core/animal.h"
#include "core/globals.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/rotation.h"
#include "platform/random.h"

namespace core::bomb {

object_list<bomb> bombs;

bomb::bomb(std::int64_t x, std::int64_t y) : x(x), y(y + 20), id(platform::random_int(111, 999)) {
  bsound = play_placed("bombfall.ogg", x, this->y);
}

void bomb::loop() {
  if (falltimer.elapsed() >= falltime && y != 0) {
    falltimer.restart();
    y -= 1;
    globals::p().update_sound_2d(bsound, static_cast<double>(x), static_cast<double>(y));
  }
  if (y != 0 || exploded) return;
  exploded = true;
  play_placed("bombexplode.ogg", x, y);
  globals::p().destroy(bsound);
  animal::animals.pass([this](animal::animal& a) {
    if (rotation::get_2d_distance(a.x, a.y, x, y) <= 6 && !a.dead) a.die("bomb");
  });
  if (rotation::get_2d_distance(player::loc.x, player::loc.y, x, y) <= 10) {
    player::health -= platform::random_int(10, 40);
    player::lasthit = "bomb";
    globals::p().play_stationary(numbered("body", 1, 3), false);
    player::points -= 5;
    playerstats::gs.bombs_hit += 1;
  } else {
    player::points += 5;
    playerstats::gs.avoided_bombs += 1;
  }
  // This bomb only: another that drew the same id still falls and explodes.
  bombs.remove(*this);
}

void spawn_bomb(std::int64_t x, std::int64_t y) { bombs.emplace(x, y); }

void bombloop() {
  bombs.pass([](bomb& b) { b.loop(); });
}

void remove_bomb_by_id(std::int64_t id) {
  bombs.remove_if([id](const bomb& b) { return b.id == id; });
}

void pause_bombs(bool state) {
  bombs.pass([state](bomb& b) {
    if (state) {
      b.falltimer.pause();
      globals::p().pause_sound(b.bsound);
    } else {
      b.falltimer.resume();
      globals::p().resume_sound(b.bsound);
    }
  });
}

void clear_bombs() {
  for (const auto& b : bombs.clear()) globals::p().destroy(b->bsound);
}

}  // namespace core::bomb
