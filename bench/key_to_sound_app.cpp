// The engine as the game runs it, for bench/key-to-sound: the window, the
// event pump every 5 ms, and on each Space a short sound streamed from memory
// (as a sound comes from the pack) and played. Prints "ready" once the window
// is up; ends on Escape, a window close, or after ten minutes.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dazuz/audio/bass/sound.h"
#include "dazuz/dazuz.h"
#include "platform/bass/sound_file.h"
#include "platform/clock.h"

int main() {
  // 60 ms of a 1 kHz tone that starts at half scale, so its first sample is
  // not silence.
  std::vector<float> tone(44100 * 60 / 1000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.5 * std::cos(2 * M_PI * 1000.0 * i / 44100));
  const std::string bytes = platform::bass::encode_sound_file(tone, 1, 44100, platform::bass::SoundFileFormat::Wav16);

  dazuz::initialize();
  dazuz::show_window("key to sound");
  std::printf("ready\n");
  std::fflush(stdout);
  dazuz::audio::bass::sound::Sound sound;
  const double deadline = platform::now() + 600;
  while (platform::now() < deadline) {
    dazuz::process_events();
    if (dazuz::key_pressed(dazuz::K_ESCAPE)) break;
    if (dazuz::key_pressed(dazuz::K_SPACE)) {
      sound.stream(bytes);
      sound.play();
    }
    platform::sleep_ms(5);
  }
  dazuz::quit();
  return 0;
}
