#include "core/tutorial.h"

namespace core::tutorial {

namespace {
const std::vector<std::string> death_lines = {"Ouch! You got hit.",
                                              "Don't worry, this is only the tutorial. Let's try that again."};
}  // namespace

bool active = false;
std::map<std::string, int> lessons;
std::map<std::string, std::int64_t> ex = {{"walls", 300}};
std::vector<std::string> diestrings = death_lines;
std::int64_t return_x = 16;
std::int64_t return_y = 0;

void load() {
  active = false;
  lessons.clear();
  ex = {{"walls", 300}};
  diestrings = death_lines;
  return_x = 16;
  return_y = 0;
}

}  // namespace core::tutorial
