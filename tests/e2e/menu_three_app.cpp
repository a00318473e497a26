// A three-entry spoken menu in the real window: loads the shared game state
// (which starts the engine), opens the window, runs the menu with a click
// and an enter sound made here (in the folder given as the argument), and
// prints the chosen entry's name ("escape" for none). Prints "ready" once the
// menu turns; gives up after a minute (status 3) so a broken test cannot hang.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "dazuz/dazuz.h"
#include "platform/bass/sound_file.h"
#include "platform/clock.h"
#include "tools/menu.h"

namespace {

struct TimedOut {};

std::string write_tone(const std::string& path, double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000), 800);
  std::ofstream(path, std::ios::binary)
      << platform::bass::encode_sound_file(samples, 1, 8000, platform::bass::SoundFileFormat::Wav16);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  core::globals::load();
  dazuz::show_window("menu test");
  tools::menu::menu m({.click_sound = write_tone(folder + "/click.wav", 0.1),
                       .enter_sound = write_tone(folder + "/enter.wav", 0.1)});
  m.add_item_tts("Apple", "apple");
  m.add_item_tts("Banana", "banana");
  m.add_item_tts("Cherry", "cherry");
  const double deadline = platform::now() + 60;
  bool announced = false;
  m.callback = [&](tools::menu::menu&) {
    if (!announced) {
      std::printf("ready\n");
      std::fflush(stdout);
      announced = true;
    }
    if (platform::now() > deadline) throw TimedOut{};
  };
  try {
    tools::menu::menu_item* chosen = m.run("Choose a fruit");
    std::printf("chose %s\n", chosen ? chosen->name.c_str() : "escape");
  } catch (const TimedOut&) {
    std::printf("timeout\n");
    return 3;
  }
  tools::menu::reset_menu_pool();
  core::globals::reset();
  return 0;
}
