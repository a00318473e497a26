#include "core/tutorial.h"

#include "core/globals.h"
#include "core/playerstats.h"
#include "core/sound_source.h"
#include "tools/fade.h"

namespace core::tutorial {

namespace {
const std::vector<std::string> death_lines = {"Ouch! You got hit.",
                                              "Don't worry, this is only the tutorial. Let's try that again."};
}  // namespace

bool active = false;
std::map<std::string, int> lessons;
std::map<std::string, std::int64_t> ex = {{"walls", idle_walls}};
std::vector<std::string> diestrings = death_lines;
std::int64_t return_x = 16;
std::int64_t return_y = 0;
std::optional<std::int64_t> lesson_square;

void load() {
  active = false;
  lessons.clear();
  diestrings = death_lines;
  return_x = 16;
  return_y = 0;
  ex = {{"walls", idle_walls}};
  lesson_square.reset();
}

void begin_run() {
  ex = {{"walls", idle_walls}};
  lesson_square.reset();
  playerstats::gs = playerstats::game_stats{};
}

void start() {
  active = true;
  tools::fade::fade_pool(sound_source::sourcepool(), -40, 25);
  globals::p().play_stationary("tutorial_start.ogg", false);
}

void end() {
  globals::p().play_stationary("tutorial_end.ogg", false);
  tools::fade::fade_pool(sound_source::sourcepool(), 0, 25);
}

}  // namespace core::tutorial
