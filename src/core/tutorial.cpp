#include "core/tutorial.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/globals.h"
#include "core/sound_source.h"
#include "dazuz/dazuz.h"
#include "platform/clock.h"

namespace core::tutorial {

namespace {
const std::vector<std::string> death_lines = {"Ouch! You got hit.",
                                              "Don't worry, this is only the tutorial. Let's try that again."};

using Area = dazuz::audio::bass::SoundPoolItem;
using Volumes = std::vector<std::pair<std::weak_ptr<Area>, int>>;

// Each area lowered by the open lesson, with the volume its position gave it.
Volumes lowered;

// Walks every area still playing to its volume, 1 dB a turn: each turn pumps
// the events, steps, then sleeps 5 ms. The last key pressed in any of these
// pumps is left as the frame's pressed key, so that no press is lost to the
// pumps that follow it.
void walk_to(const Volumes& targets) {
  int pressed = dazuz::K_NONE;
  for (;;) {
    bool moved = false;
    for (const auto& [area, target] : targets) {
      const auto a = area.lock();
      if (!a || !a->handle.is_active()) continue;
      const int now = a->handle.volume();
      if (now == target) continue;
      if (!moved) {
        dazuz::process_events();
        if (dazuz::current_key_pressed != dazuz::K_NONE) pressed = dazuz::current_key_pressed;
        moved = true;
      }
      a->handle.volume(now < target ? now + 1 : now - 1);
    }
    if (!moved) break;
    platform::sleep_ms(5);
  }
  if (pressed != dazuz::K_NONE) dazuz::current_key_pressed = pressed;
}

}  // namespace

bool active = false;
std::map<std::string, int> lessons;
std::map<std::string, std::int64_t> ex = {{"walls", idle_walls}};
std::vector<std::string> diestrings = death_lines;
std::int64_t return_x = 16;
std::int64_t return_y = 0;
std::optional<std::int64_t> lesson_square;
playerstats::game_stats stats_before;

void load() {
  active = false;
  lessons.clear();
  diestrings = death_lines;
  return_x = 16;
  return_y = 0;
  ex = {{"walls", idle_walls}};
  lesson_square.reset();
  stats_before = {};
  lowered.clear();
}

void begin_run() {
  ex = {{"walls", idle_walls}};
  lesson_square.reset();
  stats_before = playerstats::gs;
  playerstats::gs = playerstats::game_stats{};
}

void end_run() {
  playerstats::gs = stats_before;
  active = false;
}

void start() {
  active = true;
  // A lesson opened while one is open keeps the volumes first taken.
  if (lowered.empty()) {
    for (const auto& area : sound_source::sourcepool().items) {
      if (area->handle.is_active()) lowered.emplace_back(area, area->handle.volume());
    }
  }
  Volumes quieter;
  for (const auto& [area, placed] : lowered) quieter.emplace_back(area, std::min(placed, -40));
  walk_to(quieter);
  globals::p().play_stationary("tutorial_start.ogg", false);
}

void end() {
  globals::p().play_stationary("tutorial_end.ogg", false);
  const Volumes placed = std::move(lowered);
  lowered.clear();
  walk_to(placed);
}

}  // namespace core::tutorial
