// The player's body: the walking step with its footsteps and sonar, the
// rising pace, the jump, the fall, the duck and the mousetrap.
#include "core/game.h"
#include "core/game/steps.h"
#include "core/globals.h"
#include "core/map.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "dazuz/dazuz.h"
#include "platform/random.h"

namespace core::game::steps {

namespace {

void play(const std::string& name) { globals::p().play_stationary(name, false); }

// A jump or a fall has come down on something: soft up to the jump's height,
// hard beyond it (which costs health: once the height fallen, or twice).
void land(const std::string& tile, std::int64_t hard_landing_cost) {
  // For example, with jumphight 3, a fall of 3 squares is soft. A plain fall of 4 squares (cost 2)
  // takes 8 health, while a jump's descent of 4 squares (cost 1) takes 4.
  if (player::fallcounter <= player::jumphight) {
    play(tile + "land.ogg");
  } else {
    player::health -= hard_landing_cost * player::fallcounter;
    play(tile + "hardland.ogg");
  }
}

}  // namespace

void fall_start() {
  // tile_get reports the ground near a ledge hole as "ledge", so that ground counts as footing. A
  // fall begins only where no tile at all is found.
  if (player::jumping || player::falling || !tile_get().empty()) return;
  player::falling = true;
  play("fall.ogg");
}

void fall_progress() {
  if (!player::falling) return;
  // Moves one square down per falltime ms, never below height 0. Each square is counted for the
  // landing cost.
  if (player::falltimer.elapsed() >= player::falltime && player::loc.y > 0) {
    player::falltimer.restart();
    player::loc.y -= 1;
    player::fallcounter += 1;
  }
  const std::string tile = tile_get();
  // The player is still in the air, so the landing waits for a later frame.
  if (tile.empty()) return;
  land(tile, 2);
  player::falling = false;
  player::fallcounter = 0;
}

void duck_start() {
  // A duck needs Down held, a tile from gmt, no duck already running, and 2.5 s since the last
  // duck ended.
  if (!dazuz::key_down(dazuz::K_DOWN) || map::gmt().empty() || player::ducking ||
      player::canducktimer.elapsed() < 2500) {
    return;
  }
  player::ducktimer.restart();
  player::canducktimer.restart();
  player::ducking = true;
  play("duck.ogg");
}

void duck_end() {
  // A duck ends when Down is released or after 10 s. Both timers restart, so the 2.5 s wait before
  // the next duck counts from standing up.
  if (!dazuz::key_released(dazuz::K_DOWN) && !(player::ducking && player::ducktimer.elapsed() >= 10000)) return;
  play("stand.ogg");
  player::canducktimer.restart();
  player::ducktimer.restart();
  player::ducking = false;
}

void pace_rise() {
  // Once every speeduptime ms, and never while ducking, both the interval and the step time shrink
  // by a random amount. For example, from 5000 and 430, one rise could leave 4990 and 422.
  if (player::speeduptimer.elapsed() < player::speeduptime || player::ducking) return;
  player::speeduptimer.restart();
  player::speeduptime -= platform::random_int(5, 15);
  player::walktime -= platform::random_int(4, 15);
}

void jump_start() {
  if (!dazuz::key_pressed(dazuz::K_UP) || player::jumping || player::mousetrapped || player::falling ||
      !map::get_tile_at(player::loc.x, player::loc.y + 1).empty()) {
    return;
  }
  play("jump.ogg");
  play(map::gmt() + "up" + std::to_string(platform::random_int(1, 3)) + ".ogg");
  // walktime is saved because jump_progress replaces it with airtime on every frame of the jump.
  player::oldwalktime = player::walktime;
  player::jumping = true;
  playerstats::gs.jumps += 1;
  player::rising = true;
}

void jump_progress() {
  if (!player::jumping) return;
  player::walktime = player::airtime;
  // Rises one square per jumptime ms while the square above is open. A jumphight of 0 never rises.
  if (player::rising && player::jumphight != 0 && player::jumptimer.elapsed() >= player::jumptime &&
      map::get_tile_at(player::loc.x, player::loc.y + 1).empty()) {
    player::jumptimer.restart();
    player::jumpcounter += 1;
    player::loc.y += 1;
  }
  if (player::jumpcounter >= player::jumphight) {
    player::rising = false;
    player::lowering = true;
  }
  // The descent works like a fall, and each square is also counted in fallcounter for the landing.
  if (player::lowering && tile_get().empty() && player::falltimer.elapsed() >= player::falltime &&
      player::loc.y > 0) {
    player::falltimer.restart();
    player::jumpcounter -= 1;
    player::loc.y -= 1;
    player::fallcounter += 1;
  }
  const std::string tile = tile_get();
  if (tile.empty()) return;
  // On landing, the pace from before the jump returns, and both counters go back to 0 for the next
  // jump.
  player::rising = player::lowering = player::jumping = false;
  land(tile, 1);
  player::walktime = player::oldwalktime;
  player::fallcounter = 0;
  player::jumpcounter = 0;
}

void mousetrap_release() {
  // The trap holds for 5 s, counted from traptimer's last restart.
  if (!player::mousetrapped || player::traptimer.elapsed() < 5000) return;
  play("untrapped.ogg");
  player::mousetrapped = false;
}

void walking_step() {
  // Moves one square forward per walktime ms. A trapped or ducking player stays where they are.
  if (player::walktimer.elapsed() < player::walktime || player::mousetrapped || player::ducking) return;
  player::walktimer.restart();
  player::loc.x += 1;
  // Footsteps are skipped during a jump, or while fallcounter is past jumphight.
  if (!player::jumping && player::fallcounter <= player::jumphight) map::playstep();
  // The sonar is checked after every step, including steps taken in the air.
  sonarcheck();
}

}  // namespace core::game::steps
