// Blocking sound effects that run to completion: a volume fade one decibel
// per step (pumping the engine's events every step), the same over every
// sound of a pool, and a pitch bend down to nothing.
#pragma once

#include <memory>
#include <type_traits>

#include "dazuz/audio/bass/sound.h"
#include "platform/clock.h"

namespace tools::fade {

using dazuz::audio::bass::Sound;

// Walks the volume to dest_volume 1 dB per step, pumping events once per
// step and, with sleep_after, sleeping time_per_fade ms after each. True once
// there (at once, without pumping, when already there); a step after which
// the volume reads back unchanged ends the fade with false, so a fade never
// takes more steps than the decibels it started from. The destination is
// taken to the nearest whole decibel not above 0 (what a Sound can hold).
// False at once, touching nothing, for a sound with no stream and while the
// engine's back-end is not BASS. The sound keeps playing (or not) as it was.
bool fade_sound(Sound& sound_to_fade, double dest_volume, double time_per_fade, bool sleep_after = true);

// Anything but the back-end's own Sound (a derived class, a const one, any
// other object) is refused with false.
template <class T>
bool fade_sound(T&, double, double, bool = true) {
  return false;
}

namespace detail {
template <class E>
auto& element(E& e) {
  if constexpr (requires { *e; }) {
    return *e;
  } else {
    return e;
  }
}
}  // namespace detail

// Fades the sound of every item of pool.items (items holding their Sound in
// `handle`: the engine's SoundPool and the game's sound_pool), in order, each
// in one run of steps without sleeping, skipping items whose sound holds no
// stream; then sleeps time_per_fade ms once.
template <class Pool>
void fade_pool(Pool& pool, double dest_volume, double time_per_fade) {
  for (auto& element : pool.items) {
    auto& item = detail::element(element);
    if (item.handle.is_active()) fade_sound(item.handle, dest_volume, time_per_fade, false);
  }
  platform::sleep(time_per_fade / 1000.0);
}

// Plays the sound once (with force), slides its pitch from 100 down by `step`
// every `waittime` ms until it reaches 0, then stops it. Events are not
// pumped meanwhile. The lowest pitch written is that of 1 Hz.
void bend_sound(Sound& snd, double waittime = 20, double step = 0.2, bool force = true);

}  // namespace tools::fade
