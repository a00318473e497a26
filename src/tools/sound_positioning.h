// Places one playing sound around a listener: from the two positions it
// computes pan, volume and pitch and writes them to the sound. x grows to the
// listener's right, y ahead, z upwards; every unit of distance on each axis
// costs volume_step dB, every unit on x moves the pan by pan_step, a source
// behind (and, in space, lower) loses |behind_pitch_decrease| percent of
// pitch. theta > 0 turns the source about the listener, counterclockwise.
// Results are clamped (pan -100..100, volume >= -100, pitch >= 0) and written
// only where they differ from what the sound reports; the line forms never
// touch the pitch.
//
// The functions are the engine's own (dazuz/audio/bass/sound_positioning.h),
// named here: the game's pool places its sounds exactly as the engine's does.
#pragma once

#include "dazuz/audio/bass/sound.h"
#include "dazuz/audio/bass/sound_positioning.h"

namespace tools {

using dazuz::audio::bass::Sound;

using dazuz::audio::bass::sound_positioning::position_sound_1d;
using dazuz::audio::bass::sound_positioning::position_sound_2d;
using dazuz::audio::bass::sound_positioning::position_sound_3d;
using dazuz::audio::bass::sound_positioning::position_sound_custom_1d;
using dazuz::audio::bass::sound_positioning::position_sound_custom_2d;
using dazuz::audio::bass::sound_positioning::position_sound_custom_3d;

}  // namespace tools
