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
// The arithmetic is the engine's own (dazuz/audio/bass/sound_positioning.h):
// the game's pool places its sounds exactly as the engine's pool does.
#pragma once

#include "dazuz/audio/bass/sound.h"

namespace tools {

using dazuz::audio::bass::Sound;

void position_sound_custom_1d(Sound& handle, double listener_x, double source_x, double pan_step,
                              double volume_step, double start_pan, double start_volume);
void position_sound_1d(Sound& handle, double listener_x, double source_x, double pan_step, double volume_step);

void position_sound_custom_2d(Sound& handle, double listener_x, double listener_y, double source_x,
                              double source_y, double theta, double pan_step, double volume_step,
                              double behind_pitch_decrease, double start_pan, double start_volume,
                              double start_pitch);
void position_sound_2d(Sound& handle, double listener_x, double listener_y, double source_x, double source_y,
                       double theta, double pan_step, double volume_step, double behind_pitch_decrease);

void position_sound_custom_3d(Sound& handle, double listener_x, double listener_y, double listener_z,
                              double source_x, double source_y, double source_z, double theta, double pan_step,
                              double volume_step, double behind_pitch_decrease, double start_pan,
                              double start_volume, double start_pitch);
void position_sound_3d(Sound& handle, double listener_x, double listener_y, double listener_z, double source_x,
                       double source_y, double source_z, double theta, double pan_step, double volume_step,
                       double behind_pitch_decrease);

}  // namespace tools
