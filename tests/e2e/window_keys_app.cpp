// Opens the engine's window and reports, frame by frame, what the engine's
// keyboard queries see. Ends only when the window is closed (or after a
// minute, with status 3, so a broken test cannot hang).
#include <cstdio>
#include <string>

#include "dazuz/dazuz.h"
#include "platform/clock.h"

namespace {

std::string name_of(int key) {
  if (key >= 'a' && key <= 'z') return std::string(1, static_cast<char>(key));
  if (key == dazuz::K_RETURN) return "return";
  return std::to_string(key);
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main() {
  dazuz::initialize();
  auto* window = dazuz::show_window();
  say("ready " + std::to_string(window->width) + "x" + std::to_string(window->height) + " " +
      window->caption);
  const int watched[] = {dazuz::K_a, dazuz::K_b};
  bool was_down[2] = {false, false};
  const double deadline = platform::now() + 60;
  while (platform::now() < deadline) {
    for (const auto& e : dazuz::process_events()) {
      if (e.type == dazuz::KEYDOWN && e.repeat) say("repeat " + name_of(e.key));
      if (e.type == dazuz::KEYDOWN && !e.unicode.empty())
        say("text " + (e.unicode == "\r" ? std::string("<CR>") : e.unicode));
    }
    for (int key : watched) {
      if (dazuz::key_pressed(key)) say("pressed " + name_of(key));
      if (dazuz::key_released(key)) say("released " + name_of(key));
    }
    for (int i = 0; i < 2; ++i) {
      bool down = dazuz::key_down(watched[i]);
      if (down != was_down[i]) say((down ? "down " : "up ") + name_of(watched[i]));
      was_down[i] = down;
    }
    platform::sleep_ms(5);
  }
  say("timeout");
  return 3;
}
