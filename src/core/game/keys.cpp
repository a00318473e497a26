// The keys of a run, and the pause.
#include <string>
#include <vector>

#include "core/bomb.h"
#include "core/functions.h"
#include "core/game.h"
#include "core/game/steps.h"
#include "core/gate.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/player.h"
#include "core/prefs.h"
#include "core/rotation.h"
#include "core/weapon.h"
#include "dazuz/dazuz.h"
#include "platform/random.h"
#include "platform/system.h"
#include "speech/auto_.h"

namespace core::game {

// Pauses the bomb, item and blade spawn timers and the game clock, so the time spent paused counts
// neither as play time nor toward those spawns. The door, boulder, horse, wall and hole timers are
// not touched here.
void pause_timers() {
  bombspawntimer.pause();
  player::gametimer.pause();
  ispawntimer.pause();
  bladespawntimer.pause();
  bombspawntimer.pause();
}

// Runs when P ends a pause. It resumes the same four timers that pause_timers stopped, and the
// game clock reads play time again.
void resume_timers() {
  ispawntimer.resume();
  player::gametimer.resume();
  bladespawntimer.resume();
  bombspawntimer.resume();
  // A second resume starts the running item timer again from zero.
  ispawntimer.resume();
}

namespace steps {

namespace {

void play(const std::string& name) { globals::p().play_stationary(name, false); }

// Only a real change of facing plays the turn cue. Pressing the key for the direction already
// faced stays silent.
void turn(int to) {
  if (player::facing == to) return;
  player::facing = to;
  play("turn.ogg");
}

// Every gate within reach is switched (gates stay listed when switched).
void flip() {
  // The flip cue is drawn at random from three files, flip1 to flip3.
  play("flip" + std::to_string(platform::random_int(1, 3)) + ".ogg");
  gate::gates.pass([](gate::gate& g) {
    // Reach is a 2D distance of 4 or less from the player's square, measured by get_2d_distance.
    if (rotation::get_2d_distance(g.x, g.y, player::loc.x, player::loc.y) <= 4) g.activate();
  });
}

void cycle_inventory() {
  // The inventory cycles even when it is empty. Only the spoken name needs an item.
  inventory::inv.cycle();
  if (!inventory::inv.items.empty()) inventory::inv.speak_item();
}

void fire_laser() {
  // Allows at most one shot per 300 ms. The timer restarts only when a shot fires, so presses
  // during the wait are dropped, not queued.
  if (lasertimer.elapsed() < 300) return;
  lasertimer.restart();
  // The laser leaves at height 0 in the direction the player faces.
  weapon::spawn_weapon(player::loc.x, 0, "laser", player::facing, "loop.ogg");
}

// info_keys runs whether or not the game is paused, so the P key both enters and leaves the pause
// through this one toggle.
void pause_or_resume() {
  if (!globals::paused) {
    globals::paused = true;
    play("pause.ogg");
    pause_timers();
    functions::speak("Game paused. Press P to unpause or escape to cancel the game");
  } else {
    globals::paused = false;
    play("unpause.ogg");
    resume_timers();
    functions::speak("Resumed", false);
  }
  // Bombs get the new flag after it has flipped, so they follow both directions of the toggle.
  bomb::pause_bombs(globals::paused);
}

// The macOS voice's rate: down to 250 at the least, up to 600 at the most.
void change_rate(long long by) {
  // On any other platform, F2 and F3 do nothing at all.
  if (platform::platform_name() != "Darwin") return;
  prefs::mcrate += by;
  // Each bound is checked only in the direction of the change. For example, at 240 a step of +35
  // gives 275, and at 580 it gives 600.
  if (by < 0 && prefs::mcrate < 250) prefs::mcrate = 250;
  if (by > 0 && prefs::mcrate > 600) prefs::mcrate = 600;
  speech::auto_::v().set_rate(prefs::mcrate);
  functions::speak("Speech rate set to " + std::to_string(prefs::mcrate) + " percent");
}

// Two texts, and a third with the extra lives, joined by single blanks.
void status() {
  using player::level;
  // For example, 40 points at level 2 with levelpoints 60 and currentlevelpoints 40 gives "You
  // need 20 more points to reach level 3."
  std::vector<std::string> texts = {
      "Current score: " + std::to_string(player::points) + " points and are level " + std::to_string(level) + ".",
      "You need " + std::to_string(player::levelpoints - player::currentlevelpoints) +
          " more points to reach level " + std::to_string(level + 1) + "."};
  // The lives text is added only from one life up; zero lives say nothing about lives.
  if (player::lives >= 1) {
    texts.push_back(std::to_string(player::lives) + " " + functions::plural(player::lives, "life", "lives"));
  }
  std::string text;
  // Blanks go only between texts, never before the first one.
  for (const auto& t : texts) text += (text.empty() ? "" : " ") + t;
  functions::speak(text);
}

}  // namespace

// gameloop calls this only while the game is unpaused. The first six checks react to a fresh
// press; ducking and jumping then test their own keys.
void action_keys() {
  if (dazuz::key_pressed(dazuz::K_LEFT)) turn(globals::Left);
  if (dazuz::key_pressed(dazuz::K_SPACE)) flip();
  if (dazuz::key_pressed(dazuz::K_RIGHT)) turn(globals::Right);
  if (dazuz::key_pressed(dazuz::K_RETURN)) use_item();
  if (dazuz::key_pressed(dazuz::K_TAB)) cycle_inventory();
  if (dazuz::key_pressed(dazuz::K_f)) fire_laser();
  duck_start();
  jump_start();
}

void info_keys() {
  if (dazuz::key_pressed(dazuz::K_t)) {
    functions::speak("You have been playing for " + functions::format_time(player::gametimer.elapsed()));
  }
  if (dazuz::key_pressed(dazuz::K_p)) pause_or_resume();
  if (dazuz::key_pressed(dazuz::K_c)) functions::speak(std::to_string(prefs::coins) + " coins");
  if (dazuz::key_pressed(dazuz::K_F1)) {
    // If toggle returns no value, footsteps keeps its current value.
    footsteps = functions::toggle(footsteps).value_or(footsteps);
    functions::speak(std::string("steps ") + (footsteps == 1 ? "on" : "off"));
  }
  if (dazuz::key_pressed(dazuz::K_F2)) change_rate(-35);
  if (dazuz::key_pressed(dazuz::K_F3)) change_rate(35);
  if (dazuz::key_pressed(dazuz::K_s)) status();
}

}  // namespace steps

}  // namespace core::game
