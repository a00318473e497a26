#include "tools/fade.h"

#include <algorithm>
#include <cmath>

#include "dazuz/audio/bass/bass.h"
#include "dazuz/dazuz.h"

namespace tools::fade {

bool fade_sound(Sound& sound_to_fade, double dest_volume, double time_per_fade, bool sleep_after) {
  if (dazuz::audio_backend != &dazuz::audio::bass::package()) return false;
  // A sound with no stream would never reach any volume.
  if (!sound_to_fade.is_active()) return false;
  // The volume moves in whole decibels and never above 0; far below the
  // audible range a 32-bit linear volume reads back as silence and the level
  // would never settle: a destination beyond either end is never reached.
  constexpr double quietest = -700;
  const int target = static_cast<int>(std::nearbyint(std::clamp(dest_volume, quietest, 0.0)));
  // A step that leaves the volume where it was (a level too low to tell from
  // silence reads back the same) ends the fade: no fade takes more steps than
  // its distance, whatever the sound does.
  for (int before = sound_to_fade.volume(); before != target;) {
    dazuz::process_events();
    if (sound_to_fade.volume() < target) sound_to_fade.volume(sound_to_fade.volume() + 1);
    if (sound_to_fade.volume() > target) sound_to_fade.volume(sound_to_fade.volume() - 1);
    if (sleep_after) platform::sleep(time_per_fade / 1000.0);
    const int now = sound_to_fade.volume();
    if (now == before) break;
    before = now;
  }
  return sound_to_fade.volume() == target;
}

void bend_sound(Sound& snd, double waittime, double step, bool force) {
  double pitch = 100;
  if (force) snd.play();
  // The layer plays no slower than 1 Hz, and takes a rate of 0 as "the
  // stream's own": the bend ends at 1 Hz instead of jumping back up.
  const double lowest = 100.0 / snd.freq;
  while (pitch > 0 && step > 0) {
    pitch -= step;
    snd.pitch(std::max(pitch, lowest));
    platform::sleep(waittime / 1000.0);
  }
  snd.stop();
}

}  // namespace tools::fade
